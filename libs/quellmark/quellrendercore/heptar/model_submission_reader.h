#pragma once
// How the render thread's version-7 scene reads a model submission. The
// record, its resolved model and its pose states belong to the version-7
// model path above this library, so that path installs a reader (once, at
// start-up, before the first frame reaches the scene) and the scene sees
// the fields through it.
#include <cstdint>

#include "math/matrix/matrix44.h"
#include "quellmark/quellrendercore/render_state.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class AnimationStateProvider;
class Model;
}  // namespace tvk::graphics

namespace tvk::quellmark::dash3d {
class PoseStateHeptar;
}

namespace tvk::quellmark::heptar {

struct ModelSubmissionFields {
    // -1: the submission is ignored.
    int64_t m_key = -1;
    // The resolved model: empty when the submission removes its key.
    shared_ptr<::tvk::graphics::Model> m_model;
    // The copy made for the render thread to upload.
    shared_ptr<::tvk::graphics::Model> m_uploadable;
    ::tvk::math::Matrix44T<float> m_localTransform;
    shared_ptr<dash3d::PoseStateHeptar> m_poseState;
    // Fine units from the scene root, y up; yaw 2048 to a turn.
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_z = 0;
    int32_t m_yaw = 0;
    int32_t m_level = 0;
    // The entity highlight: flags (bit 0 outline, 2 fill, 4 always on top,
    // 10 highlight only), packed HSL colour, outline width, tint alpha.
    uint16_t m_highlightFlags = 0;
    uint16_t m_highlightColour = 0;
    uint16_t m_outlineWidth = 0;
    uint8_t m_tintAlpha = 0;
};

class ModelSubmissionReader {
public:
    virtual ~ModelSubmissionReader() = default;
    virtual ModelSubmissionFields Read(const RenderState::ModelSubmissionHeptar& submission) const = 0;
    virtual bool PoseStatesEqual(const dash3d::PoseStateHeptar& a, const dash3d::PoseStateHeptar& b) const = 0;
    // What the engine model draws the pose through.
    virtual shared_ptr<::tvk::graphics::AnimationStateProvider> MakePoseStateProvider(
        const shared_ptr<dash3d::PoseStateHeptar>& pose) const = 0;

    // The reader must outlive every scene; null uninstalls it.
    static void Install(const ModelSubmissionReader* reader);
    // Asserts that one is installed.
    static const ModelSubmissionReader& Get();
    static bool IsInstalled();
};

}  // namespace tvk::quellmark::heptar
