// How far a model's batch is from the view, measured along the camera's
// direction from the corners of its placed box: the nearest corner gives
// the distance a sort key and the level of detail use, never below 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/renderer/scene_view_data.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

shared_ptr<GeometryBatch> Cube(float half) {
    const std::vector<V3> points = {{-half, -half, -half}, {half, half, half}, {half, -half, half}};
    const std::vector<uint16_t> indices = {0, 1, 2};
    shared_ptr<GeometryBatch> batch = make_shared<GeometryBatch>();
    EXPECT_TRUE(batch->LoadMeshFromData(points.size(), sizeof(V3), points.data(), nullptr, nullptr, nullptr,
                                        indices.size(), indices.data(), {1, 1, 1}, 0));
    batch->UpdateAABB();
    return batch;
}

TEST(GeometryBatchDistances, TheNearestCornerAlongTheViewGivesTheDistance) {
    SceneViewData view;  // camera at the origin
    const V3 forward = view.GetViewTransforms().GetViewVector();
    ASSERT_NEAR(std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z), 1.0f, 1e-5f);
    struct Case {
        const char* what;
        float ahead;  // the box centre's distance along the view
        float minPlane, distance;
    } const cases[] = {
        {"ahead", 30.0f, 25.0f, 25.0f},
        {"around the camera", 2.0f, -3.0f, 0.0f},
        {"behind", -30.0f, -35.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        model.AddBatch(Cube(5.0f));
        model.UpdateAABB();
        math::Matrix44T<float> place;
        place[3].x = forward.x * c.ahead;
        place[3].y = forward.y * c.ahead;
        place[3].z = forward.z * c.ahead;
        model.SetWorldTransform(place);
        float minPlane = 0, distance = 0, furthestSq = 0;
        math::OBB bounds;
        model.GetBatchList()[0]->GetRenderingCameraDistances(minPlane, distance, furthestSq, bounds, false, view);
        EXPECT_NEAR(minPlane, c.minPlane, 1e-3f);
        EXPECT_NEAR(distance, c.distance, 1e-3f);
        // The far corner: 5 across each of the two other axes, |ahead| + 5 along.
        const float along = std::abs(c.ahead) + 5.0f;
        EXPECT_NEAR(furthestSq, along * along + 50.0f, 1e-2f);
        EXPECT_NEAR(bounds.GetCentre().x * forward.x + bounds.GetCentre().y * forward.y +
                        bounds.GetCentre().z * forward.z,
                    c.ahead, 1e-3f);
    }
}

TEST(GeometryBatchDistances, TheModelsBoxStandsInWhenAsked) {
    SceneViewData view;
    const V3 forward = view.GetViewTransforms().GetViewVector();
    Model model;
    model.AddBatch(Cube(1.0f));
    model.UpdateAABB();
    model.SetAABB(math::AABB(V3(-10, -10, -10), V3(10, 10, 10)));
    math::Matrix44T<float> place;
    place[3].x = forward.x * 50.0f;
    place[3].y = forward.y * 50.0f;
    place[3].z = forward.z * 50.0f;
    model.SetWorldTransform(place);
    float minPlane = 0, distance = 0, furthestSq = 0;
    math::OBB bounds;
    const GeometryBatchInstance& instance = *model.GetBatchList()[0];
    instance.GetRenderingCameraDistances(minPlane, distance, furthestSq, bounds, false, view);
    EXPECT_NEAR(distance, 49.0f, 1e-3f);
    instance.GetRenderingCameraDistances(minPlane, distance, furthestSq, bounds, true, view);
    EXPECT_NEAR(distance, 40.0f, 1e-3f);
}

// The distance in a key rounds half up and never goes below 0.
TEST(GeometryBatchDistances, SortKeyDistancesRound) {
    const struct {
        float distance;
        uint32_t key;
    } cases[] = {{-2.0f, 0}, {-3.0f, 0}, {0.0f, 0}, {25.49f, 25}, {25.5f, 26}, {10.4f, 10}, {10.5f, 11}};
    for (const auto& c : cases) EXPECT_EQ(SortKeyDistance(c.distance), c.key) << c.distance;
}

}  // namespace
}  // namespace tvk::graphics
