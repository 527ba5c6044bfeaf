#include <gtest/gtest.h>

#include <thread>

#include "support/TestServices.h"
#include "server/store/PostgresStore.h"

namespace {

using namespace Server;

TEST(PostgresStore, ADatabaseOfANewerSchemaIsRefusedAndLeftAsItIs) {
    Testing::TestDatabase database;
    ASSERT_TRUE(database.Usable());
    {
        PostgresStore store(database.Url(), 1);
        store.CreatePlayer("Ada", std::string(32, 'a'), 1);
    }
    PgConnection admin(database.Url(), {});
    admin.Exec("UPDATE skarn_schema SET version = " + std::to_string(Store::SchemaVersion + 1));
    try {
        PostgresStore store(database.Url(), 1);
        FAIL() << "a newer schema was opened";
    } catch (const StoreError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("schema version " + std::to_string(Store::SchemaVersion + 1)), std::string::npos) << message;
        EXPECT_NE(message.find("newer than this build's " + std::to_string(Store::SchemaVersion)), std::string::npos)
            << message;
    }
    EXPECT_EQ(admin.Exec("SELECT version FROM skarn_schema").Int(0, 0), Store::SchemaVersion + 1);
    EXPECT_EQ(admin.Exec("SELECT count(*) FROM players").Int(0, 0), 1);
}

// Servers that start together on an empty database: one migrates, the others wait for it and find the
// schema done.
TEST(PostgresStore, ServersStartingTogetherMigrateOnce) {
    Testing::TestDatabase database;
    ASSERT_TRUE(database.Usable());
    std::vector<std::thread> servers;
    std::vector<std::string> failures(4);
    for (std::size_t i = 0; i < failures.size(); ++i) {
        servers.emplace_back([&, i] {
            try {
                PostgresStore store(database.Url(), 1);
            } catch (const StoreError& error) {
                failures[i] = error.what();
            }
        });
    }
    for (auto& server : servers) server.join();
    for (const auto& failure : failures) EXPECT_EQ(failure, "");
    PgConnection admin(database.Url(), {});
    EXPECT_EQ(admin.Exec("SELECT version FROM skarn_schema").Int(0, 0), Store::SchemaVersion);
    EXPECT_EQ(admin.Exec("SELECT count(*) FROM skarn_schema").Int(0, 0), 1);
}

TEST(PostgresStore, ADatabaseThatCannotBeReachedIsOneSentenceWithoutThePassword) {
    try {
        PostgresStore store("postgresql://skarn:s3cret-word@127.0.0.1:1/skarn?connect_timeout=2", 1);
        FAIL() << "opened a database on port 1";
    } catch (const StoreError& error) {
        std::string message = error.what();
        EXPECT_EQ(message.rfind("cannot connect to PostgreSQL: ", 0), 0u) << message;
        EXPECT_EQ(message.find("s3cret-word"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
}

// The database closes the store's connections (a restart, an administrator): the next requests are
// answered on new ones, not failed.
TEST(PostgresStore, ConnectionsTheDatabaseClosedAreOpenedAgain) {
    Testing::TestDatabase database;
    ASSERT_TRUE(database.Usable());
    PostgresStore store(database.Url(), 2);
    std::int64_t ada = store.CreatePlayer("Ada", std::string(32, 'a'), 1).Id;
    PgConnection admin(database.Url(), {});
    PgResult closed = admin.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND pid <> pg_backend_pid()");
    ASSERT_GE(closed.Rows(), 1);
    EXPECT_EQ(store.FindPlayer(ada).value_or(PlayerRecord{}).Name, "Ada");
    EXPECT_EQ(store.CreatePlayer("Bob", std::string(32, 'b'), 2).Name, "Bob");
}

} // namespace
