// What each recorded kind makes of a model when a buffer is resolved,
// checked as data: vertices, normals, colours, labels, batches and poses.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "math/colour/marrow_colour.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/heptar/operation_buffer.h"
#include "quellmark/torvik3/dash3d/heptar/operations.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"

namespace tvk::quellmark::dash3d {
namespace {

using ::tvk::graphics::GeometryBatch;
using ::tvk::graphics::GeometryBatchInstance;
using ::tvk::graphics::GeometryBatchVertex;
using ::tvk::graphics::GeometryBatchVertexPos;
using ::tvk::graphics::Model;
using Vec = math::Vector3T<float>;
using Tri = std::array<Vec, 3>;

// One batch, three vertices a face in face order; face f has colour hsl[f]
// and, when labels are given, label labels[f] (slot = its place in the map).
shared_ptr<GeometryBatch> Faces(const std::vector<Tri>& faces, const std::vector<uint16_t>& hsl,
                                const std::vector<int>& labels = {}) {
    shared_ptr<GeometryBatch> b = tvk::make_shared<GeometryBatch>();
    std::map<int, uint8_t> slots;
    // The map sorts the labels and ignores repeats, so slots follow label order, not face order:
    // labels 3, 1, 3 give label 1 slot 1 and label 3 slot 2. Counting starts at 1, so no label
    // gets slot 0.
    for (int l : labels) slots.emplace(l, 0);
    uint8_t next = 1;
    for (auto& [l, s] : slots) {
        s = next++;
        b->GetLabelIDMap()[uint16_t(l)] = s;
    }
    for (size_t f = 0; f < faces.size(); ++f) {
        for (const Vec& p : faces[f]) {
            GeometryBatchVertexPos v{p.x, p.y, p.z};
            if (!labels.empty()) v.labelSlot = slots[labels[f]];
            // The index has to be pushed before the position: the size at this point is the number
            // of the vertex about to be added. Corners are not shared between faces, so face f
            // uses vertices 3f to 3f + 2.
            b->GetVertexIndexBuffer().push_back(uint16_t(b->GetVertexDataBufferPos().size()));
            b->GetVertexDataBufferPos().push_back(v);
            b->GetVertexDataBuffer().push_back(GeometryBatchVertex());
        }
        // A face without a colour in the list gets 0. Its transparency byte is 10 plus its number,
        // so a test can tell from that byte which face a result came from.
        b->GetFaceHSLBuffer().push_back(f < hsl.size() ? hsl[f] : 0);
        b->GetFaceTransparencyBuffer().push_back(uint8_t(10 + f));
    }
    return b;
}

shared_ptr<Model> ModelOf(std::vector<shared_ptr<GeometryBatch>> batches) {
    shared_ptr<Model> m = tvk::make_shared<Model>();
    for (const shared_ptr<GeometryBatch>& b : batches) m->AddBatch(b);
    // The box is updated once the batches are in place.
    m->UpdateAABB();
    return m;
}

// Lies in the plane y = 0. From the first corner, (0, 0, 100) cross (100, 0, 0) points along +y,
// so this corner order faces up.
const Tri kFlat = {Vec(0, 0, 0), Vec(0, 0, 100), Vec(100, 0, 0)};

// Resolves one operation straight after a set-model, with no earlier buffer to reuse from. The
// result is returned by value because the buffer it came from ends with this call; tests that need
// the buffer again as a reuse source build it themselves.
template <class Op, class... Args>
ResolvedModel ApplyOne(const shared_ptr<Model>& m, Args&&... args) {
    OperationBuffer b;
    b.AddOperation(tvk::make_shared<SetModelOperation>(m));
    b.AddOperation(tvk::make_shared<Op>(std::forward<Args>(args)...));
    return b.Resolve(nullptr);
}

// The reference points into the model that `r` holds, so `r` has to outlive its use.
const GeometryBatch& BatchOf(const ResolvedModel& r, size_t i = 0) { return *r.GetModel()->GetBatchList()[i]->GetBatch(); }

// ---- batch edits -------------------------------------------------------------

TEST(OperationKinds, RecoloursApplyInRecordingOrderOnACopy) {
    // The three pairs form a chain, and a face follows it as far as it leads: 100 becomes 200,
    // then 300, then 7. Had the pairs been matched against the source colours alone, the result
    // would be 200, 300, 7.
    const shared_ptr<Model> m = ModelOf({Faces({kFlat, kFlat, kFlat}, {100, 200, 300})});
    OperationBuffer b;
    b.AddOperation(tvk::make_shared<SetModelOperation>(m));
    b.AddOperation(tvk::make_shared<RecolourOperation>(100, 200));
    b.AddOperation(tvk::make_shared<RecolourOperation>(200, 300));
    b.AddOperation(tvk::make_shared<RecolourOperation>(300, 7));
    ASSERT_EQ(b.GetOperationCount(), 2u);  // merged into one
    const ResolvedModel& r = b.Resolve(nullptr);
    EXPECT_NE(r.GetModel(), m);
    EXPECT_EQ(BatchOf(r).GetFaceHSLBuffer(), (std::vector<uint16_t>{7, 7, 7}));
    EXPECT_EQ(m->GetBatchList()[0]->GetBatch()->GetFaceHSLBuffer(), (std::vector<uint16_t>{100, 200, 300}));
}

TEST(OperationKinds, RecoloursDifferingOnlyInAppendedPairsAreNotReused) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat, kFlat}, {100, 300})});
    // Builds one frame's buffer. The two recolours merge into one operation whose own pair is the
    // same in both frames, so the frames differ in the appended pair alone.
    const auto frame = [&](uint16_t secondTo) {
        OperationBuffer b;
        b.AddOperation(tvk::make_shared<SetModelOperation>(m));
        b.AddOperation(tvk::make_shared<RecolourOperation>(100, 200));
        b.AddOperation(tvk::make_shared<RecolourOperation>(300, secondTo));
        return b;
    };
    const OperationBuffer prev = frame(400);
    // This resolve comes first so that `prev` holds results that the next frame could reuse.
    EXPECT_EQ(BatchOf(prev.Resolve(nullptr)).GetFaceHSLBuffer(), (std::vector<uint16_t>{200, 400}));
    // Same model, same first pair, another appended pair: its own colours.
    const OperationBuffer now = frame(500);
    // If the comparison stopped at the own pair (100, 200), the earlier result {200, 400} would
    // come back here.
    EXPECT_EQ(BatchOf(now.Resolve(&prev)).GetFaceHSLBuffer(), (std::vector<uint16_t>{200, 500}));
}

