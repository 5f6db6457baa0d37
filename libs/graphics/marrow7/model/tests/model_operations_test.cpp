// Model operations and combining that need no device: the transform
// bracket and its upload check, highlights, levels of detail, point-light
// bounds, state rules of appending and copying, the combine helper's label
// merge and placement check, label centres, and per-instance atlas slots.
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/engine_model_encoder.h"
#include "engine_record_fixtures.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_combine_helper.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

// The second buffer is sized from the positions already stored in the batch, not from the
// parameter, because the move has emptied the parameter by then. Both buffers must have one entry
// per vertex; the entries added here are default ones.
shared_ptr<GeometryBatch> Batch(std::vector<GeometryBatchVertexPos> points) {
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    b->GetVertexDataBufferPos() = std::move(points);
    b->GetVertexDataBuffer().resize(b->GetVertexDataBufferPos().size());
    return b;
}

// The record goes through the real encoder and the raw loader, so tests see the model as decoded
// data builds it. The view only points into the local byte vector, which therefore has to be a
// named variable that outlives the load call.
bool Load(Model& m, const cachegen::EngineModelRecord& r) {
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
    return m.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size()));
}

TEST(ModelBracket, EditsOutsideABracketAndDoubleBracketsAreContractFailures) {
    Model m;
    m.AddBatch(Batch({{1, 2, 3}}));
    // While this capture is in scope a failed contract is recorded and the test runs on, so
    // several violations can be provoked in a row.
    test::AssertCapture asserts;
    m.Translate({1, 0, 0});
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "m_transformStarted");
    m.EndTransform(false);
    EXPECT_EQ(asserts.LastMessage(), "m_transformStarted");
    // The first call opens the bracket properly; only the second one breaks the contract, hence
    // the negated condition in the message.
    m.StartTransform();
    m.StartTransform();
    EXPECT_EQ(asserts.LastMessage(), "!m_transformStarted");
}

TEST(ModelBracket, EndTransformMarksTheInstancesAndRenewsTheIdentity) {
    Model m;
    m.AddBatch(Batch({{1, 2, 3}}));
    const int before = m.GetModelRawUniqueID();
    m.StartTransform();
    m.Scale({2, 2, 2});
    // Closing the bracket is the step that gives the model a new unique id. The id is read before
    // the bracket opens so that there is an old value to compare with.
    m.EndTransform(true);
    EXPECT_TRUE(m.IsTransformed());
    EXPECT_NE(m.GetModelRawUniqueID(), before);
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[0].z, 6.0f);
}

TEST(ModelBracket, AnUploadedModelLogsEachCheckedEditAndStillChanges) {
    Model m;
    ASSERT_TRUE(Load(m, {2, 4, {}}));  // nothing to put on the card: the upload is only the flag
    m.CreateRenderingResources();
    ASSERT_TRUE(m.IsUploaded());
    m.UpdateAABB();
    m.GetBatchList().clear();
    m.AddBatch(Batch({{0, 0, 0}, {10, 10, 10}}));
    m.UpdateAABB();
    // The bracket is opened before the edits so that the log lines come from the upload check
    // alone and not from the bracket contract.
    m.StartTransform();
    // Each row pairs an edit with the log line it must produce. A quarter turn of NONE and a scale
    // are expected to log nothing even though the model is uploaded, so a null line is a real
    // expectation and not a gap in the table.
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* line;  // null: nothing logged
    } const cases[] = {
        {"quarter turns of 0", [&] { m.Rotate90(Rotation90::NONE, true); }, nullptr},
        {"translate", [&] { m.Translate({1, 0, 0}); }, "Translate: Cannot translate a model already uploaded to the card"},
        {"transform", [&] { m.Transform(math::Matrix44T<float>()); },
         "Transform: Cannot transform a model already uploaded to the card"},
        {"rotate", [&] { m.Rotate(math::QuaternionT<float>(), true); },
         "Rotate: Cannot rotate a model already uploaded to the card"},
        {"quarter turn", [&] { m.Rotate90(Rotation90::HALF, true); },
         "Rotate90: Cannot rotate90 a model already uploaded to the card"},
        {"scale", [&] { m.Scale({1, 1, 1}); }, nullptr},
    };
    // The edits run in table order on the same model and add up. The x of the second vertex goes
    // from 10 to 11 by the translation, stays there through the identity transform and rotation,
    // and becomes -11 by the half turn; the scale of 1 leaves it.
    for (const Case& c : cases) {
        // A fresh capture per case keeps a line logged by an earlier edit from satisfying a later
        // one.
        test::LogCapture log;
        c.edit();
        if (c.line == nullptr)
            EXPECT_FALSE(log.Contains("Cannot")) << c.what;
        else
            EXPECT_TRUE(log.Contains(c.line)) << c.what;
    }
    m.EndTransform(false);
    // The translation and the half turn reached the CPU copy.
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[1].x, -11.0f);
}

