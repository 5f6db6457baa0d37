// Billboard batches from the model record's billboard sections: their quads,
// animation indices and limits, edits, appending, sorting and materials.
#include "graphics/marrow7/model/billboardbatches/billboard_batch_instance.h"

#include <gtest/gtest.h>

#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/model/model.h"
#include "log_capture.h"
#include "math/colour/marrow_colour.h"

namespace tvk::graphics {
namespace {

using cachegen::EngineBillboardBatchRecord;
using cachegen::EngineBillboardRecord;
using cachegen::EngineModelRecord;

// A bone of -1 means no bone, so such a billboard takes up no bone index. The depth offset,
// colour, labels and joint keep the record's defaults until a test sets them.
EngineBillboardRecord At(float x, int16_t bone = -1) {
    EngineBillboardRecord b;
    b.x = x;
    b.width = 4;
    b.height = 2;
    b.bone = bone;
    return b;
}

// A model holding one billboard batch per record entry.
bool Load(Model& m, const std::vector<EngineBillboardBatchRecord>& batches) {
    EngineModelRecord r;
    r.billboardBatches = batches;
    // The record is encoded to bytes and read back by the model's own loader, so each test covers
    // the packed form too. A false result means the loader refused the data.
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
    return m.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size()));
}

// Takes the first entry without a check, so it may only follow a load that succeeded with at least
// one batch.
const BillboardBatch& First(const Model& m) { return *m.GetBillboardBatchList()[0]->GetBillboardBatch(); }

TEST(BillboardBatch, EachBillboardIsTwoTrianglesOverFourCorners) {
    EngineBillboardBatchRecord r;
    r.sequence = 4;
    // Both material ids are stored plus one, which leaves zero free for none: 8 loads as material
    // 7, and the 0 below loads as a second id of -1.
    r.materialPlusOne = 8;
    r.secondPlusOne = 0;
    r.billboards = {At(0), At(10)};
    r.billboards[1].depthOffset = -3;
    r.billboards[1].colour = 0x1234;
    r.billboards[1].transparency = 90;
    Model m;
    ASSERT_TRUE(Load(m, {r}));
    const BillboardBatch& b = First(m);
    ASSERT_EQ(b.GetIndexCount(), 12u);
    const std::vector<uint16_t> second(b.GetVertexIndexBuffer().begin() + 6, b.GetVertexIndexBuffer().end());
    // A billboard's index pattern is 0, 2, 1, 0, 3, 2. The second one's corners start at vertex 4,
    // so its six indices are the same pattern plus 4.
    EXPECT_EQ(second, (std::vector<uint16_t>{4, 6, 5, 4, 7, 6}));
    ASSERT_EQ(b.GetVertexCount(), 8u);
    // Vertex 5 is the second corner of the second billboard (4 + 1). Its position is the
    // billboard's own point, x = 10. The width of 4 and height of 2 appear only in the corner
    // offset, as 4 and -2.
    const BillboardBatchVertex& v = b.GetVertexDataBuffer()[5];
    EXPECT_EQ(v.position[0], 10.0f);
    EXPECT_EQ(v.depthOffset, -3.0f);
    EXPECT_EQ(v.cornerOffset[0], 4.0f);
    EXPECT_EQ(v.cornerOffset[1], -2.0f);
    EXPECT_EQ(v.u, 1);
    EXPECT_EQ(v.v, 1);
    EXPECT_EQ(b.GetVertexDataBuffer()[7].u, 0);
    EXPECT_EQ(b.GetVertexDataBuffer()[7].v, 0);
    // Colour and transparency are held once per billboard and not per corner, so entry 1 belongs
    // to the second billboard.
    EXPECT_EQ(b.GetFaceHSLBuffer()[1], 0x1234);
    EXPECT_EQ(b.GetFaceTransparencyBuffer()[1], 90);
    const SourceModelExternalIndexSection& s = m.GetBillboardBatchList()[0]->GetSourceModelExternalIndexList()[0];
    EXPECT_EQ(s.m_sequenceId, 4);
    EXPECT_EQ(s.m_materialId, 7);
    EXPECT_EQ(s.m_secondId, -1);
    // Two billboards of six indices each end the range at 12.
    EXPECT_EQ(s.m_indexRanges[0].m_end, 12u);
}