TEST(OperationKinds, RetextureChangesTheMaterialOfMatchingBatches) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat}, {1}), Faces({kFlat}, {1})});
    // The last argument is the material id: batch 0 gets 5, which the operation looks for, and
    // batch 1 gets 6, which it must leave alone.
    m->GetBatchList()[0]->SetInitialSource(-1, 0, 5);
    m->GetBatchList()[1]->SetInitialSource(-1, 1, 6);
    const ResolvedModel r = ApplyOne<RetextureOperation>(m, uint16_t(5), uint16_t(9));
    EXPECT_EQ(r.GetModel()->GetBatchList()[0]->GetMaterialId(), 9);
    EXPECT_EQ(r.GetModel()->GetBatchList()[1]->GetMaterialId(), 6);
    // The change was made on a copy, so the source batch still has material 5.
    EXPECT_EQ(m->GetBatchList()[0]->GetMaterialId(), 5);
}

TEST(OperationKinds, MirrorReflectsInZAndKeepsFacesOutward) {
    shared_ptr<GeometryBatch> batch = Faces({{Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 9)}}, {1});
    batch->GetVertexDataBuffer()[0].normal[2] = 50;
    // -128 is the edge case: its negation, 128, does not fit in an int8_t, so the mirrored normal
    // has to stop at 127 and not wrap back to -128.
    batch->GetVertexDataBuffer()[1].normal[2] = -128;
    const ResolvedModel r = ApplyOne<MirrorOperation>(ModelOf({batch}));
    const GeometryBatch& out = BatchOf(r);
    EXPECT_EQ(out.GetVertexDataBufferPos()[1].z, -6.0f);
    EXPECT_EQ(out.GetVertexDataBuffer()[0].normal[2], -50);
    EXPECT_EQ(out.GetVertexDataBuffer()[1].normal[2], 127);
    // A reflection turns a face inside out. Swapping its last two corners, 0 1 2 to 0 2 1, turns
    // it outward again.
    EXPECT_EQ(out.GetVertexIndexBuffer(), (std::vector<uint16_t>{0, 2, 1}));
}

TEST(OperationKinds, FixNormalsRepairsOnlyUnflaggedNearZeroNormals) {
    struct Case {
        const char* what;
        Tri corners;
        int8_t flag;
        int8_t startNormalY;
        std::array<int8_t, 3> expected;
    };
    // A normal is rebuilt from the face's corners when tangent[1] is 0 and the normal is close to
    // zero. Each row changes one thing from the first: the corner order, the flag or the starting
    // normal. Both corner orders end up pointing up, with 127 for kFlat and 63 for the swapped
    // one.
    const Case cases[] = {
        {"upward winding", kFlat, 0, 0, {0, 127, 0}},
        {"other winding", {Vec(0, 0, 0), Vec(100, 0, 0), Vec(0, 0, 100)}, 0, 0, {0, 63, 0}},
        {"flagged vertices stay", kFlat, 1, 0, {0, 0, 0}},
        {"a normal long enough stays", kFlat, 0, 40, {0, 40, 0}},
    };
    for (const Case& c : cases) {
        shared_ptr<GeometryBatch> batch = Faces({c.corners}, {1});
        // The face's three vertices start alike, so one expected normal serves them all.
        for (GeometryBatchVertex& v : batch->GetVertexDataBuffer()) {
            v.tangent[1] = c.flag;
            v.normal[1] = c.startNormalY;
        }
        const ResolvedModel r = ApplyOne<FixNormalsOperation>(ModelOf({batch}));
        for (const GeometryBatchVertex& v : BatchOf(r).GetVertexDataBuffer())
            EXPECT_EQ((std::array<int8_t, 3>{v.normal[0], v.normal[1], v.normal[2]}), c.expected) << c.what;
    }
}

TEST(OperationKinds, TintSharesTheGeometryAndTintsEveryInstance) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat}, {1}), Faces({kFlat}, {2})});
    const ResolvedModel r = ApplyOne<TintOperation>(m, int8_t(-5), int8_t(3), int8_t(0), uint8_t(100));
    ASSERT_NE(r.GetModel(), m);
    for (size_t i = 0; i < 2; ++i) {
        // The same batch pointers come back: the tint belongs to the instance, so a tinted model
        // needs new instances but no copy of its vertices.
        EXPECT_EQ(r.GetModel()->GetBatchList()[i]->GetBatch(), m->GetBatchList()[i]->GetBatch());
        const math::Vector4T<float> tint = r.GetModel()->GetBatchList()[i]->GetTint();
        // The w component carries an integer's bit pattern inside a float, so the bits are copied
        // out, not converted. The low byte is the operation's last argument, 100.
        uint32_t bits;
        std::memcpy(&bits, &tint.w, sizeof bits);
        EXPECT_EQ(bits, 100u + 512u + 1024u);
        EXPECT_FLOAT_EQ(tint.x, -5.0f / 63.0f);
    }
    EXPECT_EQ(m->GetBatchList()[0]->GetTint().w, 0.0f);
}