TEST(ModelBracket, OnlyTranslateMovesAValidBox) {
    Model m;
    m.AddBatch(Batch({{0, 0, 0}, {10, 10, 10}}));
    m.StartTransform();
    m.Translate({5, 0, 0});
    EXPECT_FALSE(m.GetAABB().IsValid());  // invalid stays invalid
    // The vertices have already moved by 5, so the box computed here starts at x = 5 and ends at
    // 15. The next translation shifts it to 10 and 20 without another update.
    m.UpdateAABB();
    m.Translate({5, 0, 0});
    EXPECT_EQ(m.GetAABB().GetMin(), V3(10, 0, 0));
    // After the scale the vertices reach x = 40, yet the box still ends at 20. Code that scales,
    // rotates or transforms has to call UpdateAABB before it relies on the box again.
    m.Scale({2, 2, 2});
    m.Rotate(math::QuaternionT<float>(), false);
    m.Transform(math::Matrix44T<float>());
    EXPECT_EQ(m.GetAABB().GetMax(), V3(20, 10, 10));
    m.EndTransform(false);
}

TEST(ModelHighlight, AZeroScaleIsASilhouette) {
    struct Case {
        float scale;
        float alpha;
    } const cases[] = {{0.0f, 1.0f}, {0.5f, 0.0f}, {2.0f, 0.0f}};
    for (const Case& c : cases) {
        Model m;
        m.SetHighlight(c.scale, {1, 0, 0, 1});
        EXPECT_EQ(m.GetHighlightSilhouetteAlpha(), c.alpha) << c.scale;
        // A scale of zero still counts as a highlight. Since clearing also leaves the scale at
        // zero, the scale alone cannot tell a silhouette from no highlight; HasHighlight has to be
        // asked.
        EXPECT_TRUE(m.HasHighlight());
        m.ClearHighlight();
        EXPECT_FALSE(m.HasHighlight());
        EXPECT_EQ(m.GetHighlightScale(), 0.0f);
    }
}

TEST(ModelLod, DistanceAndSizeLevelsBlendByTheirWeight) {
    const ModelLodPassConfig& main = Model::GetLodConfig(LodPassType::MAIN);
    const ModelLodPassConfig& shadow = Model::GetLodConfig(LodPassType::SHADOWS);
    // In the comments of the rows d is the level from the distance and s the level from the size.
    // The weight decides how far the result moves from d towards s before rounding: with d 0 and
    // weight 0.15, s 3 gives 0.45 and stays at 0, while s 4 gives 0.6 and becomes 1.
    struct Case {
        const ModelLodPassConfig& config;
        float distance, size, radius;
        uint32_t level;
    } const cases[] = {
        {main, 4000, 1.0f, 10, 0},
        {main, 6000, 1.0f, 10, 1},         // above 5000, not above 5000 x 1.7
        {main, 1e30f, 1.0f, 10, 4},        // distance level 10, the result stops at 4
        {main, 1e30f, 0.0f, 2e30f, 4},     // inside the sphere: min(10, 4)
        {shadow, 1000, 0.0001f, 10, 1},    // d 0, s 4 at weight 0.15: round(0.6)
        {shadow, 1000, 0.001f, 10, 0},     // s 3: round(0.45)
        {shadow, 1000, 0.009f, 10, 0},     // size at its base: s 0
        {shadow, 1000, 0.0023f, 10, 0},    // s 2 at weight 0.15: round(0.3)
        {Model::GetLodConfig(LodPassType::REFLECTION), 1000, 0.0001f, 10, 2},  // s 4 at 0.5
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model::CalculateLodLevel(c.config, c.distance, c.size, c.radius), c.level) << c.distance << " " << c.size;
    // The names are a plain array read by index, so reordering them changes which pass a name is
    // shown for.
    EXPECT_STREQ(Model::m_lodConfigNiceNames[1], "Shadow");
}

TEST(ModelPointLights, BoundsCoverTheTilesUnderTheModel) {
    Model m;
    // The arguments are a start tile in x and z and a size in tiles; the result is in world units
    // with inclusive ends. Tiles are 128 wide, so x runs from 3 * 128 = 384 to 384 + 2 * 128 - 1 =
    // 639, and z from 512 to 639.
    m.SetPointLightBounds(3, 4, 2, 1);
    EXPECT_EQ(m.GetPointLightBounds(), math::Vector4T<float>(384, 512, 639, 639));
    // Centre (512, 0, 576), two by one tiles: tiles from (384, 512).
    m.SetPointLightBounds(V3(512, 0, 576), 2, 1);
    EXPECT_EQ(m.GetPointLightBounds(), math::Vector4T<float>(384, 512, 639, 639));
    m.AddBatch(Batch({{0, 0, 0}, {200, 10, 100}}));
    m.UpdateAABB();
    // Centring two by one tiles on (100, 50) would start at -28 and -14. The expected bounds start
    // at tile 0 instead and keep their full size, ending at 255 and 127.
    m.UpdatePointLightBounds();  // 201 wide: 2 tiles; 101 deep: 1 tile, around (100, 50)
    EXPECT_EQ(m.GetPointLightBounds(), math::Vector4T<float>(0, 0, 255, 127));
}

