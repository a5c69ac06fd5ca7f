// The module's resource table: the string table, images, and (as they arrive) dialog templates and menus.
#include <vector>

#include "res/dialogs.h"
#include "res/images.h"
#include "res/resource_tables.h"
#include "res/sign_in_dialog.h"

const nf::ModuleResources& ModuleResourceTable() {
  static const std::vector<nf::BinaryResource> items = [] {
    std::vector<nf::BinaryResource> all(kImageResources, kImageResources + kImageResourceCount);
    all.insert(all.end(), kDialogResources, kDialogResources + kDialogResourceCount);
    all.insert(all.end(), kSignInDialogResources, kSignInDialogResources + kSignInDialogResourceCount);
    return all;
  }();
  static const nf::ModuleResources table{kStringTable, kStringTableSize, items.data(), items.size()};
  return table;
}
