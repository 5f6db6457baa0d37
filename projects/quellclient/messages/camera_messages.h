#pragma once
// The server's camera messages: the cinematic camera moved, aimed or turned
// at a rate or over cycles, shaken, eased back or released, the follow
// camera's mode and the free camera's key. A decoder reads with the
// packet's fail-soft readers and returns false when they failed; the handler
// then applies the fields to the client. Logic thread only.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// Types 76 and 88: a build-area tile, a height above its ground and the
// two speeds.
struct CamRateTarget {
    int32_t x = 0;
    int32_t z = 0;
    int32_t height = 0;
    int32_t rate = 0;
    int32_t rate2 = 0;
};
bool Decode(core::SuperPacket& p, CamRateTarget& out);

// Types 30 and 52 (the arc adds its third tile).
struct CamMoveToCycles {
    int32_t x = 0;
    int32_t z = 0;
    int32_t height = 0;
    int32_t thirdX = 0;
    int32_t thirdZ = 0;
    int32_t cycles = 0;
    bool ignoreTerrain = false;
    int32_t easing = 0;
};
bool DecodeMoveToCycles(core::SuperPacket& p, CamMoveToCycles& out);
bool DecodeMoveToArc(core::SuperPacket& p, CamMoveToCycles& out);

// Type 44.
struct CamRotateToCoordinate {
    int32_t x = 0;
    int32_t z = 0;
    int32_t height = 0;
    int32_t cycles = 0;
    int32_t easing = 0;
};
bool Decode(core::SuperPacket& p, CamRotateToCoordinate& out);

// Types 89 (absolute angles) and 9 (changes), both signed.
struct CamRotate {
    int32_t yaw = 0;
    int32_t pitch = 0;
    int32_t cycles = 0;
    int32_t easing = 0;
};
bool Decode(core::SuperPacket& p, CamRotate& out);

// Type 96.
struct CamShake {
    int32_t axis = 0;
    int32_t random = 0;
    int32_t amplitude = 0;
    int32_t rate = 0;
};
bool Decode(core::SuperPacket& p, CamShake& out);

// Type 113.
struct CamSmoothReset {
    int32_t moveRate = 0;
    int32_t moveRate2 = 0;
    int32_t lookRate = 0;
    int32_t lookRate2 = 0;
};
bool Decode(core::SuperPacket& p, CamSmoothReset& out);

// The pitch and yaw that look from the camera at a point: the pitch held
// to 128-383, the yaw in 0-2047.
struct LookAngles {
    int32_t pitch = 0;
    int32_t yaw = 0;
};
LookAngles AnglesTowards(int32_t dx, int32_t dy, int32_t dz);

bool OnCamMoveTo(Client& client, core::SuperPacket& p);
bool OnCamLookAt(Client& client, core::SuperPacket& p);
bool OnCamMoveToCycles(Client& client, core::SuperPacket& p);
bool OnCamMoveToArc(Client& client, core::SuperPacket& p);
bool OnCamRotateToCoordinate(Client& client, core::SuperPacket& p);
bool OnCamRotateTo(Client& client, core::SuperPacket& p);
bool OnCamRotateBy(Client& client, core::SuperPacket& p);
bool OnCamShake(Client& client, core::SuperPacket& p);
bool OnCamSmoothReset(Client& client, core::SuperPacket& p);
bool OnCamReset(Client& client, core::SuperPacket& p);
bool OnCamSetMode(Client& client, core::SuperPacket& p);
bool OnCamFreecamKey(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