TEST(ModelAppend, TheSmallerStateWinsAndNoneTakesTheOther) {
    // The first two rows differ only in the appended state: DATA lowers the result, NONE does not.
    // NONE therefore has to be handled apart from the comparison, otherwise an empty model would
    // always pull the result down to NONE.
    struct Case {
        ModelConstructedState own, other, result;
    } const cases[] = {
        {ModelConstructedState::DATA_AND_MAT, ModelConstructedState::NONE, ModelConstructedState::DATA_AND_MAT},
        {ModelConstructedState::DATA_AND_MAT, ModelConstructedState::DATA, ModelConstructedState::DATA},
        {ModelConstructedState::NONE, ModelConstructedState::DATA_MAT_AND_ATLAS, ModelConstructedState::DATA_MAT_AND_ATLAS},
    };
    for (const Case& c : cases) {
        Model target, part;
        target.SetConstructedState(c.own);
        part.SetConstructedState(c.other);
        // Append is one of the edits that need an open bracket, as the end of this test shows.
        // Both models are empty, so the loop exercises the state rule without any geometry.
        target.StartTransform();
        target.Append(part);
        target.EndTransform(false);
        EXPECT_EQ(target.GetConstructedState(), c.result) << int(c.own) << " " << int(c.other);
    }
    Model target, part;
    test::AssertCapture asserts;
    // No StartTransform was called on this fresh target, so the append must report the missing
    // bracket.
    target.Append(part);
    EXPECT_EQ(asserts.LastMessage(), "m_transformStarted");
}

TEST(ModelCombineHelper, LabelCentresAreCountWeighted) {
    Model destination;
    Array<LabelData> own(1);
    own[0].m_centre = {1, 0, 0};
    own[0].m_vertexCount = 1;
    destination.SetLabelCentres(own);
    Model source;
    Array<LabelData> theirs(2);
    theirs[0].m_centre = {3, 0, 0};
    theirs[0].m_vertexCount = 3;
    theirs[1].m_centre = {0, 7, 0};
    theirs[1].m_vertexCount = 0;
    source.SetLabelCentres(theirs);
    ModelCombineHelper helper(&destination, true);
    // Label 0 exists on both sides and is merged by vertex count: (1 * 1 + 3 * 3) / 4 = 2.5, with
    // a count of 1 + 3 = 4. Label 1 exists only in the source, so the merged list has to grow past
    // the destination's single entry.
    helper.AddLabelsFromModel(source);
    ASSERT_EQ(helper.GetLabelCentres().size(), 2u);
    EXPECT_EQ(helper.GetLabelCentres()[0].m_vertexCount, 4);
    EXPECT_EQ(helper.GetLabelCentres()[0].m_centre, V3(2.5f, 0, 0));
    // A label may have no vertices at all, and its count of zero must not be used as a divisor.
    EXPECT_EQ(helper.GetLabelCentres()[1].m_vertexCount, 0);  // nothing to divide
    // The merged labels are held by the helper during the combine; the destination is checked for
    // them after this call.
    helper.FinishCombine();
    EXPECT_EQ(destination.GetLabelCentres()[0].m_vertexCount, 4);
}

TEST(ModelCombineHelper, ASourceStillPlacedByItsLocalTransformIsRefused) {
    Model destination, source;
    math::Matrix44T<float> placed;
    // The offset is set only in the local transform and the vertex stays at the origin. Combining
    // works on models whose local transform is the identity, so this one has to be refused.
    placed.SetPos({128, 0, 0});
    source.SetLocalTransform(placed);
    source.AddBatch(Batch({{0, 0, 0}}));
    ModelCombineHelper helper(&destination, false);
    graphicutils::TextureAtlasSettings settings;
    settings.Initialise(true, false, 2048);
    test::AssertCapture asserts;
    helper.Combine(&source, settings.GetSelectedQuality(), false);
    // Later contracts may also fail once the first one has been captured and the call runs on.
    // That is why the count is only a lower bound and the first message is the one compared.
    ASSERT_GE(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].message, "model->GetLocalTransform() == math::Matrix44::IDENTITY");
    helper.FinishCombine();
    asserts.Clear();
    // A helper built without a destination must report that first condition instead of reaching
    // the source. The capture was cleared just before so that the message belongs to this call.
    ModelCombineHelper nowhere;
    nowhere.Combine(&source, settings.GetSelectedQuality(), false);
    EXPECT_EQ(asserts.LastMessage(), "m_destinationModel != nullptr");
}

