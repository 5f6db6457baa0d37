/*
 * Draws and gathers small terrain patches on a real device and checks the pictures, the queued
 * elements and the bound state. ThreeChunkPatch supplies coloured quads, and TerrainRenderer keeps
 * one patch with its buffers and shader ready before a test body runs. Some tests render a
 * TerrainPatch_DE directly and read pixels; others call GatherDrawableElements, which fills a
 * queue and adjusts the forward pass's effect list, and inspect both. Effect switches, registered
 * lights and m_showPatches reach beyond a single patch, so tests put them back after use.
 */
#include <GL/glew.h>

#include <chrono>
#include <thread>
#include <vector>

#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/batchrender/tests/uniform_readback.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/shadows/shadow_ranges.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/textures/texture.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "graphics/marrow7/terrain/terrain_patch_de.h"
#include "graphics/marrow7/terrain/terrain_patch_renderer.h"

#include "assert_capture.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphics::test {

namespace {

// Picture colours are packed as alpha, red, green, blue from the top byte down, unlike the vertex
// colours below, which are separate bytes in the order red, green, blue, alpha.
constexpr uint32_t kYellow = 0xFFFFFF00u;


// The bytes the device holds for a buffer.
bool ReadBuffer(const render::BufferInterface& buffer, void* out, uint32_t size) {
    // The patch releases its own arrays once the buffers are made, so an upload has to be checked
    // on the buffer object itself. The memory at `out` must hold `size` bytes.
    glFinish();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.GetNativeBuffer());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), out);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Chunks 0, 3 and 5 as three quads side by side in red, green and blue
// (clockwise, x from -90 to 90 in steps of 60), and chunk 7 in yellow over
// chunk 0's quad, so the later of the two in a draw shows; the vertices
// stored with the patch's -16383 bias on x and z.
struct ThreeChunkPatch {
    std::vector<TerrainPatchVertex> vertices;
    std::vector<TerrainPatchVertexPos> positions;
    RenderChunkMap chunks;
    ThreeChunkPatch() {
        // The ids have gaps, so a draw must look its ranges up in the chunk map and cannot use an
        // id as an index. Place 0 appears twice, for chunks 0 and 7.
        const int ids[4] = {0, 3, 5, 7};
        const int places[4] = {0, 1, 2, 0};
        const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
        for (int q = 0; q < 4; ++q) {
            // The ranges lie 6 vertices apart: chunks 0, 3, 5 and 7 start at vertices 0, 6, 12 and
            // 18.
            chunks[ids[q]].m_firstVertex = int32_t(vertices.size());
            chunks[ids[q]].m_triangleCount = 2;
            const int x0 = -90 + 60 * places[q];
            // A width of 50 in steps of 60 leaves a gap of 10 between neighbours; the middle quad
            // runs from -30 to 20.
            const int x1 = x0 + 50;
            const int corners[6][2] = {{x0, -50}, {x0, 50}, {x1, 50}, {x0, -50}, {x1, 50}, {x1, -50}};
            for (const auto& c : corners) {
                TerrainPatchVertex v;
                // An x of -90 is stored as -16473. The element's world matrix adds 16383 back,
                // which is why pictures are sampled at the plain coordinates.
                v.position[0] = int16_t(c[0] - 16383);
                v.position[1] = int16_t(c[1]);
                v.position[2] = int16_t(-16383);
                v.normalFog[1] = 127;
                for (int k = 0; k < 3; ++k) v.colour[k] = colours[q][k];
                v.colour[3] = 255;
                vertices.push_back(v);
                // The two arrays grow together, so entry i of both is the same point and a chunk's
                // first vertex holds for either buffer.
                TerrainPatchVertexPos p;
                std::copy(v.position, v.position + 3, p.position);
                positions.push_back(p);
            }
        }
    }
    // The middle of place q in plain coordinates: -90 + 25 = -65 for the first, then -5 and 55.
    static float Centre(int q) { return -65.0f + 60.0f * float(q); }
};

}  // namespace

// The buffers are made on a pool render context; polls as the terrain
// entity does, each frame.
bool WaitUntilReady(TerrainPatch& patch) {
    return tvk::test::WaitFor([&] { return patch.IsReadyToRender(); });
}

