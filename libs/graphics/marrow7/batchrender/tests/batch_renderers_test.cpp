/*
 * Draws small batches into a test picture through the geometry and billboard renderers and reads
 * pixels back to see which parts, colours and alphas arrived. The geometry fixture keeps one batch
 * of three quads as CPU data; a test finishes its vertices first, then uploads it, builds the
 * shader of one render pass and draws. Sections numbered 10, 11 and 12 tie the quads to the
 * visibility masks, and a quad is judged by the pixel at its centre. The billboard fixture
 * arranges three billboards on the same centres, so its results read the same way. A few tests
 * look at plain values instead of pixels: declaration strides, atlas slots and alpha thresholds.
 */
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/batchrender/billboard_batch_de.h"
#include "graphics/marrow7/batchrender/billboard_batch_renderer.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/materials/shadereffects/instance_constants.h"
#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"
#include "graphics/marrow7/materials/shadereffects/texture_atlasing.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/animation/tests/still_animation_provider.h"
#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/model/billboardbatches/billboard_batch_instance.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "hal/render/context/render_context.h"
#include "hal/render/queries/query.h"

#include "assert_capture.h"

namespace tvk::graphics::test {

namespace {

// Three quads side by side, sections 10, 11 and 12 of six indices each,
// clockwise; x from -90 to 90 in steps of 60.
struct ThreeQuads {
    // Four corners a quad, in the order bottom left, top left, top right, bottom right, so quad q
    // owns vertices 4q to 4q + 3 and indices 6q to 6q + 5. The section helpers below rely on that
    // layout.
    std::vector<math::Vector3T<float>> positions;
    std::vector<uint16_t> indices;
    ThreeQuads() {
        for (int q = 0; q < 3; ++q) {
            // The quads span -90 to -40, -30 to 20 and 30 to 80, which leaves gaps of 10 between
            // neighbours.
            const float x0 = -90.0f + 60.0f * float(q);
            const float x1 = x0 + 50.0f;
            // Read before the corners go in, so it is the quad's first vertex. For q = 2 it is 8
            // and the two triangles are 8, 9, 10 and 8, 10, 11.
            const uint16_t b = uint16_t(positions.size());
            positions.insert(positions.end(), {{x0, -50.0f, 0.0f}, {x0, 50.0f, 0.0f}, {x1, 50.0f, 0.0f}, {x1, -50.0f, 0.0f}});
            indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
        }
    }
    // The left edge plus half the width of 50: -65, -5 and 55.
    static float Centre(int q) { return -65.0f + 60.0f * float(q); }
};

// Section ranges for calling DrawPrimitives directly, with no model instance behind them. The
// default end of 18 is the length of the index buffer, three quads of six indices; a larger value
// makes the last section overrun it.
std::vector<SourceModelExternalIndexSectionRangeOnly> ThreeSections(uint32_t lastEnd = 18) {
    std::vector<SourceModelExternalIndexSectionRangeOnly> sections(3);
    for (int i = 0; i < 3; ++i) {
        sections[i].m_externalId = 10 + i;
        // All the ranges of a section are set alike, so it does not matter which of them a draw
        // picks.
        for (SourceModelExternalIndexSection::Range& range : sections[i].m_indexRanges) {
            range = {uint32_t(6 * i), uint32_t(6 * i + 6)};
        }
    }
    for (SourceModelExternalIndexSection::Range& range : sections[2].m_indexRanges) range.m_end = lastEnd;
    return sections;
}

// The instance's quads as source sections 10, 11 and 12.
void GiveThreeSections(GeometryBatchInstance& instance) {
    // A reference to the instance's own list, so the sections are edited in place.
    std::vector<SourceModelExternalIndexSection>& sections = instance.GetSourceModelExternalIndexList();
    sections.assign(3, SourceModelExternalIndexSection());
    for (int i = 0; i < 3; ++i) {
        sections[size_t(i)].m_externalId = 10 + i;
        sections[size_t(i)].m_indexRanges[0] = {uint32_t(6 * i), uint32_t(6 * i + 6)};
        // Ends are exclusive here as for the indices: section 11 has vertices 4 to 8 and indices 6
        // to 12.
        sections[size_t(i)].m_vertexStart = uint32_t(4 * i);
        sections[size_t(i)].m_vertexEnd = uint32_t(4 * i + 4);
    }
    // Has to follow the filling of the list. One test below expects the instance's range-only list
    // to hold three entries once this has run.
    instance.SortSections();
}

}  // namespace

// Fixture with one batch of three quads. SetUp leaves it without device buffers on purpose, so
// that a test can still change colours or normals before it calls Upload.
class BatchRenderers : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A skip raised in the base set-up returns from that function alone, so this one has to
        // stop by itself. m_batch then stays null.
        if (IsSkipped()) return;
        ThreeQuads quads;
        m_batch = make_shared<GeometryBatch>();
        // Loads positions and indices alone; the other vertex inputs are null. Tests that depend
        // on colours or normals write them into the vertex buffer themselves.
        ASSERT_TRUE(m_batch->LoadMeshFromData(quads.positions.size(), sizeof(math::Vector3T<float>),
                                              quads.positions.data(), nullptr, nullptr, nullptr,
                                              quads.indices.size(), quads.indices.data(), {1.0f, 1.0f, 1.0f}, 0));
        m_batch->UpdateAABB();
    }
    // Every vertex of the batch in one colour.
    static void Paint(GeometryBatch& batch, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // Changes the CPU copy, so it has to run before Upload, which returns at once for a batch
        // that already has its device buffers.
        for (GeometryBatchVertex& v : batch.GetVertexDataBuffer()) {
            v.colour[0] = r;
            v.colour[1] = g;
            v.colour[2] = b;
            v.colour[3] = a;
        }
    }
    // The GPU copy, made once the CPU data is final.
    // The batch added to the model and uploaded, its forward shader built of `list`.
    void ShowInForwardPass(Model& model, const EffectList& list) {
        // The pass effect belongs to the material of the instance that the model makes for the
        // batch, so the batch goes in first. The model has to be empty beforehand, because the
        // shader is built for entry 0 of its list.
        model.AddBatch(m_batch);
        // A fatal failure inside a helper returns from the helper alone; the macro makes this
        // function stop as well instead of building a shader for a batch that was not uploaded.
        ASSERT_NO_FATAL_FAILURE(Upload(*m_batch));
        ASSERT_NO_FATAL_FAILURE(BuildShader(
            model.GetBatchList()[0]->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
            SHADER_TYPE_MODEL_GEOMETRY, list, GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    }
    // Creates the device buffers unless they exist. DrawnQuads calls this for each row of a table
    // with the same batch, so repeated calls have to do nothing.
    static void Upload(GeometryBatch& batch) {
        if (batch.RenderingResourcesCreated()) return;
        batch.CreateSecondaryVertexBuffers();
        batch.CreateRenderingResources();
        ASSERT_TRUE(batch.RenderingResourcesCreated());
    }
    void TearDown() override {
        // The batch and its device buffers are let go before the base fixture takes down what they
        // were created on.
        m_batch.reset();
        RendererFixture::TearDown();
    }

    // The batch drawn in red through DrawPrimitives; whether each quad shows.
    std::vector<bool> DrawnQuads(const FaceGroupRenderMasksMap* masks, uint8_t customisation,
                                 const std::vector<SourceModelExternalIndexSectionRangeOnly>& sections) {
        Upload(*m_batch);
        // Starts from a freshly cleared picture, so red left by an earlier table row cannot count
        // as drawn.
        render::DrawCallState state = ClearedPicture();
        // A plain program that writes red whatever the vertex colours are. No material or effect
        // takes part, so the result depends on the choice of sections alone.
        state.GetRenderPipelineState().SetShaderProgram(
            &PositionProgram("aVertexPosition_BoneLabel", GeometryBatchRenderer::GetVertexDecl(), "1.0, 0.0, 0.0"));
        state.SetInputAssemblerState(&m_batch->GetIAState(0));
        m_core->GetGeometryBatchRenderer().DrawPrimitives(MW7Core::GetRenderContext(), state, *m_batch, 0,
                                                          render::PRIMITIVE_TRIANGLES, sections, masks,
                                                          customisation, nullptr);
        const std::vector<uint32_t> picture = Picture();
        std::vector<bool> drawn;
        // The centre lies 25 units from the quad's left and right edges, so edge rounding cannot
        // change the answer.
        for (int q = 0; q < 3; ++q) drawn.push_back(At(picture, ThreeQuads::Centre(q), 0.0f) == kRed);
        return drawn;
    }

    shared_ptr<GeometryBatch> m_batch;
};

// Pins the vertex layouts, which have to agree with the records that batches upload. The element
// count is that of the whole declaration, so it repeats for each stream of one declaration; the
// skinned one has 9 against 7, the additional stream having a stride of 8.
TEST_F(BatchRenderers, DeclarationsHaveTheBatchRecordStridesAndAreRegistered) {
    struct Case {
        const render::VertexDeclaration& declaration;
        unsigned stream;
        uint32_t stride;
        size_t elements;
    };
    const Case cases[] = {
        {GeometryBatchRenderer::GetVertexDecl(), 0, 8, 7},
        {GeometryBatchRenderer::GetVertexDecl(), 1, 24, 7},
        {GeometryBatchRenderer::GetVertexDecl2(), 0, 8, 9},
        {GeometryBatchRenderer::GetVertexDecl2(), 1, 24, 9},
        {GeometryBatchRenderer::GetVertexDecl2(), 2, 8, 9},
        {BillboardBatchRenderer::GetVertexDecl(), 0, 36, 5},
        {BillboardBatchRenderer::GetVertexDeclLP(), 0, 28, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.declaration.GetVertexStride(c.stream), c.stride);
        EXPECT_EQ(c.declaration.GetVertexElemDescs().size(), c.elements);
        // Compares addresses: the manager has to hand back the very same declaration for its hash,
        // and an equal copy would fail.
        EXPECT_EQ(render::VertexDeclarationManager::Instance().GetVertexDeclaration(c.declaration.hash()),
                  &c.declaration);
    }
    EXPECT_EQ(GeometryBatchRenderer::GetVertexDecl(false).hash(), GeometryBatchRenderer::GetVertexDecl().hash());
    EXPECT_EQ(&GeometryBatchRenderer::GetVertexDecl(true), &GeometryBatchRenderer::GetVertexDecl2());
}

// Both renderers register the same two slot ids, and registering an id again has to give the same
// slot. The slots must also be 0 or more, since -1 stands for no unit in the atlas test further
// down.
TEST_F(BatchRenderers, BothRenderersShareTheTwoAtlasSlots) {
    const GeometryBatchRenderer& geometry = m_core->GetGeometryBatchRenderer();
    const BillboardBatchRenderer& billboards = m_core->GetBillboardBatchRenderer();
    EXPECT_GE(geometry.GetAtlasSlot(), 0);
    EXPECT_GE(geometry.GetAtlasSettingsSlot(), 0);
    EXPECT_NE(geometry.GetAtlasSlot(), geometry.GetAtlasSettingsSlot());
    EXPECT_EQ(billboards.GetAtlasSlot(), geometry.GetAtlasSlot());
    EXPECT_EQ(billboards.GetAtlasSettingsSlot(), geometry.GetAtlasSettingsSlot());
}

// Runs the section filter through its cases. With customisation 0, a section is drawn unless its
// masks hide it, and a section missing from the map counts as visible. With customisation 1 the
// default turns round: a section is drawn if its masks hold 1, and one without masks is left out.
TEST_F(BatchRenderers, VisibleSectionsAreDrawnAndHiddenOnesLeftOut) {
    const FaceGroupRenderMasks hidden(false, 0);
    struct Case {
        const char* name;
        bool withMasks;
        FaceGroupRenderMasksMap masks;
        uint8_t customisation;
        std::vector<bool> drawn;
    };
    // In the last row section 10 holds 2 and not 1, so it goes; section 11 holds 1 and stays;
    // section 12 has no entry and goes.
    const Case cases[] = {
        {"no masks", false, {}, 0, {true, true, true}},
        {"ids without masks", true, {}, 0, {true, true, true}},
        {"middle hidden", true, {{11, hidden}}, 0, {true, false, true}},
        {"first hidden", true, {{10, hidden}}, 0, {false, true, true}},
        {"last hidden", true, {{12, hidden}}, 0, {true, true, false}},
        {"all hidden", true, {{10, hidden}, {11, hidden}, {12, hidden}}, 0, {false, false, false}},
        {"customised without masks", true, {{10, FaceGroupRenderMasks(true, 1)}}, 1, {true, false, false}},
        {"customisation not held", true, {{10, FaceGroupRenderMasks(true, 2)}, {11, FaceGroupRenderMasks(true, 1)}},
         1, {false, true, false}},
    };
    for (const Case& c : cases) {
        // A null map and an empty map are different inputs: null draws the index buffer whole,
        // while an empty map sends the draw through the sections. Both have to show all three
        // quads.
        EXPECT_EQ(DrawnQuads(c.withMasks ? &c.masks : nullptr, c.customisation, ThreeSections()), c.drawn) << c.name;
    }
}

// The last section claims indices 12 to 30 of a buffer of 18. The first two sections are in range,
// yet they have to disappear too: a range past the end drops the whole draw, not just its own
// section. The map is empty but not null, so the sections are used.
TEST_F(BatchRenderers, ASectionPastTheIndexBufferDrawsNothing) {
    const FaceGroupRenderMasksMap masks;
    EXPECT_EQ(DrawnQuads(&masks, 0, ThreeSections(30)), (std::vector<bool>{false, false, false}));
}

TEST_F(BatchRenderers, SubQueriesSplitTheTrianglesInEqualRuns) {
    // Ten copies of one triangle; three sub-queries count 4, 4 and 2 of
    // them.
    std::vector<math::Vector3T<float>> positions;
    std::vector<uint16_t> indices;
    for (int t = 0; t < 10; ++t) {
        const uint16_t b = uint16_t(positions.size());
        // The copies coincide, so each one covers the same samples. None may be rejected against
        // an earlier copy, or the ratios checked below would not hold.
        positions.insert(positions.end(), {{-80.0f, -40.0f, 0.0f}, {-80.0f, 40.0f, 0.0f}, {40.0f, -40.0f, 0.0f}});
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2)});
    }
    GeometryBatch batch;
    ASSERT_TRUE(batch.LoadMeshFromData(positions.size(), sizeof(math::Vector3T<float>), positions.data(), nullptr,
                                       nullptr, nullptr, indices.size(), indices.data(), {1.0f, 1.0f, 1.0f}, 0));
    batch.UpdateAABB();
    ASSERT_NO_FATAL_FAILURE(Upload(batch));
    shared_ptr<render::Query> queries[3];
    for (shared_ptr<render::Query>& query : queries) {
        query = make_shared<render::Query>(true);
        ASSERT_TRUE(query->Create(render::QueryType::SAMPLES_PASSED));
    }
    render::QueryView view(queries, 3);
    render::DrawCallState state = PictureState({0.0f, 0.0f, 0.0f, 1.0f});
    state.GetRenderPipelineState().SetShaderProgram(
        &PositionProgram("aVertexPosition_BoneLabel", GeometryBatchRenderer::GetVertexDecl(), "1.0, 1.0, 1.0"));
    state.SetInputAssemblerState(&batch.GetIAState(0));
    // With no sections and no masks, the query view alone decides how the draw is split.
    m_core->GetGeometryBatchRenderer().DrawPrimitives(MW7Core::GetRenderContext(), state, batch, 0,
                                                      render::PRIMITIVE_TRIANGLES, {}, nullptr, 0, &view);
    const uint64_t counts[3] = {queries[0]->FetchResult64(), queries[1]->FetchResult64(),
                                queries[2]->FetchResult64()};
    // Ten triangles over three queries are 3.33 a query, rounded up to 4, which leaves 10 - 2 x 4
    // = 2 for the last. With equal samples a triangle, the first two counts match and are twice
    // the third. The test for more than zero comes first because three zeros would satisfy both
    // equalities.
    EXPECT_GT(counts[2], 0u);
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[0], 2 * counts[2]);
    const std::vector<uint32_t> picture = Picture();
    // The point lies inside the triangle, so this shows that a split draw still writes its colour.
    EXPECT_EQ(At(picture, -70.0f, -30.0f), 0xFFFFFFFFu);
}