TEST(ModelLabels, CentresAreTheMeanOfEachLabelsVerticesAndNoBonesKeepsThem) {
    cachegen::EngineBatchRecord boned = fixtures::Triangle();
    boned.flags = 1 | 8;
    // Labels are indexed by these bone values. Vertices 0 and 1 belong to label 5 and average to
    // (50, 0, 0), and vertex 2 alone gives label 6.
    boned.bones = {5, 5, 6};
    Model m;
    ASSERT_TRUE(Load(m, {2, 4, {boned}}));
    m.CalculateLabelCentres();
    const Array<LabelData>& centres = m.GetLabelCentres();
    // The array reaches from 0 to the highest label, so 6 needs seven entries. The labels from 0
    // to 4 have no vertices and keep a count of zero.
    ASSERT_EQ(centres.size(), 7u);
    EXPECT_EQ(centres[5].m_vertexCount, 2);
    EXPECT_EQ(centres[5].m_centre, V3(50, 0, 0));
    EXPECT_EQ(centres[6].m_centre, V3(0, 0, 100));
    EXPECT_EQ(centres[0].m_vertexCount, 0);

    Model plain;
    ASSERT_TRUE(Load(plain, {2, 4, {fixtures::Triangle()}}));
    plain.SetLabelCentres(centres);
    // Without bones there is nothing to compute from, and the centres set by hand must survive:
    // seven entries before, seven after.
    plain.CalculateLabelCentres();
    EXPECT_EQ(plain.GetLabelCentres().size(), 7u);
    // Welding needs bones: a plain model is left as it was.
    const std::vector<GeometryBatchVertexPos> before = plain.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos();
    plain.WeldTouchingBatches();
    EXPECT_EQ(plain.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos().size(), before.size());
}

TEST(ModelAtlas, EveryInstanceFindsItsOwnSlotEvenBesideOneWithoutReference) {
    Model m;
    for (int i = 0; i < 3; ++i) m.AddBatch(Batch({{float(i), 0, 0}}));
    Model::AtlasReferenceList refs;
    refs.push_back(make_shared<TextureAtlasReference>());
    // The null entry holds the place of the second instance. If it were dropped, the third
    // reference would slide to index 1 and reach the wrong instance.
    refs.push_back(nullptr);  // an instance without materials
    refs.push_back(make_shared<TextureAtlasReference>());
    m.SetTextureAtlasReferences(refs);
    ASSERT_EQ(m.GetTextureAtlasReferences().size(), 3u);
    m.SetBatchAtlasReferences();
    EXPECT_EQ(m.GetBatchList()[0]->GetMaterial().GetTextureAtlasReference(), refs[0]);
    EXPECT_EQ(m.GetBatchList()[1]->GetMaterial().GetTextureAtlasReference(), nullptr);
    EXPECT_EQ(m.GetBatchList()[2]->GetMaterial().GetTextureAtlasReference(), refs[2]);
    // Copies keep the slots.
    const Model copy(m, ModelCopyType::COPY);
    EXPECT_EQ(copy.GetTextureAtlasReferences().size(), 3u);
    EXPECT_EQ(copy.GetTextureAtlasReferences()[2], refs[2]);
    const Model bare(m, ModelCopyType::COPY_WITHOUT_ATLAS);
    EXPECT_TRUE(bare.GetTextureAtlasReferences().empty());
    // A single list drops an empty entry.
    Model::AtlasReferenceList single;
    single.push_back(nullptr);
    m.SetTextureAtlasReferences(single);
    // With its only entry dropped the model has no atlas to wait for, so it counts as ready.
    EXPECT_TRUE(m.GetTextureAtlasReferences().empty());
    EXPECT_TRUE(m.TexturesReady());
}