class TerrainRenderer : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A skip in the base set-up returns from that function alone. Without this check the lines
        // below would go on in a test that is already skipped.
        if (IsSkipped()) return;
        ThreeChunkPatch source;
        math::AABB box;
        // The box carries the same bias as the vertices: -90 - 16383 = -16473 and 90 - 16383 =
        // -16293.
        box.AddPoint(math::Vector3T<float>(-16473.0f, -50.0f, -16383.0f));
        box.AddPoint(math::Vector3T<float>(-16293.0f, 50.0f, -16383.0f));
        m_patch = std::make_unique<TerrainPatch>(0, box, std::move(source.vertices), std::move(source.positions), 64,
                                                 128, -1, nullptr, std::move(source.chunks), nullptr, nullptr);
        ASSERT_TRUE(WaitUntilReady(*m_patch));
        // A fatal failure inside the helper returns from the helper alone, so the wrapper is what
        // ends the set-up. The fade and irradiance tests build the shader again from lists of
        // their own, without DEBUG_ALBEDO.
        ASSERT_NO_FATAL_FAILURE(
            BuildShader(m_patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                        SHADER_TYPE_TERRAIN,
                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, DEBUG_ALBEDO},
                        TerrainPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    }
    void TearDown() override {
        // The patch holds device buffers, so it goes before the base class tears down. Left to the
        // fixture's destructor it would outlive that step.
        m_patch.reset();
        RendererFixture::TearDown();
    }
    // The fixture's quads as a drawn patch of `level` with the given fade.
    static std::unique_ptr<TerrainPatch> MakePatch(int level, const float* fade,
                                                   const math::Matrix44T<float>* world = nullptr) {
        ThreeChunkPatch source;
        math::AABB box;
        box.AddPoint(math::Vector3T<float>(-16473.0f, -50.0f, -16383.0f));
        box.AddPoint(math::Vector3T<float>(-16293.0f, 50.0f, -16383.0f));
        // The patch follows the fade through the pointer and sees later changes to the variable,
        // so the variable must outlive the patch. Callers declare it first for that reason.
        return std::make_unique<TerrainPatch>(level, box, std::move(source.vertices), std::move(source.positions), 64,
                                              128, -1, nullptr, std::move(source.chunks), world, fade);
    }
    using Gathering = GatherView;
    // The colours at the three quads' centres after drawing `chunks`.
    std::vector<uint32_t> Drawn(const RenderChunkIDList& chunks) {
        // The element is built by hand and rendered directly, without a queue, so the chunk list
        // given here is what gets drawn.
        TerrainPatch_DE element(m_patch.get(), chunks, math::OBB(), 0.0f, &m_patch->GetInputAssemblerState());
        // Every draw starts from a cleared picture, so a quad that is left out reads as black and
        // not as the colour of an earlier draw.
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING,
                       m_core->GetEffectManager());
        const std::vector<uint32_t> picture = Picture();
        return {At(picture, ThreeChunkPatch::Centre(0), 0.0f), At(picture, ThreeChunkPatch::Centre(1), 0.0f),
                At(picture, ThreeChunkPatch::Centre(2), 0.0f)};
    }
    std::unique_ptr<TerrainPatch> m_patch;
};

TEST_F(TerrainRenderer, DeclarationsHaveTheTerrainVertexStridesAndShareTheAtlasSlots) {
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDecl().GetVertexStride(0), 36u);
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDecl().GetVertexElemDescs().size(), 9u);
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDeclPos().GetVertexStride(0), 8u);
    EXPECT_EQ(TerrainPatchRenderer::GetVertexDeclPos().GetVertexElemDescs().size(), 2u);
    // The lookup by hash must give back this very declaration and not an equal one, hence the
    // comparison of addresses.
    EXPECT_EQ(render::VertexDeclarationManager::Instance().GetVertexDeclaration(
                  TerrainPatchRenderer::GetVertexDecl().hash()),
              &TerrainPatchRenderer::GetVertexDecl());
    EXPECT_EQ(m_core->GetTerrainPatchRenderer().GetAtlasSlot(), m_core->GetGeometryBatchRenderer().GetAtlasSlot());
}

TEST_F(TerrainRenderer, ChunkListsDrawTheirChunksAndAnEmptyListTheWholePatch) {
    struct Case {
        const char* name;
        RenderChunkIDList chunks;
        std::vector<uint32_t> colours;
    };
    // Ranges are drawn in list order: 7 then 0 ends on red, 0 then 7 on yellow. An empty list
    // draws the vertices as stored, where chunk 7 comes last, so the first quad is yellow. Id 9 is
    // not in the map and adds nothing. The non-empty lists have chunk 0 at one end, as the draw
    // requires.
    const Case cases[] = {
        {"everything", {}, {kYellow, kGreen, kBlue}},
        {"chunk 0", {0}, {kRed, kBlack, kBlack}},
        {"3 then 0", {3, 0}, {kRed, kGreen, kBlack}},
        {"7 then 0", {7, 0}, {kRed, kBlack, kBlack}},
        {"0 then 7", {0, 7}, {kYellow, kBlack, kBlack}},
        {"0 and an unknown id", {0, 9}, {kRed, kBlack, kBlack}},
        {"5, 3 and 0", {5, 3, 0}, {kRed, kGreen, kBlue}},
    };
    for (const Case& c : cases) EXPECT_EQ(Drawn(c.chunks), c.colours) << c.name;
}

