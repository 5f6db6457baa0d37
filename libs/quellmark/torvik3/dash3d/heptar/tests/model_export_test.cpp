#include "quellmark/torvik3/dash3d/heptar/model_export.h"

#include <gtest/gtest.h>

#include "bytepacking/packet_view.h"
#include "graphics/marrow7/model/model.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "log_capture.h"
#include "tvl/string/float16.h"

namespace tvk::quellmark::dash3d {
namespace {

using ::tvk::graphics::GeometryBatch;
using ::tvk::graphics::Model;

// n faces over their own three vertices each, with only the arrays asked for.
struct Faces {
    explicit Faces(int n) : m(make_shared<ModelUnlitImpl>(3 * n, n, 0)) {
        for (int f = 0; f < n; ++f) {
            const int a = m->AddPoint(10 * f, 0, 0), b = m->AddPoint(10 * f + 8, -4, 0), c = m->AddPoint(10 * f, 0, 8);
            m->AddFace(a, b, c, 0, -1, int16_t(0x1000 + f), -1);
        }
        test::DropFaceExtras(*m);
        m->m_vertexLabels = SharedModelArray<int32_t>();
        m->CalculateNormals();
    }
    shared_ptr<ModelUnlitImpl> m;
};

shared_ptr<Model> Engine(const heptar::DashExportResult& r) {
    shared_ptr<Model> e = make_shared<Model>();
    EXPECT_TRUE(e->LoadDataFromModelRawMW7(PacketView(r.m_model->data(), r.m_model->size())));
    return e;
}

const GeometryBatch& Batch(const Model& e, size_t i) { return *e.GetBatchList()[i]->GetBatch(); }

TEST(ModelExport, APlainModelIsOneBatchThatReadsBack) {
    Faces plain(2);
    const heptar::DashExportResult r = heptar::ModelDash3dToMW7Exporter::Export(*plain.m, false);
    ASSERT_TRUE(r.m_model);
    EXPECT_EQ((*r.m_model)[0], 2);  // the engine's model type
    EXPECT_EQ((*r.m_model)[8], 1);  // flags: face colours only
    const shared_ptr<Model> e = Engine(r);
    ASSERT_EQ(e->GetBatchCount(), 1u);
    EXPECT_EQ(e->GetBatchList()[0]->GetMaterialId(), -1);
    const GeometryBatch& b = Batch(*e, 0);
    ASSERT_EQ(b.GetVertexCount(), 6u);
    EXPECT_EQ(b.GetFaceHSLBuffer()[1], 0x1001);
    EXPECT_EQ(b.GetFaceTransparencyBuffer()[0], 255);
    // Corners are written A, C, B with y negated.
    EXPECT_EQ(b.GetVertexDataBufferPos()[1].z, 8.0f);
    EXPECT_EQ(b.GetVertexDataBufferPos()[2].y, 4.0f);
    EXPECT_EQ(b.GetVertexIndexBuffer(4).size(), 6u);  // one LOD list serves all five
    EXPECT_EQ(b.GetVertexDataBuffer()[0].u, 0);
    EXPECT_TRUE(r.m_labelCentres->size() == 0);
}

TEST(ModelExport, FacesAreBatchedByTextureTransparencyAndLabel) {
    Faces f(4);
    f.m->m_faceAlpha = make_shared<Array<int8_t>>(4, int8_t(0));
    f.m->m_faceLabels = make_shared<Array<int32_t>>(4, 3);
    (*f.m->m_faceLabels)[1] = 259;           // same low byte as 3: same batch
    (*f.m->m_faceLabels)[2] = 4;             // a batch of its own
    (*f.m->m_faceAlpha)[3] = int8_t(100);    // transparent: keyed apart
    const shared_ptr<Model> e = Engine(heptar::ModelDash3dToMW7Exporter::Export(*f.m, false));
    ASSERT_EQ(e->GetBatchCount(), 3u);
    size_t faces[3];
    for (size_t i = 0; i < 3; ++i) faces[i] = Batch(*e, i).GetIndexCount() / 3;
    EXPECT_EQ(faces[0] + faces[1] + faces[2], 4u);
    const GeometryBatch& transparent = Batch(*e, 2);  // bit 30 of its key sorts it last
    ASSERT_TRUE(transparent.HasFaceTransparency());
    EXPECT_EQ(transparent.GetFaceTransparencyBuffer()[0], 155);
    EXPECT_EQ(Batch(*e, 0).GetIndexCount(), 6u);  // labels 3 and 259
    EXPECT_EQ(Batch(*e, 0).GetLabelIDMap().size(), 2u);

    // Without an alpha array the 33rd distinct face label of one texture opens a second batch.
    Faces many(33);
    many.m->m_faceLabels = make_shared<Array<int32_t>>(33, 0);
    for (int k = 0; k < 33; ++k) (*many.m->m_faceLabels)[uint64_t(k)] = k;
    const shared_ptr<Model> e2 = Engine(heptar::ModelDash3dToMW7Exporter::Export(*many.m, false));
    ASSERT_EQ(e2->GetBatchCount(), 2u);
    EXPECT_EQ(Batch(*e2, 0).GetLabelIDMap().size(), 32u);
}

TEST(ModelExport, WallBiasesSkinLabelsAndTextureCoordinates) {
    Faces f(2);
    f.m->m_depthBiases = make_shared<Array<uint32_t>>(2, 5u);
    (*f.m->m_depthBiases)[1] = 0;
    f.m->m_vertexLabels = make_shared<Array<int32_t>>(6, 2);
    f.m->m_skinBones = make_shared<LabelGroups>(6);
    f.m->m_skinWeights = make_shared<LabelGroups>(6);
    for (uint64_t v = 0; v < 6; ++v) {
        (*f.m->m_skinBones)[v] = Array<int32_t>{7, 9};
        (*f.m->m_skinWeights)[v] = Array<int32_t>{200, 55};
    }
    (*f.m->m_skinBones)[3] = Array<int32_t>{7, 0xFFFF};
    (*f.m->m_skinWeights)[3] = Array<int32_t>{255, 0};
    f.m->m_faceTexture = make_shared<Array<int16_t>>(2, int16_t(-1));
    (*f.m->m_faceTexture)[0] = 12;
    const heptar::DashExportResult r = heptar::ModelDash3dToMW7Exporter::Export(*f.m, true);
    const shared_ptr<Model> e = Engine(r);
    ASSERT_EQ(e->GetBatchCount(), 2u);  // textured and untextured
    const GeometryBatch& untextured = Batch(*e, 0);  // key 0xFFFF sorts after 12: find it by material
    const GeometryBatch& textured = e->GetBatchList()[0]->GetMaterialId() == 12 ? Batch(*e, 0) : Batch(*e, 1);
    const GeometryBatch& plain = &textured == &untextured ? Batch(*e, 1) : untextured;
    EXPECT_EQ(uint8_t(textured.GetVertexDataBuffer()[0].tangent[0]), 3);   // bias 5, two lower on a wall
    EXPECT_EQ(uint8_t(plain.GetVertexDataBuffer()[0].tangent[0]), 254);    // bias 0 wraps
    // Weights (200, 55) travel as they are, ended by a terminator pair.
    const auto& skin = textured.GetVertexDataBufferSkin()[0];
    EXPECT_EQ(skin.weights[0], 200);
    EXPECT_EQ(skin.weights[1], 55);
    EXPECT_EQ(textured.GetJointIDMap().count(7), 1u);
    EXPECT_EQ(textured.GetBoneIDMap().count(2), 1u);  // the vertex label is the bone
    // Own corners: A is (0, 0), C (written second) is (0, 1), B (third) is (1, 0).
    EXPECT_EQ(types::Float16ToFloat(textured.GetVertexDataBuffer()[1].v), 1.0f);
    EXPECT_EQ(types::Float16ToFloat(textured.GetVertexDataBuffer()[2].u), 1.0f);
    EXPECT_EQ(types::Float16ToFloat(textured.GetVertexDataBuffer()[0].u), 0.0f);
    // Label centres: one group, label 2, all six vertices, y negated.
    ASSERT_EQ(r.m_labelCentres->size(), 3u);
    EXPECT_EQ((*r.m_labelCentres)[2].m_vertexCount, 6);
    EXPECT_NEAR((*r.m_labelCentres)[2].m_centre.y, 8.0f / 6.0f, 1e-5f);
}

// Weights that do not sum to 255 used to come back as the rest of 255 in
// their last slot; each vertex must also stay in step with the next one.
TEST(ModelExport, SkinWeightsReadBackAsWrittenWhateverEndsTheList) {
    struct Case {
        std::vector<int32_t> bones, weights, expected;
        uint32_t entriesPerVertex;
    };
    const Case cases[] = {
        {{7, 9}, {200, 50}, {200, 50, 0, 0}, 3},               // no end of its own: a terminator follows
        {{7, 0xFFFF}, {255, 0}, {255, 0, 0, 0}, 2},            // its own terminator
        {{7, 9}, {200, 0}, {200, 55, 0, 0}, 2},                // a zero weight ends it as the rest of 255
        {{1, 2, 3, 4}, {100, 50, 50, 40}, {100, 50, 50, 40}, 4},  // four pairs end by their count
        {{5}, {255}, {255, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        Faces f(1);
        f.m->m_skinBones = make_shared<LabelGroups>(3);
        f.m->m_skinWeights = make_shared<LabelGroups>(3);
        for (uint64_t v = 0; v < 3; ++v) {
            Array<int32_t> bones(c.bones.size()), weights(c.weights.size());
            for (size_t i = 0; i < c.bones.size(); ++i) bones[i] = c.bones[i], weights[i] = c.weights[i];
            (*f.m->m_skinBones)[v] = bones;
            (*f.m->m_skinWeights)[v] = weights;
        }
        const heptar::DashExportResult r = heptar::ModelDash3dToMW7Exporter::Export(*f.m, true);
        // The entry count sits just before the bone ids at the record's end.
        const std::vector<uint8_t>& bytes = *r.m_model;
        const size_t countAt = bytes.size() - 3 * 3 * c.entriesPerVertex - 4;
        EXPECT_EQ(uint32_t(bytes[countAt]) | uint32_t(bytes[countAt + 1]) << 8, 3 * c.entriesPerVertex)
            << c.bones.size();
        const shared_ptr<Model> e = Engine(r);
        ASSERT_EQ(e->GetBatchCount(), 1u);
        const GeometryBatch& b = Batch(*e, 0);
        for (size_t v = 0; v < 3; ++v)
            for (size_t slot = 0; slot < 4; ++slot)
                EXPECT_EQ(b.GetVertexDataBufferSkin()[v].weights[slot], c.expected[slot])
                    << "case of " << c.bones.size() << " pairs, vertex " << v << " slot " << slot;
        EXPECT_EQ(b.GetJointIDMap().count(c.bones[0]), 1u);
    }
}

TEST(ModelExport, DamagedRecordsAreRefused) {
    Faces plain(1);
    const std::vector<uint8_t> good = *heptar::ModelDash3dToMW7Exporter::Export(*plain.m, false).m_model;
    // Offsets: header 8; flags 8..11, sequence 12, material 13..14, N 15..16,
    // colours 17..18, L 19, C 20..21, indices 22..27, V 28..29.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> r = good;
        for (size_t k = 0; k < bytes.size(); ++k) r[at + k] = bytes[k];
        return r;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"another model type", with(0, {3})},
        {"version 0", with(1, {0})},
        {"version 5", with(1, {5})},
        {"a billboard batch", with(5, {1})},
        {"no LOD lists", with(19, {0})},
        {"six LOD lists", with(19, {6})},
        {"an empty index list", with(20, {0, 0})},
        {"first list not three per face", with(20, {6, 0})},
        {"an index past the vertices", with(22, {9, 0})},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 5)},
    };
    for (const Case& c : cases) {
        Model m;
        EXPECT_FALSE(m.LoadDataFromModelRawMW7(PacketView(c.bytes.data(), c.bytes.size()))) << c.what;
        EXPECT_EQ(m.GetBatchCount(), 0u) << c.what;
    }
    // An index count that is not a multiple of three leaves the rest of the
    // record unreadable: the whole record is refused.
    std::vector<uint8_t> two = {2, 4, 0, 2, 0, 0, 0, 0};
    const std::vector<uint8_t> drop = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0};
    two.insert(two.end(), drop.begin(), drop.end());
    two.insert(two.end(), good.begin() + 8, good.end());
    tvk::test::LogCapture log;
    Model m;
    EXPECT_FALSE(m.LoadDataFromModelRawMW7(PacketView(two.data(), two.size())));
    EXPECT_EQ(m.GetBatchCount(), 0u);
    EXPECT_EQ(log.Count("GeometryBatch found with indexCount not multiple of 3!"), 1u);
    // The empty record loads as an empty model.
    const std::vector<uint8_t> empty = {2, 4, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(m.LoadDataFromModelRawMW7(PacketView(empty.data(), empty.size())));
    EXPECT_EQ(m.GetBatchCount(), 0u);
}

