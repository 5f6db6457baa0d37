// Resolving a version-7 model's operation buffer each frame: an animated
// character (body, tint, animation, two animated parts combined) whose poses
// change every frame, resolved against last frame's buffer, against the same
// buffer resolved from nothing (every step applied, every copy made).
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "quellmark/torvik3/dash3d/heptar/operation_buffer.h"
#include "quellmark/torvik3/dash3d/heptar/operations.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::dash3d;
using tvk::graphics::GeometryBatch;
using tvk::graphics::GeometryBatchVertex;
using tvk::graphics::Model;

// A grid of faces over 16 labels, one batch.
tvk::shared_ptr<Model> Grid(int faces) {
    tvk::shared_ptr<GeometryBatch> b = tvk::make_shared<GeometryBatch>();
    for (uint16_t l = 0; l < 16; ++l) b->GetLabelIDMap()[l] = uint16_t(l + 1);
    for (int f = 0; f < faces; ++f) {
        for (int k = 0; k < 3; ++k) {
            // The index is the position count before the push below, so this line has to come
            // first. Faces share no vertices: face f uses 3f to 3f + 2, and the 16-bit indices
            // hold up to 21,845 faces.
            b->GetVertexIndexBuffer().push_back(uint16_t(b->GetVertexDataBufferPos().size()));
            // Faces lie 32 to a row, 8 units apart, all at height 0. Face 33 has corners (8, 0,
            // 8), (16, 0, 8) and (8, 0, 16), and all three carry label 33 % 16 + 1 = 2.
            b->GetVertexDataBufferPos().push_back(
                {float(f % 32 * 8 + (k == 1 ? 8 : 0)), 0.0f, float(f / 32 * 8 + (k == 2 ? 8 : 0)), 0, uint8_t(f % 16 + 1)});
            // Keeps the second vertex buffer in step with the positions, one entry for each.
            b->GetVertexDataBuffer().push_back(GeometryBatchVertex());
        }
        b->GetFaceHSLBuffer().push_back(uint16_t(f));
    }
    tvk::shared_ptr<Model> m = tvk::make_shared<Model>();
    m->AddBatch(b);
    m->UpdateAABB();
    return m;
}

// A pose of one frame: every bone moved by the frame number.
class FramePose final : public PoseStateHeptar {
public:
    explicit FramePose(int frame) : PoseStateHeptar(TRANSFORMED), m_frame(frame) {}
    Matrix GetBoneTransform(size_t) const override {
        Matrix m;
        m[3] = tvk::math::Vector3T<float>(float(m_frame), 0, 0);
        return m;
    }
    // The type test must come before the cast, which holds as long as every TRANSFORMED pose
    // compared is a FramePose. Separate objects for the same frame compare equal.
    bool IsEqual(const PoseStateHeptar& o) const override {
        return o.GetType() == TRANSFORMED && static_cast<const FramePose&>(o).m_frame == m_frame;
    }

private:
    int m_frame;
};

// The three models are built once and shared by all frames, while the operations and poses are
// created anew for each buffer.
struct Character {
    tvk::shared_ptr<Model> body = Grid(2000), head = Grid(500), hands = Grid(500);

    OperationBuffer Part(const tvk::shared_ptr<Model>& m, int frame) const {
        OperationBuffer b;
        b.AddOperation(tvk::make_shared<SetModelOperation>(m));
        b.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<FramePose>(frame)));
        return b;
    }
    OperationBuffer Frame(int frame) const {
        OperationBuffer b;
        b.AddOperation(tvk::make_shared<SetModelOperation>(body));
        // Grid numbers face colours by face, so just one face of the body holds the value 3.
        b.AddOperation(tvk::make_shared<RecolourOperation>(3, 4));
        b.AddOperation(tvk::make_shared<TintOperation>(int8_t(5), int8_t(1), int8_t(-3), uint8_t(60)));
        b.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<FramePose>(frame)));
        // Each part is a buffer of its own with its own pose object for the same frame, so a frame
        // number changes three poses at once.
        b.AddOperation(tvk::make_shared<CombineOperation>(
            std::vector<OperationBuffer>{Part(head, frame), Part(hands, frame)}));
        return b;
    }
};

void BM_ResolveAgainstLastFrame(benchmark::State& state) {
    const Character c;
    OperationBuffer last = c.Frame(0);
    // Resolved before timing starts, so the first measured call already has a resolved buffer to
    // work against.
    last.Resolve(nullptr);
    int frame = 1;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // The frame number rises with each call, so the poses never equal those in last, while
            // the body, recolour and tint arguments stay the same.
            OperationBuffer now = c.Frame(frame++);
            benchmark::DoNotOptimize(now.Resolve(&last).GetModel().get());
            // Done after the resolve, so the next call compares with its direct predecessor. The
            // assignment is part of the measured cost.
            last = now;
        },
        [&] {
            // Reads frame without advancing it, so the baseline leaves the sequence of the other
            // side unbroken. Building the buffer is measured on both sides.
            const OperationBuffer fresh = c.Frame(frame);
            benchmark::DoNotOptimize(fresh.Resolve(nullptr).GetModel().get());
        });
    state.SetLabel("3000 faces in three pieces");
}
BENCHMARK(BM_ResolveAgainstLastFrame)->UseManualTime();

}  // namespace
