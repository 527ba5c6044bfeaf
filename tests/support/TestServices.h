#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "server/store/PgConnection.h"

// The throwaway PostgreSQL cluster that tests/server/services.sh started for this run: its address comes
// from SKARN_TEST_POSTGRES_URL (services.sh run ...) or from the file SKARN_TEST_SERVICES_ENV names (the
// ctest fixture's services.sh start). Each test takes a database of its own, dropped at its end, so tests
// run side by side on one cluster.
namespace Testing {

inline std::string TestServiceSetting(const std::string& name) {
    if (const char* value = std::getenv(name.c_str()); value && *value) {
        return value;
    }
    const char* file = std::getenv("SKARN_TEST_SERVICES_ENV");
    if (!file) {
        return {};
    }
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + "=", 0) == 0) {
            return line.substr(name.size() + 1);
        }
    }
    return {};
}

// The cluster's maintenance URL (database "postgres"); fails the test when no cluster was started.
inline std::string TestPostgresUrl() {
    std::string url = TestServiceSetting("SKARN_TEST_POSTGRES_URL");
    EXPECT_FALSE(url.empty()) << "no test PostgreSQL: run the tests through ctest, or as "
                                 "bash tests/server/services.sh run <test program>";
    return url;
}

// A fresh, empty database on the test cluster for the fixture's lifetime.
class TestDatabase {
public:
    TestDatabase() {
        static std::atomic<int> counter{0};
        _admin = TestPostgresUrl();
        if (_admin.empty()) {
            return;
        }
        _name = "skarn_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        Server::PgConnection connection(_admin, {});
        connection.Exec("DROP DATABASE IF EXISTS " + _name);
        connection.Exec("CREATE DATABASE " + _name);
        auto slash = _admin.rfind('/');
        _url = _admin.substr(0, slash + 1) + _name;
    }
    ~TestDatabase() {
        if (_name.empty()) {
            return;
        }
        try {
            Server::PgConnection connection(_admin, {});
            connection.Exec("DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)");
        } catch (const std::exception&) {
            // The cluster went first: it is thrown away with its data.
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& Url() const { return _url; }
    bool Usable() const { return !_url.empty(); }

private:
    std::string _admin;
    std::string _name;
    std::string _url;
};

} // namespace Testing
