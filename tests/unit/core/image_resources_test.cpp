// The module's images as the platform finds them under the module's instance handle.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/lifecycle/resource_module.h"
#include "platform/kernel/resources.h"
#include "res/resource_tables.h"

namespace {

// Looks up the module's images by type and id through its instance handle, then walks the resource
// table itself to see how the bytes are stored. Both tests compare contents as strings built by
// Bytes, whose explicit length keeps zero bytes inside an image from cutting the comparison short.
std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

TEST(ImageResources, EveryImageIdIsFound) {
  const std::pair<WORD, WORD> images[] = {
      {NF_RT_PNG, 4005}, {NF_RT_PNG, 4006}, {NF_RT_PNG, 4007}, {NF_RT_PNG, 4008}, {NF_RT_PNG, 4010},
      {NF_RT_PNG, 4011}, {NF_RT_PNG, 4012}, {NF_RT_PNG, 4013}, {NF_RT_GIF, 4015}, {RT_GROUP_ICON, 4009},
      {RT_ICON, 1},      {RT_ICON, 2},      {RT_ICON, 3},
  };
  for (auto [type, id] : images) {
    size_t size = 0;
    const void* data = nf::FindModuleResource(ModuleInstanceHandle(), type, id, &size);
    ASSERT_NE(data, nullptr) << "image " << id;
    EXPECT_GT(size, 8u) << "image " << id;
  }
  // The same drawing at the same size, for the two places that show it.
  for (auto [first, second] : {std::pair<WORD, WORD>{4006, 4011}, {4007, 4012}}) {
    size_t a = 0, b = 0;
    const void* x = nf::FindModuleResource(ModuleInstanceHandle(), NF_RT_PNG, first, &a);
    const void* y = nf::FindModuleResource(ModuleInstanceHandle(), NF_RT_PNG, second, &b);
    EXPECT_EQ(Bytes(x, a), Bytes(y, b)) << first << " and " << second;
  }
}

TEST(ImageResources, EqualImagesShareOneArray) {
  const nf::ModuleResources& table = ModuleResourceTable();
  std::map<std::string, const nf::BinaryResource*> first;
  for (size_t i = 0; i < table.itemCount; ++i) {
    const nf::BinaryResource& item = table.items[i];
    // The map is keyed by content, so emplace keeps the first item with given bytes and refuses a
    // later one. A refused item must have the same data address as the kept one: equal bytes at
    // two addresses would mean that the image is stored twice.
    auto [it, inserted] = first.emplace(Bytes(item.data, item.size), &item);
    if (!inserted) {
      EXPECT_EQ(it->second->data, item.data) << "resource " << item.id << " holds a second copy of resource "
                                             << it->second->id;
    }
  }
}

}  // namespace
