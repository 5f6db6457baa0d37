// Geometry batch instances and their model materials: source sections,
// rematerialling, sorting, combinability codes, the combine helper, and the
// material's options, refraction and pass effects.
#include "graphics/marrow7/model/geometry_batch_instance.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/marrow7/model/model.h"

namespace tvk::graphics {
namespace {

using graphicutils::TextureAtlasQuality;
using graphicutils::TextureAtlasUsage;
using V3 = math::Vector3T<float>;

// A batch of `faces` triangles over their own vertices.
shared_ptr<GeometryBatch> Faces(size_t faces, float x = 0) {
    // Vertices and indices are one to one, so a batch holds faces * 3 of each. Successive points
    // lie 1 apart in x, starting at the given x, which lets a test tell by position whose vertices
    // ended up where. The cast to 16 bits loses nothing here: the largest batch built below, 21845
    // faces, ends at index 65534.
    std::vector<V3> points;
    std::vector<uint16_t> indices;
    for (size_t i = 0; i < faces * 3; ++i) {
        points.push_back({x + float(i), float(i % 3), 0});
        indices.push_back(uint16_t(i));
    }
    shared_ptr<GeometryBatch> b = GeometryBatchPool::MakeShared();
    b->LoadMeshFromData(points.size(), sizeof(V3), points.data(), nullptr, nullptr, nullptr, indices.size(),
                        indices.data(), {1, 1, 1}, 0);
    b->UpdateAABB();
    return b;
}

TextureAtlasQuality SmallQuality() {
    TextureAtlasQuality quality;
    quality.m_slotsPerSide = 32;
    return quality;
}

// Materials made without an id share id 1, so two of them differ only in what their raw data says.
Material MakeMaterial(const MaterialRaw& raw, int id = 1) {
    Material m;
    m.Initialise(id, raw);
    return m;
}

// An instance starts with no source sections, and both ids then read as -1. SetInitialSource takes
// the external id, the sequence id and the material id, in that order.
TEST(GeometryBatchInstance, WithoutSectionsTheFirstIdsAreNone) {
    Model model;
    GeometryBatchInstance instance(model, Faces(1));
    EXPECT_EQ(instance.GetFirstSequenceIDFromSource(), -1);
    EXPECT_EQ(instance.GetFirstMaterialIDFromSource(), -1);
    instance.SetInitialSource(7, 3, 12);
    EXPECT_EQ(instance.GetFirstSequenceIDFromSource(), 3);
    EXPECT_EQ(instance.GetFirstMaterialIDFromSource(), 12);
    const SourceModelExternalIndexSection& s = instance.GetSourceModelExternalIndexList()[0];
    EXPECT_EQ(s.m_greyLevel, 64);
    // One triangle has 3 indices, and the fifth range ends there too, so the section spans the
    // mesh in more than its first index range.
    EXPECT_EQ(s.m_indexRanges[4].m_end, 3u);
    EXPECT_EQ(s.m_vertexEnd, 3u);
}

// Sorted as unsigned keys, the forward order byte puts sequences first and
// the instance's place in its model second; neither may overflow into the
// other.
TEST(GeometryBatchInstance, OrderBytesPackSequenceAndIndex) {
    // The forward byte is sequence * 16 + index, each held within 0 to 15: 3 and 2 give 0x32, 16
    // and 0 give 0xF0. The other byte is the sequence cut to 8 bits, so -1 becomes 255 and shares
    // that value with a real sequence of 255.
    struct Case {
        int sequence;
        uint8_t index;
        uint8_t forward;
        uint8_t other;
    };
    const Case cases[] = {
        {3, 20, 0x3F, 3},     // index capped at 15
        {3, 2, 0x32, 3},
        {-1, 2, 0x02, 255},   // no sequence counts as 0 forward, last elsewhere
        {15, 15, 0xFF, 15},
        {16, 0, 0xF0, 16},    // a record's id of 16 or more is drawn as 15
        {255, 4, 0xF4, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        EXPECT_EQ(GeometryBatchInstance::ForwardPassOrderByte(c.sequence, c.index), c.forward);
        EXPECT_EQ(GeometryBatchInstance::SequenceOrderByte(c.sequence), c.other);
    }
}

TEST(GeometryBatchInstance, RematerialTreatsFFFFAsNoMaterial) {
    Model model;
    GeometryBatchInstance a(model, Faces(1)), b(model, Faces(1));
    a.SetInitialSource(1, 0, -1);
    b.SetInitialSource(1, 1, 4);
    a.Append(b, false);
    // 0xFFFF is -1 in 16 bits, so it matches a's own section, whose material is -1, and turns it
    // into 5. The section that came from b has material 4 and is left alone.
    a.RematerialSingle(0xFFFF, 5);
    ASSERT_EQ(a.GetSourceModelExternalIndexList().size(), 2u);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[0].m_materialId, 5);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[1].m_materialId, 4);
    // The lists differ in length, and only the first pair is complete: 4 becomes 0xFFFF, stored as
    // -1, while 5 has no replacement and stays.
    a.Rematerial(Array<uint16_t>{4, 5}, Array<uint16_t>{0xFFFF});
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[1].m_materialId, -1);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[0].m_materialId, 5);
    fixed_vector<int, 128> ids;
    a.BuildMaterialIDListFromSource(ids);
    // The sections now hold 5 and -1 and the list has two entries, so having no material counts as
    // an id of its own.
    EXPECT_EQ(ids.size(), 2u);
}