TEST(ModelExport, VersionSevenModelsLoadFromTheModelArchive) {
    graphics::test::SpriteArchive archive(7, {{"m0", {{"", cachegen::EncodeModel(test::Triangle(), cachegen::ModelLayout::OB3)}}},
                                              {"m1", {{"", cachegen::EncodeModel(test::Triangle(), cachegen::ModelLayout::OB2)}}}});
    ASSERT_TRUE(archive.ok);
    const shared_ptr<ModelHeptarUnlit> m = ModelHeptarUnlit::Load(*archive.archive, 1, 0, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_modelId, 1 << 16);
    const OperationBuffer& ops = m->GetCommon().GetOperationBuffer();
    ASSERT_GE(ops.GetOperationCount(), 1u);
    const auto& set = static_cast<const SetModelOperation&>(*ops.GetOperations()[0]);
    EXPECT_EQ(set.GetModel()->GetBatchCount(), 1u);
    EXPECT_EQ(ops.ResolveAABB().GetMax().x, 100.0f);

    archive.Forget(7, 0);
    EXPECT_FALSE(ModelHeptarUnlit::Load(*archive.archive, 0, 0, false));
    EXPECT_FALSE(ModelHeptarUnlit::Load(*archive.archive, 5, 0, false));

    // While the version-7 renderer draws, the classic entry points make and
    // take version-7 models.
    g_usingHeptar = true;
    const shared_ptr<ModelUnlit> a = ModelUnlit::Load(*archive.archive, 1, 0, false);
    const shared_ptr<ModelUnlit> b = ModelUnlit::Load(*archive.archive, 1, 0, false);
    const shared_ptr<ModelUnlit> none = ModelUnlit::Combine({});
    g_usingHeptar = false;
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsForHeptar());
    EXPECT_FALSE(none);
    const shared_ptr<ModelUnlit> both = ModelUnlit::Combine({a, b});
    ASSERT_TRUE(both && both->IsForHeptar());
    EXPECT_TRUE(ModelUnlit::Copy(*a, false, false, false, false)->IsForHeptar());
    ModelUnlit::ShareLight(*a, *b, 128, 0, 0, false);
    EXPECT_EQ(static_cast<ModelHeptarUnlit&>(*a).GetCommon().GetShareLightBuffer().GetRequests().size(), 1u);
    EXPECT_FALSE(ModelUnlit::Load(*archive.archive, 1, 0, false)->IsForHeptar());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
