/*
 * Gives the render side its view of a submission through a general interface. Read flattens the
 * record and its resolved model into plain fields, and two more methods compare pose states and
 * wrap one in a provider. The install function registers one shared reader.
 */
#include "quellmark/torvik3/dash3d/heptar/model_submission_reader_heptar.h"

#include "quellmark/quellrendercore/heptar/model_submission_reader.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"

namespace tvk::quellmark::dash3d {

namespace {

class ModelSubmissionReaderHeptar final : public heptar::ModelSubmissionReader {
public:
    // The edit list, type code and dynamic flag are not passed on. Coordinates are copied as
    // stored, with y already negated, so no sign changes here.
    heptar::ModelSubmissionFields Read(const RenderState::ModelSubmissionHeptar& submission) const override {
        heptar::ModelSubmissionFields fields;
        fields.m_key = submission.m_key;
        const ResolvedModel& resolved = submission.m_model;
        fields.m_model = resolved.GetModel();
        fields.m_uploadable = resolved.TryGetUploadableModel();
        fields.m_localTransform = resolved.GetLocalTransform();
        fields.m_poseState = resolved.GetAnimationState();
        fields.m_x = submission.m_x;
        fields.m_y = submission.m_y;
        fields.m_z = submission.m_z;
        fields.m_yaw = submission.m_yaw;
        fields.m_level = submission.m_drawLevel;
        fields.m_highlightFlags = submission.m_highlight.m_flags;
        fields.m_highlightColour = submission.m_highlight.m_colour;
        fields.m_outlineWidth = submission.m_highlight.m_outlineWidth;
        fields.m_tintAlpha = submission.m_highlight.m_tintAlpha;
        return fields;
    }

    // Compares the states themselves, not their addresses.
    bool PoseStatesEqual(const PoseStateHeptar& a, const PoseStateHeptar& b) const override { return a == b; }

    shared_ptr<::tvk::graphics::AnimationStateProvider> MakePoseStateProvider(
        const shared_ptr<PoseStateHeptar>& pose) const override {
        return make_shared<PoseStateProviderHeptar>(pose);
    }
};

}  // namespace

void InstallModelSubmissionReaderHeptar() {
    // Install is handed a bare pointer, so the reader must outlive this call; being static, it is
    // built once and a repeated call passes the same address.
    static const ModelSubmissionReaderHeptar s_reader;
    heptar::ModelSubmissionReader::Install(&s_reader);
}

}  // namespace tvk::quellmark::dash3d