// In a shadow or query pass a blended material gets the fixed threshold even when no alpha test is
// wanted. In the other cases the wanted flag decides between the material's threshold and -1.
TEST_F(BatchRenderers, AlphaThresholdsFollowThePassAndTheOverride) {
    struct Case {
        bool shadowOrQuery, blended, wanted;
        uint8_t material;
        bool override;
        uint8_t overrideValue;
        int expected;
    };
    // The material value of 10 differs from 90, 77 and -1, so each expected number can be traced
    // to one rule.
    const Case cases[] = {
        {true, true, false, 10, false, 0, GeometryBatchRenderer::SHADOW_BLENDED_ALPHA_THRESHOLD},
        {true, false, true, 10, false, 0, 10},
        {true, false, false, 10, false, 0, -1},
        {false, true, true, 10, false, 0, 10},
        {false, true, false, 10, false, 0, -1},
        {false, false, true, 10, true, 77, 77},
        {false, false, true, 0, true, 77, 0},  // only a non-zero threshold is replaced
    };
    for (const Case& c : cases) {
        // The override is static and shared by all instances, so each row sets both of its parts
        // anew.
        GeometryBatchInstance::m_alphaTestThresholdOverride = c.override;
        GeometryBatchInstance::m_alphaTestThresholdOverrideValue = c.overrideValue;
        EXPECT_EQ(GeometryBatchRenderer::AlphaTestThreshold(c.shadowOrQuery, c.blended, c.wanted, c.material),
                  c.expected);
    }
    // Switched off again, or later tests in the same process would draw with the last row's
    // override. The loop uses EXPECT, so a failing row does not skip this line.
    GeometryBatchInstance::m_alphaTestThresholdOverride = false;
}

