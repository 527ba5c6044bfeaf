/*
 * Pins down how an event keeps and runs its handlers: their order, which one a removal takes, and
 * what a change made in the middle of a raise does. A table of small scripts sets up the handlers,
 * and each script is followed by two raises, since a change made during the first shows its full
 * effect in the second. Handlers report by appending to one shared trace, which has to be cleared
 * before each stretch that is compared. The later tests count allocations on lists that are fresh
 * or already warm.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace {

std::vector<std::string> g_trace;

struct Listener {
    std::string name;
    // The event and the other listener are needed only by the handlers that change the list while
    // it is being raised.
    Platform::Event<>* event = nullptr;
    Listener* other = nullptr;
    void Hit() { g_trace.push_back(name); }
    void Other() { g_trace.push_back(name + "-other"); }
    void AddOtherDuringRaise() {
        g_trace.push_back(name + "-adds");
        event->Add(other, &Listener::Hit);
    }
    void RemoveOtherDuringRaise() {
        g_trace.push_back(name + "-removes");
        event->Remove(other, &Listener::Hit);
    }
};

struct Case {
    const char* description;
    // A plain function pointer, so the scripts in the table capture nothing and work only on the
    // event and listeners handed to them.
    void (*script)(Platform::Event<>& e, Listener& a, Listener& b);
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
};

class EventRules : public ::testing::TestWithParam<Case> {};

TEST_P(EventRules, RaiseFollowsTheRules) {
    Platform::Event<> event;
    Listener a{"a", &event, nullptr};
    Listener b{"b", &event, &a};
    // The listeners point at each other, so either can add or remove the other from inside its
    // handler.
    a.other = &b;
    g_trace.clear();
    GetParam().script(event, a, b);
    event.Raise();
    EXPECT_EQ(g_trace, GetParam().firstRaise) << GetParam().description;
    g_trace.clear();
    event.Raise();
    EXPECT_EQ(g_trace, GetParam().secondRaise) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventRules,
    ::testing::Values(
        Case{"nothing added runs only the do-nothing handler", [](auto&, auto&, auto&) {}, {}, {}},
        Case{"order of adding", [](auto& e, auto& a, auto& b) {
                 e.Add(&b, &Listener::Hit);
                 e.Add(&a, &Listener::Hit);
             }, {"b", "a"}, {"b", "a"}},
        Case{"adding twice runs twice", [](auto& e, auto& a, auto&) {
                 e.Add(&a, &Listener::Hit);
                 e.Add(&a, &Listener::Hit);
             }, {"a", "a"}, {"a", "a"}},
        Case{"remove takes out the most recent match only", [](auto& e, auto& a, auto& b) {
                 e.Add(&a, &Listener::Hit);
                 e.Add(&b, &Listener::Hit);
                 e.Add(&a, &Listener::Hit);
                 // The list a, b, a loses its last entry and becomes a, b; taking the first match
                 // would leave b, a.
                 e.Remove(&a, &Listener::Hit);
             }, {"a", "b"}, {"a", "b"}},
        Case{"same object, other method is another handler", [](auto& e, auto& a, auto&) {
                 e.Add(&a, &Listener::Hit);
                 e.Add(&a, &Listener::Other);
                 e.Remove(&a, &Listener::Hit);
             }, {"a-other"}, {"a-other"}},
        Case{"removing a missing handler does nothing", [](auto& e, auto& a, auto& b) {
                 e.Add(&a, &Listener::Hit);
                 e.Remove(&b, &Listener::Hit);
                 e.Remove(&a, &Listener::Other);
             }, {"a"}, {"a"}},
        Case{"a handler added during a raise runs from the next raise", [](auto& e, auto& a, auto&) {
                 // The first raise adds b too late to run in it. The second runs that b and adds
                 // another, which would wait for a third raise.
                 e.Add(&a, &Listener::AddOtherDuringRaise);
             }, {"a-adds"}, {"a-adds", "b"}},
        Case{"a handler removed during a raise still runs in that raise", [](auto& e, auto& a, auto& b) {
                 // The first raise goes over the list as it stood, so a still runs after b has
                 // removed it. In the second raise the removal finds nothing left to take.
                 e.Add(&b, &Listener::RemoveOtherDuringRaise);
                 e.Add(&a, &Listener::Hit);
             }, {"b-removes", "a"}, {"b-removes"}}),
    [](const ::testing::TestParamInfo<Case>& param) { return "Case" + std::to_string(param.index); });

void FreeHandler(int value) { g_trace.push_back("free" + std::to_string(value)); }

TEST(Event, CarriesArgumentsToFreeFunctionsAndKeyedCallables) {
    Platform::Event<int> event;
    g_trace.clear();
    // Only the address of owner matters: together with the number 7 it is the key by which the
    // callable is removed, as a lambda can't be compared.
    int owner = 0;
    event.Add(&FreeHandler);
    event.Add(&owner, 7, [](int v) { g_trace.push_back("keyed" + std::to_string(v)); });
    event.Raise(3);
    event.Remove(&FreeHandler);
    event.Remove(&owner, 7);
    event.Raise(4);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"free3", "keyed3"}));
    // Both added handlers are gone; the one left is the do-nothing handler the event starts with.
    EXPECT_EQ(event.Count(), 1u);
}

} // namespace

#include "support/AllocationProbe.h"

namespace {

TEST(Event, RaisingAndChangingAWarmListAllocateNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    Platform::Event<> event;
    Listener a{"a", &event, nullptr};
    event.Add(&a, &Listener::Other);
    event.Add(&a, &Listener::Hit);
    event.Remove(&a, &Listener::Hit);  // warm: the list has room for two handlers after the do-nothing one
    g_trace.clear();
    // Room for the trace is made beforehand, so its growth isn't counted against the event. The
    // names are short enough for the in-place storage of the common string implementations.
    g_trace.reserve(16);
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  event.Add(&a, &Listener::Hit);
                  event.Raise();
                  event.Remove(&a, &Listener::Hit);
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
    // Neither event is warmed up, unlike in the test before, so the room for the first handlers
    // has to be there from the start.
    Platform::Event<> fresh;
    Listener hit{"hit", &fresh, nullptr};
    Listener opener{"opener", &fresh, &hit};
    g_trace.clear();
    g_trace.reserve(16);
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  click.Add(&opener, &Listener::Hit);
                  fresh.Add(&opener, &Listener::AddOtherDuringRaise);
                  fresh.Raise();
                  fresh.Raise();
              }),
              0u);
    // The first raise gives only opener-adds; the second gives opener-adds and then the hit added
    // by the first.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"opener-adds", "opener-adds", "hit"}));
}

} // namespace

namespace {

struct SelfRemover {
    Platform::Event<>* event = nullptr;
    int calls = 0;
    void Once() {
        ++calls;
        // The removal happens while the raise still holds the list, so this exercises changing a
        // list in use.
        event->Remove(this, &SelfRemover::Once);
    }
};

TEST(Event, AHandlerThatRemovesItselfDuringARaiseAllocatesNothingOnceWarm) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    Platform::Event<> event;
    SelfRemover remover{&event};
    // Each round adds, raises and thereby removes once, leaving the list empty of this handler but
    // with its storage grown.
    for (int warm = 0; warm < 2; ++warm) {
        event.Add(&remover, &SelfRemover::Once);
        event.Raise();
    }
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) {
                      event.Add(&remover, &SelfRemover::Once);
                      event.Raise();
                      // The handler has already removed itself, so this raise doesn't call it: the
                      // total is 2 warm calls plus 10, which is 12.
                      event.Raise();
                  }
              }),
              0u);
    EXPECT_EQ(remover.calls, 12);
    EXPECT_EQ(event.Count(), 1u);
}

} // namespace