TEST(BillboardBatch, IdsTakeIndicesFromOne) {
    EngineBillboardBatchRecord r;
    // Indices are handed out in order of first appearance, starting at 1: bone 7 gets 1 and bone 4
    // gets 2. Bones 0x105 and 0x005 have the same low byte and share index 3.
    r.billboards = {At(0, 7), At(1, 7), At(2, 4), At(3, 0x105), At(4, 0x005)};
    Model m;
    ASSERT_TRUE(Load(m, {r}));
    const BillboardBatch& b = First(m);
    const uint8_t expected[] = {1, 1, 2, 3, 3};
    // Each billboard has four vertices, so 4 * i is the first corner of billboard i.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(b.GetVertexDataBuffer()[4 * i].boneIndex, expected[i]) << i;
    // The lookup is by bone index, not by bone id. Index 3 is shared by two billboards, which
    // makes 2 * 4 = 8 vertices.
    EXPECT_EQ(b.GetBoneVertices().at(3).size(), 8u);
    // A joint takes the next bone index.
    EngineBillboardBatchRecord j;
    j.billboards = {At(0, 5), At(1, 6), At(2)};
    j.billboards[2].joint = 9;
    Model mj;
    ASSERT_TRUE(Load(mj, {j}));
    const BillboardBatch& bj = First(mj);
    // Bones 5 and 6 hold indices 1 and 2, so joint 9 gets 3. Vertex 8 is the first corner of the
    // third billboard. The bone count of 4 takes in the unused index 0 and the joint, while the
    // joint count covers the joint alone.
    EXPECT_EQ(bj.GetVertexDataBuffer()[8].jointIndex, 3);
    EXPECT_EQ(bj.GetBoneCount(), 4);
    EXPECT_EQ(bj.GetJointCount(), 1);
    // Billboard labels count with all 16 bits, stored times two.
    EngineBillboardBatchRecord l;
    l.billboards = {At(0), At(1)};
    l.billboards[0].billboardLabel = 0x105;
    l.billboards[1].billboardLabel = 0x005;
    Model ml;
    ASSERT_TRUE(Load(ml, {l}));
    // Unlike the bones above, 0x105 and 0x005 stay apart here. They get indices 1 and 2, stored
    // doubled as 2 and 4.
    EXPECT_EQ(First(ml).GetVertexDataBuffer()[0].billboardLabelIndex2, 2);
    EXPECT_EQ(First(ml).GetVertexDataBuffer()[4].billboardLabelIndex2, 4);
}

TEST(BillboardBatch, SectionsThatDoNotFitAreRefused) {
    struct Case {
        const char* what;
        EngineBillboardBatchRecord batch;
    };
    std::vector<Case> cases;
    EngineBillboardBatchRecord r;
    r.billboards = {At(0)};
    // The record claims two billboards but carries the data of one.
    r.countOverride = 2;
    cases.push_back({"a count past the record's end", r});
    // At four corners each, 16384 billboards come to 65536 vertices, one more than a 16-bit count
    // can hold.
    r.countOverride = 16384;
    cases.push_back({"more billboards than 16-bit indices reach", r});
    // Starting from a blank record also clears the count override, which would otherwise be a
    // second reason for refusal.
    r = {};
    for (int16_t i = 0; i < 10; ++i) {
        r.billboards.push_back(At(float(i)));
        r.billboards.back().billboardLabel = i;
    }
    cases.push_back({"ten billboard labels", r});
    r = {};
    for (int16_t i = 0; i < 32; ++i) {
        r.billboards.push_back(At(float(i)));
        r.billboards.back().faceLabel = i;
    }
    cases.push_back({"32 face labels", r});
    for (const Case& c : cases) {
        Model m;
        EXPECT_FALSE(Load(m, {c.batch})) << c.what;
        // A refused batch must not stay behind half loaded, so the list is checked as well as the
        // return value.
        EXPECT_TRUE(m.GetBillboardBatchList().empty()) << c.what;
    }
    // 9 billboard labels and 31 face labels fit.
    r = {};
    // The label counts start at 1 because index 0 is taken, so these 31 face labels and 9
    // billboard labels bring them to 32 and 10. One more distinct label of either kind is refused,
    // as the cases above show.
    for (int16_t i = 0; i < 31; ++i) {
        r.billboards.push_back(At(float(i)));
        r.billboards.back().faceLabel = i;
        if (i < 9) r.billboards.back().billboardLabel = i;
    }
    Model fits;
    EXPECT_TRUE(Load(fits, {r}));
    EngineBillboardBatchRecord empty;
    Model none;
    // A batch without billboards is valid. It still gets its place in the list, with no indices.
    ASSERT_TRUE(Load(none, {empty}));
    EXPECT_EQ(First(none).GetIndexCount(), 0u);
}

