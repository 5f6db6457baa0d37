/*
 * Checks how tvk::EventListeners passes an event along its registered listeners: in registration
 * order, up to the first one that returns true. The tests build named listeners with a Recorder,
 * register their addresses, send an event through Dispatch and look at the recorded calls.
 * Registration takes pointers, so the Listener variables have to stay alive while events are
 * dispatched.
 */
#include "tvl/functional/event_listeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"

namespace {

using Listener = std::function<bool(int)>;

struct Recorder {
    std::vector<std::string> calls;
    Listener Make(const std::string& name, bool handles) {
        // The lambda holds a pointer to this Recorder, so the Recorder must stay in place for as
        // long as its listeners can be called.
        return [this, name, handles](int) {
            calls.push_back(name);
            return handles;
        };
    }
};

bool Dispatch(tvk::EventListeners<Listener>& listeners, int event) {
    return listeners.CallListeners([event](Listener& listener) { return listener(event); });
}

TEST(EventListenersTest, FirstHandlerEndsTheDispatch) {
    Recorder recorder;
    Listener a = recorder.Make("A", false);
    Listener b = recorder.Make("B", true);
    // C would handle the event too, so its absence from the record shows that B's true ended the
    // loop.
    Listener c = recorder.Make("C", true);
    tvk::EventListeners<Listener> listeners;
    listeners.Register(&a);
    listeners.Register(&b);
    listeners.Register(&c);
    EXPECT_TRUE(Dispatch(listeners, 1));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"A", "B"}));
}

TEST(EventListenersTest, NoHandlerOrNoListenerReturnsFalse) {
    Recorder recorder;
    tvk::EventListeners<Listener> listeners;
    EXPECT_TRUE(listeners.empty());
    EXPECT_FALSE(Dispatch(listeners, 1));

    Listener a = recorder.Make("A", false);
    listeners.Register(nullptr);  // null entries are skipped
    listeners.Register(&a);
    EXPECT_FALSE(listeners.empty());
    EXPECT_FALSE(Dispatch(listeners, 1));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"A"}));
}

TEST(EventListenersTest, DuplicateRegistrationWarnsAndCallsOnce) {
    Recorder recorder;
    Listener a = recorder.Make("A", false);
    tvk::EventListeners<Listener> listeners;
    // Capturing starts before the first Register, so the count of 0 below proves that a first
    // registration logs no warning.
    tvk::test::LogCapture log;
    listeners.Register(&a);
    EXPECT_EQ(log.Count("Attempting to register the same event listener multiple times"), 0u);
    listeners.Register(&a);
    EXPECT_EQ(log.Count("Attempting to register the same event listener multiple times"), 1u);
    Dispatch(listeners, 1);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST(EventListenersTest, UnregisterKeepsOrderAndResetEmpties) {
    Recorder recorder;
    // A, B and C return false, so the dispatch runs through the whole list and the record shows
    // which listeners remain, in order.
    Listener a = recorder.Make("A", false);
    Listener b = recorder.Make("B", false);
    Listener c = recorder.Make("C", false);
    Listener stranger = recorder.Make("X", true);
    tvk::EventListeners<Listener> listeners;
    listeners.Register(&a);
    listeners.Register(&b);
    listeners.Register(&c);
    listeners.Unregister(&b);
    listeners.Unregister(&stranger);  // not registered: nothing changes
    Dispatch(listeners, 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"A", "C"}));
    listeners.Reset();
    EXPECT_TRUE(listeners.empty());
}

}  // namespace
