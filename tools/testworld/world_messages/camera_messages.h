#pragma once
// Payloads of the server's camera messages (the cinematic camera's moves,
// aims, turns, shake, smooth reset and release, the follow camera's mode and
// the free camera's key), written field by field. Without type or length
// bytes: the game server frames them. Tiles are build-area tiles.
#include <cstdint>
#include <vector>

namespace tvk::testworld::camera {

using Bytes = std::vector<uint8_t>;

Bytes MoveTo(int32_t x, int32_t z, int32_t height, int32_t rate, int32_t rate2);
Bytes LookAt(int32_t x, int32_t z, int32_t height, int32_t rate, int32_t rate2);
Bytes MoveToCycles(int32_t x, int32_t z, int32_t height, int32_t cycles, bool ignoreTerrain, int32_t easing);
Bytes MoveToArc(int32_t x, int32_t z, int32_t height, int32_t thirdX, int32_t thirdZ, int32_t cycles,
                bool ignoreTerrain, int32_t easing);
Bytes RotateToCoordinate(int32_t x, int32_t z, int32_t height, int32_t cycles, int32_t easing);
// Signed 16-bit angles: absolute, or changes.
Bytes RotateTo(int32_t yaw, int32_t pitch, int32_t cycles, int32_t easing);
Bytes RotateBy(int32_t yaw, int32_t pitch, int32_t cycles, int32_t easing);
Bytes Shake(int32_t axis, int32_t random, int32_t amplitude, int32_t rate);
Bytes SmoothReset(int32_t moveRate, int32_t moveRate2, int32_t lookRate, int32_t lookRate2);
Bytes Reset();
Bytes SetMode(int32_t mode);
Bytes FreecamKey(int32_t key);

}  // namespace tvk::testworld::camera