TEST(BillboardBatch, EditsMovePositionsOnly) {
    EngineBillboardBatchRecord r;
    r.billboards = {At(3)};
    r.billboards[0].z = 1;
    Model m;
    ASSERT_TRUE(Load(m, {r}));
    BillboardBatch& b = *m.GetBillboardBatchList()[0]->GetBillboardBatch();
    // A rotation by nothing must leave the transformed flag unset. The flag is therefore read
    // before the real rotation sets it.
    b.Rotate90(Rotation90::NONE, false);
    EXPECT_FALSE(b.IsTransformed());
    b.Rotate90(Rotation90::QUARTER, false);
    EXPECT_TRUE(b.IsTransformed());
    // The quarter turn maps (x, z) to (z, -x), so (3, 1) becomes (1, -3). The corner offset stays
    // at -4, because only the billboard's point is turned.
    EXPECT_EQ(b.GetVertexDataBuffer()[0].position[0], 1.0f);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].position[2], -3.0f);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].cornerOffset[0], -4.0f);
    b.Translate({1, 1, 1});
    b.MirrorZ();
    // Translating by one takes z from -3 to -2 and the mirror turns that into 2. Vertex 3 is read
    // here to show that the last corner moves with the first.
    EXPECT_EQ(b.GetVertexDataBuffer()[3].position[2], 2.0f);
    b.UpdateAABB();
    EXPECT_EQ(b.GetAABB().GetMax().x, 2.0f + 2.0f);  // half the larger corner offset, 4
}

// The edits a model makes to its colours reach every billboard's face:
// pairs in order up to the shorter list, then the ambient and tint
// adjustments on each.
TEST(BillboardBatch, FaceColourEditsReachEveryBillboard) {
    EngineBillboardBatchRecord r;
    r.billboards = {At(0), At(10), At(20)};
    r.billboards[0].colour = 0x1234;
    r.billboards[1].colour = 0x2345;
    r.billboards[2].colour = 0x1234;
    Model m;
    ASSERT_TRUE(Load(m, {r}));
    BillboardBatch& b = *m.GetBillboardBatchList()[0]->GetBillboardBatch();
    // Two source colours meet one target, so only the first pair counts. Both billboards coloured
    // 0x1234 change, and 0x2345 keeps its colour.
    b.Recolour(Array<uint16_t>{0x1234, 0x2345}, Array<uint16_t>{0x0042});
    EXPECT_EQ(b.GetFaceHSLBuffer(), (std::vector<uint16_t>{0x0042, 0x2345, 0x0042}));
    b.AmbientAdjust(30);
    // The adjustments work on the colours as they now stand. The expected values are therefore
    // derived from the recoloured 0x0042, and the tint further down from the ambient result.
    const uint16_t dark = math::MarrowColour::HSLAdjustAmbient(0x0042, 30);
    const uint16_t light = math::MarrowColour::HSLAdjustAmbient(0x2345, 30);
    EXPECT_EQ(b.GetFaceHSLBuffer(), (std::vector<uint16_t>{dark, light, dark}));
    b.TintAdjust(10, -5, 3, 64);
    const uint16_t tinted = math::MarrowColour::HSLAdjustTint(dark, 10, -5, 3, 64);
    EXPECT_EQ(b.GetFaceHSLBuffer(),
              (std::vector<uint16_t>{tinted, math::MarrowColour::HSLAdjustTint(light, 10, -5, 3, 64), tinted}));
}

