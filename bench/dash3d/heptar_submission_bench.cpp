// The version-7 model submission on the logic thread. A static scene (a
// location on every third tile and a wall on every fourth of a 64 x 64 tile
// area, merged per 8 x 8 tile zone): a later frame, which sends nothing,
// against the first frame, which sends every zone's combined model. And 100
// characters (a body with two parts combined, each posed) whose poses alone
// change every frame: resolved against last frame's submissions against the
// same frame resolved from nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "dash3d/dense_area.h"
#include "math/matrix/matrix43.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/operations.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::dash3d;
using MPH = MousePickingHelper;
using tvk::quellmark::ModelTypecodeType;

struct Submitter {
    Submitter() { MPH::SetMouseCoords(-1, -1, false); }
    // One frame of the scene's draw; the render side takes what was sent.
    template <class Submit>
    size_t Frame(Submit&& submit) {
        renderer.OnBeginWorldRender(area);
        submit();
        renderer.OnEndWorldRender();
        const size_t sent = state.m_modelSubmissionsHeptar.size();
        state.m_modelSubmissionsHeptar.clear();
        return sent;
    }

    tvk::Array<int32_t> heights = tvk::Array<int32_t>(uint64_t(4 * 105 * 105));
    world area{4, 104, 104, 25, heights, nullptr};
    tvk::RenderState state;
    HeptarModelLitRenderer renderer{[this]() -> tvk::RenderState& { return state; }};
};

struct StaticScene : Submitter {
    StaticScene() {
        loc = tvk::bench::HeptarBox(40, 200, 0x2040);
        wall = tvk::bench::HeptarBox(8, 300, 0x4040);
    }
    void Submit() {
        for (int x = 20; x < 84; ++x) {
            for (int z = 20; z < 84; ++z) {
                if ((x + z) % 4 == 0)
                    renderer.SubmitModel(*wall, 0, 0, 0, x * 128, 0, z * 128,
                                         MPH::GetPackedTypeCodeLoc(x, z, 0, false, 1, 0), ModelTypecodeType::WALL_1,
                                         EntityHighlight(), 1);
                if ((x * 7 + z) % 3 == 0)
                    renderer.SubmitModel(*loc, 0, 0, 512, x * 128 + 64, 0, z * 128 + 64,
                                         MPH::GetPackedTypeCodeLoc(x, z, 0, false, 2, 2),
                                         ModelTypecodeType::LOCATION_OR_ENTITY, EntityHighlight(), 1);
            }
        }
    }
    tvk::shared_ptr<ModelSource> loc, wall;
};

void BM_HeptarStaticSceneLaterFrameAgainstTheFirst(benchmark::State& state) {
    StaticScene s;
    size_t first = s.Frame([&] { s.Submit(); }), later = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { later = s.Frame([&] { s.Submit(); }); },
        [&] {
            s.renderer.ResetMap();
            s.state.m_modelSubmissionsHeptar.clear();
            first = s.Frame([&] { s.Submit(); });
        });
    state.counters["sent_first_frame"] = double(first);
    state.counters["sent_later_frame"] = double(later);
    state.counters["zones"] = double(s.renderer.GetStaticBatchCount());
    state.counters["models"] = double(s.renderer.GetActiveModelCount());
}
BENCHMARK(BM_HeptarStaticSceneLaterFrameAgainstTheFirst)->UseManualTime()->Unit(benchmark::kMillisecond);

// A character whose body and parts are posed by the frame number: each frame
// its model differs from the last one in the poses alone.
class PosedCharacter final : public ModelSource {
public:
    PosedCharacter(const tvk::shared_ptr<tvk::graphics::Model>& body,
                   const tvk::shared_ptr<tvk::graphics::Model>& part)
        : m_body(body), m_part(part) {}
    tvk::shared_ptr<ModelLit> GetTempModel(int frame) override {
        ModelHeptarCommon model(m_body, true);
        model.AddOperation<AnimateOperation>(Pose(frame));
        std::vector<OperationBuffer> parts;
        for (int i = 0; i < 2; ++i) {
            ModelHeptarCommon part(m_part, true);
            part.AddOperation<AnimateOperation>(Pose(frame + i));
            parts.push_back(part.GetOperationBuffer());
        }
        model.AddOperation<CombineOperation>(std::move(parts));
        return tvk::make_shared<ModelHeptarLit>(model);
    }
    bool IsLit() const override { return true; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }

private:
    static tvk::shared_ptr<PoseStateHeptar> Pose(int frame) {
        PoseStateHeptar::Matrix m;
        m[3] = tvk::math::Vector3T<float>(float(frame % 32), 0, 0);
        return tvk::make_shared<TransformedPoseStateHeptar>(m);
    }
    tvk::shared_ptr<tvk::graphics::Model> m_body, m_part;
};

void BM_HeptarPoseOnlyCharactersAgainstFromNothing(benchmark::State& state) {
    Submitter s;
    const tvk::shared_ptr<tvk::graphics::Model> body = tvk::bench::HeptarBoxModel(24, 180, 0x6040);
    const tvk::shared_ptr<tvk::graphics::Model> part = tvk::bench::HeptarBoxModel(8, 40, 0x6050);
    std::vector<PosedCharacter> characters(100, PosedCharacter(body, part));
    int frame = 0;
    auto submit = [&] {
        for (size_t i = 0; i < characters.size(); ++i)
            s.renderer.SubmitModel(characters[i], 0, 0, 0, 5000 + int(i % 10) * 128, 0, 5000 + int(i / 10) * 128,
                                   MPH::GetPackedTypeCode(40 + int(i % 10), 40 + int(i / 10), 0, 1, false, int(i)),
                                   ModelTypecodeType::LOCATION_OR_ENTITY, EntityHighlight(), frame);
    };
    s.Frame(submit);
    size_t sent = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            ++frame;
            sent = s.Frame(submit);
        },
        [&] {
            s.renderer.ResetMap();
            s.state.m_modelSubmissionsHeptar.clear();
            s.Frame(submit);
        });
    state.counters["sent_per_frame"] = double(sent);
}
BENCHMARK(BM_HeptarPoseOnlyCharactersAgainstFromNothing)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