// Takes the full route, from the element through its material's pass shader to the section filter,
// where DrawnQuads above sets a program of its own and calls the filter directly.
TEST_F(BatchRenderers, AModelElementDrawsItsVertexColoursThroughItsPassShader) {
    Paint(*m_batch, 0, 255, 0, 255);
    Model model;
    model.AddBatch(m_batch);
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    GiveThreeSections(instance);
    ASSERT_EQ(instance.GetSourceModelExternalIndexRangeOnlyList().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Upload(*m_batch));
    ASSERT_NO_FATAL_FAILURE(BuildShader(instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_MODEL_GEOMETRY,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, DEBUG_ALBEDO},
                                        GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    const FaceGroupRenderMasksMap masks{{11, FaceGroupRenderMasks(false, 0)}};
    GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, &masks);
    // The clear colour is opaque black, so the hidden quad reads kBlack, while the green can come
    // from nothing but the painted vertices.
    element.Render(*m_core, PictureState({0.0f, 0.0f, 0.0f, 1.0f}), m_view, RenderPassType::FORWARD_LIGHTING,
                   m_core->GetEffectManager());
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(At(picture, ThreeQuads::Centre(0), 0.0f), kGreen);
    EXPECT_EQ(At(picture, ThreeQuads::Centre(1), 0.0f), kBlack);
    EXPECT_EQ(At(picture, ThreeQuads::Centre(2), 0.0f), kGreen);
}