TEST(BillboardBatchInstance, RematerialReplacesBothIdsAndFFFFIsNone) {
    EngineBillboardBatchRecord r;
    r.billboards = {At(0)};
    r.materialPlusOne = 0;
    r.secondPlusOne = 3;
    Model m;
    ASSERT_TRUE(Load(m, {r}));
    BillboardBatchInstance& instance = *m.GetBillboardBatchList()[0];
    // The unset material becomes 2, which the second id already is (3 less one). The next call
    // then has to change both ids to 9.
    instance.RematerialSingle(0xFFFF, 2);
    instance.RematerialSingle(2, 9);
    EXPECT_EQ(instance.GetSourceModelExternalIndexList()[0].m_materialId, 9);
    EXPECT_EQ(instance.GetSourceModelExternalIndexList()[0].m_secondId, 9);
    fixed_vector<int, 128> ids;
    instance.BuildMaterialIDListFromSource(ids);
    // Both ids are 9 by now and the list still has two entries, so equal ids are not folded into
    // one.
    EXPECT_EQ(ids.size(), 2u);
}

TEST(BillboardBatchInstance, AppendMergesEqualSourcesAndWithoutKeepDropsAnimation) {
    EngineBillboardBatchRecord r;
    r.billboards = {At(0, 7)};
    Model m;
    // Loading the same record twice gives two sections that agree in model, sequence, material and
    // grey level, so the append can join them into one.
    ASSERT_TRUE(Load(m, {r, r}));
    BillboardBatchInstance& a = *m.GetBillboardBatchList()[0];
    const BillboardBatchInstance& b = *m.GetBillboardBatchList()[1];
    EXPECT_TRUE(a.GetBillboardBatch()->HasBones());
    a.Append(b, false);
    ASSERT_EQ(a.GetSourceModelExternalIndexList().size(), 1u);
    // The joined section spans both parts: 6 + 6 indices and 4 + 4 vertices.
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[0].m_indexRanges[0].m_end, 12u);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[0].m_vertexEnd, 8u);
    EXPECT_FALSE(a.GetBillboardBatch()->HasBones());
    EXPECT_TRUE(a.GetBillboardBatch()->GetBoneIDMap().empty());
    // Entry 6 is the first index of the appended billboard. It was 0 in its own batch and has to
    // move past the four vertices already there.
    EXPECT_EQ(a.GetBillboardBatch()->GetVertexIndexBuffer()[6], 4);
}

// Appended without its animation, a batch forgets every id it had: bones,
// joints, face and billboard labels, back to their first free slots.
TEST(BillboardBatchInstance, AppendWithoutKeepForgetsEveryIdMap) {
    EngineBillboardBatchRecord r;
    r.billboards = {At(0, 7), At(1)};
    r.billboards[1].joint = 4;
    r.billboards[1].faceLabel = 2;
    r.billboards[1].billboardLabel = 3;
    Model m;
    ASSERT_TRUE(Load(m, {r, r}));
    BillboardBatchInstance& a = *m.GetBillboardBatchList()[0];
    // This reference is read again after the append, so it relies on Append changing the batch in
    // place and not putting a new one in the instance.
    const BillboardBatch& batch = *a.GetBillboardBatch();
    // Index 0, bone 7 and the joint make three. The joint uses up a bone index of its own.
    ASSERT_EQ(batch.GetBoneCount(), 3);
    ASSERT_EQ(batch.GetJointCount(), 1);
    ASSERT_FALSE(batch.GetLabelIDMap().empty());
    ASSERT_FALSE(batch.GetBillboardLabelIDMap().empty());
    a.Append(*m.GetBillboardBatchList()[1], false);
    // An empty batch counts 1 for bones and for both kinds of label, because index 0 stays taken.
    // Joints have no such reserved entry and go back to 0.
    EXPECT_EQ(batch.GetBoneCount(), 1);
    EXPECT_EQ(batch.GetJointCount(), 0);
    EXPECT_EQ(batch.GetFaceLabelCount(), 1);
    EXPECT_EQ(batch.GetBillboardLabelCount(), 1);
    EXPECT_TRUE(batch.GetBoneIDMap().empty());
    EXPECT_TRUE(batch.GetJointIDMap().empty());
    EXPECT_TRUE(batch.GetLabelIDMap().empty());
    EXPECT_TRUE(batch.GetBillboardLabelIDMap().empty());
    EXPECT_TRUE(batch.GetBoneVertices().empty());
    // Only the animation is dropped. All four billboards remain, with four vertices each.
    EXPECT_EQ(batch.GetVertexCount(), 16u);
}