// a and b agree in external id, sequence and material, so b's 6 indices lengthen a's section from
// 3 to 9. c differs in external id alone, and that is enough to open a second section, which
// starts at index and vertex 9.
TEST(GeometryBatchInstance, AppendingTheSameSourceExtendsTheLastSection) {
    Model model;
    GeometryBatchInstance a(model, Faces(1)), b(model, Faces(2, 10)), c(model, Faces(1, 20));
    a.SetInitialSource(1, 0, 3);
    b.SetInitialSource(1, 0, 3);
    c.SetInitialSource(2, 0, 3);
    a.Append(b, false);
    ASSERT_EQ(a.GetSourceModelExternalIndexList().size(), 1u);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[0].m_indexRanges[0].m_end, 9u);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[0].m_vertexEnd, 9u);
    a.Append(c, false);
    ASSERT_EQ(a.GetSourceModelExternalIndexList().size(), 2u);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[1].m_indexRanges[0].m_start, 9u);
    EXPECT_EQ(a.GetSourceModelExternalIndexList()[1].m_vertexStart, 9u);
    EXPECT_EQ(a.GetBatch()->GetIndexCount(), 12u);
}

// Appending leaves the materials in the order 30, 10, 31, with three indices each. Sorting by
// their sequences 3, 1, 3 moves 10 to the front, while 30 and 31 tie and keep their order.
TEST(GeometryBatchInstance, SortSectionsOrdersBySequenceKeepingEqualOnesInOrder) {
    Model model;
    GeometryBatchInstance a(model, Faces(1, 0)), b(model, Faces(1, 100)), c(model, Faces(1, 200));
    a.SetInitialSource(5, 3, 30);
    b.SetInitialSource(6, 1, 10);
    c.SetInitialSource(5, 3, 31);
    a.Append(b, false);
    a.Append(c, false);
    a.SortSections();
    const auto& s = a.GetSourceModelExternalIndexList();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].m_materialId, 10);
    EXPECT_EQ(s[1].m_materialId, 30);
    EXPECT_EQ(s[2].m_materialId, 31);
    // Ranges are rewritten for the new places: material 30 started at 0 before and starts at 3
    // now. The vertices move as well, so vertex 0 is the one b placed at x = 100.
    EXPECT_EQ(s[1].m_indexRanges[0].m_start, 3u);
    EXPECT_EQ(a.GetBatch()->GetVertexDataBufferPos()[0].x, 100.0f);
    // Runs of one external id: 6, then 5 (twice, merged).
    const auto& runs = a.GetSourceModelExternalIndexRangeOnlyList();
    // Runs ignore materials: 30 and 31 remain separate sections, yet they form one run because
    // they share external id 5 and now lie side by side.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].m_externalId, 6);
    EXPECT_EQ(runs[1].m_externalId, 5);
    EXPECT_EQ(runs[1].m_indexRanges[0].m_start, 3u);
    EXPECT_EQ(runs[1].m_indexRanges[0].m_end, 9u);
}

