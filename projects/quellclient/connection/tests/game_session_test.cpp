// The in-game tick inside a real client object: the input reports it queues
// on the game connection (read back from the captured outgoing queue and
// compared byte for byte), the per-tick bound on server messages, the
// keep-alive and idle timers, and the lost connection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hal/input/input_handler.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark {
using shared::ClientProt;

using shared::ServerProt;
namespace {

using H = ClientInputHandler;
using Bytes = std::vector<uint8_t>;

// One client message as the tests compare it. The type is the plain one from GetType, because the
// first byte on the wire is masked and would need the ISAAC stream to read.
struct Sent {
    int32_t type;
    Bytes payload;  // everything after the masked type byte
};

// Each test feeds input or server messages, runs GameLoop for one tick and then reads what the
// tick queued. The connection has no running writer, so messages stay in the outgoing queue until
// TakeSent empties it.
class ClientGameLoopTest : public test::InGameClientTest {
protected:
    // The base SetUp has to come first, since the steps after it already use client(). Keyboard
    // and mouse are both attached to m_system, so events raised on that object reach this client.
    void SetUp() override {
        InGameClientTest::SetUp();
        handler().Init();
        client().SetupKeyboard(&m_system);
        client().SetupMouse(&m_system);
        client().RegisterInputHandler(&handler(), 0);
    }
    ClientInputHandler& handler() { return client().GetInputHandler(); }
    // Events pushed here do not pass through m_system, which lets a test choose the time stamp of
    // each one. The wheel tests raise their wheel events on m_system instead.
    input::InputEventQueue& events() { return client().GetInputEventQueue(); }

    // Empties the outgoing queue, so a second call returns only what was queued since the first. A
    // test that needs several message types from one tick must keep the returned list and filter
    // it with OfType.
    std::vector<Sent> TakeSent() {
        std::vector<Sent> sent;
        for (shared::ClientMessage& m : connection().TakeOutgoingMessages()) {
            const uint8_t* data = m.p.GetDataPtr();
            // GetPos is the end of the written bytes. Skipping one byte drops the masked type,
            // while a length byte, where the message has one, stays at the front of the payload.
            sent.push_back({m.GetType(), Bytes(data + 1, data + m.p.GetPos())});
        }
        return sent;
    }
    static std::vector<Sent> OfType(const std::vector<Sent>& sent, int32_t type) {
        std::vector<Sent> out;
        for (const Sent& s : sent) {
            if (s.type == type) out.push_back(s);
        }
        return out;
    }