TEST(BillboardBatchInstance, AppendWithKeepRemapsIds) {
    EngineBillboardBatchRecord first, second;
    first.billboards = {At(0, 7)};
    second.billboards = {At(1, 9), At(2, 7)};
    Model m;
    ASSERT_TRUE(Load(m, {first, second}));
    BillboardBatchInstance& a = *m.GetBillboardBatchList()[0];
    a.Append(*m.GetBillboardBatchList()[1], true);
    const BillboardBatch& b = *a.GetBillboardBatch();
    // In its own batch the second record gives bone 9 index 1 and bone 7 index 2. The destination
    // already has bone 7 at 1, so after the append bone 9 becomes 2 and bone 7 becomes 1. Both the
    // id map and the vertices must show the new numbers.
    EXPECT_EQ(b.GetBoneIDMap().at(7), 1);
    EXPECT_EQ(b.GetBoneIDMap().at(9), 2);
    EXPECT_EQ(b.GetVertexDataBuffer()[4].boneIndex, 2);
    EXPECT_EQ(b.GetVertexDataBuffer()[8].boneIndex, 1);
}

TEST(BillboardBatchInstance, SortSectionsBySequence) {
    std::vector<EngineBillboardBatchRecord> records(3);
    const uint8_t sequences[] = {2, 0, 2};
    for (size_t i = 0; i < 3; ++i) {
        records[i].sequence = sequences[i];
        // Stored plus one, the material id loads as i, so the ids checked after sorting tell which
        // record each section came from.
        records[i].materialPlusOne = uint16_t(i + 1);
        records[i].billboards = {At(float(10 * i))};
    }
    Model m;
    ASSERT_TRUE(Load(m, records));
    BillboardBatchInstance& a = *m.GetBillboardBatchList()[0];
    a.Append(*m.GetBillboardBatchList()[1], false);
    a.Append(*m.GetBillboardBatchList()[2], false);
    a.SortSections();
    const auto& s = a.GetSourceModelExternalIndexList();
    ASSERT_EQ(s.size(), 3u);
    // Sequence 0 comes first, which is record 1. Records 0 and 2 share sequence 2 and must keep
    // the order they were appended in.
    EXPECT_EQ(s[0].m_materialId, 1);
    EXPECT_EQ(s[1].m_materialId, 0);
    EXPECT_EQ(s[2].m_materialId, 2);
    // The geometry moves with its section: record 1, at x = 10, now supplies the first vertices,
    // and the index of the next billboard is rewritten to start at vertex 4.
    EXPECT_EQ(a.GetBillboardBatch()->GetVertexDataBuffer()[0].position[0], 10.0f);
    EXPECT_EQ(a.GetBillboardBatch()->GetVertexIndexBuffer()[6], 4);
}