// The patch writes its vertex alpha once it is shown (its fade 0, or
// transitions off, when the shader's fade is 0), scaled by 1 + fade while it
// fades in and none at the start (-1).
TEST_F(TerrainRenderer, TheDrawnAlphaIsTheVertexAlphaOnceThePatchIsShown) {
    // One patch serves all the cases, because it reads this variable anew for each draw.
    float fade = 0.0f;
    std::unique_ptr<TerrainPatch> patch = MakePatch(0, &fade);
    ASSERT_TRUE(WaitUntilReady(*patch));
    ASSERT_NO_FATAL_FAILURE(BuildShader(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_TERRAIN, {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR},
                                        TerrainPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    // A case is whether transitions are on, the fade, and the alpha expected. With 255 on the
    // vertices a fade of -0.25 gives 0.75 * 255 = 191.25, read back as 191. With transitions off,
    // a fade of -1 still leaves 255.
    ExpectFadedAlphas(
        {{false, -1.0f, 255}, {false, 0.0f, 255}, {true, 0.0f, 255}, {true, -0.25f, 191}, {true, -1.0f, 0}},
        [&](float caseFade) {
            fade = caseFade;
            TerrainPatch_DE element(patch.get(), {}, math::OBB(), 0.0f, &patch->GetInputAssemblerState());
            element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING,
                           m_core->GetEffectManager());
            // The middle quad is sampled because a single chunk covers it; the first place has
            // chunks 0 and 7 on top of each other.
            return At(Picture(), ThreeChunkPatch::Centre(1), 0.0f);
        });
}

TEST_F(TerrainRenderer, IrradianceLightsThePatchByItsOwnCoefficientsOrTheIdentity) {
    // Lit by ambient light alone: the colour is the vertex colour times the
    // irradiance for the patch's normal.
    ASSERT_NO_FATAL_FAILURE(BuildShader(m_patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_TERRAIN,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, IRRADIANCE_LIGHTING},
                                        TerrainPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    // Only the constant band, 0.5 / 0.2820765 of it: half the light in
    // every direction.
    float half[9] = {0.5f / 0.2820765f, 0, 0, 0, 0, 0, 0, 0, 0};
    IrradianceSHCoefConsts coefficients;
    // Three bands have 9 coefficients per channel. The first, about 1.7725, times the constant
    // band's 0.2820765 gives 0.5, and the channels share the same values, so the light is an even
    // grey.
    ComputeIrradianceSHCoefs(coefficients, 3, half, half, half, 1.0f, 1.0f, 1.0f);
    m_patch->GetIrradianceEffect().SetCoefficients(coefficients);
    EffectManager& effects = m_core->GetEffectManager();
    // No sun: the ambient term alone.
    effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING).SetColour({0.0f, 0.0f, 0.0f}, 0, 0);
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, false);
    const uint32_t halfRed = Drawn({0})[0];
    // Half of 255 is 127.5, and the tolerance of 3 leaves room for rounding on the way through the
    // shader.
    EXPECT_NEAR(int((halfRed >> 16) & 0xFFu), 128, 3) << std::hex << halfRed;
    // Green and blue fill the low 16 bits. They stay 0 because the light scales the vertex colour
    // and adds none of its own.
    EXPECT_EQ(halfRed & 0xFFFFu, 0u);
    // Softly disabled: the identity constants, full light.
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, true);
    // The mask leaves the alpha byte out of the comparison. The patch still has its half-light
    // coefficients, so full red shows that they are not used while the switch is on.
    EXPECT_EQ(Drawn({0})[0] & 0xFFFFFFu, kRed & 0xFFFFFFu);
    effects.EnableEffect(SOFT_DISABLE_IRRADIANCE, false);
}

TEST_F(TerrainRenderer, AChunkListWithoutChunkZeroAtAnEndAsserts) {
    tvk::test::AssertCapture capture;
    // With one entry, front and back are both 3, so neither end is chunk 0. The expected message
    // is the text of the asserted condition, so rewording that condition changes this string too.
    Drawn({3});
    EXPECT_EQ(capture.LastMessage(), "chunkIDList.back() == 0 || chunkIDList.front() == 0");
}

TEST_F(TerrainRenderer, MaterialListsFollowThePassesTheyDrawIn) {
    TerrainMaterial material;
    // The atlas and the viewport map are set before InitRenderPassEffects, the step in which the
    // lists take them up.
    material.SetTextureAtlasReference(make_shared<TextureAtlasReference>());
    material.SetViewportMapID(4);
    material.InitRenderPassEffects();
    const auto list = [&](RenderPassType pass) { return material.GetRenderPassEffect(pass).GetEffectList(); };
    EXPECT_TRUE(list(RenderPassType::FORWARD_LIGHTING).Contains(TEXTURE_ATLAS));
    EXPECT_TRUE(list(RenderPassType::FORWARD_LIGHTING).Contains(VIEWPORTMAP));
    // Point lighting is not in the list from the start; gathering switches it on for a patch that
    // a visible light reaches.
    EXPECT_FALSE(list(RenderPassType::FORWARD_LIGHTING).Contains(POINT_LIGHTING));
    EXPECT_FALSE(list(RenderPassType::FORWARD_LIGHTING).Contains(POINT_LIGHTING_SPECULAR));
    // The reflection draws what the forward pass draws, with clipping at a plane added, so a
    // change to the forward list has to show up here as well.
    EXPECT_EQ(list(RenderPassType::WATER_REFLECTION),
              list(RenderPassType::FORWARD_LIGHTING) | EffectList{CLIP_PLANE});
    EXPECT_TRUE(list(RenderPassType::GEOMETRY).Contains(DEPTH_ONLY_GEOMETRY_PASS));
    EXPECT_EQ(list(RenderPassType::QUERY), EffectList{VIEW_TRANSFORMS});
    EXPECT_EQ(list(RenderPassType::SUN_SHADOW_CASCADE), EffectList{VIEW_TRANSFORMS});
    EXPECT_TRUE(list(RenderPassType::MINIMAP).Contains(TEXTURE_FORCED_FLAG));
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION,
                                RenderPassType::GEOMETRY, RenderPassType::QUERY, RenderPassType::SUN_SHADOW_CASCADE,
                                RenderPassType::MINIMAP}) {
        // The pass's number is its bit position in the set, so a set with one bit asks about that
        // pass alone.
        EXPECT_TRUE(material.CanRenderInPasses(RenderPassBitSet(1u << unsigned(pass))));
    }
    EXPECT_FALSE(material.CanRenderInPasses(RenderPassBitSet(1u << unsigned(RenderPassType::OBJECT_HIGHLIGHT))));
    // A patch makes its lists before it knows its atlas and viewport map.
    TerrainPatch patch(0, math::AABB(), {}, {}, 64, 128, 4, make_shared<TextureAtlasReference>(), {}, nullptr, nullptr);
    EXPECT_FALSE(patch.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Contains(
        VIEWPORTMAP));
}