    // The platform's handler, which the client's listeners read; it outlives
    // the client (which TearDown ends).
    tvk::input::InputHandler m_system;
};

TEST_F(ClientGameLoopTest, WheelIsReportedOnlyToServersAbove214) {
    struct Case {
        int32_t version;
        float dy;
        bool sent;
        int rotation;
    };
    // The cases share one client, and TakeSent drains the queue in each round, so a count of one
    // belongs to the current case alone.
    for (const Case& c : {Case {214, -2.0f, false, 0}, Case {215, -2.0f, true, 2}, Case {215, 3.0f, true, -3}}) {
        SCOPED_TRACE(c.version);
        client().GetConfigDocument().SetServerMajorVersion(c.version);
        m_system.OnMouseWheel(0, 0, 0, c.dy);
        client().GameLoop();
        const std::vector<Sent> wheel = OfType(TakeSent(), 62);
        ASSERT_EQ(wheel.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The rotation has the opposite sign of dy and goes high byte first: dy 3.0 gives -3,
            // sent as 0xFF 0xFD, and dy -2.0 gives 2, sent as 0x00 0x02.
            EXPECT_EQ(wheel[0].payload, (Bytes {uint8_t(c.rotation >> 8), uint8_t(c.rotation)}));
        }
    }
}

TEST_F(ClientGameLoopTest, StaffWheelWithShiftAndCommandIsConsumed) {
    client().GetLoginAttempt().SetStaffModLevel(2);
    events().KeyPressed(81, 1);
    events().KeyPressed(107, 1);
    // This tick takes in the two key presses, so both keys are already held when the wheel event
    // arrives in the next one.
    client().GameLoop();
    m_system.OnMouseWheel(0, 0, 0, -1.0f);
    client().GameLoop();
    EXPECT_EQ(client().GetInputState().GetWheelRotation(), 0);
    // The report of the tick still carried it.
    EXPECT_EQ(OfType(TakeSent(), 62).size(), 1u);
}

TEST_F(ClientGameLoopTest, TypeBytesAreMaskedWithTheOutgoingStreamInOrder) {
    // A second stream from the session's seeds, advanced in step with the client's own. One value
    // is used up per message, so an extra or reordered message would shift every later type byte.
    Isaac expected({1, 2, 3, 4});
    for (int i = 0; i < 2; ++i) {
        events().KeyPressed(10 + i, 1);
        client().GameLoop();
    }
    std::vector<shared::ClientMessage> messages = connection().TakeOutgoingMessages();
    ASSERT_EQ(messages.size(), 2u);
    for (shared::ClientMessage& m : messages) {
        EXPECT_EQ(m.GetType(), ClientProt::EVENT_KEYBOARD);
        // The sum is cut to eight bits, so the mask wraps around at 256. Here 29 is the plain type
        // of the keyboard report, the same value GetType gives.
        EXPECT_EQ(m.p.GetDataPtr()[0], uint8_t(29 + expected.TakeNextValue()));
    }
}

TEST_F(ClientGameLoopTest, MovementReportEncodesFirstEntryAbsoluteAndSmallStepsPacked) {
    // 60 ms apart: 3 whole ticks, no remainder; then 38 samples that repeat
    // the last position and so write nothing.
    events().MouseMove(100, 50, 1000);
    events().MouseMove(105, 48, 1060);
    for (int i = 0; i < 38; ++i) events().MouseMove(105, 48, 1120 + uint64_t(i) * 60);
    client().GameLoop();
    const std::vector<Sent> moves = OfType(TakeSent(), 72);
    ASSERT_EQ(moves.size(), 1u);
    // The time in ticks sits above two six-bit fields, each holding a step plus 32. A move of +5,
    // -2 after 3 ticks gives 37 and 30, so the value is 12288 + 2368 + 30 = 14686, sent as 0x39
    // 0x5E.
    const int step = 3 * 4096 + 37 * 64 + 30;
    // The leading 10 counts the bytes after it. The first position is absolute with y (50) before
    // x (100), the reverse of the click report's order.
    const Bytes expected = {10, 0, 0, 0xFF, 0xFF, 0, 50, 0, 100, uint8_t(step >> 8), uint8_t(step)};
    EXPECT_EQ(moves[0].payload, expected);
    // The sample examined last is kept after the report, so the count falls to one and not to
    // zero.
    EXPECT_EQ(handler().GetMovementSampleCount(), 1);
}

// The first tick reports position 7, 9. The second brings forty more samples of that same place,
// which leave nothing to write, so no message goes out, yet the samples are still used up down to
// the last.
TEST_F(ClientGameLoopTest, SamplesAtTheLastSentPositionSendNothingAndOnlyTheLastStays) {
    events().MouseMove(7, 9, 500);
    events().PointerPress(0, H::BUTTON_LEFT, 7, 9, 510);
    client().GameLoop();
    ASSERT_EQ(OfType(TakeSent(), 72).size(), 1u);
    events().PointerRelease(0, H::BUTTON_LEFT, 7, 9, 520);
    for (int i = 0; i < 40; ++i) events().MouseMove(7, 9, 600 + uint64_t(i) * 50);
    client().GameLoop();
    EXPECT_TRUE(OfType(TakeSent(), 72).empty());
    EXPECT_EQ(handler().GetMovementSampleCount(), 1);
}

TEST_F(ClientGameLoopTest, PositionOutsideTheWindowIsSentAsTheNoPositionValue) {
    events().MouseMove(-1, 5, 1000);
    for (int i = 1; i < 40; ++i) events().MouseMove(-1, 5, 1000 + uint64_t(i) * 50);
    client().GameLoop();
    const std::vector<Sent> moves = OfType(TakeSent(), 72);
    ASSERT_EQ(moves.size(), 1u);
    // One coordinate outside is enough: y is a valid 5, but the four position bytes become
    // 0x80000000 as a whole. The 39 repeats add nothing, so the length stays at 8.
    const Bytes expected = {8, 0, 0, 0xFF, 0xFF, 0x80, 0, 0, 0};
    EXPECT_EQ(moves[0].payload, expected);
}

TEST_F(ClientGameLoopTest, LongMovementIsCutAtAFullMessageAndTheRestWaits) {
    // Large jumps 60 ms apart: 3 bytes each after the 8-byte first entry.
    for (int i = 0; i < 100; ++i) events().MouseMove((i % 2) * 100, 10, 1000 + uint64_t(i) * 60);
    client().GameLoop();
    const std::vector<Sent> moves = OfType(TakeSent(), 72);
    ASSERT_EQ(moves.size(), 1u);
    const Bytes& p = moves[0].payload;
    // The length is a single byte, which is why a report has to be cut before it outgrows that
    // field.
    EXPECT_EQ(p[0], p.size() - 1);
    EXPECT_GT(p.size() - 1, 245u);
    // With 8 bytes for the first entry and 3 for each later one, only 248 and 251 fit between
    // these two limits. At 251 there are 82 entries written, and 100 - 82 + 1 = 19 samples stay.
    EXPECT_LE(p.size() - 1, 251u);
    // Entries: 1 first + (len - 2 - 6) / 3 short steps; the last examined
    // one and those not examined stay.
    const int written = 1 + int(p.size() - 1 - 2 - 6) / 3;
    EXPECT_EQ(handler().GetMovementSampleCount(), 100 - written + 1);
}

// The first field is the elapsed milliseconds times two, plus one for the right button. After 100
// ms a right click gives 201 (0x00C9), while a capped time with the left button gives 65534
// (0xFFFE).
TEST_F(ClientGameLoopTest, ClickReportCapsElapsedTimeAndCarriesTheRightButton) {
    struct Case {
        uint64_t time;
        int button;
        int x, y;
        int elapsedField;
        int xField, yField;
    };
    // The order of the cases matters, because each time is measured from the press in the case
    // before: 40200 - 40100 gives the third case its 100.
    const Case cases[] = {
        {40000, H::BUTTON_LEFT, 30, 40, 32767 * 2, 30, 40},          // 40 s after the start
        {40100, H::BUTTON_RIGHT, 31, 41, 100 * 2 + 1, 31, 41},       // 100 ms later, right
        {40200, H::BUTTON_LEFT, 99999, 99999, 100 * 2, 765, 503},    // limited to the interface
        {30000, H::BUTTON_LEFT, 1, 1, 32767 * 2, 1, 1},              // a clock that ran back
    };
    // These sizes are the limits that the third case runs into: 99999, 99999 is sent as 765, 503.
    client().SetFixedCanvasSize(765, 503);
    javapal::RadiZeved::m_sWid = 765;
    javapal::RadiZeved::m_sHei = 503;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        events().PointerPress(0, c.button, c.x, c.y, c.time);
        client().GameLoop();
        const std::vector<Sent> clicks = OfType(TakeSent(), 33);
        ASSERT_EQ(clicks.size(), 1u);
        const Bytes expected = {uint8_t(c.elapsedField >> 8), uint8_t(c.elapsedField), uint8_t(c.xField >> 8),
                                uint8_t(c.xField), uint8_t(c.yField >> 8), uint8_t(c.yField)};
        EXPECT_EQ(clicks[0].payload, expected);
        events().PointerRelease(0, c.button, c.x, c.y, c.time + 1);
        events().KeyPressed(0, c.time);  // leaves any minimenu state behind
        client().GameLoop();
        // Clears the held input between cases, but the time of the last click has to survive it,
        // or the next elapsed field would differ. The TakeSent after it discards whatever the
        // clean-up tick queued.
        handler().ResetState();
        TakeSent();
    }
}

