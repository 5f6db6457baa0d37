// Camera splines from the server: the first byte picks one spline or a spline
// sequence under one of the four speed profiles, the rest is the bytes.
// Whatever the bytes, reading ends inside them, a refused spline or sequence
// leaves nothing behind, and an accepted one can be travelled to its end.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/camera/bspline_cubic.h"
#include "game/marrow5/camera/spline_movement.h"

TVK_FUZZ_TARGET(camera_spline) {
    using namespace tvk::game;
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t what = input.Choice(5);
    const std::string_view rest = input.Rest();
    tvk::PacketView view(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    if (what == 0) {
        BSplineCubic spline;
        const bool ok = spline.Decode(view);
        FUZZ_CHECK(view.GetPos() <= rest.size());
        if (!ok) {
            FUZZ_CHECK(spline.GetSegmentCount() == 0 && spline.GetRolls().empty());
            return 0;
        }
        FUZZ_CHECK(spline.GetSegmentCount() >= 1);
        FUZZ_CHECK(spline.GetRolls().size() == size_t(spline.GetSegmentCount()) + 1);
        const double length = spline.GetWorldLength();
        for (const double share : {0.0, 0.5, 1.0, 2.0}) {
            const double u = spline.GetParameterFromWorldDistance(length * share);
            FUZZ_CHECK(!(u < 0.0) && !(u > spline.GetSegmentCount()));
            (void)spline.GetWorldPosition(length * share);
            (void)spline.GetWorldRollFromDistance(length * share);
        }
        return 0;
    }
    SplineMovement movement(SplineMovement::POSITION);
    movement.SetSpeedProfile(SplineMovement::SplineSpeedProfile(what - 1));
    if (!movement.ProcessServerUpdateSpline(view)) {
        FUZZ_CHECK(movement.GetSplines().empty());
        return 0;
    }
    FUZZ_CHECK(view.GetPos() <= rest.size());
    if (what - 1 == SplineMovement::NONE) return 0;  // no manager travels without a profile
    const tvk::math::Vector3T<float> speed {500.0f, 0.0f, 0.0f};
    for (int tick = 0; tick < 64 && movement.Update(0.02f, speed, speed); ++tick) (void)movement.GetCurrentPosition();
    return 0;
}