TEST_F(TerrainRenderer, TheVertexDataConstructorTakesOverTheArraysAndMakesTheBuffersOnAPoolContext) {
    ThreeChunkPatch source;
    // Counted before the move empties the source: 4 quads of 6 vertices make 24.
    const size_t vertexCount = source.vertices.size();
    TerrainPatch patch(2, math::AABB(), std::move(source.vertices), std::move(source.positions), 64, 128, 3, nullptr,
                       std::move(source.chunks), nullptr, nullptr);
    EXPECT_TRUE(source.vertices.empty());
    EXPECT_TRUE(source.positions.empty());
    EXPECT_TRUE(source.chunks.empty());
    // Three vertices to a face, with none shared between faces, so 24 vertices are 8 faces.
    EXPECT_EQ(patch.GetFaceCount(), int(vertexCount / 3));
    EXPECT_EQ(patch.GetRenderChunks().size(), 4u);
    ASSERT_TRUE(WaitUntilReady(patch));
    // A vertex takes 36 bytes in the full buffer and 8 in the position buffer: 24 * 44 = 1056
    // bytes.
    EXPECT_EQ(patch.GetVertexDataSize(), uint32_t(vertexCount * (36 + 8)));
    // Capacity and not size is checked, because a cleared vector could still hold its memory.
    EXPECT_EQ(patch.GetVertexData().capacity(), 0u);
    EXPECT_EQ(patch.GetVertexDataPos().capacity(), 0u);
    EXPECT_EQ(patch.GetMaterial().GetViewportMapID(), 3);
    // Raised levels always cast shadows.
    EXPECT_TRUE(patch.GetRenderFlag(TERRAIN_RENDER_FLAG_SHADOW_CASTER));
    // The buffer holds the vertices as given.
    std::vector<TerrainPatchVertex> back(vertexCount);
    ASSERT_TRUE(ReadBuffer(patch.GetVertexDataBuffer(), back.data(), uint32_t(vertexCount * 36)));
    // Vertex 6 is the first of chunk 3, the green quad. Its x of -30 is stored as -16413.
    EXPECT_EQ(back[6].colour[1], 255);
    EXPECT_EQ(back[6].position[0], -90 + 60 - 16383);
}

TEST_F(TerrainRenderer, GatheringQueuesOneElementPerPassAndTheMinimapOneIsRaised) {
    math::Matrix44T<float> world;
    world.m[3] = math::Vector4T<float>(1000.0f, 20.0f, 2000.0f, 1.0f);
    std::unique_ptr<TerrainPatch> patch = MakePatch(0, nullptr, &world);
    ASSERT_TRUE(WaitUntilReady(*patch));
    // A patch of level 0 gets the flag by hand here, so that the shadow pass has an element to
    // check.
    patch->SetRenderFlag(TERRAIN_RENDER_FLAG_SHADOW_CASTER, true);
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY,
                 RenderPassType::MINIMAP, RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::SSAO,
                 RenderPassType::SHADOW_CASCADE_SELECTION, RenderPassType::QUERY});
    patch->GatherDrawableElements(*g.queue, *m_core, g.view, m_core->GetEffectManager(), RenderChunkIDList{3, 0});
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION,
                                RenderPassType::GEOMETRY, RenderPassType::MINIMAP, RenderPassType::SUN_SHADOW_CASCADE}) {
        ASSERT_EQ(g.In(pass, DrawableGroupType::GROUP_0).size(), 1u) << int(pass);
        // The queue was filled by this patch alone, which is what makes the cast to the terrain
        // element valid.
        const auto& element = static_cast<const TerrainPatch_DE&>(*g.In(pass, DrawableGroupType::GROUP_0)[0].m_drawableElement);
        EXPECT_EQ(element.GetChunkIDs(), (RenderChunkIDList{3, 0}));
        // The matrix undoes the bias of the stored vertices on x and z, so 1000 becomes 17383.
        // Height has no bias and stays at 20, except on the minimap, where 100 is added.
        EXPECT_FLOAT_EQ(element.GetWorldMatrix().m[3].x, 1000.0f + 16383.0f);
        EXPECT_FLOAT_EQ(element.GetWorldMatrix().m[3].z, 2000.0f + 16383.0f);
        EXPECT_FLOAT_EQ(element.GetWorldMatrix().m[3].y, pass == RenderPassType::MINIMAP ? 120.0f : 20.0f) << int(pass);
    }
    // The query pass takes patches only with material option 13; the
    // occlusion passes take none.
    EXPECT_TRUE(g.In(RenderPassType::QUERY, DrawableGroupType::GROUP_0).empty());
    auto& shadow = static_cast<TerrainPatch_DE&>(
        *g.In(RenderPassType::SUN_SHADOW_CASCADE, DrawableGroupType::GROUP_0)[0].m_drawableElement);
    // The shadow element draws from the position-only buffer, so its input state must be the one
    // for positions.
    EXPECT_EQ(&shadow.GetDrawCallState().GetInputAssemblerState(), &patch->GetInputAssemblerStatePos());
    // Not a shadow caster: no shadow element.
    patch->SetRenderFlag(TERRAIN_RENDER_FLAG_SHADOW_CASTER, false);
    // A new view is used, because the first one still holds the shadow element gathered while the
    // flag was on.
    Gathering flat(*m_core, {RenderPassType::SUN_SHADOW_CASCADE});
    patch->GatherDrawableElements(*flat.queue, *m_core, flat.view, m_core->GetEffectManager());
    EXPECT_TRUE(flat.In(RenderPassType::SUN_SHADOW_CASCADE, DrawableGroupType::GROUP_0).empty());
}