TEST(ModelRecordPoints, EmittersWithBit15BecomeVFXAttachmentsThatMoveWithTheModel) {
    cachegen::EngineModelRecord record{2, 4, {fixtures::Triangle()}};
    cachegen::EngineVertexBonePos p{10, 0, 0, -1, -1};
    // Both records carry the number 5 and differ only in bit 15. That bit picks the kind of object
    // and is stripped from the id, so 0x8005 and 0x0005 both report 5.
    record.emitters = {{0x8005, {p, p, p}}, {0x0005, {p, p, p}}};
    Model m;
    ASSERT_TRUE(Load(m, record));
    ASSERT_EQ(m.GetVFXAttachments().size(), 1u);
    EXPECT_EQ(m.GetVFXAttachments()[0]->GetID(), 5u);
    ASSERT_EQ(m.GetParticleEmitters().size(), 1u);
    EXPECT_EQ(m.GetParticleEmitters()[0]->GetTemplateID(), 5u);
    EXPECT_EQ(m.GetConstructedState(), ModelConstructedState::DATA);
    m.StartTransform();
    // The two turns add up to three quarters. The point goes from (10, 0, 0) to (-10, 0, 0) and
    // then, as a quarter turn maps (x, z) to (z, -x), to (0, 0, 10).
    m.Rotate90(Rotation90::HALF, false);
    m.Rotate90(Rotation90::QUARTER, false);
    m.EndTransform(false);
    EXPECT_EQ(m.GetVFXAttachments()[0]->GetVertex(0).m_position, V3(0, 0, 10));
    m.UpdateAABB();
    EXPECT_EQ(m.GetAABB().GetMax().z, 100.0f);
}

// A map of 4 by 4 heights indexed as [x][z]. Every column needs its own array before it can be
// filled. With a single height everywhere the sampled value does not depend on the position, which
// keeps the expected offsets simple.
LocationHelpers::HeightMap Flat(int32_t height) {
    LocationHelpers::HeightMap h(4);
    for (size_t x = 0; x < 4; ++x) {
        h[x] = Array<int32_t>(4);
        for (size_t z = 0; z < 4; ++z) h[x][z] = height;
    }
    return h;
}

TEST(ModelHill, PointsFollowTheFloorAndAWholeModelMovesByItsCentre) {
    cachegen::EngineModelRecord record{2, 4, {fixtures::Triangle()}};
    cachegen::EngineVertexBonePos p{10, 5, 0, -1, -1};
    record.emitters = {{0x8001, {p, p, p}}};
    record.effectors = {{2, p}};
    Model m;
    ASSERT_TRUE(Load(m, record));
    const LocationHelpers::HeightMap floor = Flat(-40), ceiling = Flat(400);
    m.StartTransform();
    {
        tvk::test::AssertCapture asserts;  // the box is not computed yet
        // HillChange needs a valid box, and loading does not compute one. The failure is captured,
        // so the call may go on and alter points.
        m.HillChange(HillChange::FOLLOW_FLOOR, 0, 256, 256, Rotation90::NONE, floor, ceiling, 0);
        EXPECT_EQ(asserts.LastMessage(), "m_aabb.IsValid()");
    }
    // Loading again restores the original geometry, so the checks below measure a single hill
    // change. UpdateAABB has to follow the load and precede HillChange.
    Load(m, record);
    m.UpdateAABB();
    m.HillChange(HillChange::FOLLOW_FLOOR, 0, 256, 256, Rotation90::NONE, floor, ceiling, 0);
    m.EndTransform(true);
    // Each point keeps its own height above the floor: a vertex at 0 lands on -40, and the
    // attachment and effector points at 5 land on -35.
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[0].y, -40.0f);
    EXPECT_EQ(m.GetVFXAttachments()[0]->GetVertex(0).m_position.y, -35.0f);
    EXPECT_EQ(m.GetParticleEffectors()[0]->GetVertex1().m_position.y, -35.0f);

    Model whole;
    ASSERT_TRUE(Load(whole, {2, 4, {fixtures::Triangle()}}));
    whole.UpdateAABB();
    // This variant needs the box but no bracket, because it writes the offset to the local
    // transform and leaves the vertices alone. Such a model must not go to the combine helper
    // before its local transform is the identity again.
    whole.HillChangeLocalTransform(HillChange::FOLLOW_FLOOR, 0, 256, 256, Rotation90::NONE, floor, ceiling, 0);
    EXPECT_EQ(whole.GetLocalTransform().GetPos(), V3(0, -40, 0));
    EXPECT_EQ(whole.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[0].y, 0.0f);  // geometry untouched
}

TEST(ModelFade, AFadeRunsFromMinusOneToZeroOverItsTime) {
    Model m;
    EXPECT_EQ(m.GetCurrentFade(), -1.0f);  // fading in until the first update
    m.SetFadeTime(200);
    m.StartFade(1000);
    EXPECT_EQ(m.GetCurrentFade(), -1.0f);
    // 100 of 200 units have passed, so the value is -1 + 0.5 = -0.5. The update at 1300 is past
    // the end and must stop at 0 instead of rising to 0.5.
    m.UpdateFade(1100);
    EXPECT_NEAR(m.GetCurrentFade(), -0.5f, 1e-6f);
    m.UpdateFade(1300);
    EXPECT_EQ(m.GetCurrentFade(), 0.0f);
    math::Transitionable<float> shown(0.25f);
    m.SetFadeTransitionable(shown, 5);
    // From here the fade is read from the transitionable, and the finished timed fade no longer
    // counts.
    EXPECT_EQ(m.GetCurrentFade(), 0.25f);
}