// A provider that holds one pose: a bone matrix for each bone id.
class HeldBonesProvider final : public tvk::test::StillAnimationProvider {
public:
    // The pose is keyed by bone id; which slot a bone fills is decided by the map passed to
    // GetBoneTransforms.
    explicit HeldBonesProvider(std::map<uint16_t, math::Matrix43T<float>> pose) : m_pose(std::move(pose)) {}
    using StillAnimationProvider::GetBoneTransforms;
    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap, const BoneMap&,
                           const math::Matrix44T<float>&) const override {
        // Walks the batch's bone ids and writes each matrix into the slot the map assigns to it.
        // The second bone map and the matrix argument are not used.
        for (const auto& [id, slot] : boneMap) {
            const auto bone = m_pose.find(id);
            // A slot beyond the output is skipped, and a bone without an entry in the pose gets a
            // default matrix instead of keeping whatever the array held.
            if (slot < out.size()) out[slot] = bone != m_pose.end() ? bone->second : math::Matrix43T<float>();
        }
        return true;
    }

private:
    std::map<uint16_t, math::Matrix43T<float>> m_pose;
};

// Quads off their bind pose: the first on bone 5, which turns it a quarter
// about z and lifts it, the second on bone 9, which moves it down and right,
// the third on no bone. Drawn through the model shader on Mesa, every pixel
// whose neighbourhood is all model or all background picks as it is drawn.
TEST_F(BatchRenderers, AnAnimatedBatchIsPickedWhereTheDeviceDrawsItsBones) {
    // The fixture's quads as a record whose first quad is on bone 5 and
    // second on bone 9.
    ThreeQuads quads;
    cachegen::EngineBatchRecord record;
    record.flags = 1 | 8;
    for (size_t v = 0; v < quads.positions.size(); ++v) {
        const math::Vector3T<float>& p = quads.positions[v];
        // The corners are whole numbers from -90 to 80, so the conversion to 16 bits loses
        // nothing.
        record.positions.push_back({int16_t(p.x), int16_t(p.y), int16_t(p.z)});
        // Vertices 0 to 3 belong to the first quad, 4 to 7 to the second and 8 to 11 to the third,
        // where -1 stands for no bone.
        record.bones.push_back(int16_t(v < 4 ? 5 : v < 8 ? 9 : -1));
    }
    record.lods = {quads.indices};
    // One colour a triangle, six here. Paint overwrites the vertex colours after loading, so this
    // value does not reach the picture.
    record.faceColours.assign(quads.indices.size() / 3, 0x1234);
    const std::vector<uint8_t> bytes =
        cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, std::vector<cachegen::EngineBatchRecord>{record}));
    Model model;
    ASSERT_TRUE(model.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size())));
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    // The batch loaded from the record, not the fixture's m_batch, which this test leaves alone.
    GeometryBatch& batch = *instance.GetBatch();
    ASSERT_TRUE(batch.HasBones());
    Paint(batch, 0, 255, 0, 255);
    batch.UpdateAABB();
    ASSERT_NO_FATAL_FAILURE(Upload(batch));
    // Row vectors: p x bone. Bone 5: (x, y) -> (-y, x) about the quad's
    // centre (-65, 0), then up by 30; bone 9: right by 15, down by 35.
    const std::map<uint16_t, math::Matrix43T<float>> pose = {
        {5, math::Matrix43T<float>(0, 1, 0, -1, 0, 0, 0, 0, 1, -65.0f, 65.0f + 30.0f, 0)},
        {9, math::Matrix43T<float>(1, 0, 0, 0, 1, 0, 0, 0, 1, 15.0f, -35.0f, 0)},
    };
    // The order matters: the provider and the sizes are set first, then the update asks the
    // provider for its matrices, and EndUpdateAnimation closes the update before the element is
    // drawn or picked.
    VertexAnimation& animation = instance.GetVertexAnimation();
    animation.SetAnimationStateProvider(tvk::make_shared<HeldBonesProvider>(pose));
    animation.SetMaxSize(batch.GetBoneCount(), batch.GetLabelCount(), 0);
    animation.UpdateAnimation(m_core->GetImmediateThreadPool(), 1, batch.GetBoneIDMap(), batch.GetJointIDMap(),
                              &batch.GetLabelIDMap(), nullptr, model.GetLabelCentres(), math::Matrix44T<float>());
    animation.EndUpdateAnimation();
    // ANIMATION_VERTEX is what this list has beyond that of the still model above; it brings the
    // bones into the vertex shader.
    ASSERT_NO_FATAL_FAILURE(BuildShader(instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_MODEL_GEOMETRY,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, DEBUG_ALBEDO,
                                         ANIMATION_VERTEX},
                                        GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, nullptr);
    element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, m_core->GetEffectManager());
    const std::vector<uint32_t> picture = Picture();
    const int w = int(m_pictureWidth), h = int(m_pictureHeight);
    // Compares colour without alpha, so the test for coverage does not depend on what alpha the
    // shader writes.
    constexpr uint32_t GREEN = kGreen & 0xFFFFFFu;
    auto covered = [&](int x, int y) { return (PixelAt(picture, uint32_t(x), uint32_t(y)) & 0xFFFFFFu) == GREEN; };
    // Where the bones put the quads: the turned one stands 50 high at
    // (-65, 30), the moved one at (0, -35).
    EXPECT_EQ(At(picture, -65.0f, 30.0f), kGreen) << std::hex << At(picture, -65.0f, 30.0f);
    // This point is inside the first quad's bind pose, but the turned quad spans y from 5 to 55:
    // corner (-90, -50) goes to (-15, 5) and corner (-40, 50) to (-115, 55). Black here shows that
    // the quad left its old place.
    EXPECT_EQ(At(picture, -65.0f, -30.0f), kBlack) << std::hex << At(picture, -65.0f, -30.0f);
    // Below the bind pose, whose bottom is at -50, but inside the moved quad, which spans x from
    // -15 to 35 and y from -85 to 15.
    EXPECT_EQ(At(picture, 10.0f, -60.0f), kGreen) << std::hex << At(picture, 10.0f, -60.0f);
    // The third quad has no bone, so it has to stay at its original centre.
    EXPECT_EQ(At(picture, 55.0f, 0.0f), kGreen) << std::hex << At(picture, 55.0f, 0.0f);

    // The fixture's view: the identity camera, 0.01 a unit.
    math::Matrix44T<float> viewProjection;
    // A coordinate of 100 lands on 1, the edge of clip space, so the part of the turned quad left
    // of -100 is cut off both in the picture and for the picks.
    viewProjection.m[0].x = viewProjection.m[1].y = viewProjection.m[2].z = 0.01f;
    const math::Rect<float> viewport(0, 0, float(w), float(h));
    const std::vector<GeometryBatchInstancePtr>& batches = model.GetBatchList();
    PickingHelper picking(true);
    // Counted so that the checks after the loop can tell a real comparison from one that saw
    // hardly any model or hardly any background.
    int compared = 0, hits = 0;
    // Leaves out a border of one pixel, because the neighbourhood test reads the pixels on all
    // sides.
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) uniform = uniform && covered(x + dx, y + dy) == covered(x, y);
            if (!uniform) continue;  // along an edge the two rules may differ
            // Picture rows run from the top, picks count from the bottom.
            picking.ResetPointTest(viewProjection, viewport, math::Vector2T<float>(float(x) + 0.5f, float(h - y) - 0.5f),
                                   false, 5.0f);
            // Asserts instead of expecting, so the first pixel that disagrees ends the test with
            // its position rather than reporting thousands. The world matrix is a default one,
            // which leaves the movement to the bones.
            ASSERT_EQ(picking.PickTest(math::Matrix44T<float>(), batches, false, false, -1), covered(x, y))
                << x << "," << y;
            ++compared;
            hits += covered(x, y) ? 1 : 0;
        }
    }
    // The quads cover roughly a third of the view, so both shares lie well above a tenth. If the
    // batch were missing or filled the picture, every pixel might agree and prove nothing.
    EXPECT_GT(hits, compared / 10);
    EXPECT_GT(compared - hits, compared / 10);
}