TEST_F(TerrainRenderer, ATransitionMovesTheMainPassesToGroupThreeAndForwardAndReflectionToLayerOne) {
    const float fade = -1.0f;
    std::unique_ptr<TerrainPatch> patch = MakePatch(1, &fade);
    ASSERT_TRUE(WaitUntilReady(*patch));
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(TRANSITIONS, true);
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY,
                 RenderPassType::MINIMAP, RenderPassType::SUN_SHADOW_CASCADE});
    patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    // The switch can go off before the checks, as group, sort key and fade were fixed when the
    // elements were queued.
    effects.EnableEffect(TRANSITIONS, false);
    struct Case {
        RenderPassType pass;
        DrawableGroupType group;
        uint8_t layer;
    };
    // Group and layer are separate outcomes: the geometry pass moves to group 3 but has layer 4,
    // the same as the two passes that stay in group 0.
    const Case cases[] = {{RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_3, 1},
                          {RenderPassType::WATER_REFLECTION, DrawableGroupType::GROUP_3, 1},
                          {RenderPassType::GEOMETRY, DrawableGroupType::GROUP_3, 4},
                          {RenderPassType::MINIMAP, DrawableGroupType::GROUP_0, 4},
                          {RenderPassType::SUN_SHADOW_CASCADE, DrawableGroupType::GROUP_0, 4}};
    for (const Case& c : cases) {
        ASSERT_EQ(g.In(c.pass, c.group).size(), 1u) << int(c.pass);
        EXPECT_EQ(GetLayer(g.In(c.pass, c.group)[0].m_sortKey), c.layer) << int(c.pass);
        const auto& element = static_cast<const TerrainPatch_DE&>(*g.In(c.pass, c.group)[0].m_drawableElement);
        EXPECT_FLOAT_EQ(element.GetFade(), -1.0f);
    }
    EXPECT_FALSE(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Contains(
        DEFERRED_SHADOWS));
}

TEST_F(TerrainRenderer, The257thElementOfAFrameComesFromTheHeapWithAWarning) {
    // The counts below assume an empty pool; an element still alive from elsewhere would make the
    // overflow come early.
    ASSERT_EQ(TerrainPatch_DE::GetPoolSize(), 0u);
    tvk::test::LogCapture log;
    {
        // The scope ends the life of the gathered elements, so the last check can see the pool go
        // back to 0.
        Gathering g(*m_core, {RenderPassType::MINIMAP});
        // With one pass in the view each call queues one element: the first 256 fill the pool and
        // the last one needs the heap.
        for (int i = 0; i < 257; ++i) {
            m_patch->GatherDrawableElements(*g.queue, *m_core, g.view, m_core->GetEffectManager());
        }
        EXPECT_EQ(g.In(RenderPassType::MINIMAP, DrawableGroupType::GROUP_0).size(), 257u);
        // The queue has 257 elements while the pool stays at 256, so the extra one is not counted
        // there, and it causes a single warning.
        EXPECT_EQ(TerrainPatch_DE::GetPoolSize(), 256u);
        EXPECT_EQ(log.Count("Create requires more entries in pool, size: 256"), 1u);
    }
    EXPECT_EQ(TerrainPatch_DE::GetPoolSize(), 0u);
}

TEST_F(TerrainRenderer, APatchThatIsNotReadyGathersNothing) {
    TerrainPatch empty(0, math::AABB(), {}, {}, 64, 128, -1, nullptr, {}, nullptr, nullptr);
    // This patch does report ready, so pending buffers are not what keeps it out of the queue; it
    // has no vertices and no chunks.
    ASSERT_TRUE(WaitUntilReady(empty));
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
    empty.GatherDrawableElements(*g.queue, *m_core, g.view, m_core->GetEffectManager());
    EXPECT_TRUE(g.In(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_0).empty());
    // The flag is static and covers every patch, so it is put back straight after the call. The
    // fixture's patch is ready and has vertices, which leaves the flag as the reason it queues
    // nothing.
    TerrainPatch::m_showPatches = false;
    m_patch->GatherDrawableElements(*g.queue, *m_core, g.view, m_core->GetEffectManager());
    TerrainPatch::m_showPatches = true;
    EXPECT_TRUE(g.In(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_0).empty());
}