TEST_F(ClientGameLoopTest, KeysOfOneTickShareOneTime) {
    // The key report takes its time from this clock and not from the stamps of the events, which
    // are both 1 here.
    s_nowMs = 100250;
    events().KeyPressed(12, 1);
    events().KeyPressed(200, 1);
    client().GameLoop();
    const std::vector<Sent> keys = OfType(TakeSent(), 29);
    ASSERT_EQ(keys.size(), 1u);
    // 100250 ms since the start of the key clock: 0x01879A, low byte first.
    const Bytes expected = {0, 8, uint8_t(-12), 0x9A, 0x87, 0x01, uint8_t(-200), 0, 0, 0};
    EXPECT_EQ(keys[0].payload, expected);
}

// The report holds yaw, then pitch, with 128 added to the last byte. At tick 0, yaw 1500 and pitch
// 300 give 0x05 0xDC 0x01 0xAC.
TEST_F(ClientGameLoopTest, CameraReportGoesAtMostOnceEveryTwentyTicks) {
    client().GetCameraState().SetCameraAngles(300, 1500);
    events().KeyPressed(96, 1);
    std::vector<int> reportTicks;
    for (int tick = 0; tick < 45; ++tick) {
        // The release falls between two possible reports, so the turning in ticks 20 to 29 has to
        // be remembered until tick 40.
        if (tick == 30) events().KeyReleased(96, 2);
        // The report goes before the follow camera turns in the tick.
        const int32_t yaw = client().GetCameraState().GetCameraYaw();
        const int32_t pitch = client().GetCameraState().GetCameraPitch();
        client().GameLoop();
        const std::vector<Sent> camera = OfType(TakeSent(), 23);
        if (!camera.empty()) {
            reportTicks.push_back(tick);
            const Bytes expected = {uint8_t(yaw >> 8), uint8_t(yaw & 0xFF), uint8_t(pitch >> 8), uint8_t(pitch + 128)};
            EXPECT_EQ(camera[0].payload, expected);
        }
    }
    EXPECT_NE(client().GetCameraState().GetCameraYaw(), 1500) << "the held key turned the camera";
    // Held from tick 0 to 29: reports at 0 and 20, and one more at 40 for
    // the use within the last period.
    EXPECT_EQ(reportTicks, (std::vector<int> {0, 20, 40}));
}

