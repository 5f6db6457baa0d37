/*
 * Projects a world position to normalised screen coordinates plus a view-space depth. The world
 * and scene-view overloads only choose a pair of matrices; the matrix overload does all the
 * arithmetic, so every form shares one rule for points behind the camera.
 */
#include "game/marrow5/engineworld/render/screen_space.h"

#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "math/vector/vector4.h"

namespace tvk::game::ScreenSpace {

void ConvertToScreenSpace(const math::Vector3T<float>& in, math::Vector3T<float>& out,
                          const math::Matrix44T<float>& view, const math::Matrix44T<float>& viewProjection,
                          bool positiveDepth) {
    // Depth and clip are both worked out before out is written, so one vector may serve as in and
    // out.
    const float depth = in.x * view.m[0].z + in.y * view.m[1].z + in.z * view.m[2].z + view.m[3].z;
    const math::Vector4T<float> clip = math::Vector4T<float>(in.x, in.y, in.z, 1.0f) * viewProjection;
    out = in;
    // A negative w would flip the signs of x and y in the division, so such a point leaves with
    // its world x and y.
    if (clip.w < 0.0f) {
        out.z = positiveDepth ? 1.0f : -1.0f;
        return;
    }
    out.x = clip.x / clip.w;
    out.y = -(clip.y / clip.w);
    out.z = positiveDepth ? depth : -depth;
}

void ConvertToScreenSpace(const math::Vector3T<float>& in, math::Vector3T<float>& out, const World* world,
                          bool positiveDepth) {
    if (world == nullptr) {
        out = math::Vector3T<float>(-1.0f, -1.0f, -1.0f);
        return;
    }
    ConvertToScreenSpace(in, out, world->GetLastCameraViewMatrix(), world->GetLastViewProjectionMatrix(),
                         positiveDepth);
}

void ConvertToScreenSpace(const math::Vector3T<float>& in, math::Vector3T<float>& out,
                          const graphics::SceneViewData& view, bool positiveDepth) {
    const graphics::ViewTransforms& transforms = view.GetViewTransforms();
    ConvertToScreenSpace(in, out, transforms.GetViewMatrix(), transforms.GetViewProjMatrix(), positiveDepth);
}

}  // namespace tvk::game::ScreenSpace