TEST(OperationKinds, TintReuseNeedsTheSameInputModel) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat}, {1})});
    // Equal to `m` in content but a different object, which is what tells reuse by identity from
    // reuse by content.
    const shared_ptr<Model> other = ModelOf({Faces({kFlat}, {1})});
    const TintOperation tint(int8_t(1), int8_t(1), int8_t(1), uint8_t(1));
    const ResolvedModel first = tint.Apply(ResolvedModel(m, nullptr, math::Matrix44T<float>()), nullptr);
    const shared_ptr<Operation> same = tvk::make_shared<TintOperation>(int8_t(1), int8_t(1), int8_t(1), uint8_t(1));
    // The entry says that an equal operation took this input and gave `first`. It is passed to
    // Apply by hand, in the place where a resolve would supply last frame's entry.
    const OperationRecordEntry hint(same, ResolvedModel(m, nullptr, math::Matrix44T<float>()), first);
    // Equal operation and same input model: the recorded result is handed back. With `other` as
    // the input, the same entry must be passed over and a new model made.
    EXPECT_EQ(tint.Apply(ResolvedModel(m, nullptr, math::Matrix44T<float>()), &hint).GetModel(), first.GetModel());
    EXPECT_NE(tint.Apply(ResolvedModel(other, nullptr, math::Matrix44T<float>()), &hint).GetModel(), first.GetModel());
}

// ---- lighting ----------------------------------------------------------------

TEST(OperationKinds, LightBakesFaceColoursAndGreyTextureLight) {
    shared_ptr<GeometryBatch> batch = Faces({kFlat, kFlat}, {uint16_t(20 << 10 | 3 << 7 | 64), 0});
    // Normals point straight up with length 100, in line with the light, so their product is 100 *
    // 100 = 10000.
    for (GeometryBatchVertex& v : batch->GetVertexDataBuffer()) v.normal[1] = 100;
    // Face 1 is textured: (0, 5) in its texture fields.
    for (size_t i = 3; i < 6; ++i) batch->GetVertexDataBuffer()[i].v = 5;
    batch->GetVertexDataBuffer()[2].tangent[1] = 1;  // lit with its face normal
    // Light straight down the engine's y: the operation keeps (x, -y, z).
    const ResolvedModel r = ApplyOne<LightOperation>(ModelOf({batch}), 64, 768, math::Vector3T<int>(0, -100, 0));
    const GeometryBatch& out = BatchOf(r);
    EXPECT_TRUE(out.IsFaceHSLBaked());
    // divisor = (100 * 768) >> 8 = 300; light = 64 + 2 * (100 * 100) / 300 = 130.
    const auto expectColour = [&](size_t i, int light, uint16_t hsl, bool textured) {
        // Works out the expected bytes for vertex i from a light level, using the classic colour
        // functions of ModelUnlit. `hsl` matters for untextured faces alone.
        const GeometryBatchVertex& v = out.GetVertexDataBuffer()[i];
        uint8_t want[3];
        if (textured) {
            const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(ModelUnlit::GetTexLight(light)));
            // A textured face gets one grey for the three channels, taken from the sum of the
            // darkest and the brightest channel and capped at 255 before it is cut to a byte.
            const uint32_t lo = std::min({rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255});
            const uint32_t hi = std::max({rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255});
            want[0] = want[1] = want[2] = uint8_t(std::min(255.0f, float(lo + hi) * 0.50793654f));
        } else {
            // Each channel is scaled and raised, then clamped. The clamp is needed at the bright
            // end: 255 * 1.0463493 + 8.925 is about 275.7, too much for a byte. A channel of 0
            // becomes 8.
            const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(ModelUnlit::GetColour(hsl, light)));
            for (int c = 0; c < 3; ++c)
                want[c] = uint8_t(std::clamp(float(rgb >> (16 - 8 * c) & 255) * 1.0463493f + 8.925f, 0.0f, 255.0f));
        }
        for (int c = 0; c < 3; ++c) {
            // Both colour fields have to hold the same baked bytes.
            EXPECT_EQ(v.colour[c], want[c]) << "vertex " << i << " channel " << c;
            EXPECT_EQ(v.colour2[c], want[c]) << "vertex " << i;
        }
        // Vertices 0 to 2 belong to face 0 and carry 10; vertices 3 to 5 belong to face 1 and
        // carry 11.
        EXPECT_EQ(v.colour[3], uint8_t(10 + i / 3));  // the face's transparency byte
    };
    // In whole numbers 20000 / 300 is 66, and 64 + 66 = 130.
    expectColour(0, 130, batch->GetFaceHSLBuffer()[0], false);
    // A face-normal vertex divides by 300 + 150: 64 + 20000 / 450 = 108.
    expectColour(2, 108, batch->GetFaceHSLBuffer()[0], false);
    // Vertex 3 is the first corner of the textured face. Its normal is the same as vertex 0's, so
    // the light is 130 again and the difference lies in the grey conversion.
    expectColour(3, 130, 0, true);
}

TEST(OperationKinds, LightWithoutADivisorLightsByTheAmbientAlone) {
    shared_ptr<GeometryBatch> batch = Faces({kFlat}, {uint16_t(64)});
    for (GeometryBatchVertex& v : batch->GetVertexDataBuffer()) v.normal[1] = 100;
    // With 0 in place of 768 the divisor (100 * 0) >> 8 is 0. The division has to be skipped,
    // which leaves the ambient 50 as the light.
    const ResolvedModel r = ApplyOne<LightOperation>(ModelOf({batch}), 50, 0, math::Vector3T<int>(0, -100, 0));
    const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(ModelUnlit::GetColour(64, 50)));
    EXPECT_EQ(BatchOf(r).GetVertexDataBuffer()[0].colour[0],
              uint8_t(std::clamp(float(rgb >> 16 & 255) * 1.0463493f + 8.925f, 0.0f, 255.0f)));
}

// ---- hill skew ---------------------------------------------------------------

void GroundSlopingAlongX(int perTile) {
    // Heights are stored as negative numbers for ground that rises, because classic y grows
    // downward. The array is static and shared with the tests that run later, so a test that
    // slopes the ground calls this again with 0 at its end.
    for (int x = 0; x < ClientBuildGround::HEIGHT_SIZE; ++x)
        for (int z = 0; z < ClientBuildGround::HEIGHT_SIZE; ++z)
            ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, ClientBuildGround::HEIGHT_SIZE, 0, x, z, int32_t(-perTile * x));
}

