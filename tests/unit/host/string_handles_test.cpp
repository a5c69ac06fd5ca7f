// The host's string handles: records reused for new handles, yet a handle that was destroyed, of the
// other kind, or never made is always told apart and counted, and a record never moves while it lives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/string_handles.h"

namespace {

using nf::host::StringHandles;

template <class Handle>
uint64_t ValueOf(Handle handle) {
  return reinterpret_cast<uint64_t>(handle);
}

TEST(StringHandles, ValuesNeverComeBackThoughRecordsAreReused) {
  StringHandles strings;
  std::set<uint64_t> seen;
  std::vector<HostByteString> destroyed;
  for (int round = 0; round < 1000; ++round) {
    HostByteString a = strings.NewByte("a");
    HostWideString b = strings.NewWide(u"b");
    EXPECT_TRUE(seen.insert(ValueOf(a)).second) << round;
    EXPECT_TRUE(seen.insert(ValueOf(b)).second) << round;
    strings.DestroyByte(a);
    strings.DestroyWide(b);
    if (round % 100 == 0) destroyed.push_back(a);
  }
  EXPECT_EQ(strings.Created(), 2000u);
  EXPECT_EQ(strings.LiveByteCount() + strings.LiveWideCount(), 0u);
  EXPECT_EQ(strings.Misuses(), 0);
  // A new handle in a reused record starts empty.
  HostByteString fresh = strings.NewByte();
  ASSERT_NE(strings.Byte(fresh), nullptr);
  EXPECT_EQ(strings.Byte(fresh)->bytes, "");
  for (HostByteString old : destroyed) EXPECT_EQ(strings.Byte(old), nullptr);
  EXPECT_EQ(strings.Misuses(), static_cast<int>(destroyed.size()));
}

TEST(StringHandles, MisusesAreCountedAndChangeNothing) {
  StringHandles strings;
  HostByteString bytes = strings.NewByte("kept");
  HostWideString wide = strings.NewWide(u"kept");
  struct Misuse {
    const char* name;
    std::function<void()> act;
  };
  HostByteString gone = strings.NewByte("gone");
  strings.DestroyByte(gone);
  const Misuse misuses[] = {
      {"null byte", [&] { EXPECT_EQ(strings.Byte(nullptr), nullptr); }},
      {"null wide destroyed", [&] { strings.DestroyWide(nullptr); }},
      {"wide used as byte", [&] { EXPECT_EQ(strings.Byte(reinterpret_cast<HostByteString>(wide)), nullptr); }},
      {"byte destroyed as wide", [&] { strings.DestroyWide(reinterpret_cast<HostWideString>(bytes)); }},
      {"used after destroy", [&] { EXPECT_EQ(strings.Byte(gone), nullptr); }},
      {"destroyed twice", [&] { strings.DestroyByte(gone); }},
      {"never made", [&] { EXPECT_EQ(strings.Wide(reinterpret_cast<HostWideString>(uint64_t{0x12345})), nullptr); }},
      {"a later slot", [&] { EXPECT_EQ(strings.Byte(reinterpret_cast<HostByteString>(ValueOf(bytes) + 7)), nullptr); }},
  };
  int expected = 0;
  for (const Misuse& misuse : misuses) {
    misuse.act();
    EXPECT_EQ(strings.Misuses(), ++expected) << misuse.name;
  }
  ASSERT_NE(strings.Byte(bytes), nullptr);
  EXPECT_EQ(strings.Byte(bytes)->bytes, "kept");
  ASSERT_NE(strings.Wide(wide), nullptr);
  EXPECT_EQ(strings.Wide(wide)->text, u"kept");
  EXPECT_EQ(strings.LiveByteCount(), 1u);
  EXPECT_EQ(strings.LiveWideCount(), 1u);
}

// Callers hold the characters of a handle while they make and destroy others.
TEST(StringHandles, ARecordStaysWhereItIsWhileOthersComeAndGo) {
  StringHandles strings;
  HostWideString held = strings.NewWide(u"short");
  const char16_t* chars = strings.Wide(held)->text.c_str();
  std::vector<HostWideString> others;
  for (int i = 0; i < 5000; ++i) others.push_back(strings.NewWide(std::u16string(i % 40, u'x')));
  for (size_t i = 0; i < others.size(); i += 2) strings.DestroyWide(others[i]);
  for (int i = 0; i < 5000; ++i) others.push_back(strings.NewWide(u"again"));
  EXPECT_EQ(strings.Wide(held)->text.c_str(), chars);
  EXPECT_EQ(std::u16string(chars), u"short");
  // Large storage given back by one handle serves the next, and holds only the new text.
  HostByteString large = strings.NewByte(std::string(1 << 20, 'L'));
  strings.DestroyByte(large);
  HostByteString next = strings.NewByte();
  EXPECT_EQ(strings.Byte(next)->bytes, "");
  EXPECT_EQ(strings.Misuses(), 0);
}

}  // namespace
