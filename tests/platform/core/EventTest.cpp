/*
 * Pins down the rules of Event: handlers run in the order they were connected, a raise works on
 * the list as it stood when it began, and a Connection owns exactly one handler. Listeners write
 * their names to a shared trace, which the tests compare after raising. A table covers the
 * ordering rules with two raises per case, since a change made during the first may show only in
 * the second. The later tests cover arguments and allocations. Count includes the built-in
 * do-nothing handler, so an event without subscribers has a count of 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "support/AllocationProbe.h"

namespace {

// Only the owner raises and resets: the face handed out has neither.
template <class E>
concept Raisable = requires(E& event) { event.Raise(1); };
template <class E>
concept Resettable = requires(E& event) { event.Reset(); };
// Checked while compiling: giving EventSource a Raise or Reset that can be called from outside
// stops the build here.
static_assert(!Raisable<Platform::EventSource<int>> && !Resettable<Platform::EventSource<int>>);
static_assert(Raisable<Platform::Event<int>> && Resettable<Platform::Event<int>>);

// Global because free functions and the table's captureless scripts have no other way to reach it.
// Tests clear it before they raise, as it keeps its entries from one to the next.
std::vector<std::string> g_trace;

// Holds an EventSource, not an Event, so a listener can connect but not raise. The two connections
// are kept apart so that a handler can replace or end one without touching the other.
struct Listener {
    Listener(std::string n, Platform::EventSource<>* e, Listener* o) : name(std::move(n)), event(e), other(o) {}
    std::string name;
    Platform::EventSource<>* event = nullptr;
    Listener* other = nullptr;
    Platform::Connection own;    // its Hit, when a case connects it so
    Platform::Connection added;  // what it connected during a raise
    void Hit() { g_trace.push_back(name); }
    void Other() { g_trace.push_back(name + "-other"); }
    void ConnectOtherDuringRaise() {
        g_trace.push_back(name + "-connects");
        // Run a second time, this assignment replaces the earlier connection and so ends its
        // handler. That handler is still in the list of the raise under way, so it runs once more,
        // and the new one waits for the next raise.
        added = event->Connect(other, &Listener::Hit);
    }
    void DisconnectOtherDuringRaise() {
        g_trace.push_back(name + "-disconnects");
        // Works only when the other listener's handler was stored in its own member; one kept
        // elsewhere would stay connected.
        other->own.Disconnect();
    }
};

// One row of the table. The script only connects and disconnects; the raising is left to the test
// body, so that the rows go through the same two raises.
struct Case {
    const char* description;
    void (*script)(Platform::Event<>& e, Listener& a, Listener& b, std::vector<Platform::Connection>& kept);
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
};

class EventRules : public ::testing::TestWithParam<Case> {};

TEST_P(EventRules, RaiseFollowsTheRules) {
    Platform::Event<> event;
    Listener a{"a", &event, nullptr};
    Listener b{"b", &event, &a};
    // Set afterwards, because b does not exist yet when a is built.
    a.other = &b;
    // Keeps the script's connections alive until both raises are over; without it they would end
    // when the script returns.
    std::vector<Platform::Connection> kept;
    g_trace.clear();
    GetParam().script(event, a, b, kept);
    event.Raise();
    EXPECT_EQ(g_trace, GetParam().firstRaise) << GetParam().description;
    g_trace.clear();
    event.Raise();
    EXPECT_EQ(g_trace, GetParam().secondRaise) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventRules,
    ::testing::Values(
        Case{"nothing connected runs only the do-nothing handler", [](auto&, auto&, auto&, auto&) {}, {}, {}},
        Case{"order of connecting", [](auto& e, auto& a, auto& b, auto& kept) {
                 kept.push_back(e.Connect(&b, &Listener::Hit));
                 kept.push_back(e.Connect(&a, &Listener::Hit));
             }, {"b", "a"}, {"b", "a"}},
        Case{"connecting twice runs twice", [](auto& e, auto& a, auto&, auto& kept) {
                 kept.push_back(e.Connect(&a, &Listener::Hit));
                 kept.push_back(e.Connect(&a, &Listener::Hit));
             }, {"a", "a"}, {"a", "a"}},
        Case{"a disconnection takes out its own handler only", [](auto& e, auto& a, auto& b, auto& kept) {
                 kept.push_back(e.Connect(&a, &Listener::Hit));
                 kept.push_back(e.Connect(&b, &Listener::Hit));
                 kept.push_back(e.Connect(&a, &Listener::Other));
                 kept.push_back(e.Connect(&a, &Listener::Hit));
                 // The list was a, b, a-other, a. Taking out the first entry leaves b, a-other, a;
                 // a search by target and method could have removed the last one instead.
                 kept[0].Disconnect();
             }, {"b", "a-other", "a"}, {"b", "a-other", "a"}},
        Case{"a connection dropped without disconnecting ends its handler", [](auto& e, auto& a, auto&, auto& kept) {
                 // The result of the second Connect is a temporary that dies at the end of its
                 // statement, and its handler goes with it. The first is kept and still runs.
                 kept.push_back(e.Connect(&a, &Listener::Other));
                 (void)e.Connect(&a, &Listener::Hit);
             }, {"a-other"}, {"a-other"}},
        Case{"a handler connected during a raise runs from the next raise", [](auto& e, auto& a, auto&, auto& kept) {
                 // In the second raise b appears once, not twice: the handler from the first raise
                 // runs, and the one connected in its place has to wait.
                 kept.push_back(e.Connect(&a, &Listener::ConnectOtherDuringRaise));
             }, {"a-connects"}, {"a-connects", "b"}},
        Case{"a handler disconnected during a raise still runs in that raise", [](auto& e, auto& a, auto& b, auto& kept) {
                 // b has to be connected first, so that it runs before a and removes a handler
                 // that has not had its turn yet.
                 kept.push_back(e.Connect(&b, &Listener::DisconnectOtherDuringRaise));
                 a.own = e.Connect(&a, &Listener::Hit);
             }, {"b-disconnects", "a"}, {"b-disconnects"}}),
    [](const ::testing::TestParamInfo<Case>& param) { return "Case" + std::to_string(param.index); });

void FreeHandler(int value) { g_trace.push_back("free" + std::to_string(value)); }

TEST(Event, CarriesArgumentsToFreeFunctionsAndCallables) {
    Platform::Event<int> event;
    g_trace.clear();
    Platform::Connection free = event.Connect(&FreeHandler);
    Platform::Connection callable = event.Connect([](int v) { g_trace.push_back("callable" + std::to_string(v)); });
    event.Raise(3);
    free.Disconnect();
    callable.Disconnect();
    event.Raise(4);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"free3", "callable3"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, RaisingAndChangingAWarmListAllocateNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    Platform::Event<> event;
    Listener a{"a", &event, nullptr};
    Platform::Connection other = event.Connect(&a, &Listener::Other);
    a.own = event.Connect(&a, &Listener::Hit);
    a.own.Disconnect();  // warm: the list has room for two handlers after the do-nothing one
    g_trace.clear();
    // Room made beforehand, so that growing the trace is not counted. The traced texts matter too:
    // they are short enough for common standard libraries to keep inside the string object.
    g_trace.reserve(16);
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  a.own = event.Connect(&a, &Listener::Hit);
                  event.Raise();
                  a.own.Disconnect();
                  event.Raise();
              }),
              0u);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a-other", "a", "a-other"}));
}

TEST(Event, AFreshEventFirstSubscribedDuringARaiseAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    // A panel opened during play subscribes to events that had no listener yet, both from outside a raise
    // of the event and from inside one (the copy made while the raise holds the list).
    Platform::Event<> click;
    // Left cold on purpose: the room for the first handlers must come with the event itself.
    Platform::Event<> fresh;
    Listener hit{"hit", &fresh, nullptr};
    Listener opener{"opener", &fresh, &hit};
    g_trace.clear();
    g_trace.reserve(16);
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  opener.own = click.Connect(&opener, &Listener::Hit);
                  // The handler is opener's, though hit holds the connection. During a raise it
                  // connects hit, so the second raise runs both.
                  hit.own = fresh.Connect(&opener, &Listener::ConnectOtherDuringRaise);
                  fresh.Raise();
                  fresh.Raise();
              }),
              0u);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"opener-connects", "opener-connects", "hit"}));
}

struct SelfRemover {
    explicit SelfRemover(Platform::EventSource<>* e) : event(e) {}
    Platform::EventSource<>* event = nullptr;
    int calls = 0;
    Platform::Connection connection;
    // Stored in a member so that the handler can reach its own connection while it runs.
    void Subscribe() { connection = event->Connect(this, &SelfRemover::Once); }
    void Once() {
        ++calls;
        connection.Disconnect();
    }
};

TEST(Event, AHandlerThatDisconnectsItselfDuringARaiseAllocatesNothingOnceWarm) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    Platform::Event<> event;
    SelfRemover remover{&event};
    // Two rounds, so that the memory needed to change the list during a raise is already there
    // when counting starts.
    for (int warm = 0; warm < 2; ++warm) {
        remover.Subscribe();
        event.Raise();
    }
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) {
                      remover.Subscribe();
                      event.Raise();
                      // The second raise finds the handler gone and adds no call.
                      event.Raise();
                  }
              }),
              0u);
    // 2 calls from the warm-up and 10 from the loop, one per subscription.
    EXPECT_EQ(remover.calls, 12);
    EXPECT_EQ(event.Count(), 1u);
}

} // namespace
