/*
 * Turns a GPU count of drawn pixels into a visibility that changes gently from frame to frame.
 * Update makes sure the current model has a query, takes a sample when the timer runs out, and on
 * each sampling-enabled frame with a query moves the visibility towards the mean of the history.
 */
#include "game/marrow5/characters/entity_visibility_evaluator.h"

#include <algorithm>

#include "game/marrow5/characters/pathing_entity.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"

namespace tvk {

float EntityVisibilityEvaluator::Sample(uint32_t passed, const math::Vector2T<float>& target,
                                        const math::Rect<int>& box, const math::Rect<int>& viewRect) {
    // A view without area would scale by infinity and give NaN: nothing is
    // expected of it.
    if (viewRect.width <= 0 || viewRect.height <= 0) return 1.0f;
    math::Rect<int> onView;
    box.Clip(viewRect, onView);
    const math::Vector2T<float> scale = target / math::Vector2T<float>(float(viewRect.width), float(viewRect.height));
    const math::Vector2T<float> size = math::Vector2T<float>(float(onView.width), float(onView.height)) * scale;
    // For example, a 200 x 100 box on a 1000 x 500 view with a 500 x 250 target scales to 100 x
    // 50; 0.175 of that is 875, so 350 passed pixels give 0.4.
    const float area = m_visibilityRatioPixels * size.x * size.y;
    // A target of 0 x 0, which Update passes before the core has its passes, ends here as fully
    // visible and avoids a division by zero.
    if (area == 0.0f) return 1.0f;
    return std::min(1.0f, float(passed) / area);
}

float EntityVisibilityEvaluator::Smooth(float visibility, float mean, float frameTime) {
    // Signed, so it falls when the mean is lower: from 1 towards 0.5 in a frame of 0.02 it is
    // -0.01, and times 5 gives 0.95. The min and max stop a long frame from overshooting the mean.
    const float step = (mean - visibility) * frameTime;
    if (visibility <= mean) return std::min(mean, visibility + step * m_visibilitySpeedUp);
    return std::max(mean, visibility + step * m_visibilitySpeedDown);
}

void EntityVisibilityEvaluator::Update(bool enabled, PathingEntity& entity, float frameTime, graphics::MW7Core& core,
                                       const math::Rect<int>& viewRect) {
    const shared_ptr<graphics::Model>& model = entity.GetAnimatedModel().GetCurrentModel();
    if (model == nullptr) return;
    if (!enabled) {
        m_visibility = 1.0f;
        model->SetGeometryQuery(nullptr);
        return;
    }
    const shared_ptr<graphics::GeometryQuery>& query = model->GetGeometryQuery();
    if (query == nullptr) {
        model->SetGeometryQuery(core.GetGeometryQueryManager().Create(render::QueryType::SAMPLES_PASSED, true));
        return;
    }
    m_sampleTimer -= frameTime;
    if (m_sampleTimer <= 0.0f) {
        // Before the core's passes exist there is no target to scale to.
        const graphics::ScenePasses* passes = core.GetScenePasses();
        const math::Vector2T<float> target =
            passes != nullptr ? math::Vector2T<float>(float(passes->m_queryPass.GetOcclusionTargetWidth()),
                                                      float(passes->m_queryPass.GetOcclusionTargetHeight()))
                              : math::Vector2T<float>(0.0f, 0.0f);
        math::Rect<int> box;
        entity.GetBoundingCapsule().GetBoundingBox(box);
        m_history.Push(Sample(query->GetResult(), target, box, viewRect));
        // Added, not assigned, so time overrun in one frame counts towards the next sample. A
        // frame takes one sample at most.
        m_sampleTimer += VISIBILITY_SAMPLING_INTERVAL_MS;
    }
    m_visibility = Smooth(m_visibility, m_history.GetMean(), frameTime);
}

}  // namespace tvk
