// What the module registered, kept on its own: event tables by kind and handle, function tables, and
// localisation handles that are never reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/module_registrations.h"

namespace {

using nf::host::ModuleRegistrations;
using nf::host::RegisteredTable;

// An event table as the module lays one out: its size first, then 8-byte handler slots.
struct EventTable {
  uint32_t size = sizeof(EventTable);
  uint32_t unused = 0;
  uint64_t slots[3] = {0, 0x1234, 0};
};

TEST(ModuleRegistrations, TablesAreKeptByKindAndEndAsTheirKindEnds) {
  ModuleRegistrations registrations;
  EventTable place, provider, app, doc, newerApp;
  HostRegistration placeHandle = registrations.RegisterTableWithHandle("place", &place);
  HostRegistration providerHandle = registrations.RegisterTableWithHandle("recent-provider", &provider);
  registrations.AddTable("app", &app);
  registrations.AddTable("doc", &doc);
  registrations.AddTable("app", &newerApp);
  ASSERT_NE(placeHandle, nullptr);
  EXPECT_NE(placeHandle, providerHandle);
  EXPECT_EQ(registrations.RegisterTableWithHandle("place", nullptr), nullptr);
  EXPECT_EQ(registrations.tables().size(), 5u);
  EXPECT_EQ(registrations.FindTable("app")->table, &newerApp);
  EXPECT_EQ(registrations.FindTable("filter"), nullptr);
  // A snapshot of the slots at registration.
  app.slots[1] = 0;
  EXPECT_EQ(registrations.tables()[2].slots, (std::vector<uint64_t>{sizeof(EventTable), 0, 0x1234, 0}));

  // The size word is read when the table is given up.
  place.size = 16;
  EXPECT_TRUE(registrations.UnregisterTable(placeHandle));
  EXPECT_FALSE(registrations.UnregisterTable(placeHandle));
  EXPECT_FALSE(registrations.UnregisterTable(reinterpret_cast<HostRegistration>(0x1)));
  EXPECT_EQ(registrations.FindTable("place")->sizeAtUnregistration, 16u);

  registrations.EndTablesWithoutUnregistration();
  std::vector<std::string> live;
  for (const RegisteredTable& t : registrations.tables()) {
    if (t.registered) live.push_back(t.kind);
  }
  EXPECT_EQ(live, std::vector<std::string>{"recent-provider"});
  // The provider gives itself up while the module is still there.
  EXPECT_TRUE(registrations.UnregisterTable(providerHandle));
  registrations.EndAllTables();
  for (const RegisteredTable& t : registrations.tables()) EXPECT_FALSE(t.registered) << t.kind;
}

TEST(ModuleRegistrations, OnlyPublishedFunctionTablesAreFoundByNameAndVersion) {
  ModuleRegistrations registrations;
  HostHft table = registrations.NewHft(3);
  HostHft unpublished = registrations.NewHft(2);
  HostHftRec* rec = registrations.Hft(table);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->entries, std::vector<HostProc>(3, nullptr));
  rec->name = "Table";
  rec->version = 2;
  rec->published = true;
  registrations.Hft(unpublished)->name = "Table";
  registrations.Hft(unpublished)->version = 2;
  EXPECT_EQ(registrations.FindPublishedHft("Table", 2), table);
  EXPECT_EQ(registrations.FindPublishedHft("Table", 1), nullptr);
  EXPECT_EQ(registrations.FindPublishedHft("Other", 2), nullptr);
  EXPECT_EQ(registrations.Hft(reinterpret_cast<HostHft>(0x10)), nullptr);
  // A negative count makes a table without entries.
  EXPECT_TRUE(registrations.Hft(registrations.NewHft(-1))->entries.empty());
}

TEST(ModuleRegistrations, LocalisationHandlesAreNeverReusedAndAnUnknownOneIsAMisuse) {
  ModuleRegistrations registrations;
  HINSTANCE module = reinterpret_cast<HINSTANCE>(0x4000);
  HostLang first = registrations.NewLang(module);
  ASSERT_NE(registrations.Lang(first), nullptr);
  EXPECT_EQ(registrations.Lang(first)->module, module);
  EXPECT_TRUE(registrations.DestroyLang(first));
  HostLang second = registrations.NewLang(module);
  EXPECT_NE(second, first);
  EXPECT_EQ(registrations.LiveLangCount(), 1u);
  EXPECT_EQ(registrations.LangMisuses(), 0);

  EXPECT_EQ(registrations.Lang(first), nullptr);
  EXPECT_FALSE(registrations.DestroyLang(first));
  EXPECT_EQ(registrations.LangMisuses(), 2);
  EXPECT_EQ(registrations.LiveLangCount(), 1u);
}

}  // namespace