// The vertex alpha a model's geometry writes: whole once the model is shown
// (its fade 0, or transitions off, when the fade the shader gets is 0),
// scaled by 1 + fade while it fades in, nothing at the start (-1).
TEST_F(BatchRenderers, TheDrawnAlphaIsTheVertexAlphaOnceTheModelIsShown) {
    // An alpha of 204 differs from the 255 of an opaque clear, and its half, 102, is a whole
    // number.
    Paint(*m_batch, 0, 255, 0, 204);
    Model model;
    ASSERT_NO_FATAL_FAILURE(ShowInForwardPass(model, {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR}));
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    // Each row holds whether transitions are on, the fade and the expected alpha. With transitions
    // on, -0.5 gives 204 x (1 - 0.5) = 102 and -1 gives 0; with them off, the same -1 still gives
    // the full 204.
    ExpectFadedAlphas({{false, -1.0f, 204}, {false, 0.0f, 204}, {true, 0.0f, 204}, {true, -0.5f, 102}, {true, -1.0f, 0}},
                      [&](float fade) {
                          // Set before the element is made and drawn, so the draw sees the fade of
                          // its own row.
                          model.SetCurrentFade(fade);
                          GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, nullptr);
                          element.Render(*m_core, PictureState({0.0f, 0.0f, 0.0f, 1.0f}), m_view,
                                         RenderPassType::FORWARD_LIGHTING, m_core->GetEffectManager());
                          return At(Picture(), ThreeQuads::Centre(1), 0.0f);
                      });
}

