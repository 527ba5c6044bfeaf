// The store and ranks the server's end-to-end tests run on, chosen by SKARN_TEST_STORE_KIND:
//   (unset) or sqlite   the tests' default, a SQLite file in each test's scratch folder
//   postgresql          a fresh database on the test cluster (TestServices.h)
//   postgresql+redis    the same, with ranks in a redis-server of this process's own
// ctest runs each test case in a process of its own, so each case gets a database (and a Redis) of its
// own, which every server the case starts shares. The choice reaches the fixtures as SKARN_TEST_STORE and
// SKARN_TEST_RANKS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/RedisProcess.h"
#include "support/TestServices.h"

namespace {

class StoreVariantEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        const char* kind = std::getenv("SKARN_TEST_STORE_KIND");
        std::string variant = kind ? kind : "";
        if (variant.empty() || variant == "sqlite") return;
        ASSERT_TRUE(variant == "postgresql" || variant == "postgresql+redis")
            << "SKARN_TEST_STORE_KIND is sqlite, postgresql or postgresql+redis, not " << variant;
        _database = std::make_unique<Testing::TestDatabase>();
        ASSERT_TRUE(_database->Usable());
        ::setenv("SKARN_TEST_STORE", _database->Url().c_str(), 1);
        if (variant == "postgresql+redis") {
            _redis = std::make_unique<Testing::RedisProcess>();
            ::setenv("SKARN_TEST_RANKS", _redis->Url().c_str(), 1);
        }
    }
    void TearDown() override {
        _redis.reset();
        _database.reset();
    }

private:
    std::unique_ptr<Testing::TestDatabase> _database;
    std::unique_ptr<Testing::RedisProcess> _redis;
};

// Registered before main runs; gtest owns it.
[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new StoreVariantEnvironment);

} // namespace