// A step equal to last frame's reuses last frame's result, so a change of
// the share-light flag (approximate or exact skew) must make them differ.
TEST(OperationKinds, HillSkewStepsDifferByEveryFieldThatShapesTheResult) {
    // The arguments are the position, the level, the skew height and the share-light flag.
    const HillSkewOperation base(math::Vector3T<int>(640, 0, 640), 1, 8, false);
    struct Case {
        HillSkewOperation other;
        bool equal;
    };
    // After the equal first row, each row changes a single field, so a comparison that forgot a
    // field would fail on the row for it.
    const Case cases[] = {
        {HillSkewOperation(math::Vector3T<int>(640, 0, 640), 1, 8, false), true},
        {HillSkewOperation(math::Vector3T<int>(640, 0, 640), 1, 8, true), false},
        {HillSkewOperation(math::Vector3T<int>(641, 0, 640), 1, 8, false), false},
        {HillSkewOperation(math::Vector3T<int>(640, 0, 640), 2, 8, false), false},
        {HillSkewOperation(math::Vector3T<int>(640, 0, 640), 1, 9, false), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Compared in both directions, since equality must not depend on which step is asked.
        EXPECT_EQ(base.IsEqual(cases[i].other), cases[i].equal) << "case " << i;
        EXPECT_EQ(cases[i].other.IsEqual(base), cases[i].equal) << "case " << i;
    }
}

TEST(OperationKinds, HillSkewOnEvenGroundIsAShearWithoutACopy) {
    GroundSlopingAlongX(0);
    const shared_ptr<Model> m = ModelOf({Faces({kFlat}, {1})});
    // Zero heights and a skew height of 0 leave nothing to shear, so the model itself comes back
    // with an identity transform.
    const ResolvedModel flat = ApplyOne<HillSkewOperation>(m, math::Vector3T<int>(640, 0, 640), 0, 0, false);
    EXPECT_EQ(flat.GetModel(), m);
    EXPECT_TRUE(flat.GetLocalTransform() == math::Matrix44T<float>());

    // An even slope (heights fall 64 a tile along x, so the ground rises):
    // still a shear, y growing by x / 2.
    GroundSlopingAlongX(64);
    const ResolvedModel slope = ApplyOne<HillSkewOperation>(m, math::Vector3T<int>(640, 0, 640), 0, 0, false);
    EXPECT_EQ(slope.GetModel(), m);
    // 64 a tile over tiles of 128 units is a slope of 1/2, so this point gains 100 * 64 / 128 =
    // 50. That is its rise over the model's origin; the ground's own height there, 370, is not
    // added.
    const Vec p = Vec(100, 0, 0) * slope.GetLocalTransform();
    EXPECT_NEAR(p.y, 50.0f, 1e-4f);
    GroundSlopingAlongX(0);
}

TEST(OperationKinds, HillSkewWithASkewHeightBendsACopyOfAStaticModel) {
    GroundSlopingAlongX(64);
    const shared_ptr<Model> m = ModelOf({Faces({Tri{Vec(0, 0, 0), Vec(0, 0, 100), Vec(100, 0, 0)}}, {1})});
    const ResolvedModel r =
        ApplyOne<HillSkewOperation>(m, math::Vector3T<int>(640, 0, 640), 0, 1, false);
    // A skew height other than 0 moves the vertices one by one. This needs a copy, and the local
    // transform stays the identity because the result is already in the positions.
    ASSERT_NE(r.GetModel(), m);
    EXPECT_TRUE(r.GetLocalTransform() == math::Matrix44T<float>());
    // Heights are -x / 2 in fine units: the vertices at x = 640 go up to
    // 320, the one at x = 740 to 370.
    const std::vector<GeometryBatchVertexPos>& pos = BatchOf(r).GetVertexDataBufferPos();
    // With the model's origin at x = 640, the ground is at 640 / 2 = 320 below it and at 740 / 2 =
    // 370 below the third corner. Unlike the shear, bending adds the full ground height.
    EXPECT_EQ(pos[0].y, 320.0f);
    EXPECT_EQ(pos[2].y, 370.0f);
    EXPECT_EQ(m->GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[2].y, 0.0f);

    // An animated model is always sheared, whatever the skew height.
    OperationBuffer animated;
    // The pose is an identity, enough to make the model count as animated. The skew height is
    // still 1, the value that bent a copy above, but here the engine model comes back untouched.
    animated.AddOperation(tvk::make_shared<SetModelOperation>(m));
    animated.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<TransformedPoseStateHeptar>(math::Matrix43T<float>())));
    animated.AddOperation(tvk::make_shared<HillSkewOperation>(math::Vector3T<int>(640, 0, 640), 0, 1, true));
    const ResolvedModel& a = animated.Resolve(nullptr);
    EXPECT_EQ(a.GetModel(), m);
    EXPECT_TRUE(a.GetAnimationState());
    GroundSlopingAlongX(0);
}

// ---- animation ---------------------------------------------------------------

// A pose whose labels listed fade by the given deltas.
class FadePose final : public PoseStateHeptar {
public:
    // Tagged TRANSFORMED for the base class, which is also what IsEqual goes by.
    FadePose(std::map<size_t, float> deltas, int id) : PoseStateHeptar(TRANSFORMED), m_deltas(std::move(deltas)), m_id(id) {}
    float GetLabelTransparencyDelta(size_t label) const override {
        // A label without an entry has a delta of 0, so it does not fade.
        const auto it = m_deltas.find(label);
        return it == m_deltas.end() ? 0.0f : it->second;
    }
    Matrix GetBoneTransform(size_t bone) const override {
        Matrix m;
        // Bone n of pose p moves by (n, p, 0). A single transformed point then shows which bone
        // was read and which poses were applied.
        m[3] = math::Vector3T<float>(float(bone), float(m_id), 0);
        return m;
    }
    bool IsEqual(const PoseStateHeptar& o) const override {
        // The cast relies on the type tag, so compare a FadePose with other FadePoses. Equality
        // looks at the id and not at the deltas: a pose with new deltas needs a new id, or the two
        // count as the same.
        return o.GetType() == TRANSFORMED && static_cast<const FadePose&>(o).m_id == m_id;
    }

private:
    std::map<size_t, float> m_deltas;
    int m_id;
};

