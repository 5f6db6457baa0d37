/*
 * Records input events into an InputEventQueue and checks what the registered handlers receive
 * once Dispatch() runs. The tests put handlers at numbered slots, record events through the
 * queue's own methods, dispatch, and compare the text that the handlers logged in m_calls.
 * Recording and delivery are separate steps, so a handler's log stays empty until Dispatch() is
 * called. The harder cases act on the queue from inside a handler, by recording further events or
 * by changing the slots during the walk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "quellmark/clientlib/input/input_event_queue.h"
#include "recording_input_handler.h"

namespace tvk::quellmark::input {
namespace {

using Calls = std::vector<std::string>;

TEST(InputEventQueue, EachRecordedEventReachesItsHandlerOperation) {
    struct Case {
        std::function<void(InputEventQueue&)> record;
        std::string dispatched;
    };
    // The last argument of most calls is the event time 5, which the handler's text leaves out.
    // OnLowLevelMouseDown takes no time, and its first two arguments do not come through: (1, 2,
    // 3, 4) is delivered as "0 0 3 4". A typed character is logged as its decimal code, so U+20AC
    // reads 8364.
    const Case cases[] = {
        {[](InputEventQueue& q) { q.MouseMove(10, -20, 5); }, "MouseMove 10 -20"},
        {[](InputEventQueue& q) { q.PointerCancel(3, 4, 5); }, "PointerCancel 3 4"},
        {[](InputEventQueue& q) { q.WheelScroll(-2, 5); }, "WheelScroll -2"},
        {[](InputEventQueue& q) { q.PointerPress(1, 2, 30, 40, 5); }, "PointerPress 1 2 30 40"},
        {[](InputEventQueue& q) { q.PointerRelease(0, 4, 31, 41, 5); }, "PointerRelease 0 4 31 41"},
        {[](InputEventQueue& q) { q.PointerDrag(7, 8, 9, 5); }, "PointerDrag 7 8 9"},
        {[](InputEventQueue& q) { q.KeyPressed(66, 5); }, "KeyPressed 66"},
        {[](InputEventQueue& q) { q.KeyRepeat(66, 5); }, "KeyPressed 66"},  // a repeat is queued as a press
        {[](InputEventQueue& q) { q.KeyReleased(13, 5); }, "KeyReleased 13"},
        {[](InputEventQueue& q) { q.KeyTyped(u'\u20AC', 5); }, "KeyTyped 8364"},
        {[](InputEventQueue& q) { q.KeyboardInputFocusChange(1, 5); }, "Focus 1"},
        {[](InputEventQueue& q) { q.OnLowLevelMouseDown(1, 2, 3, 4); }, "LowLevelMouseDown 0 0 3 4"},
        {[](InputEventQueue& q) { q.TextCommandReceived(2, 5); }, "TextCommand 2"},
    };
    for (const Case& c : cases) {
        // A new queue and handler for each row keep the comparison exact: the log must hold this
        // row's one call and nothing left from an earlier row.
        InputEventQueue queue;
        test::RecordingInputHandler handler;
        queue.RegisterDispatchHandler(&handler, 0);
        c.record(queue);
        EXPECT_TRUE(handler.m_calls.empty());  // nothing before the tick
        EXPECT_TRUE(queue.Dispatch());
        EXPECT_EQ(handler.m_calls, Calls{c.dispatched});
    }
}

TEST(InputEventQueue, EventsKeepTheirOrderAndTimes) {
    InputEventQueue queue;
    test::RecordingInputHandler handler;
    queue.RegisterDispatchHandler(&handler, 0);
    queue.KeyPressed(1, 100);
    queue.MouseMove(2, 3, 101);
    queue.KeyReleased(1, 102);
    // The exact lists below guard both sides of this call: an event queued by it would appear as a
    // fourth entry, and pending events dropped by it would be missing.
    queue.ResetState();  // records nothing
    EXPECT_TRUE(queue.Dispatch());
    EXPECT_EQ(handler.m_calls, (Calls{"KeyPressed 1", "MouseMove 2 3", "KeyReleased 1"}));
    EXPECT_EQ(handler.m_times, (std::vector<uint64_t>{100, 101, 102}));
    // The first dispatch emptied the queue, so this one returns false and hands nothing out a
    // second time.
    EXPECT_FALSE(queue.Dispatch());
    EXPECT_EQ(handler.m_calls.size(), 3u);
}

TEST(InputEventQueue, EventsPastTheHundredthReplaceTheLastOne) {
    InputEventQueue queue;
    test::RecordingInputHandler handler;
    queue.RegisterDispatchHandler(&handler, 0);
    // Keys 0 to 98 keep the first 99 places. Key 99 takes the last place, then 100 and 101 each
    // overwrite it, so 99 and 100 are lost and the newest event survives.
    for (int key = 0; key < 102; ++key) {
        queue.KeyPressed(key, 0);
    }
    EXPECT_TRUE(queue.Dispatch());
    ASSERT_EQ(handler.m_calls.size(), 100u);
    EXPECT_EQ(handler.m_calls[98], "KeyPressed 98");
    EXPECT_EQ(handler.m_calls[99], "KeyPressed 101");
    // The queue is usable again at full size.
    handler.m_calls.clear();
    // Exactly 100 events fit only if the dispatch gave back all the places; otherwise some of
    // these would overwrite one another.
    for (int key = 0; key < 100; ++key) {
        queue.KeyPressed(key, 0);
    }
    queue.Dispatch();
    ASSERT_EQ(handler.m_calls.size(), 100u);
    EXPECT_EQ(handler.m_calls[99], "KeyPressed 99");
}

TEST(InputEventQueue, LowerSlotsSeeEventsFirstAndAConsumerHidesThem) {
    InputEventQueue queue;
    std::vector<std::string> order;
    // Both handlers write to one shared log, which shows their order relative to each other;
    // separate m_calls lists could not.
    struct Ordered : test::RecordingInputHandler {
        Ordered(std::vector<std::string>& log, std::string name, bool consume)
            : RecordingInputHandler(consume), m_log(log), m_name(std::move(name)) {}
        bool KeyPressed(int key, uint64_t) override {
            m_log.push_back(m_name + " " + std::to_string(key));
            // Returning true ends the walk for this event. Only key 1 can be consumed, so key 2
            // passes through both slots.
            return key == 1 ? m_consume : false;
        }
        std::vector<std::string>& m_log;
        std::string m_name;
    };
    Ordered slot2(order, "slot2", true);
    Ordered slot0(order, "slot0", true);
    // Slot 2 is registered before slot 0 on purpose: the expected order follows the slot numbers
    // and not the order of registration.
    queue.RegisterDispatchHandler(&slot2, 2);
    queue.RegisterDispatchHandler(nullptr, 1);  // empty slots are skipped
    queue.RegisterDispatchHandler(&slot0, 0);
    queue.KeyPressed(1, 0);  // slot 0 consumes
    queue.KeyPressed(2, 0);  // slot 0 passes it on
    queue.Dispatch();
    EXPECT_EQ(order, (Calls{"slot0 1", "slot0 2", "slot2 2"}));
}

TEST(InputEventQueue, HandlersBeyondThreeAreWalkedInSlotOrder) {
    InputEventQueue queue;
    test::RecordingInputHandler handlers[5] = {test::RecordingInputHandler(false), test::RecordingInputHandler(false),
                                               test::RecordingInputHandler(false), test::RecordingInputHandler(false),
                                               test::RecordingInputHandler(true)};
    // In slot order this is 0, 3, 9, 200, 250, which are the array entries 3, 1, 0, 2, 4. Slots
    // need not be adjacent, and 250 is the last to be asked.
    const uint8_t slots[5] = {9, 3, 200, 0, 250};
    for (int i = 0; i < 5; ++i) {
        queue.RegisterDispatchHandler(&handlers[i], slots[i]);
    }
    handlers[2].m_consume = true;  // slot 200 consumes, so slot 250 never sees it
    queue.KeyReleased(5, 0);
    queue.Dispatch();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(handlers[i].m_calls, Calls{"KeyReleased 5"}) << "slot " << int(slots[i]);
    }
    EXPECT_TRUE(handlers[4].m_calls.empty());

    // The result tells whether the slot held a handler, so removing it twice gives true, then
    // false. With slot 200 gone, nothing consumes the event before slot 250.
    EXPECT_TRUE(queue.UnregisterDispatchHandler(200));
    EXPECT_FALSE(queue.UnregisterDispatchHandler(200));
    queue.KeyReleased(6, 0);
    queue.Dispatch();
    EXPECT_EQ(handlers[4].m_calls, Calls{"KeyReleased 6"});
}

TEST(InputEventQueue, RegisteringATakenSlotIsReportedAndReplaces) {
    // Has to exist before the second registration, so that the failed assertion is collected here
    // and the test goes on to check what was registered.
    tvk::test::AssertCapture capture;
    InputEventQueue queue;
    test::RecordingInputHandler first, second;
    queue.RegisterDispatchHandler(&first, 2);
    queue.RegisterDispatchHandler(&second, 2);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "handler == m_dispatchHandlers.end()");
    EXPECT_EQ(capture.LastMessage(), "Dispatch handler already registered at slot 2");
    // The reported clash does not block the registration: the newer handler gets the event and the
    // older one is no longer called.
    queue.MouseMove(1, 1, 0);
    queue.Dispatch();
    EXPECT_TRUE(first.m_calls.empty());
    EXPECT_EQ(second.m_calls.size(), 1u);
}

TEST(InputEventQueue, EventsRecordedDuringDispatchWaitForTheNextOne) {
    InputEventQueue queue;
    struct Echo : test::RecordingInputHandler {
        explicit Echo(InputEventQueue& q) : m_queue(q) {}
        bool KeyPressed(int key, uint64_t t) override {
            RecordingInputHandler::KeyPressed(key, t);
            // Records a follow-up event while the queue is being dispatched. The chain ends at key
            // 3, so three dispatches deliver one key each; handing out new events in the same
            // dispatch would put all three into the first.
            if (key < 3) m_queue.KeyPressed(key + 1, t);
            return true;
        }
        InputEventQueue& m_queue;
    } echo(queue);
    queue.RegisterDispatchHandler(&echo, 0);
    queue.KeyPressed(1, 0);
    queue.Dispatch();
    EXPECT_EQ(echo.m_calls, Calls{"KeyPressed 1"});
    queue.Dispatch();
    queue.Dispatch();
    EXPECT_EQ(echo.m_calls, (Calls{"KeyPressed 1", "KeyPressed 2", "KeyPressed 3"}));
}

// A handler may close its interface (and others) while an event is being
// handed out: removed handlers see nothing more, added ones join in slot order.
TEST(InputEventQueue, HandlersMayBeRegisteredAndRemovedDuringDispatch) {
    InputEventQueue queue;
    // Changes the slot table from within the walk over it, on key 1 only, so that key 2 then shows
    // the table as it was left.
    struct Closer : test::RecordingInputHandler {
        Closer(InputEventQueue& q) : RecordingInputHandler(false), m_queue(q) {}
        bool KeyPressed(int key, uint64_t t) override {
            RecordingInputHandler::KeyPressed(key, t);
            if (key == 1) {
                m_queue.UnregisterDispatchHandler(1);  // itself
                m_queue.UnregisterDispatchHandler(2);
                // One handler takes five slots at once, so the table both shrinks and grows under
                // the running walk, and each event that passes is logged five times.
                for (uint8_t slot = 3; slot < 8; ++slot) m_queue.RegisterDispatchHandler(m_added, slot);
            }
            return false;
        }
        InputEventQueue& m_queue;
        // Has to be set before the dispatch, as KeyPressed registers whatever it holds.
        InputHandler* m_added = nullptr;
    } closer(queue);
    test::RecordingInputHandler first(false), removed(false), added(false);
    closer.m_added = &added;
    queue.RegisterDispatchHandler(&first, 0);
    queue.RegisterDispatchHandler(&closer, 1);
    queue.RegisterDispatchHandler(&removed, 2);
    queue.KeyPressed(1, 0);
    queue.KeyPressed(2, 0);
    queue.Dispatch();
    EXPECT_EQ(first.m_calls, (Calls{"KeyPressed 1", "KeyPressed 2"}));
    EXPECT_EQ(closer.m_calls, Calls{"KeyPressed 1"});
    // Slot 2 was registered when the walk for key 1 began, yet it gets nothing: a removal counts
    // at once, also for the event in progress.
    EXPECT_TRUE(removed.m_calls.empty());
    // Slots 3 to 7 lie above slot 1, where the walk stood when they were added, so they still
    // receive key 1. Five slots times two events make ten entries.
    EXPECT_EQ(added.m_calls, (Calls{"KeyPressed 1", "KeyPressed 1", "KeyPressed 1", "KeyPressed 1", "KeyPressed 1",
                                    "KeyPressed 2", "KeyPressed 2", "KeyPressed 2", "KeyPressed 2", "KeyPressed 2"}));
}

}  // namespace
}  // namespace tvk::quellmark::input