// Lit by ambient light alone, a model's geometry is its vertex colour times
// the model's irradiance; softly disabled, the identity constants light it
// whole.
TEST_F(BatchRenderers, IrradianceLightsTheBatchByItsModelsCoefficientsOrTheIdentity) {
    Paint(*m_batch, 255, 0, 0, 255);
    // The mesh was loaded without normals and the irradiance is looked up by direction, so they
    // are written here, before ShowInForwardPass uploads the batch.
    for (GeometryBatchVertex& v : m_batch->GetVertexDataBuffer()) v.normal[2] = 127;
    Model model;
    ASSERT_NO_FATAL_FAILURE(
        ShowInForwardPass(model, {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, IRRADIANCE_LIGHTING}));
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    // Only the constant band, 0.5 / 0.2820765 of it: half the light in
    // every direction.
    float half[9] = {0.5f / 0.2820765f, 0, 0, 0, 0, 0, 0, 0, 0};
    IrradianceSHCoefConsts coefficients;
    // Three bands make 3 x 3 = 9 coefficients a channel. Red, green and blue get the same set with
    // a scale of 1, so the light is grey and the batch's red stays pure.
    ComputeIrradianceSHCoefs(coefficients, 3, half, half, half, 1.0f, 1.0f, 1.0f);
    model.GetIrradianceEffect().SetCoefficients(coefficients);
    EffectManager& effects = m_core->GetEffectManager();
    // Turns the sun black, which leaves the ambient light as the one source in the picture.
    effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING).SetColour({0.0f, 0.0f, 0.0f}, 0, 0);
    const auto drawn = [&] {
        GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, nullptr);
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, effects);
        return At(Picture(), ThreeQuads::Centre(1), 0.0f);
    };
    // This effect is a switch that disables: false means that the model's own coefficients light
    // the batch.
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, false);
    const uint32_t halfRed = drawn();
    // 255 x 0.5 is 127.5, so about 128 is expected, with some room for rounding in the
    // coefficients and the target.
    EXPECT_NEAR(int((halfRed >> 16) & 0xFFu), 128, 3) << std::hex << halfRed;
    EXPECT_EQ(halfRed & 0xFFFFu, 0u) << std::hex << halfRed;
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, true);
    // The same model and coefficients, yet full red: the identity constants have taken the place
    // of the halved light.
    EXPECT_EQ(drawn() & 0xFFFFFFu, kRed & 0xFFFFFFu);
    // The switch lives in the core's effect manager and not in this model, so it is put back after
    // use.
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, false);
}

// The tint mixes the vertex colour towards colour x tint by the tint's
// alpha; an instance tint of alpha 0 says "none" and the model's own tint
// is used instead.
TEST_F(BatchRenderers, AnInstanceTintWithoutAlphaFallsBackToTheModelsTint) {
    Paint(*m_batch, 0, 255, 0, 255);
    Model model;
    ASSERT_NO_FATAL_FAILURE(
        ShowInForwardPass(model, {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, DEBUG_ALBEDO, TINT}));
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    // In the first row the instance's alpha of 0 hands over to the model: 255 x 0.5 mixed in fully
    // gives about 128. In the second the instance's black at alpha 1 gives 0 although the model
    // would give 128. In the third both alphas are 0 and the vertex green stays at 255.
    struct Case {
        const char* what;
        math::Vector4T<float> instanceTint;
        math::Vector4T<float> modelTint;
        uint32_t green;  // the drawn green channel
    } const cases[] = {
        {"instance alpha 0 takes the model's half", {1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.0f, 1.0f}, 128},
        {"the instance's own wins", {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}, 0},
        {"neither tints", {1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The instance and the model live on from row to row, so both tints are set each time.
        instance.SetTint(c.instanceTint);
        model.SetTint(c.modelTint);
        GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, nullptr);
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING,
                       m_core->GetEffectManager());
        const uint32_t pixel = At(Picture(), ThreeQuads::Centre(1), 0.0f);
        EXPECT_NEAR(double((pixel >> 8) & 0xFF), double(c.green), 2.0) << std::hex << pixel;
        // A tint multiplies the vertex colour, so red and blue stay 0 even where the tint itself
        // is white.
        EXPECT_EQ(pixel & 0xFF00FFu, 0u) << std::hex << pixel;
    }
}