TEST_F(ClientGameLoopTest, KeepAliveGoesOnTheFiftyFirstTick) {
    std::vector<int> keepAliveTicks;
    for (int tick = 1; tick <= 110; ++tick) {
        client().GameLoop();
        if (!OfType(TakeSent(), 40).empty()) keepAliveTicks.push_back(tick);
    }
    // Ticks count from 1 here. Fifty pass without a message, the next one sends it and the count
    // starts over, so the second comes at 51 + 51 = 102. The run stops well before a third at 153.
    EXPECT_EQ(keepAliveTicks, (std::vector<int> {51, 102}));
}

TEST_F(ClientGameLoopTest, IdleNoticeRepeatsWhileIdleAndExpectsTheDisconnect) {
    // One millisecond short of the 300000 at which the notice starts, so the two ticks around the
    // limit pin it exactly.
    s_nowMs += 299999;
    client().GameLoop();
    EXPECT_TRUE(OfType(TakeSent(), 24).empty());
    s_nowMs += 1;
    for (int tick = 0; tick < 3; ++tick) {
        client().GameLoop();
        const std::vector<Sent> idle = OfType(TakeSent(), 24);
        ASSERT_EQ(idle.size(), 1u);
        EXPECT_TRUE(idle[0].payload.empty());
        // The value reads 250 after each of the three ticks, so it is set again every time and
        // does not run down while the player stays idle.
        EXPECT_EQ(client().GetGameSession().GetExpectedDisconnectTicks(), 250);
    }
}

TEST_F(ClientGameLoopTest, ReadsAtMostOneHundredServerMessagesATickAndNoneWhileFrozen) {
    // 150 messages are more than one tick takes and far below MAX_QUEUED_MESSAGES, so the queue
    // accepts them all.
    for (int i = 0; i < 150; ++i)
        connection().QueueServerMessage(shared::ServerMessage(ServerProt::VARCLAN_DISABLE, core::SuperPacket()));
    client().GetGameSession().SetFrozen(true);
    events().KeyPressed(5, 1);
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 0);
    EXPECT_EQ(OfType(TakeSent(), 29).size(), 1u) << "keys are reported while frozen";
    EXPECT_EQ(client().GetGameSession().GetTicksSinceDraw(), 0);
    client().GetGameSession().SetFrozen(false);
    client().GameLoop();
    // The handled count is a running total: 0 while frozen, then 100, then 150 once the remaining
    // 50 are taken.
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 100);
    EXPECT_EQ(client().GetGameSession().GetTicksSinceDraw(), 1);
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 150);
}

