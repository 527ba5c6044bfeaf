#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/Event.h"
#include "support/AllocationProbe.h"

namespace {

// A subscriber of a class-wide event that keeps its subscription as a member.
struct Subscriber {
    explicit Subscriber(std::string n, std::vector<std::string>* t) : name(std::move(n)), trace(t) {}
    void Subscribe(Platform::Event<int>& event) { connection = event.Connect(this, &Subscriber::Hit); }
    void Hit(int value) { trace->push_back(name + std::to_string(value)); }
    std::string name;
    std::vector<std::string>* trace;
    Platform::Connection connection;
};

TEST(Connection, ASubscriptionEndsWithItsSubscriberAndSubscribingAgainReplacesIt) {
    Platform::Event<int> event;
    std::vector<std::string> trace;
    {
        Subscriber gone("gone", &trace);
        gone.Subscribe(event);
        gone.Subscribe(event);  // shown again before it was hidden: still one handler
        event.Raise(1);
        EXPECT_EQ(event.Count(), 2u);
    }
    EXPECT_EQ(event.Count(), 1u);  // only the do-nothing handler
    event.Raise(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"gone1"}));

    // A connection moved elsewhere goes on; the one it was moved from owns nothing.
    auto kept = std::make_unique<Subscriber>("kept", &trace);
    kept->Subscribe(event);
    Platform::Connection moved = std::move(kept->connection);
    EXPECT_FALSE(kept->connection.Connected());
    kept->connection.Disconnect();
    event.Raise(3);
    EXPECT_TRUE(moved.Connected());
    moved.Disconnect();
    event.Raise(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"gone1", "kept3"}));
    EXPECT_FALSE(moved.Connected());
}

TEST(Connection, ItTakesOffExactlyItsOwnHandler) {
    Platform::Event<int> event;
    std::vector<std::string> trace;
    Subscriber a("a", &trace);
    Subscriber b("b", &trace);
    a.Subscribe(event);
    Platform::Connection twin = event.Connect(&a, &Subscriber::Hit);  // the same target and method again
    Platform::Connection lambda = event.Connect([&trace](int v) { trace.push_back(std::string("l").append(std::to_string(v))); });
    b.Subscribe(event);

    a.connection.Disconnect();  // its own handler, not the later one of the same target and method
    event.Raise(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "l1", "b1"}));

    // After a reset (test isolation), old connections own nothing, even when their subscriber is back.
    event.Reset();
    Platform::Connection old = std::move(b.connection);
    b.Subscribe(event);
    old.Disconnect();
    lambda.Disconnect();
    twin.Disconnect();
    trace.clear();
    event.Raise(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"b2"}));
}

TEST(Connection, AConnectionThatOutlivesItsEventOrEndsDuringARaiseIsSafe) {
    std::vector<std::string> trace;
    Subscriber late("late", &trace);
    {
        Platform::Event<int> shortLived;
        late.Subscribe(shortLived);
        EXPECT_TRUE(late.connection.Connected());
    }
    EXPECT_FALSE(late.connection.Connected());
    late.connection.Disconnect();  // the event is gone: nothing to do

    // A handler ending its own and a later subscriber's connection: the raise goes on over the list as it
    // stood, the next raise sees neither.
    Platform::Event<int> event;
    Subscriber other("other", &trace);
    Platform::Connection self;
    self = event.Connect([&](int v) {
        trace.push_back("self" + std::to_string(v));
        self.Disconnect();
        other.connection.Disconnect();
    });
    other.Subscribe(event);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"self1", "other1"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Connection, ReplacingAWarmSubscriptionAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    Platform::Event<int> event;
    std::vector<std::string> trace;
    trace.reserve(8);
    Subscriber s("s", &trace);
    s.Subscribe(event);
    s.Subscribe(event);
    s.connection.Disconnect();
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) {
                      s.Subscribe(event);
                      s.Subscribe(event);
                      s.connection.Disconnect();
                  }
              }),
              0u);
    EXPECT_EQ(event.Count(), 1u);
}

} // namespace