// The highlight pass draws the highlight colour: whole for an outline,
// times the silhouette alpha for a silhouette, nothing for the elements of
// the second layer; a highlighted section draws the parts customised 1 in
// the model's colour and those customised 2 in the section's.
TEST_F(BatchRenderers, HighlightElementsDrawTheirColourAndHighlightedSections) {
    // Normals along the view: the outline's push moves nothing on screen.
    for (GeometryBatchVertex& v : m_batch->GetVertexDataBuffer()) v.normal[2] = 127;
    Model model;
    model.AddBatch(m_batch);
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    GiveThreeSections(instance);
    ASSERT_NO_FATAL_FAILURE(Upload(*m_batch));
    ASSERT_NO_FATAL_FAILURE(BuildShader(instance.GetMaterial().GetRenderPassEffect(RenderPassType::OBJECT_HIGHLIGHT),
                                        SHADER_TYPE_MODEL_GEOMETRY_HIGHLIGHT, {VIEW_TRANSFORMS},
                                        GeometryBatchRenderer::GetVertexDecl(), RenderPassType::OBJECT_HIGHLIGHT));
    // The highlight pass's own stipple fade, set as its pass would: none
    // anywhere near the quads.
    m_view.GetStippleNearClipParams() = {-1000.0f, 1.0f};
    m_view.GetStippleFarClipParams() = {1000000.0f, 1.0f};
    // The constants go straight into the pass's program, so this has to follow BuildShader. The
    // ranges of 1 also matter, because the helper divides 1 by each of them.
    SetStippleClipParams(instance.GetMaterial()
                             .GetRenderPassEffect(RenderPassType::OBJECT_HIGHLIGHT)
                             .GetShader(true)
                             ->GetProgram(),
                         m_view);
    // Draws one highlight element with the given layer and outline flags and returns the raw
    // centre pixels, alpha included. Null masks leave the sections out of it.
    auto draw = [&](bool colour, bool outline, const FaceGroupRenderMasksMap* masks) {
        GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, masks);
        element.SetHighlightFlags(colour, outline);
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::OBJECT_HIGHLIGHT,
                       m_core->GetEffectManager());
        const std::vector<uint32_t> picture = Picture();
        std::vector<uint32_t> quads;
        for (int q = 0; q < 3; ++q) quads.push_back(At(picture, ThreeQuads::Centre(q), 0.0f));
        return quads;
    };
    // Drawn without blending: the colour's alpha lands in the target.
    constexpr uint32_t kNone = 0x00000000u;
    constexpr uint32_t kRedNoAlpha = 0x00FF0000u;
    model.SetHighlight(2.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    EXPECT_EQ(draw(true, true, nullptr), (std::vector<uint32_t>{kRed, kRed, kRed}));
    EXPECT_EQ(draw(true, false, nullptr), (std::vector<uint32_t>{kRed, kRed, kRed}));
    // An element without the colour flag belongs to the second layer. It still covers the quads,
    // but writes zeros over the opaque clear colour.
    EXPECT_EQ(draw(false, true, nullptr), (std::vector<uint32_t>{kNone, kNone, kNone}));
    // A silhouette alpha of 0 scales the alpha alone: 1 x 0 = 0, while the red channel stays at
    // 255.
    model.SetHighlight(2.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(draw(true, false, nullptr), (std::vector<uint32_t>{kRedNoAlpha, kRedNoAlpha, kRedNoAlpha}));

    // Puts the silhouette alpha back to 1 after the step above, before the section's own colour is
    // added.
    model.SetHighlight(2.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    model.SetHighlightedSection(1.0f, {0.0f, 0.0f, 1.0f, 1.0f});
    const FaceGroupRenderMasksMap masks{{10, FaceGroupRenderMasks(true, 1)}, {11, FaceGroupRenderMasks(true, 2)}};
    // Section 10 holds 1 and takes the model's red, section 11 holds 2 and takes the section's
    // blue. Section 12 has no masks and is not drawn, so it keeps the opaque black of the clear,
    // which differs from the zeros of kNone.
    EXPECT_EQ(draw(true, true, &masks), (std::vector<uint32_t>{kRed, kBlue, kBlack}));
}

// The value is (threshold + 0.5) / 255, which falls between two storable alphas: for 90 it
// separates 90 from 91. For 255 it exceeds 1, so even full alpha lies below it, and -1 passes
// through unchanged, below any alpha.
TEST_F(BatchRenderers, AlphaTestValuesSitHalfAStepAboveTheThreshold) {
    struct Case {
        int threshold;
        float value;
    } const cases[] = {{0, 0.00196f}, {255, 1.00196f}, {90, 90.5f / 255.0f}, {-1, -1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(AlphaTesting::ThresholdValue(c.threshold), c.value, 1e-5f) << c.threshold;
}

// An atlas is bound to its two units with the description the shaders
// address slots by; without an atlas, or without an atlas unit, nothing is.
TEST_F(BatchRenderers, TextureAtlasingBindsOnlyAnAtlasItHasAUnitFor) {
    shared_ptr<TextureAtlasReference> reference = ReadyTexturedAtlas();
    ASSERT_TRUE(reference);
    Model model;
    model.AddBatch(m_batch);
    RenderPassEffect& passEffect =
        model.GetBatchList()[0]->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    ASSERT_NO_FATAL_FAILURE(BuildShader(passEffect, SHADER_TYPE_MODEL_GEOMETRY,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, TEXTURE_ATLAS},
                                        GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    Shader& shader = *passEffect.GetShader(true);
    const GeometryBatchRenderer& renderer = m_core->GetGeometryBatchRenderer();
    // A reference that holds no atlas, for the row where the unit is there but the texture is not.
    const TextureAtlasReference empty;
    struct Case {
        const char* what;
        const TextureAtlasReference& reference;
        int atlasUnit;
        // Two pairs are the atlas and its settings. They go together: without an atlas unit the
        // settings are not bound either, although their own slot is valid.
        size_t bound;
    } const cases[] = {
        {"atlas", *reference, renderer.GetAtlasSlot(), 2},
        {"no atlas unit", *reference, -1, 0},
        {"no atlas", empty, renderer.GetAtlasSlot(), 0},
    };
    for (const Case& c : cases) {
        // A new state for each row, so pairs bound by the row before are not counted.
        render::DrawCallState state;
        TextureAtlasing::SetShaderConstants(state, MW7Core::GetRenderContext(), shader, c.reference, c.atlasUnit,
                                            renderer.GetAtlasSettingsSlot());
        EXPECT_EQ(state.GetRenderPipelineState().GetPSTextureSamplerPairs().size(), c.bound) << c.what;
    }
    // The table above refers to the object behind this pointer, so nothing may read the table
    // after this line.
    reference.reset();
}

TEST_F(BatchRenderers, AMaterialWithoutAReadyShaderDrawsNothing) {
    // Uploaded first, so that the shader is the one thing the draw lacks.
    ASSERT_NO_FATAL_FAILURE(Upload(*m_batch));
    Model model;
    model.AddBatch(m_batch);
    GeometryBatchInstance& instance = *model.GetBatchList()[0];
    // Names the effects but builds no program, so the pass effect has no shader to give.
    // ReadyPassShader then asserts and returns null, which ends the draw.
    instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList() = {VIEW_TRANSFORMS};
    GeometryBatch_DE element(math::OBB(), 0, 0.0f, &instance, &model, 0, nullptr);
    // Has to exist before Render so that it receives the assert, whose text and count are checked
    // afterwards.
    tvk::test::AssertCapture capture;
    element.Render(*m_core, PictureState({0.0f, 0.0f, 1.0f, 1.0f}), m_view, RenderPassType::FORWARD_LIGHTING,
                   m_core->GetEffectManager());
    EXPECT_NE(capture.LastMessage().find("No shader program available for this render pass"), std::string::npos);
    // Exactly one assert: the draw gives up at the first one instead of carrying on without a
    // shader and raising more.
    EXPECT_EQ(capture.Count(), 1u);
}

// Fixture whose model holds three billboards merged into one batch. It needs no mesh of its own,
// since the vertices come from an encoded model record that is loaded back.
class BillboardBatches : public RendererFixture {
protected:
    // Three billboards of 50 by 100 at the quads' centres, each its own
    // record section, appended into the first model batch so that one batch
    // holds sections 10, 11 and 12. Their corners are moved out by their
    // offsets, as the billboard shader would place them.
    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped()) return;
        cachegen::EngineModelRecord record;
        for (int q = 0; q < 3; ++q) {
            cachegen::EngineBillboardBatchRecord batch;
            cachegen::EngineBillboardRecord billboard;
            billboard.x = ThreeQuads::Centre(q);
            // These are offsets from the centre to each side, so 25 and 50 make a billboard of 50
            // by 100.
            billboard.width = 25;
            billboard.height = 50;
            batch.billboards = {billboard};
            record.billboardBatches.push_back(batch);
        }
        const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
        ASSERT_TRUE(m_model->LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size())));
        auto& list = m_model->GetBillboardBatchList();
        ASSERT_EQ(list.size(), 3u);
        // The ids are changed before the batches are merged, so the sections stay apart afterwards
        // and the masks can address them one by one.
        for (int q = 0; q < 3; ++q) list[size_t(q)]->ChangeSourceExternalIDs(10 + q);
        // A plain pointer to an instance that the model's list owns, valid as long as the model
        // keeps it.
        m_instance = list[0].get();
        m_instance->Append(*list[1], false);
        m_instance->Append(*list[2], false);
        ASSERT_EQ(m_instance->GetSourceModelExternalIndexList().size(), 3u);
        // The test's program reads positions and not corner offsets, so the corners are spread
        // here on the CPU. It has to happen before CreateRenderingResources makes the device copy.
        for (BillboardBatchVertex& v : m_instance->GetBillboardBatch()->GetVertexDataBuffer()) {
            v.position[0] += v.cornerOffset[0];
            v.position[1] += v.cornerOffset[1];
        }
        m_instance->GetBillboardBatch()->CreateRenderingResources();
    }
    void TearDown() override {
        // Cleared together with the model that owns the instance, ahead of the base tear-down.
        m_instance = nullptr;
        m_model.reset();
        RendererFixture::TearDown();
    }
    std::vector<bool> DrawnQuads(const FaceGroupRenderMasksMap* masks) {
        BillboardBatch& batch = *m_instance->GetBillboardBatch();
        render::DrawCallState state = ClearedPicture();
        // The declaration follows the batch's precision, because the two billboard formats have
        // different strides, 36 and 28 bytes, and the program has to match the buffer.
        state.GetRenderPipelineState().SetShaderProgram(&PositionProgram(
            "aVertexPositionDepthOffset", BillboardBatch::GetVertexDeclaration(batch.IsLowPrecision()),
            "1.0, 0.0, 0.0"));
        state.SetInputAssemblerState(&batch.GetForwardPassIAState());
        m_core->GetBillboardBatchRenderer().DrawPrimitives(batch, MW7Core::GetRenderContext(), state,
                                                           m_instance->GetSourceModelExternalIndexList(), masks);
        const std::vector<uint32_t> picture = Picture();
        std::vector<bool> drawn;
        for (int q = 0; q < 3; ++q) drawn.push_back(At(picture, ThreeQuads::Centre(q), 0.0f) == kRed);
        return drawn;
    }
    // Its GPU objects go before the device does.
    std::unique_ptr<Model> m_model = std::make_unique<Model>();
    BillboardBatchInstance* m_instance = nullptr;
};

// Hiding the middle section leaves two runs of indices with a gap between them, which one
// continuous range could not draw; hiding all three leaves nothing to draw.
TEST_F(BillboardBatches, HiddenFaceGroupsAreLeftOutOfTheOneMultiDraw) {
    const FaceGroupRenderMasks hidden(false, 0);
    const FaceGroupRenderMasksMap none;
    const FaceGroupRenderMasksMap middle{{11, hidden}};
    const FaceGroupRenderMasksMap all{{10, hidden}, {11, hidden}, {12, hidden}};
    const FaceGroupRenderMasksMap customised{{10, FaceGroupRenderMasks(true, 1)}};
    EXPECT_EQ(DrawnQuads(nullptr), (std::vector<bool>{true, true, true}));
    // An empty map hides nothing, so it has to give the same picture as no map at all.
    EXPECT_EQ(DrawnQuads(&none), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(DrawnQuads(&middle), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(DrawnQuads(&all), (std::vector<bool>{false, false, false}));
    // Billboards draw without customisation: parts without masks show.
    EXPECT_EQ(DrawnQuads(&customised), (std::vector<bool>{true, true, true}));
}

}  // namespace tvk::graphics::test