TEST(OperationKinds, AnAnimationWithoutFadingOnlyAddsAPose) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat, kFlat}, {1, 2}, {0, 1})});
    // The delta is positive. It does not split the batch, whereas the negative deltas in the tests
    // below do.
    const auto pose = tvk::make_shared<FadePose>(std::map<size_t, float>{{1, 0.5f}}, 1);
    const ResolvedModel r = ApplyOne<AnimateOperation>(m, pose);
    EXPECT_EQ(r.GetModel(), m);
    EXPECT_EQ(r.GetAnimationState(), pose);
}

TEST(OperationKinds, FadingLabelsAreSplitIntoTheirOwnBatchInSourceOrder) {
    // Labels by face: 0 0 1 1 0 1; label 1 fades.
    const shared_ptr<Model> m =
        ModelOf({Faces({kFlat, kFlat, kFlat, kFlat, kFlat, kFlat}, {10, 11, 12, 13, 14, 15}, {0, 0, 1, 1, 0, 1})});
    OperationBuffer prev;
    prev.AddOperation(tvk::make_shared<SetModelOperation>(m));
    prev.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<FadePose>(std::map<size_t, float>{{1, -0.25f}}, 1)));
    const ResolvedModel& r = prev.Resolve(nullptr);
    ASSERT_NE(r.GetModel(), m);
    ASSERT_EQ(r.GetModel()->GetBatchCount(), 2u);
    const GeometryBatch& a = BatchOf(r, 0);
    const GeometryBatch& b = BatchOf(r, 1);
    EXPECT_EQ(a.GetFaceHSLBuffer(), (std::vector<uint16_t>{10, 11, 14}));
    EXPECT_EQ(b.GetFaceHSLBuffer(), (std::vector<uint16_t>{12, 13, 15}));
    // Indices keep their source values: faces 0, 1 and 4 give 0 to 5 and 12 to 14, and faces 2, 3
    // and 5 give the rest. This works because both halves hold the full list of 18 vertices.
    EXPECT_EQ(a.GetVertexIndexBuffer(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 12, 13, 14}));
    EXPECT_EQ(b.GetVertexIndexBuffer(), (std::vector<uint16_t>{6, 7, 8, 9, 10, 11, 15, 16, 17}));
    // Each half keeps the map entries of its own labels, with the slot numbers of the source, so
    // the slots stored in the vertices still fit.
    EXPECT_EQ(a.GetLabelIDMap(), (GeometryBatch::IdMap{{0, 1}}));
    EXPECT_EQ(b.GetLabelIDMap(), (GeometryBatch::IdMap{{1, 2}}));
    EXPECT_EQ(a.GetVertexCount(), 18u);  // every vertex stays in both halves
    EXPECT_EQ(m->GetBatchList()[0]->GetBatch()->GetIndexCount(), 18u);

    // Next frame, a new pose over the same model and labels: the split is reused.
    OperationBuffer now;
    now.AddOperation(tvk::make_shared<SetModelOperation>(m));
    // Another id and another delta, but label 1 is still the one that fades. The split depends on
    // which labels fade, not on how far.
    const auto next = tvk::make_shared<FadePose>(std::map<size_t, float>{{1, -0.5f}}, 2);
    now.AddOperation(tvk::make_shared<AnimateOperation>(next));
    // Passing `prev` lets the resolve take over its split model; the new pose is attached to that
    // model.
    const ResolvedModel& again = now.Resolve(&prev);
    EXPECT_EQ(again.GetModel(), r.GetModel());
    EXPECT_EQ(again.GetAnimationState(), next);
}

// The renderer draws a batch's sections by source model, so each half of a
// split must keep exactly the sections of its own faces.
TEST(OperationKinds, ASplitBatchsHalvesKeepOnlyTheSectionsOfTheirOwnFaces) {
    // Labels by face: 0 0 1 1 0 1 (label 1 fades); three source models:
    // faces 0-1, 2-4 and 5.
    const shared_ptr<Model> m =
        ModelOf({Faces({kFlat, kFlat, kFlat, kFlat, kFlat, kFlat}, {10, 11, 12, 13, 14, 15}, {0, 0, 1, 1, 0, 1})});
    // Replaces the section list the batch came with by three hand-made ones, so the expected split
    // can be worked out by hand.
    auto& sections = m->GetBatchList()[0]->GetSourceModelExternalIndexList();
    sections.clear();
    // Face ranges with the end left out: {2, 5} covers faces 2, 3 and 4. Three indices a face turn
    // it into the index range 6 to 15.
    const std::array<std::pair<uint32_t, uint32_t>, 3> faces = {{{0, 2}, {2, 5}, {5, 6}}};
    for (size_t i = 0; i < faces.size(); ++i) {
        ::tvk::graphics::SourceModelExternalIndexSection section;
        section.m_externalId = int32_t(i + 1);
        section.m_indexRanges[0] = {faces[i].first * 3, faces[i].second * 3};
        section.m_vertexEnd = 18;
        sections.push_back(section);
    }
    const ResolvedModel r =
        ApplyOne<AnimateOperation>(m, tvk::make_shared<FadePose>(std::map<size_t, float>{{1, -0.25f}}, 1));
    ASSERT_EQ(r.GetModel()->GetBatchCount(), 2u);
    struct Expected {
        int32_t externalId;
        uint32_t start, end;
    };
    // Ranges are counted in the half's own index list. The first half gets faces 0 and 1 from
    // source 1 (indices 0 to 6) and face 4 from source 2 (6 to 9). Source 3 has no face there, so
    // its section is dropped; in the second half source 1 drops out in the same way.
    const std::vector<std::vector<Expected>> halves = {
        {{1, 0, 6}, {2, 6, 9}},   // faces 0, 1 | 4
        {{2, 0, 6}, {3, 6, 9}},   // faces 2, 3 | 5
    };
    for (size_t h = 0; h < 2; ++h) {
        const auto& got = r.GetModel()->GetBatchList()[h]->GetSourceModelExternalIndexList();
        ASSERT_EQ(got.size(), halves[h].size()) << "half " << h;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].m_externalId, halves[h][i].externalId) << h << " " << i;
            EXPECT_EQ(got[i].m_indexRanges[0].m_start, halves[h][i].start) << h << " " << i;
            EXPECT_EQ(got[i].m_indexRanges[0].m_end, halves[h][i].end) << h << " " << i;
        }
    }
    // The per-source runs the renderer draws by follow the sections.
    const auto& runs = r.GetModel()->GetBatchList()[1]->GetSourceModelExternalIndexRangeOnlyList();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].m_externalId, 2);
    EXPECT_EQ(runs[1].m_indexRanges[0].m_start, 6u);
    EXPECT_EQ(runs[1].m_indexRanges[0].m_end, 9u);
    // The faces themselves are where they were split to.
    EXPECT_EQ(BatchOf(r, 0).GetFaceHSLBuffer(), (std::vector<uint16_t>{10, 11, 14}));
    EXPECT_EQ(BatchOf(r, 1).GetVertexIndexBuffer(), (std::vector<uint16_t>{6, 7, 8, 9, 10, 11, 15, 16, 17}));
    // The source model keeps its own sections.
    EXPECT_EQ(m->GetBatchList()[0]->GetSourceModelExternalIndexList().size(), 3u);
}

