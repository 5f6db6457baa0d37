// The input reports: each message made and queued in turn on the game
// connection, since its masked type byte fixes its place in the stream.
#include "quellclient/input/input_reports.h"

#include <algorithm>

#include "core/assert.h"
#include "quellclient/client/client.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using core::SafeTime;
using shared::ClientMessage;
using shared::ClientProt;

namespace {

// Client key codes of the camera keys.
namespace clientkey = input::clientkey;

// Tested before each entry, with the two header bytes counted. An entry takes at most 6 bytes, so
// the payload ends at 251 at most and its size still fits the one-byte length.
constexpr int32_t MOVEMENT_PAYLOAD_LIMIT = 245;
constexpr int32_t CAMERA_REPORT_TICKS = 20;

// Packs y into the high 16 bits and x into the low: (5, 3) gives 0x00030005. Callers clamp first,
// since a larger x would spill into y; a -1 in either coordinate gives the marker value.
uint32_t AbsolutePosition(int32_t x, int32_t y) {
    if (x == -1 || y == -1) return 0x80000000u;
    return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16;
}

}  // namespace

void InputReports::ReportMouseMovement() {
    ClientInputHandler& input = m_client.GetInputHandler();
    const int32_t count = input.GetMovementSampleCount();
    ClientMessage message;
    bool started = false;
    uint64_t lengthPos = 0;
    uint64_t headerPos = 0;
    int32_t entries = 0;
    int32_t remainderSum = 0;
    uint64_t previousTime = 0;
    int32_t index = 0;
    for (; index < count; ++index) {
        if (started && message.p.GetPos() - lengthPos > uint64_t(MOVEMENT_PAYLOAD_LIMIT)) break;
        const ClientInputHandler::MovementSample& sample = input.GetMovementSample(index);
        const int32_t x = std::clamp(sample.x, -1, 65534);
        const int32_t y = std::clamp(sample.y, -1, 65534);
        // The sample kept back from the last report normally drops out here. A skipped sample
        // leaves previousTime alone, so the next entry's time spans the whole rest.
        if (x == m_lastSentMouseX && y == m_lastSentMouseY) continue;
        // The message is made at the first changed position, so a tick without movement sends
        // nothing.
        if (!started) {
            message = m_session.MakeMessage(ClientProt::EVENT_MOUSE_MOVE);
            TVK_ASSERT_MSG(message.p.GetSize() >= 260, "the movement report's buffer cannot hold its largest message");
            message.p.p1(0);
            lengthPos = message.p.GetPos();
            headerPos = lengthPos;
            // Room for the average time remainder, known once all entries are written.
            message.p.p2(0);
            started = true;
        }
        int32_t t;
        int32_t dx;
        int32_t dy;
        if (entries == 0) {
            // The first entry has no predecessor; this huge time rules out the relative forms and,
            // cut to 13 bits, makes its first two bytes' value 0xFFFF.
            t = 2147483647;
            dx = x;
            dy = y;
        } else {
            const int64_t elapsed = int64_t(sample.time) - int64_t(previousTime);
            // Time goes out in 20 ms steps and the rest is summed for the header: 50 ms gives t =
            // 2 and adds 10.
            t = static_cast<int32_t>(elapsed / 20);
            remainderSum += static_cast<int32_t>(elapsed % 20);
            dx = x - m_lastSentMouseX;
            dy = y - m_lastSentMouseY;
        }
        m_lastSentMouseX = x;
        m_lastSentMouseY = y;
        // The smallest form that fits is taken. Here t has 3 bits and each offset 6, so the value
        // stays below 32768: t = 2, dx = 3, dy = -1 gives 8192 + 2240 + 31 = 10463. The longer
        // forms start at 128, 192 and 0xE000, which keeps the four apart.
        if (t <= 7 && dx >= -32 && dx <= 31 && dy >= -32 && dy <= 31) {
            message.p.p2(t * 4096 + (dx + 32) * 64 + (dy + 32));
        } else if (t <= 31 && dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127) {
            message.p.p1(128 + t);
            message.p.p2((dx + 128) * 256 + (dy + 128));
        } else if (t <= 31) {
            message.p.p1(192 + t);
            message.p.p4(AbsolutePosition(x, y));
        } else {
            message.p.p2(0xE000 | (t & 0x1FFF));
            message.p.p4(AbsolutePosition(x, y));
        }
        ++entries;
        previousTime = sample.time;
        m_client.GetInputState().NoteInputTime(int64_t(sample.time));
    }
    if (started) {
        const uint64_t end = message.p.GetPos();
        message.p.pSize1(static_cast<uint8_t>(end - lengthPos));
        message.p.SetPos(headerPos);
        // Quotient and rest of the mean remainder: 25 ms over 3 entries gives 8 and 1. The first
        // entry counts although it adds no time. The position then returns to the end before
        // sending.
        message.p.p1(remainderSum / entries);
        message.p.p1(remainderSum % entries);
        message.p.SetPos(end);
        m_session.Send(std::move(message));
    }
    // The last sample examined stays as the base of the next report, with
    // any the full message left unexamined.
    if (index > 0) input.DropMovementSamples(index - 1);
}