TEST_F(ClientGameLoopTest, TimersCountDownAndRest) {
    client().GetGameSession().SetSystemUpdateTimer(3);
    client().GetGameSession().SetExpectedDisconnectTicks(2);
    for (int i = 0; i < 4; ++i) client().GameLoop();
    // The two timers rest at different values. Over four ticks the update timer goes 2, 1, 1, 1
    // and the disconnect ticks go 1, 0, 0, 0.
    EXPECT_EQ(client().GetGameSession().GetSystemUpdateTimer(), 1);
    EXPECT_EQ(client().GetGameSession().GetExpectedDisconnectTicks(), 0);
}

TEST_F(ClientGameLoopTest, LostConnectionReconnectsUnlessTheLossWasExpected) {
    struct Case {
        int32_t expectedTicks;
        MainState after;
    };
    for (const Case& c : {Case {0, STATE_RECONNECT}, Case {10, STATE_TITLESCREEN}}) {
        SCOPED_TRACE(c.expectedTicks);
        // A new session is needed for each case: the previous one ended as DISCONNECTED, and the
        // end report can be queued only once per session.
        client().GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
        client().GetMainStates().SetMainState(STATE_GAME);
        client().GetGameSession().SetExpectedDisconnectTicks(c.expectedTicks);
        // The game shell's loop ran moments ago.
        s_nowMs = javapal::RadiZeved::GetLastGameLoopTimeMillis() + 1000;
        core::SafeTime::ResetForTesting();
        // The message is queued ahead of the end report, so the tick has to take it first and then
        // meet the loss in the same pass.
        connection().QueueServerMessage(shared::ServerMessage(ServerProt::VARCLAN_DISABLE, core::SuperPacket()));
        connection().QueueDisconnected();
        client().GameLoop();
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.after);
        EXPECT_EQ(connection().GetConnectionState(), ServerConnection::DISCONNECTED);
    }
}

TEST_F(ClientGameLoopTest, PendingLostConnectionEndsTheTickBeforeAnyReport) {
    events().KeyPressed(5, 1);
    client().GetGameSession().SetLostConnectionPending();
    s_nowMs = javapal::RadiZeved::GetLastGameLoopTimeMillis() + 1000;
    core::SafeTime::ResetForTesting();
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_RECONNECT);
    // The key press was waiting when the tick began, yet no keyboard report was queued, so the
    // tick ended before the input was reported.
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(ClientGameLoopTest, PendingConnectionReportGoesOutOnceBeforeTheInputReports) {
    client().GetGameSession().GetConnectionTelemetry().MarkLoginComplete();
    events().KeyPressed(5, 1);
    client().GameLoop();
    const std::vector<Sent> sent = TakeSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, ClientProt::CONNECTION_TELEMETRY);
    EXPECT_EQ(sent[0].payload.size(), 15u) << "a length byte and the 14-byte record";
    EXPECT_EQ(sent[1].type, ClientProt::EVENT_KEYBOARD);
    EXPECT_FALSE(client().GetGameSession().GetConnectionTelemetry().IsReportPending());
    client().GameLoop();
    // Here 15 is a message type, not the payload size checked above. The second tick shows that
    // the report is not repeated.
    EXPECT_TRUE(OfType(TakeSent(), 15).empty());
}

TEST_F(ClientGameLoopTest, ServerDataAndTheLossAreMarkedInTheTelemetry) {
    s_nowMs = javapal::RadiZeved::GetLastGameLoopTimeMillis() + 1000;
    core::SafeTime::ResetForTesting();
    connection().QueueServerMessage(shared::ServerMessage(ServerProt::VARCLAN_DISABLE, core::SuperPacket()));
    // The server message is taken in a tick of its own before the clock moves, which fixes the
    // start of the silence. The loss then comes 3000 ms later.
    client().GameLoop();
    s_nowMs += 3000;
    connection().QueueDisconnected();
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_RECONNECT);
    EXPECT_EQ(client().GetGameSession().GetConnectionTelemetry().GetSilentTimeBeforeLoss(), 3000);
}

TEST_F(ClientGameLoopTest, ChannelChangesAreFollowedUpByTheNextTick) {
    client().NotifyFriendChatUpdate();
    client().NotifyClanSettingsUpdate();
    client().GameLoop();
    EXPECT_FALSE(client().GetSocialLists().IsFriendChatChanged());
    EXPECT_FALSE(client().GetSocialLists().IsClanChanged());
}

}  // namespace
}  // namespace tvk::quellmark