TEST(ModelIds, ExternalIdsReachTheSourcesAndParticlePointsOnlyWhenAsked) {
    cachegen::EngineModelRecord record{2, 4, {fixtures::Triangle(), fixtures::Triangle()}};
    // The record stores the material id plus one, so 8 and 3 mean 7 and 2. The id list read at the
    // end is in ascending order, not in batch order: 2 comes first.
    record.batches[0].materialPlusOne = 8;
    record.batches[1].materialPlusOne = 3;
    cachegen::EngineVertexBonePos p{0, 0, 0, -1, -1};
    record.emitters = {{0x0003, {p, p, p}}};
    Model m;
    ASSERT_TRUE(Load(m, record));
    // With false the id reaches the batches but the emitter keeps 0; the second call with true
    // changes both.
    m.SetExternalID(12, false);
    EXPECT_EQ(m.GetBatchList()[0]->GetSourceExternalID(), 12);
    EXPECT_EQ(m.GetParticleEmitters()[0]->GetSourceModelExternalID(), 0);
    m.SetExternalID(13, true);
    EXPECT_EQ(m.GetBatchList()[1]->GetSourceExternalID(), 13);
    EXPECT_EQ(m.GetParticleEmitters()[0]->GetSourceModelExternalID(), 13);
    EXPECT_EQ(m.GetExternalID(), 13);
    const Model::MaterialIDList ids = m.GetMaterialIDList();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 7);
}

TEST(ModelAtlas, AWorkerBuiltModelCombinesTheAtlasesOfTheModelsItWasMadeOf) {
    auto withReference = [](uint32_t hash) {
        shared_ptr<Model> m = make_shared<Model>();
        Model::AtlasReferenceList refs;
        refs.push_back(make_shared<TextureAtlasReference>());
        m->SetTextureAtlasReferences(refs);
        m->SetSavedModelHash(hash);
        return m;
    };
    const Model::ModelHashMap models = {{11, withReference(11)}, {12, withReference(12)}};
    Model combined;
    combined.AddSavedModelHashList(99);  // not in the map: skipped
    combined.AddSavedModelHashList(12);
    combined.AddSavedModelHashList(11);
    // Hashes are looked up in the order they were added. 99 is missing, so 12 is the first one
    // found, and the expected reference is the one of that model although 11 comes earlier in the
    // map.
    combined.ConstructAtlasFromWorker(&models, nullptr);
    ASSERT_EQ(combined.GetTextureAtlasReferences().size(), 1u);
    EXPECT_EQ(combined.GetTextureAtlasReference(), models[1].second->GetTextureAtlasReference());
    Model fromSource;
    // Without a map the reference is taken from the source model. With neither of them, as below,
    // the list stays empty and the call must still return normally.
    fromSource.ConstructAtlasFromWorker(nullptr, models[0].second.get());
    EXPECT_EQ(fromSource.GetTextureAtlasReference(), models[0].second->GetTextureAtlasReference());
    Model nothing;
    nothing.ConstructAtlasFromWorker(nullptr, nullptr);
    EXPECT_TRUE(nothing.GetTextureAtlasReferences().empty());
}

TEST(ModelCopies, SharedCopiesShareParticleSourcesAndOwnCopiesTheirOwn) {
    cachegen::EngineModelRecord record{2, 4, {fixtures::Triangle()}};
    cachegen::EngineVertexBonePos p{1, 2, 3, -1, -1};
    record.emitters = {{0x0001, {p, p, p}}, {0x8002, {p, p, p}}};
    record.effectors = {{3, p}};
    Model m;
    ASSERT_TRUE(Load(m, record));
    m.SetHighlight(1.0f, {1, 1, 1, 1});
    m.SetLevel(2);
    const Model shared(m, ModelCopyType::SHARE);
    const Model own(m, ModelCopyType::COPY);
    // These compare pointers, so they test identity: an edit through a shared copy's emitter or
    // effector would also show in the original, while COPY gets new objects with equal points.
    EXPECT_EQ(shared.GetParticleEmitters()[0], m.GetParticleEmitters()[0]);
    EXPECT_EQ(shared.GetParticleEffectors()[0], m.GetParticleEffectors()[0]);
    EXPECT_NE(own.GetParticleEmitters()[0], m.GetParticleEmitters()[0]);
    EXPECT_EQ(own.GetParticleEmitters()[0]->GetVertex1().m_position, V3(1, 2, 3));
    EXPECT_NE(shared.GetVFXAttachments()[0], m.GetVFXAttachments()[0]);  // always their own
    // Highlights and level are the owner's business: copies start without.
    EXPECT_FALSE(own.HasHighlight());
    EXPECT_EQ(own.GetLevel(), -1);
    // A copy keeps the raw id because its geometry is the same; a closed transform bracket is what
    // renews it.
    EXPECT_EQ(own.GetModelRawUniqueID(), m.GetModelRawUniqueID());
    EXPECT_EQ(own.GetConstructedState(), ModelConstructedState::DATA);
}

