/*
 * Builds the payload of each camera message by chaining calls on a temporary MessageWriter, so the
 * order of the calls is the order of the fields on the wire. Fields go out big-endian with no
 * alternative byte forms. P1 and P2 keep the low 8 or 16 bits of their argument and check no
 * range, so callers must pass values that fit.
 */
#include "testworld/world_messages/camera_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::camera {

namespace {

// Common six-byte layout of MoveTo and LookAt. The two payloads are identical for equal arguments,
// so only the message type sent with them tells them apart.
Bytes RateTarget(int32_t x, int32_t z, int32_t height, int32_t rate, int32_t rate2) {
    return MessageWriter().P1(x).P1(z).P2(height).P1(rate).P1(rate2).GetBytes();
}

// Seven bytes, shared by RotateTo and RotateBy. Negative angles travel as two's complement: a yaw
// of -256 is written as FF 00.
Bytes Rotate(int32_t yaw, int32_t pitch, int32_t cycles, int32_t easing) {
    return MessageWriter().P2(yaw).P2(pitch).P2(cycles).P1(easing).GetBytes();
}

}  // namespace

Bytes MoveTo(int32_t x, int32_t z, int32_t height, int32_t rate, int32_t rate2) {
    return RateTarget(x, z, height, rate, rate2);
}

Bytes LookAt(int32_t x, int32_t z, int32_t height, int32_t rate, int32_t rate2) {
    return RateTarget(x, z, height, rate, rate2);
}

Bytes MoveToCycles(int32_t x, int32_t z, int32_t height, int32_t cycles, bool ignoreTerrain, int32_t easing) {
    return MessageWriter().P1(x).P1(z).P2(height).P2(cycles).P1(ignoreTerrain ? 1 : 0).P1(easing).GetBytes();
}

// Two more tile bytes stand between the height and the cycles, so this is ten bytes where
// MoveToCycles has eight.
Bytes MoveToArc(int32_t x, int32_t z, int32_t height, int32_t thirdX, int32_t thirdZ, int32_t cycles,
                bool ignoreTerrain, int32_t easing) {
    return MessageWriter()
        .P1(x)
        .P1(z)
        .P2(height)
        .P1(thirdX)
        .P1(thirdZ)
        .P2(cycles)
        .P1(ignoreTerrain ? 1 : 0)
        .P1(easing)
        .GetBytes();
}

Bytes RotateToCoordinate(int32_t x, int32_t z, int32_t height, int32_t cycles, int32_t easing) {
    return MessageWriter().P1(x).P1(z).P2(height).P2(cycles).P1(easing).GetBytes();
}

Bytes RotateTo(int32_t yaw, int32_t pitch, int32_t cycles, int32_t easing) { return Rotate(yaw, pitch, cycles, easing); }

Bytes RotateBy(int32_t yaw, int32_t pitch, int32_t cycles, int32_t easing) { return Rotate(yaw, pitch, cycles, easing); }

Bytes Shake(int32_t axis, int32_t random, int32_t amplitude, int32_t rate) {
    return MessageWriter().P1(axis).P1(random).P1(amplitude).P1(rate).GetBytes();
}

Bytes SmoothReset(int32_t moveRate, int32_t moveRate2, int32_t lookRate, int32_t lookRate2) {
    return MessageWriter().P1(moveRate).P1(moveRate2).P1(lookRate).P1(lookRate2).GetBytes();
}

// The message has no fields, so its payload is empty.
Bytes Reset() { return {}; }

Bytes SetMode(int32_t mode) { return MessageWriter().P1(mode).GetBytes(); }

Bytes FreecamKey(int32_t key) { return MessageWriter().P4(uint32_t(key)).GetBytes(); }

}  // namespace tvk::testworld::camera