TEST(OperationKinds, SplittingCountsWhatEachHalfHadReachedAtEachFace) {
    const shared_ptr<GeometryBatch> source = Faces({kFlat, kFlat, kFlat}, {1, 2, 3}, {0, 1, 0});
    GeometryBatch a, b;
    a.GetVertexDataBufferPos() = b.GetVertexDataBufferPos() = source->GetVertexDataBufferPos();
    // {1} is the set of labels that go to the second half.
    const auto counts = AnimateBaseOperation::SplitBatchIndices(*source, {1}, a, b);
    // Three faces give four entries: one for each face and a last one with the totals.
    ASSERT_EQ(counts.size(), 4u);
    // A run is counted only once the next run starts.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 0}, {3, 0}, {6, 3}};
    // Faces go first, second, first. The entry at face 1 still reads (0, 0), because face 0's run
    // is not counted yet; at face 2 it reads (3, 0). The last entry has two faces in the first
    // half and one in the second, (6, 3).
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(std::make_pair(int(counts[i].m_first), int(counts[i].m_second)), expected[i]) << i;
    EXPECT_EQ(a.GetIndexCount(), 6u);
    EXPECT_EQ(b.GetIndexCount(), 3u);
}

TEST(OperationKinds, AnimatingAPlacedModelMovesThePlacementIntoThePose) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat}, {1}, {0})});
    math::Matrix44T<float> t;
    t.m[3] = {100, 0, 0, 1};
    OperationBuffer b;
    b.AddOperation(tvk::make_shared<SetModelOperation>(m));
    b.AddOperation(tvk::make_shared<TransformOperation>(t));
    // These poses have no deltas, so nothing is split and the model stays `m`; what is under test
    // is how placement and poses are chained.
    b.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<FadePose>(std::map<size_t, float>{}, 3)));
    b.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<FadePose>(std::map<size_t, float>{}, 4)));
    const ResolvedModel& r = b.Resolve(nullptr);
    EXPECT_EQ(r.GetModel(), m);
    // The placement now lives in the pose. Left in the local transform as well, it would be
    // applied twice.
    EXPECT_TRUE(r.GetLocalTransform() == math::Matrix44T<float>());
    // Bone 2: the placement (100, 0, 0), then pose 3 (2, 3, 0), then pose 4 (2, 4, 0).
    const Vec p = Vec(0, 0, 0) * math::Matrix44T<float>(r.GetAnimationState()->GetBoneTransform(2));
    // The three moves add up: x is 100 + 2 + 2 = 104 and y is 0 + 3 + 4 = 7.
    EXPECT_EQ(p, Vec(104, 7, 0));
}

// ---- combining ---------------------------------------------------------------

OperationBuffer BufferOf(const shared_ptr<Model>& m, const shared_ptr<PoseStateHeptar>& pose = nullptr,
                         const math::Matrix44T<float>& t = math::Matrix44T<float>()) {
    OperationBuffer b;
    b.AddOperation(tvk::make_shared<SetModelOperation>(m));
    // An identity placement is not recorded. A real one goes in before the pose, so that the
    // animate step finds it and takes it over.
    if (t != math::Matrix44T<float>()) b.AddOperation(tvk::make_shared<TransformOperation>(t));
    if (pose) b.AddOperation(tvk::make_shared<AnimateOperation>(pose));
    return b;
}

// Nine vertices with labels 0, 1 and 2, one for each face. Each call makes a new model, so the
// body and the arm below use the same labels in different objects.
shared_ptr<Model> ThreeLabels() { return ModelOf({Faces({kFlat, kFlat, kFlat}, {1, 2, 3}, {0, 1, 2})}); }

TEST(OperationKinds, CombiningNothingReturnsTheInput) {
    const shared_ptr<Model> m = ModelOf({Faces({kFlat}, {1})});
    const ResolvedModel in(m, nullptr, math::Matrix44T<float>());
    // A combine without parts is what a list of one model records, so it has to pass its input
    // through unchanged.
    const ResolvedModel out = CombineOperation(std::vector<OperationBuffer>{}).Apply(in, nullptr);
    EXPECT_TRUE(out == in);
}

TEST(OperationKinds, WithoutAnEngineCoreTheAtlasQualityIsAllZeroAndCombiningStillMerges) {
    const graphicutils::TextureAtlasQuality q = CombineOperation::GetTextureAtlasQuality();
    EXPECT_EQ(std::vector<int32_t>({q.m_slotPixels, q.m_slotsPerSide, q.m_gutteringUncompressed,
                                    q.m_gutteringCompressed, q.m_gradientMipsUncompressed, q.m_gradientMipsCompressed,
                                    q.m_maxMipsUncompressed, q.m_maxMipsCompressed, q.m_topLevelMip}),
              std::vector<int32_t>(9, 0));
    // Two pieces of one material: one batch (and no fault on the empty quality).
    OperationBuffer b = BufferOf(ModelOf({Faces({kFlat}, {1})}));
    b.AddOperation(tvk::make_shared<CombineOperation>(BufferOf(ModelOf({Faces({kFlat, kFlat}, {2, 3})}))));
    const ResolvedModel& r = b.Resolve(nullptr);
    ASSERT_EQ(r.GetModel()->GetBatchCount(), 1u);
    // The input's face comes first, then the part's two in their own order.
    EXPECT_EQ(BatchOf(r, 0).GetFaceHSLBuffer(), (std::vector<uint16_t>{1, 2, 3}));
}

