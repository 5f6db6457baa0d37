// Camera updates from the server: the first byte picks the camera's modes
// before the update (entity, point, orientation or spline managers), the next
// the length byte given with it, the rest is the packet. Whatever the bytes,
// the packet goes on exactly at the update's end (or at the packet's end
// when the length overruns it), and the camera answers its queries after.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/camera/game_camera.h"

TVK_FUZZ_TARGET(camera_update) {
    using namespace tvk::game;
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t setup = input.Choice(4);
    const uint32_t length = input.Byte();
    const std::string_view rest = input.Rest();
    Camera camera([](CameraTrackableType, int) { return tvk::shared_ptr<Entity>(); });
    static const struct {
        LookatMode lookat;
        PositionMode position;
    } kSetups[] = {{LookatMode::ENTITY, PositionMode::ENTITY},
                   {LookatMode::POINT, PositionMode::POINT},
                   {LookatMode::ORIENTATION, PositionMode::POINT},
                   {LookatMode::SPLINE_MATCHPOSITION, PositionMode::SPLINE_GRADIENTSPEEDPROFILE}};
    camera.SetPositionMode(kSetups[setup].position, false);
    camera.SetLookatMode(kSetups[setup].lookat, false);
    tvk::Packet packet(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    (void)camera.ProcessServerUpdate(packet, length);
    FUZZ_CHECK(packet.GetPos() == std::min<uint64_t>(length, rest.size()));
    for (int tick = 0; tick < 4; ++tick) camera.Update(0.02f, nullptr, nullptr, 0, 0);
    tvk::math::Matrix44T<float> m;
    (void)camera.GetCameraMatrix(m);
    CoordFine fine;
    (void)camera.GetPositionFine(fine);
    return 0;
}