// The forward list's lighting switches per draw: point lighting where a
// visible light of the patch's square reaches the patch, the sun's shadows
// within the cascades' reach, deferred shadows only without a transition,
// and point-light shadows as the shared range check says.
TEST_F(TerrainRenderer, ForwardShadowAndPointLightSwitchesFollowRangeInfluenceAndTransition) {
    EffectManager& effects = m_core->GetEffectManager();
    // The switches are read back so that a module that stays off fails here, under its own name,
    // and not as a puzzling result in one of the cases.
    for (EffectType type : {SUNLIGHT_SHADOWS, DEFERRED_SHADOWS, POINT_LIGHTING, POINT_LIGHT_SHADOWS}) {
        effects.EnableEffect(type, true);
        ASSERT_TRUE(effects.IsEnabled(type)) << EffectTypeStrings[type];
    }
    const float reach = effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager().GetMaxShadowDistance();
    // The cases use a distance of 100 as well inside the cascades, and the reach minus and plus 1
    // as the two sides of its edge.
    ASSERT_GT(reach, 200.0f);
    // Square (3, 2); the world box spans x 12199..12379 at z 4097.
    math::Matrix44T<float> world;
    // The translation picks the square: 28672 / 8192 = 3.5 gives 3 and 20480 / 8192 = 2.5 gives 2.
    // The box lies elsewhere because of the bias: 28672 - 16473 = 12199.
    world.m[3] = math::Vector4T<float>(3.5f * 8192.0f, 0.0f, 2.5f * 8192.0f, 1.0f);
    shared_ptr<PointLightIndicesEffect> lights = PointLightIndicesEffectPool::MakeShared(*m_core, 0);
    PointLightIndicesEffect::AddEffect(3, 2, lights);
    // The near light's centre is 200 from the flat box and its radius is 150, so it does not touch
    // the box itself, yet it counts as reaching the patch. A sphere round the box, of radius about
    // 103, does overlap it. The far light is 2000 away and misses either way.
    const math::Sphere near(math::Vector3T<float>(12289.0f, 0.0f, 4297.0f), 150.0f);
    const math::Sphere far(math::Vector3T<float>(12289.0f, 0.0f, 6097.0f), 150.0f);
    struct Case {
        const char* name;
        std::vector<math::Sphere> visible;
        float distance;
        bool transition;
        bool pointLighting, sunShadows, deferred;
    } const cases[] = {
        {"a light reaching the patch", {far, near}, 100.0f, false, true, true, true},
        {"a light elsewhere", {far}, 100.0f, false, false, true, true},
        {"no lights", {}, 100.0f, false, false, true, true},
        {"just inside the cascades", {near}, reach - 1.0f, false, true, true, true},
        {"beyond the cascades", {near}, reach + 1.0f, false, true, false, false},
        {"in a transition", {}, 100.0f, true, false, true, false},
        {"beyond the cascades in a transition", {}, reach + 1.0f, true, false, false, false},
    };
    for (const Case& c : cases) {
        const float fade = c.transition ? -1.0f : 0.0f;
        // A new patch for each case starts with a fresh forward list, so no switch set by an
        // earlier case can remain in it.
        std::unique_ptr<TerrainPatch> patch = MakePatch(0, &fade, &world);
        ASSERT_TRUE(WaitUntilReady(*patch));
        // The list is replaced through the returned reference, in the same object that is
        // registered for the square and that the patch will find.
        lights->GetVisiblePointLights() = c.visible;
        effects.EnableEffect(TRANSITIONS, c.transition);
        Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
        math::Matrix44T<float> viewMatrix;
        // The patch lies at z = 4097, so this shift puts it at the wanted depth: for a distance of
        // 100 the shift is -3997, and 4097 - 3997 = 100.
        viewMatrix.SetPos(math::Vector3T<float>(0.0f, 0.0f, c.distance - 4097.0f));
        g.view.SetTransforms(viewMatrix, math::Matrix44T<float>());
        patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
        const DrawableGroupType group = c.transition ? DrawableGroupType::GROUP_3 : DrawableGroupType::GROUP_0;
        ASSERT_EQ(g.In(RenderPassType::FORWARD_LIGHTING, group).size(), 1u) << c.name;
        // The element's value is that depth, so this confirms the distance before the range checks
        // rely on it.
        EXPECT_FLOAT_EQ(g.In(RenderPassType::FORWARD_LIGHTING, group)[0].m_drawableElement->GetValue(), c.distance)
            << c.name;
        EXPECT_EQ(patch->GetPointLightIndicesEffect(), lights) << c.name;
        // The list has to be read after gathering, which is the step that sets these switches.
        const EffectList& wanted =
            patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
        EXPECT_EQ(wanted.Contains(POINT_LIGHTING), c.pointLighting) << c.name;
        EXPECT_EQ(wanted.Contains(SUNLIGHT_SHADOWS), c.sunShadows) << c.name;
        EXPECT_EQ(wanted.Contains(DEFERRED_SHADOWS), c.deferred) << c.name;
        // The expected value comes from the shared range check and not from the table, so this
        // follows that check if its range changes.
        EXPECT_EQ(wanted.Contains(POINT_LIGHT_SHADOWS), PointLightShadowsInRange(effects, c.distance)) << c.name;
    }
    // Without the module's switch the cascades' reach does not matter.
    effects.EnableEffect(TRANSITIONS, false);
    // The patch is in range and not in a transition, so turning off the sun's shadows is what
    // removes both entries. Deferred shadows go too, although their own switch is still on.
    effects.EnableEffect(SUNLIGHT_SHADOWS, false);
    std::unique_ptr<TerrainPatch> patch = MakePatch(0, nullptr, &world);
    ASSERT_TRUE(WaitUntilReady(*patch));
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
    patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    const EffectList& wanted = patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    EXPECT_FALSE(wanted.Contains(SUNLIGHT_SHADOWS));
    EXPECT_FALSE(wanted.Contains(DEFERRED_SHADOWS));
    for (EffectType type : {DEFERRED_SHADOWS, POINT_LIGHTING, POINT_LIGHT_SHADOWS}) effects.EnableEffect(type, false);
    // The registry is static and would keep the lights after this test. The next test uses the
    // same square and expects to find none there at first.
    PointLightIndicesEffect::RemoveEffect(3, 2);
}