TEST(ModelFlags, ShadowsAndBlendedFacesAcrossInstances) {
    cachegen::EngineModelRecord record{2, 4, {fixtures::Triangle(), fixtures::Triangle()}};
    Model m;
    ASSERT_TRUE(Load(m, record));
    m.SetCastsShadows(false);
    EXPECT_FALSE(m.GetCastsShadows());
    m.SetCastsShadows(true);
    EXPECT_TRUE(m.GetCastsShadows());
    m.SetRenderFlags(0);
    // The shadow setting is part of the render flags, so writing 0 clears it. It was switched on
    // just before to make the change visible.
    EXPECT_FALSE(m.GetCastsShadows());
    EXPECT_FALSE(m.HasAlphaBlendedFaces());
    EXPECT_TRUE(m.HasOpaqueOrTestedFaces());
    // One blended instance is enough for HasAlphaBlendedFaces, but the other still has opaque
    // faces. Only when both are blended does HasOpaqueOrTestedFaces turn false.
    m.GetBatchList()[1]->GetMaterial().SetAlphaMode(AlphaMode::ALPHA_BLENDED);
    EXPECT_TRUE(m.HasAlphaBlendedFaces());
    m.GetBatchList()[0]->GetMaterial().SetAlphaMode(AlphaMode::ALPHA_BLENDED);
    EXPECT_FALSE(m.HasOpaqueOrTestedFaces());
    EXPECT_EQ(m.GetTotalBatchCount(), 2u);
}

TEST(VFXAttachment, TheTriangleOfItsPointsGivesItsPlaceAndOrientation) {
    auto at = [](float x, float y, float z) {
        VertexBonePos p;
        p.m_position = {x, y, z};
        p.m_boneId = p.m_jointId = -1;
        return p;
    };
    math::Matrix44T<float> world;
    world.SetPos({100, 0, 0});
    // Flat on the ground: the normal is up, the frame the identity.
    VFXAttachmentInfo flat(1, at(0, 0, 0), at(0, 0, 30), at(30, 0, 0));
    ASSERT_TRUE(flat.Update(nullptr, world));
    // The place is the mean of the three points, here (10, 0, 10), moved by the world offset of
    // 100 in x.
    EXPECT_EQ(flat.GetWorldTransform().GetPos(), V3(110, 0, 10));
    EXPECT_EQ(flat.GetWorldTransform().GetRot().m[1], V3(0, 1, 0));
    EXPECT_EQ(flat.GetWorldTransform().GetRot().m[0], V3(1, 0, 0));
    // Facing along x: the tangent comes from the up axis.
    VFXAttachmentInfo side(2, at(0, 0, 0), at(0, 10, 0), at(0, 0, 10));
    ASSERT_TRUE(side.Update(nullptr, math::Matrix44T<float>()));
    // Row 1 of the rotation holds the normal, the cross product of the edges from the first point
    // to the second and third. (0, 10, 0) x (0, 0, 10) points along +x; swapping the last two
    // points would flip it.
    EXPECT_EQ(side.GetWorldTransform().GetRot().m[1], V3(1, 0, 0));
    EXPECT_EQ(side.GetWorldTransform().GetRot().m[2], V3(0, 0, -1));
    EXPECT_EQ(side.GetWorldTransform().GetRot().m[0], V3(0, 1, 0));
    // A line and a single point span nothing: the transform stays.
    const math::Matrix44T<float> before = flat.GetWorldTransform();
    VFXAttachmentInfo line(3, at(0, 0, 0), at(5, 0, 0), at(10, 0, 0));
    EXPECT_FALSE(line.Update(nullptr, world));
    // A failed update must leave the transform as constructed, which is the identity, even though
    // a world offset was passed.
    EXPECT_EQ(line.GetWorldTransform(), math::Matrix44T<float>());
    VFXAttachmentInfo one(4, at(7, 7, 7));
    EXPECT_FALSE(one.Update(nullptr, world));
    EXPECT_EQ(flat.GetWorldTransform(), before);
    // Two half turns bring the points back.
    flat.Rotate90(Rotation90::HALF);
    flat.Rotate90(Rotation90::HALF);
    EXPECT_EQ(flat.GetVertex(1).m_position, V3(0, 0, 30));
}

std::vector<uint8_t> AttachmentRecord(uint8_t flags, const V3& offset, const V3& degrees) {
    return cachegen::ConfigRecordWriter()
        .VFXAttachment({7, flags, {offset.x, offset.y, offset.z}, {degrees.x, degrees.y, degrees.z}})
        .Finish(false);
}

