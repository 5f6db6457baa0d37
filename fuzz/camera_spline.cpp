// Camera splines from the server: the first byte picks one spline or a spline
// sequence under one of the four speed profiles, the rest is the bytes.
// Whatever the bytes, reading ends inside them, a refused spline or sequence
// leaves nothing behind, and an accepted one whose measuring fits a budget
// can be travelled to its end.
#include "fuzz_registry.h"
#include <cmath>
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/camera/bspline_cubic.h"
#include "game/marrow5/camera/spline_movement.h"

namespace {

// Measuring a segment takes one sample per 20 units of its length (up to the
// table's cap), so splines of many segments far across the world cost tens
// of millions of samples an input. Inputs are decoded whatever they hold; only
// those whose measuring fits this budget (the control polygon bounds each
// segment's length) are measured and travelled.
constexpr double kSampleBudget = 8000.0;

bool MeasurableWithinBudget(tvk::game::BSplineCubic& spline, double& budget) {
    for (int i = 0; i < spline.GetSegmentCount(); ++i) {
        const tvk::game::BSplineCubicSegment& segment = spline.GetSegment(i);
        double polygon = 0.0;
        for (int k = 1; k < 4; ++k) polygon += (segment.GetControlPoint(k) - segment.GetControlPoint(k - 1)).Length();
        budget -= std::isfinite(polygon) ? std::max(polygon * 0.05, 20.0) : 20.0;
        if (budget < 0.0) return false;
    }
    return true;
}

}  // namespace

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
        double budget = kSampleBudget;
        if (!MeasurableWithinBudget(spline, budget)) return 0;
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
    double budget = kSampleBudget;
    for (BSplineCubic& spline : movement.GetSplines())
        if (!MeasurableWithinBudget(spline, budget)) return 0;
    const tvk::math::Vector3T<float> speed {500.0f, 0.0f, 0.0f};
    for (int tick = 0; tick < 64 && movement.Update(0.02f, speed, speed); ++tick) (void)movement.GetCurrentPosition();
    return 0;
}