TEST(OperationKinds, AStaticInputsPlacementIsBakedIntoTheCombinedGeometry) {
    math::Matrix44T<float> t;
    t.m[3] = {0, 50, 0, 1};
    OperationBuffer b = BufferOf(ModelOf({Faces({kFlat}, {1})}), nullptr, t);
    b.AddOperation(tvk::make_shared<CombineOperation>(BufferOf(ModelOf({Faces({kFlat}, {2})}))));
    const ResolvedModel& r = b.Resolve(nullptr);
    // The move by 50 has been worked into the vertices, so the transform has to be the identity,
    // or the input would move twice and the part would move with it.
    EXPECT_TRUE(r.GetLocalTransform() == math::Matrix44T<float>());
    // Two parts of one material merge into one batch; its sections tell
    // the input's faces (1) from the part's (2).
    ASSERT_EQ(r.GetModel()->GetBatchCount(), 1u);
    const GeometryBatch& merged = BatchOf(r, 0);
    ASSERT_EQ(merged.GetVertexDataBufferPos().size(), 6u);
    // Vertices 0 to 2 are the input's, raised by 50; vertex 3 is the part's first and stays at 0.
    EXPECT_EQ(merged.GetVertexDataBufferPos()[0].y, 50.0f);
    EXPECT_EQ(merged.GetVertexDataBufferPos()[3].y, 0.0f);
    const auto& sections = r.GetModel()->GetBatchList()[0]->GetSourceModelExternalIndexList();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].m_externalId, 1);
    EXPECT_EQ(sections[1].m_externalId, 2);
    EXPECT_EQ(sections[1].m_vertexStart, 3u);
    EXPECT_FALSE(r.GetAnimationState());
}

