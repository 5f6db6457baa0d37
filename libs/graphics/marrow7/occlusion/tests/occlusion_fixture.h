#pragma once
// For the occlusion tests: the device's primary context (Mesa under Xvfb),
// views from a left-handed perspective camera, and buffers filled by hand so
// each box test sees exactly the depth it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "graphics/marrow7/occlusion/app_frame_count.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "hal/thread/thread_pool.h"
#include "math/matrix/projection.h"

namespace tvk::graphics::test {

// Looking from `eye` at `target`, 60 degrees high, near 1, far 1000.
inline SceneViewData MakeView(const math::Vector3T<float>& eye, const math::Vector3T<float>& target,
                              float aspect = 96.0f / 54.0f) {
    math::Matrix44T<float> view;
    math::Matrix44LookAtLH(view, eye, target, math::Vector3T<float>(0.0f, 1.0f, 0.0f), 1.0f);
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0471976f, aspect, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    SceneViewData data;
    data.SetTransforms(view, projection);
    data.SetOcclusionTestEnabled(true);
    return data;
}

inline math::AABB Box(const math::Vector3T<float>& centre, float half) {
    const math::Vector3T<float> h(half, half, half);
    return math::AABB(centre - h, centre + h);
}

class OcclusionFixture : public tvk::test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_savedEnabled = OcclusionManager::m_OcclusionEnabled;
        OcclusionManager::m_OcclusionEnabled = true;
        m_pool = std::make_unique<ThreadPool>(2, "OcclusionTestTP");
        SetAppFrameCount(100);
    }
    void TearDown() override {
        m_pool.reset();
        OcclusionManager::m_OcclusionEnabled = m_savedEnabled;
        OcclusionManager::m_FlipVisibilityResults = false;
        OcclusionManager::m_useAsyncDepthLoad = false;
        SetAppFrameCount(0);
        ProgramDrawFixture::TearDown();
    }

    // A test buffer of one depth that the manager trusts this frame.
    static void Fill(OcclusionManager& manager, float depth) {
        float* buffer = manager.GetCPUDepthBuffer();
        std::fill(buffer, buffer + manager.GetBufferWidth() * manager.GetBufferHeight(), depth);
        manager.SetMinimumDepth(depth);
        manager.SetSuccessfulDepthReadFrame();
    }

    std::unique_ptr<ThreadPool> m_pool;
    bool m_savedEnabled = true;
};

}  // namespace tvk::graphics::test
