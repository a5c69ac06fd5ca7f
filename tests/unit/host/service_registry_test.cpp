// The host's record of service lookups: exact counts, and a recent log that stays bounded however long
// the module runs.
#include <gtest/gtest.h>

#include "host/service_registry.h"
#include "sdk/host_service.h"

namespace {

using nf::host::ServiceRegistry;

// Offers one service at version 1 and looks it up many times, beside versions that are not
// offered. The totals must stay exact while the two logs drop their oldest entries.
NF_HOST_SERVICE(TestOffered, 900, 1, int32_t());
int32_t OfferedService() { return 7; }

TEST(ServiceRegistry, CountsEveryLookupAndKeepsOnlyTheLatestInOrder) {
  ServiceRegistry services;
  services.Provide<TestOffered>(&OfferedService);
  const size_t rounds = 3 * ServiceRegistry::kRecentLimit;
  // A round makes one hit and one miss, the misses going through versions 100, 101 and 102. So
  // there are 2 * rounds lookups, rounds of them unknown.
  for (size_t i = 0; i < rounds; ++i) {
    ASSERT_NE(services.Find(900, 1), nullptr);
    ASSERT_EQ(services.Find(900, static_cast<int32_t>(100 + i % 3)), nullptr);
  }
  EXPECT_EQ(services.LookupCount(900, 1), rounds);
  EXPECT_EQ(services.LookupCount(900, 100), rounds / 3);
  EXPECT_EQ(services.LookupCount(900, 5), 0u);
  EXPECT_EQ(services.LookupTotal(), 2 * rounds);
  EXPECT_EQ(services.UnknownTotal(), rounds);

  ASSERT_EQ(services.RecentLookups().size(), ServiceRegistry::kRecentLimit);
  EXPECT_EQ(services.RecentLookups().back(), std::make_pair(900, static_cast<int32_t>(100 + (rounds - 1) % 3)));
  EXPECT_EQ(services.RecentLookups()[services.RecentLookups().size() - 2], std::make_pair(900, 1));
  ASSERT_EQ(services.UnknownRequests().size(), ServiceRegistry::kRecentLimit);
  // The oldest miss kept is from round rounds - kRecentLimit, as a round adds one miss.
  EXPECT_EQ(services.UnknownRequests().front(),
            std::make_pair(900, static_cast<int32_t>(100 + (rounds - ServiceRegistry::kRecentLimit) % 3)));

  services.ClearLookups();
  EXPECT_EQ(services.LookupCount(900, 1), 0u);
  EXPECT_TRUE(services.RecentLookups().empty());
}

}  // namespace