TEST(GeometryBatchInstance, CombinabilityGivesTheFirstReason) {
    Model model;
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // a and b start out equal, and each step undoes the previous difference before adding the
    // next. A difference left in place could be reported instead of the one under test.
    GeometryBatchInstance a(model, Faces(1)), b(model, Faces(1));
    a.SetInitialSource(1, 2, 0);
    b.SetInitialSource(1, 2, 0);
    EXPECT_EQ(a.IsCombinableWith(b, true, false, true, atlas), CombineResult::OK);
    a.SetTint({1, 0, 0, 1});
    EXPECT_EQ(a.IsCombinableWith(b, true, false, true, atlas), CombineResult::TINT);
    // The number itself is pinned, so inserting a code before TINT fails here even though the
    // comparison by name still holds.
    EXPECT_EQ(int(CombineResult::TINT), 10);
    // A zero tint matches the untouched tint of b, which lets the next check get as far as the
    // light flag.
    a.SetTint({0, 0, 0, 0});
    b.GetBatch()->SetShareLight(true);
    EXPECT_EQ(a.IsCombinableWith(b, true, false, true, atlas), CombineResult::SHARE_LIGHT);
    b.GetBatch()->SetShareLight(false);
    b.GetMaterial().SetOption(ModelMaterial::HIDDEN, true);
    EXPECT_EQ(a.IsCombinableWith(b, true, false, true, atlas), CombineResult::MATERIAL);
    b.GetMaterial().SetOption(ModelMaterial::HIDDEN, false);
    b.SetInitialSource(1, 3, 0);
    EXPECT_EQ(a.IsCombinableWith(b, true, false, true, atlas), CombineResult::SEQUENCE);
    // The second flag lets different sequences combine; 2 against 3 is the only difference left at
    // this point.
    EXPECT_EQ(a.IsCombinableWith(b, true, true, true, atlas), CombineResult::OK);
    GeometryBatchInstance big(model, Faces(21845));  // 65535 indices
    // The first flag decides whether the index total is checked: 65535 + 3 = 65538 is refused with
    // it and accepted without it.
    EXPECT_EQ(big.IsCombinableWith(a, true, true, false, atlas), CombineResult::INDEX_LIMIT);
    EXPECT_EQ(big.IsCombinableWith(a, false, true, false, atlas), CombineResult::OK);
}

TEST(GeometryBatchCombineHelper, GathersWithinLimitsAndAppendsOnFinish) {
    Model model;
    GeometryBatchInstance dest(model, Faces(1)), a(model, Faces(2, 10));
    dest.SetInitialSource(1, 0, 0);
    a.SetInitialSource(2, 0, 0);
    // The helper works on the addresses of dest and of the instances given to it, so these have to
    // stay alive while it gathers. With -1 it starts without a first instance, although the 3
    // indices of dest are counted already.
    GeometryBatchCombineHelper helper(&dest, -1, false);
    EXPECT_EQ(helper.GetFirstInstance(), nullptr);
    EXPECT_EQ(helper.GetIndexCount(), 3u);
    EXPECT_TRUE(helper.IsCombinableWith(a));
    // a's 6 indices join the running count, 3 + 6 = 9. FinishCombine then brings the mesh of dest
    // to the same 9 and sets the count back to 0.
    helper.Combine(a);
    EXPECT_EQ(helper.GetFirstInstance(), &a);
    EXPECT_EQ(helper.GetIndexCount(), 9u);
    helper.FinishCombine();
    EXPECT_EQ(dest.GetBatch()->GetIndexCount(), 9u);
    EXPECT_EQ(dest.GetSourceModelExternalIndexList().size(), 2u);
    EXPECT_EQ(helper.GetIndexCount(), 0u);
    // With 4 in place of -1, dest itself is the first instance straight after the reset.
    helper.Reset(&dest, 4, false);
    EXPECT_EQ(helper.GetFirstInstance(), &dest);
    // Face transparency must agree.
    GeometryBatchInstance big(model, Faces(21845));
    // dest holds 9 indices by now, so taking big as well would mean 9 + 65535 = 65544.
    EXPECT_FALSE(helper.IsCombinableWith(big));
}