// A patch made before its square has lights finds them at a later frame.
TEST_F(TerrainRenderer, APatchFindsItsSquaresLightsOnceTheyCome) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(POINT_LIGHTING, true);
    ASSERT_TRUE(effects.IsEnabled(POINT_LIGHTING));
    math::Matrix44T<float> world;
    world.m[3] = math::Vector4T<float>(3.5f * 8192.0f, 0.0f, 2.5f * 8192.0f, 1.0f);
    std::unique_ptr<TerrainPatch> patch = MakePatch(0, nullptr, &world);
    ASSERT_TRUE(WaitUntilReady(*patch));
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
    // Nothing is registered for square (3, 2) yet, so this first gathering leaves the patch
    // without lights.
    patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    EXPECT_EQ(patch->GetPointLightIndicesEffect(), nullptr);
    shared_ptr<PointLightIndicesEffect> lights = PointLightIndicesEffectPool::MakeShared(*m_core, 0);
    // The light sits at the centre of the patch's world box, as 28672 - 16383 = 12289 and 20480 -
    // 16383 = 4097, so a radius of 10 is enough to reach it.
    lights->GetVisiblePointLights().push_back(math::Sphere(math::Vector3T<float>(12289.0f, 0.0f, 4097.0f), 10.0f));
    PointLightIndicesEffect::AddEffect(3, 2, lights);
    // The same patch gathers again, so a failed lookup must not be remembered as final.
    patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    EXPECT_EQ(patch->GetPointLightIndicesEffect(), lights);
    EXPECT_TRUE(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Contains(
        POINT_LIGHTING));
    PointLightIndicesEffect::RemoveEffect(3, 2);
    effects.EnableEffect(POINT_LIGHTING, false);
}

namespace {

// What the device holds after a draw: the texture bound for a pixel-stage
// slot (unit 0 is kept for uploads, so slot s is unit s + 1).

GLuint TextureOnSlot(int slot) {
    GLint active = 0, name = 0;
    // The binding query answers for the active unit, so that unit is changed for the query and
    // then restored. Otherwise later texture calls would go to the wrong unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GLenum(GL_TEXTURE0 + slot + 1));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GLenum(active));
    return GLuint(name);
}

}  // namespace

