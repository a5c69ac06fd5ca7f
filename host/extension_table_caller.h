// Another component of the host calling the module's "Nimbusfolio Extension HFT": it finds the published
// table as a component finds it (by name and version), and calls each entry under the signature callers
// declare (sdk/extension_table.h), with the arguments a caller builds: a UTF-16 filter list of zero-ended
// texts, and a PickerOutput of string handles the host made and destroys after reading them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/extension_table.h"

namespace nf::host {

class ReferenceHost;

using CallerFilters = std::vector<std::pair<std::u16string, std::u16string>>;

struct PickedFiles {
  int32_t result = 0;
  // What the output handles held after the call.
  std::u16string paths;
  std::u16string account;
};

class ExtensionTableCaller {
 public:
  explicit ExtensionTableCaller(ReferenceHost& host) : host_(host) {}

  // False while the table is not published, or the module's unload callback has run.
  [[nodiscard]] bool Available() const;

  bool SignInAndOpen();
  bool SignInAndSave();
  // The output handles start with these texts; withOutput false passes a null PickerOutput.
  std::optional<PickedFiles> PickFiles(int32_t mode, int32_t multiSelect, const CallerFilters& filters,
                                       int32_t filterIndex, bool withOutput = true,
                                       const std::u16string& pathsBefore = u"",
                                       const std::u16string& accountBefore = u"");
  std::optional<int32_t> SaveFile(const std::u16string& localPath, int32_t mode, const CallerFilters& filters,
                                  int32_t filterIndex, int32_t shellOpen);
  // A null source path when none is given.
  std::optional<int32_t> FinishHandedOutFile(const std::u16string& localPath,
                                             const std::optional<std::u16string>& sourcePath, int32_t saveBack);

 private:
  template <class Function>
  Function Entry(int32_t index) const;

  ReferenceHost& host_;
};

}  // namespace nf::host