TEST(ModelMaterial, StartsUnrefractedCastingShadows) {
    const ModelMaterial m;
    // Before Init the second component is a plain 1.52; Init replaces it with a quotient, as the
    // next test shows.
    EXPECT_EQ(m.GetRefractionParams(), math::Vector4T<float>(0, 1.52f, 0, 64));
    EXPECT_TRUE(m.GetOption(ModelMaterial::SHADOW_CASTER));
    EXPECT_FALSE(m.IsRefractionEnabled());
    // Modes are shared objects told apart by address, so this check and the alpha mode checks
    // below compare pointers.
    EXPECT_EQ(&m.GetHideFacesMode(), &HideFacesMode::NEVER);
}

TEST(ModelMaterial, RefractionKeepsTheMaterialOpaqueEvenWhenForcedBlended) {
    MaterialRaw raw;
    raw.m_refractionAmount = 0.5f;
    raw.m_refractionIndex = 1.33f;
    ModelMaterial m;
    // The flag asks for blending, but refraction wins and the mode stays opaque. The index is
    // stored as a quotient, 1.000293 / 1.33, about 0.752.
    m.Init(MakeMaterial(raw), true);
    EXPECT_TRUE(m.IsRefractionEnabled());
    EXPECT_EQ(&m.GetAlphaMode(), &AlphaMode::ALPHA_OPAQUE);
    EXPECT_FLOAT_EQ(m.GetRefractionParams().y, 1.000293f / 1.33f);
    EXPECT_EQ(m.GetRefractionParams().w, 64.0f);
    // Amount 0, index 1 and bias 0 does not refract: forced blending holds.
    ModelMaterial plain;
    plain.Init(MakeMaterial(MaterialRaw()), true);
    EXPECT_FALSE(plain.IsRefractionEnabled());
    EXPECT_EQ(&plain.GetAlphaMode(), &AlphaMode::ALPHA_BLENDED);
}

TEST(ModelMaterial, NewerMaterialsNeverCarryTheOlderMapOptions) {
    MaterialRaw raw;
    raw.m_hasNormalMap = true;
    raw.m_hasHDRMap = true;
    ModelMaterial older;
    older.Init(MakeMaterial(raw), false);
    EXPECT_TRUE(older.GetOption(ModelMaterial::HAS_NORMAL_MAP));
    EXPECT_TRUE(older.GetOption(ModelMaterial::HAS_HDR_MAP));
    // This flag is the only change between the two materials, so it alone is what drops the two
    // map options.
    raw.m_mw7 = true;
    ModelMaterial newer;
    newer.Init(MakeMaterial(raw), false);
    EXPECT_TRUE(newer.GetOption(ModelMaterial::MW7_MATERIAL));
    EXPECT_FALSE(newer.GetOption(ModelMaterial::HAS_NORMAL_MAP));
    EXPECT_FALSE(newer.GetOption(ModelMaterial::HAS_HDR_MAP));
}