// A draw binds the patch's atlas with its description and grid size, names
// its viewport map to the viewport-map module (whose texture is then bound
// with its size), and hands its square's lights their level and the whole
// square as limits.
TEST_F(TerrainRenderer, ADrawBindsItsAtlasViewportMapAndPointLights) {
    shared_ptr<TextureAtlasReference> reference = ReadyTexturedAtlas();
    ASSERT_TRUE(reference);
    EffectManager& effects = m_core->GetEffectManager();
    ViewportMapEffect& viewportMaps = effects.GetEffect<ViewportMapEffect>(VIEWPORTMAP);
    viewportMaps.GetViewportMapManager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    // The id is registered on every try, and the loop ends once the manager has a texture for it.
    // The draw below needs that texture to bind.
    ASSERT_TRUE(TickUntil([&] {
        viewportMaps.GetViewportMapManager().RegisterViewportMapID(int(kTexture));
        return viewportMaps.GetViewportMapManager().GetViewportMapTexture(int(kTexture)) != nullptr;
    }));
    for (EffectType type : {TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL, VIEWPORTMAP, POINT_LIGHTING}) {
        effects.EnableEffect(type, true);
        ASSERT_TRUE(effects.IsEnabled(type)) << EffectTypeStrings[type];
    }
    // The id is set to a value the patch does not use, so finding the patch's id after the draw
    // proves that the draw set it.
    viewportMaps.SetViewportMapID(-2);

    ThreeChunkPatch source;
    math::Matrix44T<float> world;
    world.m[3] = math::Vector4T<float>(1.5f * 8192.0f, 0.0f, 0.5f * 8192.0f, 1.0f);
    TerrainPatch patch(2, math::AABB(), std::move(source.vertices), std::move(source.positions), 32, 256,
                       int(kTexture), reference, std::move(source.chunks), &world, nullptr);
    ASSERT_TRUE(WaitUntilReady(patch));
    shared_ptr<PointLightIndicesEffect> lights = PointLightIndicesEffectPool::MakeShared(*m_core, 0);
    PointLightIndicesEffect::AddEffect(1, 0, lights);
    // The patch was given an empty box, so a radius of a million makes sure the light reaches it
    // and point lighting enters the list.
    lights->GetVisiblePointLights().push_back(math::Sphere(math::Vector3T<float>(12288.0f, 0.0f, 4096.0f), 1.0e6f));
    // These bounds are much narrower than the square, so the limits checked after the draw cannot
    // be mistaken for them.
    lights->SetFineCoordBounds({9000.0f, 1000.0f, 9100.0f, 1100.0f});
    // The atlas texture doubles as the lights' texture, which gives the slot check a real texture
    // name to compare.
    const shared_ptr<render::Texture> grid = reference->GetTextureAtlas()->GetTexture();
    lights->SetTexture(grid);
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
    patch.GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    RenderPassEffect& passEffect = patch.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    ASSERT_TRUE(passEffect.GetEffectList().Contains(TEXTURE_ATLAS));
    ASSERT_TRUE(passEffect.GetEffectList().Contains(VIEWPORTMAP));
    ASSERT_TRUE(passEffect.GetEffectList().Contains(POINT_LIGHTING));
    // The gathering asked for the shader of its list; drawn once it is built.
    Shader* shader = passEffect.GetShader(true);
    ASSERT_NE(shader, nullptr);
    // The shader becomes ready through repeated PreRender calls, so the loop drives the build as
    // well as waiting for it. It gives up after 20000 rounds of at least a millisecond, about 20
    // seconds.
    for (int i = 0; i < 20000 && !shader->IsReady(); ++i) {
        shader->PreRender(effects);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(shader->IsReady());

    // The list is empty, so the whole patch is drawn and the rule about chunk 0 at an end does not
    // come into play.
    TerrainPatch_DE element(&patch, {}, math::OBB(), 0.0f, &patch.GetInputAssemblerState());
    element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, effects);
    render::ShaderProgram& program = shader->GetProgram();
    const TerrainPatchRenderer& renderer = m_core->GetTerrainPatchRenderer();
    const TextureAtlas& atlas = *reference->GetTextureAtlas();
    EXPECT_EQ(TextureOnSlot(renderer.GetAtlasSlot()), atlas.GetTexture()->GetNativeTextureId());
    ASSERT_NE(atlas.GetSettingsTexture(), nullptr);
    EXPECT_EQ(TextureOnSlot(renderer.GetAtlasSettingsSlot()), atlas.GetSettingsTexture()->GetNativeTextureId());
    const std::vector<float> meta = UniformOf(program, "uAtlasMeta", 4);
    EXPECT_EQ(meta[0], float(atlas.GetAtlasQuality().m_slotsPerSide));
    EXPECT_EQ(meta[1], float(atlas.GetAtlasQuality().m_slotPixels));
    // This is the 256 passed to the patch's constructor, not the 128 the other patches here use,
    // so a fixed value would fail.
    EXPECT_EQ(UniformOf(program, "uGridSize", 1)[0], 256.0f);

    EXPECT_EQ(viewportMaps.GetViewportMapID(), int(kTexture));
    render::Texture* map = viewportMaps.GetViewportMapManager().GetViewportMapTexture(int(kTexture));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(TextureOnSlot(m_core->GetPSTextureSlotManager().GetTextureSlot(ViewportMapEffect::TEXTURE_SLOT_ID)),
              map->GetNativeTextureId());
    const std::vector<float> size = UniformOf(program, "uViewportMapTextureSize", 2);
    EXPECT_EQ(size, (std::vector<float>{float(map->GetDesc().m_Width), float(map->GetDesc().m_Height)}));

    // The level is the patch's own, handed over by the draw. The lights were made without it and
    // may serve patches of other levels.
    EXPECT_EQ(lights->GetLevel(), 2);
    EXPECT_EQ(TextureOnSlot(lights->GetTextureSlot()), grid->GetNativeTextureId());
    // At level 2 the draw uses the bounds of the whole square and leaves the narrow ones set above
    // aside.
    EXPECT_EQ(lights->GetClampLimits(), lights->GetMapSquareBounds());
    EXPECT_EQ(UniformOf(program, "uPointLightIndicesLevel", 1)[0], 2.0f);
    // Square (1, 0) covers x 8192 to 16384 and z 0 to 8192. The limits lie 64 inside it on each
    // side: 8192 + 64 = 8256 and 16384 - 64 = 16320 for x, 64 and 8128 for z.
    EXPECT_EQ(UniformOf(program, "uPointLightIndicesClampLimits", 4),
              (std::vector<float>{8256.0f, 64.0f, 16320.0f, 8128.0f}));

    // The lights leave the static registry and the switches go off again, so a later test starts
    // without either.
    PointLightIndicesEffect::RemoveEffect(1, 0);
    for (EffectType type : {TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL, VIEWPORTMAP, POINT_LIGHTING}) {
        effects.EnableEffect(type, false);
    }
}

}  // namespace tvk::graphics::test