TEST(VFXAttachment, ALocationsRecordFollowsItsOwnerAndMayIgnoreItsRotation) {
    math::Matrix44T<float> owner;
    owner.SetRot(math::Matrix33RotationYawPitchRoll(3.14159265f / 2, 0.0f, 0.0f));
    owner.SetPos({100, 0, 0});
    struct Case {
        // The rows try bit 0 with all other bits clear and with all of them set, to show that the
        // others have no influence.
        uint8_t flags;
        bool ignoresOwner;
    } const cases[] = {{0x00, false}, {0xFE, false}, {0x01, true}, {0xFF, true}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = AttachmentRecord(c.flags, {1, 2, 3}, {90, 0, 0});
        PacketView view(bytes.data(), bytes.size());
        VFXAttachmentInfo::RawData record;
        ASSERT_TRUE(record.Decode(view));
        EXPECT_EQ(record.m_id, 7u);
        EXPECT_EQ(record.m_flags, c.ignoresOwner ? 1 : 0) << int(c.flags);  // only bit 0 is kept
        // A pitch of 90 degrees turns the record's up axis onto z.
        const math::Matrix33T<float> local = record.m_localTransform.GetRot();
        EXPECT_NEAR(local.m[1].z, 1.0f, 1e-6f);
        EXPECT_NEAR(local.m[1].y, 0.0f, 1e-6f);
        const VFXAttachmentInfo attachment(record, owner);
        const V3 position = attachment.GetWorldTransform().GetPos();
        // The offset is always carried through the owner's full transform. The flag affects
        // orientation only, so the same position is expected in every row.
        const V3 expected = owner.TransformPoint({1, 2, 3});
        EXPECT_NEAR(position.x, expected.x, 1e-4f);
        EXPECT_NEAR(position.z, expected.z, 1e-4f);
        const math::Matrix33T<float> rotation = attachment.GetWorldTransform().GetRot();
        // The owner's rotation stands on the left, so the local one is applied within the owner's
        // frame. Matrix products do not commute, and swapping the factors would give a different
        // result here.
        const math::Matrix33T<float> wanted = c.ignoresOwner ? local : owner.GetRot() * local;
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(rotation.m[r][k], wanted.m[r][k], 1e-6f) << int(c.flags);
    }
    const std::vector<uint8_t> cut = AttachmentRecord(0, {1, 2, 3}, {0, 0, 0});
    ASSERT_EQ(cut.size(), 27u);
    // One byte less than the full record has to make decoding fail rather than yield a partly
    // filled record.
    PacketView shortView(cut.data(), 26);
    VFXAttachmentInfo::RawData record;
    EXPECT_FALSE(record.Decode(shortView));
}

// Quarter turns move all three points of a source, so an effector's copies
// stay equal; the other edits move only the one point an effector uses.
TEST(ModelParticleSourceEdits, QuarterTurnsOfAnEffectorPoint) {
    struct Case {
        Rotation90 rotation;
        math::Vector3T<float> expected;
    } const cases[] = {
        {Rotation90::NONE, {1, 2, 3}},
        {Rotation90::QUARTER, {3, 2, -1}},
        {Rotation90::HALF, {-1, 2, -3}},
        {Rotation90::THREE_QUARTERS, {-3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        // The constructor with one point copies it to all three vertices, which is why the three
        // are expected to agree after a turn.
        ModelParticleSource effector(9, VertexBonePos{{1, 2, 3}, -1, -1});
        effector.Rotate90(c.rotation, false);
        EXPECT_EQ(effector.GetVertex1().m_position, c.expected);
        EXPECT_EQ(effector.GetVertex2().m_position, c.expected);
        EXPECT_EQ(effector.GetVertex3().m_position, c.expected);
    }
    ModelParticleSource effector(9, VertexBonePos{{1, 2, 3}, -1, -1});
    effector.Translate({10, 0, 0});
    EXPECT_EQ(effector.GetVertex1().m_position, math::Vector3T<float>(11, 2, 3));
    // The second vertex still holds the original point, so code working on an effector has to read
    // vertex 1.
    EXPECT_EQ(effector.GetVertex2().m_position, math::Vector3T<float>(1, 2, 3));
    ModelParticleSource emitter(9, VertexBonePos{{1, 2, 3}, -1, -1}, VertexBonePos{{4, 5, 6}, -1, -1},
                                VertexBonePos{{7, 8, 9}, -1, -1});
    // An emitter uses all three of its points, so the translation must reach the last one too: 7 +
    // 10 = 17.
    emitter.Translate({10, 0, 0});
    EXPECT_EQ(emitter.GetVertex3().m_position, math::Vector3T<float>(17, 8, 9));
}

}  // namespace
}  // namespace tvk::graphics
