// The host's images: the module's PNG resources decoded at their real sizes, scaled, turned into
// bitmaps, and each handle accounted until whoever received it releases it.
#include <gtest/gtest.h>

#include "core/lifecycle/resource_module.h"
#include "host/reference_host.h"
#include "platform/win32/gdi.h"
#include "sdk/services/images.h"
#include "tests/support/host_services.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

// Calls the host's image services as the module would and checks the host's own records of the
// results. A load, a scale and a bitmap each make a separate object that is released on its own.
// LiveCount shows which images are still held, Misuses counts calls on dead handles, and the GDI
// object count covers the bitmap.
class HostImages : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override {
    LinkedModuleTest::SetUp();
    StartModule();
  }
  nf::host::HostImages& images() { return host().images(); }
  const nf::host::HostImageRecord* Record(HostImage image) {
    // The host finds its records by the handle's numeric value, so the handle is cast and never
    // dereferenced.
    return images().Find(reinterpret_cast<uint64_t>(image), "test");
  }
};

TEST_F(HostImages, TheDriveLogosDecodeAtTheirOwnSizes) {
  const struct {
    int32_t id;
    int32_t size;
  } logos[] = {{4010, 16}, {4011, 24}, {4012, 32}};
  for (auto [id, size] : logos) {
    HostImage image = HostServiceOf<HostImageLoadPng>(host())(ModuleInstanceHandle(), id);
    ASSERT_NE(image, nullptr) << id;
    const nf::host::HostImageRecord* record = Record(image);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, size) << id;
    EXPECT_EQ(record->height, size) << id;
    // Four bytes per pixel: the 16 by 16 logo has 1024 and the 32 by 32 one 4096.
    EXPECT_EQ(record->rgba.size(), static_cast<size_t>(size * size * 4));
    EXPECT_EQ(record->origin, "png " + std::to_string(id) + " " + std::to_string(size) + "x" + std::to_string(size));
    HostServiceOf<HostImageRelease>(host())(image);
  }
  // Not a PNG of the module (the up arrow is an icon), or no resource at all: no image.
  EXPECT_EQ(HostServiceOf<HostImageLoadPng>(host())(ModuleInstanceHandle(), 4009), nullptr);
  EXPECT_EQ(HostServiceOf<HostImageLoadPng>(host())(ModuleInstanceHandle(), 4999), nullptr);
  EXPECT_EQ(images().LiveCount(), 0u);
  // A failed load returns null but is no misuse.
  EXPECT_EQ(images().Misuses(), 0);
}

TEST_F(HostImages, ScalingMakesANewImageAndEachHandleIsReleasedByWhoeverGotIt) {
  HostImage logo = HostServiceOf<HostImageLoadPng>(host())(ModuleInstanceHandle(), 4010);
  HostImage scaled = HostServiceOf<HostImageScale>(host())(logo, 24, 24, 0, 0);
  ASSERT_TRUE(logo && scaled);
  EXPECT_NE(logo, scaled);
  EXPECT_EQ(Record(scaled)->width, 24);
  // The origin keeps the source's own text and adds the scaling, so a leaked image can be traced
  // to its resource.
  EXPECT_EQ(Record(scaled)->origin, "png 4010 16x16 scaled to 24x24");
  EXPECT_EQ(images().LiveCount(), 2u);

  // Taken before GetDC, and the DC is released before the next count, so the difference of one is
  // the bitmap alone.
  const int gdiBefore = nf::LiveGdiObjectCount();
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = HostServiceOf<HostBitmapFromImage>(host())(scaled, screen);
  ReleaseDC(nullptr, screen);
  SIZE size{};
  ASSERT_TRUE(nf::GetBitmapSize(bitmap, &size));
  EXPECT_EQ(size.cx, 24);
  EXPECT_EQ(nf::LiveGdiObjectCount(), gdiBefore + 1);
  DeleteObject(bitmap);

  HostServiceOf<HostImageRelease>(host())(scaled);
  // Releasing the scaled image leaves its source alive.
  EXPECT_EQ(images().LiveOrigins(), std::vector<std::string>{"png 4010 16x16"});
  HostServiceOf<HostImageRelease>(host())(logo);
  EXPECT_EQ(images().LiveCount(), 0u);
  EXPECT_EQ(images().Misuses(), 0);

  // Released handles are recognised: scaling, a bitmap or a second release is a misuse.
  EXPECT_EQ(HostServiceOf<HostImageScale>(host())(logo, 8, 8, 0, 0), nullptr);
  EXPECT_EQ(HostServiceOf<HostBitmapFromImage>(host())(scaled, nullptr), nullptr);
  HostServiceOf<HostImageRelease>(host())(logo);
  // The three are the scale, the bitmap and the second release, each on a handle already released.
  EXPECT_EQ(images().Misuses(), 3);
  HostServiceOf<HostImageRelease>(host())(nullptr);
  // Releasing null is allowed and leaves the count at three.
  EXPECT_EQ(images().Misuses(), 3);
}

}  // namespace