TEST(BillboardMaterial, AnOpaqueMaterialIsDrawnBlendedAndLogged) {
    MaterialRaw raw;
    Material material;
    material.Initialise(17, raw);
    BillboardMaterial m;
    test::LogCapture log;
    m.Init(true, false, material);
    EXPECT_EQ(log.Count("Billboard ID 17 is not set as alpha blended/tested"), 1u);
    // Alpha modes are compared by address, so the material must refer to the shared mode object
    // and not to a copy.
    EXPECT_EQ(&m.GetAlphaMode(), &AlphaMode::ALPHA_BLENDED);
    EXPECT_EQ(m.GetAlphaTestThreshold(), 0);
    const EffectList& forward = m.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    EXPECT_TRUE(forward.Contains(ANIMATION_BILLBOARD));
    EXPECT_TRUE(forward.Contains(FOG_DISTANCE));
    EXPECT_EQ(m.GetRenderPasses().GetBits(), 1u << 4);
    raw.m_alphaMode = &AlphaMode::ALPHA_TESTED;
    raw.m_alphaTestThreshold = 100;
    material.Initialise(18, raw);
    BillboardMaterial tested;
    tested.Init(false, false, material);
    // An alpha-tested material keeps the threshold it was given, whereas the blended one above has
    // 0.
    EXPECT_EQ(tested.GetAlphaTestThreshold(), 100);
    EXPECT_FALSE(tested.IsCombinable(m));
    // The precision can be switched after Init, and the change must reach the effect list of the
    // forward pass.
    m.SetLowPrecision(true);
    EXPECT_TRUE(m.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Contains(LOW_PRECISION));
}

// With animation data kept, each kind of slot (bones, face labels, billboard
// labels) refuses an instance that would take the destination past what one
// batch may address; without it only the index count limits.
TEST(BillboardBatchCombineHelper, EachSlotKindRefusesTheInstanceThatPassesItsLimit) {
    struct Case {
        const char* what;
        // A pointer to the record field lets one loop fill bones, face labels or billboard labels.
        int16_t EngineBillboardRecord::*slot;
        int destinationIds;
        int fittingIds;  // the most the instance may bring
    };
    const Case cases[] = {
        {"bones", &EngineBillboardRecord::bone, 50, 5},
        {"face labels", &EngineBillboardRecord::faceLabel, 28, 3},
        {"billboard labels", &EngineBillboardRecord::billboardLabel, 6, 3},
    };
    for (const Case& c : cases) {
        auto batch = [&](int ids, int firstId) {
            EngineBillboardBatchRecord r;
            for (int i = 0; i < ids; ++i) {
                r.billboards.push_back(At(float(i)));
                r.billboards.back().*c.slot = int16_t(firstId + i);
            }
            return r;
        };
        Model m;
        // The id ranges start at 0, 100 and 200 and do not overlap. Each id an instance brings
        // therefore needs a new slot, and none is saved by sharing.
        ASSERT_TRUE(Load(m, {batch(c.destinationIds, 0), batch(c.fittingIds, 100), batch(c.fittingIds + 1, 200)}))
            << c.what;
        BillboardBatchInstance& destination = *m.GetBillboardBatchList()[0];
        const BillboardBatchInstance& fits = *m.GetBillboardBatchList()[1];
        const BillboardBatchInstance& tooMany = *m.GetBillboardBatchList()[2];
        BillboardBatchCombineHelper keep(&destination, -1, true);
        // For bones, 50 + 5 = 55 ids still fit and 50 + 6 = 56 do not. Face labels turn at 31 and
        // billboard labels at 9, as they do on loading.
        EXPECT_TRUE(keep.IsCombinableWith(fits)) << c.what;
        EXPECT_FALSE(keep.IsCombinableWith(tooMany)) << c.what;
        BillboardBatchCombineHelper drop(&destination, -1, false);
        EXPECT_TRUE(drop.IsCombinableWith(tooMany)) << c.what;
        // The checks leave the destination as it was. Only Combine and then FinishCombine change
        // it, so the index count is read after both.
        keep.Combine(fits);
        keep.FinishCombine();
        EXPECT_EQ(destination.GetBillboardBatch()->GetIndexCount(), 6u * (c.destinationIds + c.fittingIds)) << c.what;
    }
}

}  // namespace
}  // namespace tvk::graphics