void InputReports::ReportClick(int32_t uiWidth, int32_t uiHeight) {
    ClientInputHandler& input = m_client.GetInputHandler();
    const int64_t time = static_cast<int64_t>(input.GetClickTime());
    // As unsigned: a clock that ran backwards reads as a long pause.
    uint64_t elapsed = static_cast<uint64_t>(time - m_lastClickTimeMillis);
    // The cap leaves room for the button bit: 32767 * 2 + 1 is 65535, the most two bytes hold. A
    // right click after 500 ms is sent as 1001.
    if (elapsed > 32767) elapsed = 32767;
    m_lastClickTimeMillis = time;
    const ClientInputHandler::Position click = input.GetClickPosition();
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int32_t x = std::clamp(click.x, 0, std::max(uiWidth, 0));
    const int32_t y = std::clamp(click.y, 0, std::max(uiHeight, 0));
    ClientMessage message = m_session.MakeMessage(ClientProt::EVENT_MOUSE_CLICK);
    message.p.p2(static_cast<int32_t>(elapsed) * 2 + (input.GetClickRightButton() ? 1 : 0));
    message.p.p2(x);
    message.p.p2(y);
    m_session.Send(std::move(message));
    const int32_t first = input.GetLowLevelMouseValue(0);
    const int32_t second = input.GetLowLevelMouseValue(1);
    // -1 means no low-level press was recorded this tick, so the second message is left out.
    if (second != -1) {
        ClientMessage lowLevel = m_session.MakeMessage(ClientProt::EVENT_NATIVE_MOUSE_CLICK);
        lowLevel.p.p4_alt2(AbsolutePosition(x, y));
        lowLevel.p.p2_alt3(static_cast<int32_t>(elapsed));
        lowLevel.p.p1_alt1((second & 1) + first * 2);
        m_session.Send(std::move(lowLevel));
    }
}

// Each key code takes 4 bytes, so a full tick of 128 events needs the two-byte length. With no
// codes to report, the message still goes out, with length 0.
void InputReports::ReportKeys() {
    ClientInputHandler& input = m_client.GetInputHandler();
    ClientMessage message = m_session.MakeMessage(ClientProt::EVENT_KEYBOARD);
    message.p.p2(0);
    const uint64_t start = message.p.GetPos();
    const int64_t now = SafeTime::CurrentTimeMillis();
    const uint64_t count = input.GetKeyEventCount();
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t code = input.GetKeyEventCode(i);
        // Typed characters are queued with code -1 and are not reported here.
        if (code == -1) continue;
        int64_t elapsed = now - m_lastKeyTimeMillis;
        if (elapsed > 16777215) elapsed = 16777215;
        // The first code carries the time since the previous report's last key; later ones in the
        // same tick carry 0.
        m_lastKeyTimeMillis = now;
        message.p.p1_alt2(code);
        message.p.p3_alt1(static_cast<int32_t>(elapsed));
    }
    message.p.pSize2(static_cast<uint16_t>(message.p.GetPos() - start));
    m_session.Send(std::move(message));
}

// Counts its timer down per call, so it has to run once a tick. A key tapped during the wait stays
// noted in m_cameraKeysUsed: after a report at tick 0, a tap at tick 5 is reported at tick 20,
// even if the key is up by then.
void InputReports::ReportCamera() {
    ClientInputHandler& input = m_client.GetInputHandler();
    if (m_cameraKeyTimer > 0) --m_cameraKeyTimer;
    if (input.KeyHeld(clientkey::LEFT) || input.KeyHeld(clientkey::RIGHT) || input.KeyHeld(clientkey::UP) || input.KeyHeld(clientkey::DOWN)) {
        m_cameraKeysUsed = true;
    }
    if (!m_cameraKeysUsed || m_cameraKeyTimer > 0) return;
    m_cameraKeyTimer = CAMERA_REPORT_TICKS;
    m_cameraKeysUsed = false;
    ClientMessage message = m_session.MakeMessage(ClientProt::EVENT_CAMERA_POSITION);
    message.p.p2(m_client.GetCameraState().GetCameraYaw());
    message.p.p2_alt2(m_client.GetCameraState().GetCameraPitch());
    m_session.Send(std::move(message));
}

}  // namespace tvk::quellmark