TEST(ModelMaterial, TheAlphaTestThresholdMattersOnlyWhenTested) {
    struct Case {
        const AlphaMode* mode;
        bool combinable;
    };
    for (const Case& c : {Case{&AlphaMode::ALPHA_BLENDED, true}, Case{&AlphaMode::ALPHA_TESTED, false}}) {
        MaterialRaw a, b;
        // Both sides share the mode and the id, leaving the thresholds 10 and 200 as the only
        // difference.
        a.m_alphaMode = b.m_alphaMode = c.mode;
        a.m_alphaTestThreshold = 10;
        b.m_alphaTestThreshold = 200;
        ModelMaterial ma, mb;
        ma.Init(MakeMaterial(a), false);
        mb.Init(MakeMaterial(b), false);
        EXPECT_EQ(ma.IsCombinable(mb), c.combinable) << c.mode->GetName();
    }
}

TEST(ModelMaterial, PassEffectsFollowAnimationAtlasAndAlpha) {
    MaterialRaw raw;
    raw.m_alphaMode = &AlphaMode::ALPHA_BLENDED;
    raw.m_transparencyCutout = true;
    ModelMaterial m;
    m.Init(MakeMaterial(raw), false);
    // The effects depend on options that Init takes from the material, so Init has to come first.
    // The argument asks for vertex animation, which shows in the forward pass but not in the
    // minimap pass.
    m.InitRenderPassEffects(true);
    const EffectList& forward = m.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    EXPECT_TRUE(forward.Contains(ANIMATION_VERTEX));
    EXPECT_TRUE(forward.Contains(POINT_LIGHTING));
    EXPECT_TRUE(forward.Contains(STIPPLE_TRANSPARENCY_CUTOUT));
    EXPECT_FALSE(forward.Contains(TEXTURE_ATLAS));
    EXPECT_FALSE(forward.Contains(MW7_MATERIAL));
    const EffectList& reflection = m.GetRenderPassEffect(RenderPassType::WATER_REFLECTION).GetEffectList();
    EXPECT_TRUE(reflection.Contains(CLIP_PLANE));
    // The reflection pass has what the forward pass has, plus the clip plane, so an effect added
    // to forward lighting alone fails here.
    EXPECT_TRUE(reflection.Contains(forward));
    EXPECT_TRUE(m.GetRenderPassEffect(RenderPassType::GEOMETRY).GetEffectList().Contains(VERTEX_COLOUR));
    EXPECT_FALSE(m.GetRenderPassEffect(RenderPassType::MINIMAP).GetEffectList().Contains(ANIMATION_VERTEX));
    for (RenderPassType pass : {RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::POINT_LIGHT_SHADOW,
                                RenderPassType::GEOMETRY, RenderPassType::FORWARD_LIGHTING, RenderPassType::MINIMAP,
                                RenderPassType::WATER_REFLECTION, RenderPassType::QUERY, RenderPassType::OBJECT_HIGHLIGHT})
        EXPECT_TRUE(m.GetRenderPasses().HasRenderPass(pass)) << int(pass);
    EXPECT_FALSE(m.GetRenderPasses().HasRenderPass(RenderPassType::SSAO));
}

TEST(GeometryBatchInstance, BatchFlagsBakeTheMaterialsMaps) {
    Model model;
    GeometryBatchInstance instance(model, Faces(1));
    MaterialRaw raw;
    raw.m_legacyType = 1;  // a specular map
    raw.m_noForcedTextures = true;
    // The flags are stored in the vertices, so a change of material has to write them again. When
    // blending is forced, 0x08 joins the map bit 0x01 and gives 0x09.
    instance.SetInitialMaterial(MakeMaterial(raw), false);
    EXPECT_EQ(instance.GetBatch()->GetVertexDataBuffer()[0].batchFlags, 0x01);
    instance.SetInitialMaterial(MakeMaterial(raw), true);  // blended: the alpha bit
    EXPECT_EQ(instance.GetBatch()->GetVertexDataBuffer()[0].batchFlags, 0x09);
    EXPECT_EQ(instance.GetRenderFlags() & 3u, 3u);
}

}  // namespace
}  // namespace tvk::graphics
