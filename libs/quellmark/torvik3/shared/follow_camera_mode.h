#pragma once
// How the camera follows the local player: the normal follow camera, or the
// free camera the staff teleport uses.
#include <cstdint>

namespace tvk::quellmark::shared {

enum FollowCameraMode : int32_t { FOLLOW_CAMERA_NORMAL = 0, FOLLOW_CAMERA_FREE = 1 };

}  // namespace tvk::quellmark::shared