TEST(OperationKinds, AnimatedPiecesGetIdentifierRangesOfTheirOwn) {
    const shared_ptr<Model> body = ThreeLabels(), hat = ModelOf({Faces({kFlat}, {9})}), arm = ThreeLabels();
    // The deltas are positive, so animating does not split the pieces and the one-batch result
    // below holds.
    const auto bodyPose = tvk::make_shared<FadePose>(std::map<size_t, float>{{1, 0.25f}}, 10);
    const auto armPose = tvk::make_shared<FadePose>(std::map<size_t, float>{{1, 0.75f}}, 20);
    OperationBuffer prev = BufferOf(body, bodyPose);
    prev.AddOperation(tvk::make_shared<CombineOperation>(std::vector<OperationBuffer>{BufferOf(hat), BufferOf(arm, armPose)}));
    const ResolvedModel& r = prev.Resolve(nullptr);
    // One material: the three pieces share one batch, in piece order. (The
    // arm's labels in the merged batch need a loaded batch's label count;
    // its moved range is checked through the pose below.)
    ASSERT_EQ(r.GetModel()->GetBatchCount(), 1u);
    // 9 vertices of the body, 3 of the hat and 9 of the arm.
    EXPECT_EQ(BatchOf(r, 0).GetVertexDataBufferPos().size(), 21u);
    EXPECT_EQ(BatchOf(r, 0).GetFaceHSLBuffer()[3], 9) << "the hat after the body";
    EXPECT_EQ(BatchOf(r, 0).GetLabelIDMap(), (GeometryBatch::IdMap{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(arm->GetBatchList()[0]->GetBatch()->GetLabelIDMap().begin()->first, 0);  // the part's own model is kept
    const auto& op = static_cast<const CombineOperation&>(*prev.GetOperations().back());
    ASSERT_EQ(op.GetLabelShiftRanges()->size(), 3u);
    // Ranges are looked up by piece number. The hat has no pose and takes up no labels, but it
    // keeps an entry so that the arm stays at index 2.
    const CombineOperation::LabelShiftRange placeholder = (*op.GetLabelShiftRanges())[1];
    EXPECT_EQ(placeholder.m_boneEnd, 65535);
    EXPECT_EQ(placeholder.m_labelEnd, 0);
    const CombineOperation::LabelShiftRange armRange = (*op.GetLabelShiftRanges())[2];
    // The body's labels 0 to 2 fill the first three numbers, so the arm's three labels move to 3,
    // 4 and 5. The end, 6, is not part of the range.
    EXPECT_EQ(armRange.m_labelBegin, 3);
    EXPECT_EQ(armRange.m_labelEnd, 6);
    // Label 4 is the arm's label 1; label 1 the body's.
    const shared_ptr<PoseStateHeptar>& pose = r.GetAnimationState();
    ASSERT_TRUE(pose);
    EXPECT_FLOAT_EQ(pose->GetLabelTransparencyDelta(1), 0.25f);
    EXPECT_FLOAT_EQ(pose->GetLabelTransparencyDelta(4), 0.75f);
    // Label 6 lies past the arm's range, so no piece answers for it and the delta is 0.
    EXPECT_FLOAT_EQ(pose->GetLabelTransparencyDelta(6), 0.0f);

    // Next frame only the poses changed: the geometry is reused, the pose is new.
    const auto bodyPose2 = tvk::make_shared<FadePose>(std::map<size_t, float>{{1, 0.5f}}, 11);
    const auto armPose2 = tvk::make_shared<FadePose>(std::map<size_t, float>{{2, 0.125f}}, 21);
    OperationBuffer now = BufferOf(body, bodyPose2);
    now.AddOperation(tvk::make_shared<CombineOperation>(std::vector<OperationBuffer>{BufferOf(hat), BufferOf(arm, armPose2)}));
    // Same engine models and same hat placement as in `prev`, which is what allows its merged
    // geometry to be used again.
    const ResolvedModel& again = now.Resolve(&prev);
    EXPECT_EQ(again.GetModel(), r.GetModel());
    ASSERT_TRUE(again.GetAnimationState());
    EXPECT_FLOAT_EQ(again.GetAnimationState()->GetLabelTransparencyDelta(1), 0.5f);
    // Label 5 is the arm's label 2, which the new pose fades. Label 4 is the arm's label 1, now
    // without a delta: the 0 shows that last frame's pose is gone.
    EXPECT_FLOAT_EQ(again.GetAnimationState()->GetLabelTransparencyDelta(5), 0.125f);
    EXPECT_FLOAT_EQ(again.GetAnimationState()->GetLabelTransparencyDelta(4), 0.0f);

    // A static part that moved forces a fresh combination.
    math::Matrix44T<float> t;
    // The hat has no pose, so its placement goes into the merged vertices. Reusing last frame's
    // geometry would leave the hat in its old place.
    t.m[3] = {1, 0, 0, 1};
    OperationBuffer moved = BufferOf(body, bodyPose2);
    moved.AddOperation(
        tvk::make_shared<CombineOperation>(std::vector<OperationBuffer>{BufferOf(hat, nullptr, t), BufferOf(arm, armPose2)}));
    const ResolvedModel& fresh = moved.Resolve(&now);
    EXPECT_NE(fresh.GetModel(), r.GetModel());
    // The moved hat's vertices follow the body's nine.
    EXPECT_EQ(BatchOf(fresh, 0).GetVertexDataBufferPos()[9].x, BatchOf(r, 0).GetVertexDataBufferPos()[9].x + 1.0f);
}

// ---- shared lighting -----------------------------------------------------------

TEST(OperationKinds, SharedLightingAveragesNormalsAcrossTheSeam) {
    // Model a: a face on x = 0 with normals (-100, 0, 0), and the same face
    // again lit flat. Model b, its origin 10 units on: normals (100, 0, 0),
    // one vertex on the seam, one 1 unit off it along x, one (1, 1) off.
    const Tri seam = {Vec(0, 0, 0), Vec(0, 0, 10), Vec(0, 10, 0)};
    shared_ptr<GeometryBatch> ba = Faces({seam, seam}, {1, 1});
    for (GeometryBatchVertex& v : ba->GetVertexDataBuffer()) v.normal[0] = -100;
    // Marks the second face's vertices as lit flat. They sit on the same points as the first
    // face's but must keep their own normals.
    for (size_t i = 3; i < 6; ++i) ba->GetVertexDataBuffer()[i].tangent[1] = 1;
    // With b's offset of 10 along x these corners land on (0, 0, 0), (1, 0, 10) and (1, 11, 0), to
    // be matched with a's (0, 0, 0), (0, 0, 10) and (0, 10, 0).
    shared_ptr<GeometryBatch> bb = Faces({{Vec(-10, 0, 0), Vec(-9, 0, 10), Vec(-9, 11, 0)}}, {1});
    for (GeometryBatchVertex& v : bb->GetVertexDataBuffer()) v.normal[0] = 100;
    const shared_ptr<ShareLightCache> a = tvk::make_shared<ShareLightCache>(BufferOf(ModelOf({ba})));
    const shared_ptr<ShareLightCache> b = tvk::make_shared<ShareLightCache>(BufferOf(ModelOf({bb})));
    OperationBuffer buffer;
    // No set-model comes first here: the shared-lighting step takes its starting model from the
    // cache `a`.
    buffer.AddOperation(tvk::make_shared<ShareLightOperation>(a, std::vector<ShareLightRequest>{{b, {10, 0, 0}, true}}));
    const ResolvedModel& r = buffer.Resolve(nullptr);
    // The normals are written to a model the cache keeps for editing, not to the engine model it
    // was built from.
    EXPECT_EQ(r.GetModel(), a->GetEditableModel());
    const std::vector<GeometryBatchVertex>& out = BatchOf(r).GetVertexDataBuffer();
    // Vertices 0 and 1 find a partner, the second within 1 unit, and average to (-100 + 100) / 2 =
    // 0. Vertex 2 is off by 1 on two axes and finds none. Vertices 3 to 5 are flagged and stay as
    // they were.
    const int8_t expected[6] = {0, 0, -100, -100, -100, -100};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(out[i].normal[0], expected[i]) << "vertex " << i;
    // No face lies wholly on shared points.
    EXPECT_EQ(BatchOf(r).GetVertexIndexBuffer(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    // The source models are not touched.
    EXPECT_EQ(ba->GetVertexDataBuffer()[0].normal[0], -100);
}

TEST(OperationKinds, SharedLightingHidesFacesWhollyOnSharedPoints) {
    // The first face matches b's in its three corners. The second shares two of them, but its
    // third is at x = 300, away from b's.
    shared_ptr<GeometryBatch> ba = Faces({kFlat, {Vec(0, 0, 0), Vec(0, 0, 100), Vec(300, 0, 0)}}, {1, 2});
    shared_ptr<GeometryBatch> bb = Faces({kFlat}, {1});
    const shared_ptr<ShareLightCache> a = tvk::make_shared<ShareLightCache>(BufferOf(ModelOf({ba})));
    const shared_ptr<ShareLightCache> b = tvk::make_shared<ShareLightCache>(BufferOf(ModelOf({bb})));
    OperationBuffer buffer;
    buffer.AddOperation(tvk::make_shared<ShareLightOperation>(a, std::vector<ShareLightRequest>{{b, {0, 0, 0}, true}}));
    const ResolvedModel& r = buffer.Resolve(nullptr);
    // The hidden face keeps its place in the index list, but its indices all name vertex 0, so it
    // covers no area. The face count and the numbers of later faces do not change.
    EXPECT_EQ(BatchOf(r).GetVertexIndexBuffer(), (std::vector<uint16_t>{0, 0, 0, 3, 4, 5}));
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
