/*
 * Draws water patches into a small picture with a real GL context and checks pixels, buffers,
 * queues and effect parameters. The fixture adds legacy materials before the core starts, and its
 * helpers build a config, a patch from it and, for caustics, a shader for one variant. A typical
 * drawing test makes a patch, builds its pass shader, renders a WaterPatch_DE and reads the result
 * back. Effect switches, the caustics map and the static debug and override flags are state that
 * outlasts a single draw, so tests set them up or put them back explicitly.
 */
#include <GL/glew.h>

#include <array>
#include <string>
#include <vector>

#include "cachegen/material_record_encoder.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/materials/shadereffects/water_common_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_foam_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_normal_maps_shader_effect.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "graphics/marrow7/water/water_patch.h"
#include "graphics/marrow7/water/water_patch_renderer.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/textures/texture.h"

#include "assert_capture.h"
#include "golden_image.h"
#include "log_capture.h"

namespace tvk::graphics::test {

namespace {

// Legacy materials of size 256 over the fixture's texture: three normal
// maps and a foam map.
constexpr uint32_t NORMAL_MAPS[3] = {10, 11, 12};
// Kept apart from the normal-map ids so that a config can ask for foam without normal maps and the
// reverse.
constexpr uint32_t FOAM = 13;

using tvk::test::NoCompressedTextures;

// One clockwise quad over the left half of the picture, in blue.
struct Quad {
    // Four vertices shared by two triangles, 0-1-2 and 0-2-3. The tests below count on this: 6
    // indices of 2 bytes make 12 bytes, and 4 vertices of 32 bytes make 128.
    std::vector<WaterPatchVertex> vertices = std::vector<WaterPatchVertex>(4);
    std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};
    Quad() {
        const int16_t corners[4][2] = {{-90, -50}, {-90, 50}, {-10, 50}, {-10, -50}};
        for (int i = 0; i < 4; ++i) {
            // Positions are stored with a bias of 16383 taken off x and z, which the gathered
            // element's world matrix adds back. Corner x -90 is stored as -16473, still within
            // int16_t, and z -16383 comes back as 0. The height has no bias.
            vertices[i].positionDepth[0] = int16_t(corners[i][0] - 16383);
            vertices[i].positionDepth[1] = corners[i][1];
            vertices[i].positionDepth[2] = -16383;
            // Blue and alpha are set to full, which is the kBlue the drawing test looks for.
            vertices[i].colour[2] = 255;
            vertices[i].colour[3] = 255;
        }
    }
};

}  // namespace

// Adds water materials, patches and caustics set-up to RendererFixture. Patches take m_core's
// address when made, so they are built inside the tests, after SetUp has finished.
class WaterRenderer : public RendererFixture {
protected:
    void SetUp() override {
        // Done before the base SetUp, so the records are in m_moreMaterials by the time the core's
        // materials are set up. All four name the same diffuse texture, which a later test uses to
        // check that the texture is shared.
        for (uint32_t id : {NORMAL_MAPS[0], NORMAL_MAPS[1], NORMAL_MAPS[2], FOAM}) {
            cachegen::OlderMaterialRecord legacy;
            legacy.sizeCode = 2;
            legacy.flagsA = 1;  // a diffuse map
            legacy.diffuseMapID = int32_t(kTexture);
            m_moreMaterials.push_back({id, cachegen::EncodeOlderMaterialRecord(legacy)});
        }
        RendererFixture::SetUp();
        // A skip inside the base SetUp ends just that function, so this one has to return by
        // itself before it touches m_core.
        if (IsSkipped()) return;
        MaterialManager& materials = m_core->GetMaterialManager();
        // Material loading goes on over several ticks. Waiting here lets the tests use the ids at
        // once, and a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(TickUntil([&] { return materials.MaterialsReady(); }));
    }
    // Takes the quad by value because its vectors are moved into the patch; a caller's named quad
    // stays whole.
    shared_ptr<WaterPatch> MakePatch(const WaterPatchConfig& config, Quad quad = Quad()) {
        math::AABB box;
        // The box is given in the stored, biased coordinates and has to agree with Quad: x from
        // -90 - 16383 = -16473 to -10 - 16383 = -16393, y from -50 to 50, and flat in z.
        box.AddPoint(math::Vector3T<float>(-16473.0f, -50.0f, -16383.0f));
        box.AddPoint(math::Vector3T<float>(-16393.0f, 50.0f, -16383.0f));
        return WaterPatch::Pool::MakeShared(m_core.get(), box, true, config, std::move(quad.indices),
                                            std::move(quad.vertices), nullptr);
    }
    // The caustics module switched on at low quality, and its integer map
    // (null when the module made none).
    const render::Texture* LowQualityCausticsMap() {
        EffectManager& effects = m_core->GetEffectManager();
        // The effect is left switched on for the drawing that follows. Callers check the returned
        // map against null before they use it.
        effects.EnableEffect(CAUSTICS, true);
        effects.SetEffectQuality(CAUSTICS, GRAPHICS_QUALITY_LOW);
        return effects.GetEffect<Caustics>(CAUSTICS).GetCausticsManager().GetCausticsIntegerMapAtlas();
    }
    // A patch of `config` whose caustics pass is built for `variant`:
    // CAUSTICS_COMPUTE writes the rays, CAUSTICS_STENCIL reads them.
    void MakeCausticsPatch(const WaterPatchConfig& config, EffectType variant, shared_ptr<WaterPatch>& patch) {
        // The patch goes out through a parameter because ASSERT_ macros need a function returning
        // void. It is stored before the shader is built, since passEffect refers into its
        // material.
        patch = MakePatch(config);
        RenderPassEffect& passEffect = patch->GetMaterial().GetRenderPassEffect(RenderPassType::WATER_CAUSTICS);
        ASSERT_NO_FATAL_FAILURE(BuildShader(passEffect, SHADER_TYPE_WATER,
                                            {VIEW_TRANSFORMS, WATER_COMMON, SUNLIGHT_DIRECT_LIGHTING, CAUSTICS, variant},
                                            WaterPatchRenderer::GetVertexDecl(), RenderPassType::WATER_CAUSTICS));
    }
    static WaterPatchConfig WithMaps(bool normalMaps, bool foam) {
        WaterPatchConfig config;
        if (normalMaps) {
            for (int i = 0; i < 3; ++i) config.m_normalMapMaterialIDs[size_t(i)] = int32_t(NORMAL_MAPS[i]);
            // Three different scales, so that a mix-up between the layers would show in the
            // resulting texture scales.
            config.m_normalMapMaterialScales = {2.0f, 1.0f, 4.0f};
        }
        if (foam) {
            config.m_foamMaterialID = int32_t(FOAM);
            config.m_foamMaterialScale = 4.0f;
        }
        // Set with or without maps, which lets a test see the noise scale arrive even when the
        // three texture scales are 0.
        config.m_flowNoiseScale = 0.75f;
        return config;
    }
    // Water elements of a reflection view go to the pass of water seen in
    // reflections.
    struct Gathering : GatherView {
        // The second list gives the passes to watch by number: 2, 4, 5, 6 and 7, the same ones the
        // material test expects water to render in.
        Gathering(MW7Core& core, std::initializer_list<RenderPassType> types)
            : GatherView(core, types, {RenderPassType(2), RenderPassType(4), RenderPassType(5), RenderPassType(6),
                                       RenderPassType(7)}) {}
        // Takes a plain number because the tests below name the queued pass by number, which can
        // differ from the pass requested: a WATER_REFLECTION view is counted under 6.
        size_t Count(int pass, DrawableGroupType group) const { return GatherView::Count(RenderPassType(pass), group); }
    };
};

// Pins the vertex layout that Quad and the buffer size checks rely on, and checks that no two of
// the water's five texture slots coincide.
TEST_F(WaterRenderer, TheDeclarationHasTheWaterVertexStrideAndTheSlotsAreTheirOwn) {
    EXPECT_EQ(WaterPatchRenderer::GetVertexDecl().GetVertexStride(0), 32u);
    EXPECT_EQ(WaterPatchRenderer::GetVertexDecl().GetVertexElemDescs().size(), 7u);
    const WaterPatchRenderer& water = m_core->GetWaterPatchRenderer();
    std::vector<int32_t> slots(water.GetNormalMapSlots().begin(), water.GetNormalMapSlots().end());
    slots.push_back(water.GetFoamSlot());
    slots.push_back(water.GetEmissiveSlot());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_GE(slots[i], 0);
        // Compares each slot with the earlier ones, which covers every pair once: 10 pairs for 5
        // slots.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(slots[i], slots[j]);
    }
    // Id 15 is shared with the atlas settings of the other renderers.
    EXPECT_EQ(water.GetEmissiveSlot(), m_core->GetGeometryBatchRenderer().GetAtlasSettingsSlot());
    // Mesa's llvmpipe has alpha-8 targets and image load/store.
    EXPECT_TRUE(m_core->GetEffectManager().GetEffect<Caustics>(CAUSTICS).IsSupported());
    // A slot of 0 or more means that the caustics texture was given a place; -1 is the value the
    // effects' slots return to when unset.
    EXPECT_GE(water.GetCausticsSlot(), 0);
}

// Follows one patch from CPU arrays to GPU buffers to pixels, so a failure tells whether the
// upload or the draw is at fault.
TEST_F(WaterRenderer, APatchMakesItsBuffersAndDrawsItsVertexColoursWithOneIndexedDraw) {
    Quad quad;
    const std::vector<uint16_t> indices = quad.indices;
    shared_ptr<WaterPatch> patch = MakePatch(WaterPatchConfig(), quad);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->GetFaceCount(), 2);
    EXPECT_EQ(patch->GetIndexBuffer().GetSizeInBytes(), 12u);
    EXPECT_EQ(patch->GetVertexBuffer().GetSizeInBytes(), 128u);
    // Lets pending GL work finish before the buffer is read back.
    glFinish();
    std::vector<uint16_t> back(6);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, patch->GetIndexBuffer().GetNativeBuffer());
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 12, back.data());
    // The element array binding belongs to the bound vertex array object, so it is cleared to keep
    // the read-back from changing what a later draw uses as indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EXPECT_EQ(back, indices);

    // DEBUG_ALBEDO is in the list so that the picture shows the vertex colour itself, without the
    // water's lighting on top.
    ASSERT_NO_FATAL_FAILURE(BuildShader(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                        SHADER_TYPE_WATER, {VIEW_TRANSFORMS, WATER_COMMON, DEBUG_ALBEDO},
                                        WaterPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    // The element gets a raw pointer to the patch, so the patch has to outlive it. The empty box
    // and zero distance do not matter here, as nothing is sorted or culled.
    WaterPatch_DE element(patch.get(), math::OBB(), 0.0f);
    element.Render(*m_core, PictureState({0.0f, 0.0f, 0.0f, 1.0f}), m_view, RenderPassType::FORWARD_LIGHTING,
                   m_core->GetEffectManager());
    const std::vector<uint32_t> picture = Picture();
    // The quad spans x -90 to -10, so -50 falls on water and 50 on the cleared background.
    EXPECT_EQ(At(picture, -50.0f, 0.0f), kBlue);
    EXPECT_EQ(At(picture, 50.0f, 0.0f), kBlack);
}

TEST_F(WaterRenderer, BlendingIsOffWhereTheWaterIsOpaque) {
    // States are compared by address with the built-in ones, so an equal but separate blend state
    // would not pass.
    const render::BlendState* blended = &render::BuiltinStates::Instance().m_AlphaBlendState;
    const render::BlendState* opaque = &render::BuiltinStates::Instance().m_OpaqueBlendState;
    struct Case {
        RenderPassType pass;
        bool refraction;
        const render::BlendState* expected;
    };
    // Refraction turns blending off in the forward pass alone. Minimap and caustics are expected
    // opaque, and water seen in a reflection stays blended even with refraction on.
    const Case cases[] = {
        {RenderPassType::FORWARD_LIGHTING, false, blended},
        {RenderPassType::FORWARD_LIGHTING, true, opaque},
        {RenderPassType::MINIMAP, false, opaque},
        {RenderPassType::WATER_CAUSTICS, true, opaque},
        {WaterMaterial::PASS_WATER_IN_REFLECTION, true, blended},
    };
    shared_ptr<WaterPatch> patch = MakePatch(WaterPatchConfig());
    WaterPatch_DE element(patch.get(), math::OBB(), 0.0f);
    for (const Case& c : cases) {
        render::DrawCallState state;
        // Each case starts out blended, so an opaque result can come from nothing but
        // SetPipelineState.
        state.GetRenderPipelineState().SetBlendState(blended);
        // The pass effect is the forward one in every case; what varies is the pass argument and
        // the refraction flag, and the blend choice has to follow those.
        WaterPatchRenderer::SetPipelineState(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING),
                                             state, c.pass, c.refraction, element);
        EXPECT_EQ(state.GetRenderPipelineState().GetBlendState(), c.expected) << int(c.pass) << " " << c.refraction;
        EXPECT_EQ(&state.GetInputAssemblerState(), &patch->GetInputAssemblerState());
    }
}

TEST_F(WaterRenderer, TheMaterialListsTheWaterPasses) {
    WaterMaterial material;
    // The effect lists need no patch, config or loaded material; this call alone fills them.
    material.InitRenderPassEffects();
    const EffectList& forward = material.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    EXPECT_TRUE(forward.Contains(WATER_EXTINCTION));
    // The normal maps are left out at this stage because the material was given no normal-map
    // materials.
    EXPECT_FALSE(forward.Contains(WATER_NORMAL_MAPS));
    // The remaining passes are stated relative to the forward list, so an effect added to forward
    // water is expected in the reflection and caustics passes too, while the minimap keeps a short
    // list of its own.
    EXPECT_EQ(material.GetRenderPassEffect(WaterMaterial::PASS_WATER_IN_REFLECTION).GetEffectList(),
              (forward | EffectList{CLIP_PLANE, CLIP_PLANE_CLAMP}));
    EXPECT_EQ(material.GetRenderPassEffect(RenderPassType::WATER_CAUSTICS).GetEffectList(),
              (forward | EffectList{CAUSTICS, CAUSTICS_COMPUTE, CAUSTICS_STENCIL}));
    EXPECT_EQ(material.GetRenderPassEffect(RenderPassType::MINIMAP).GetEffectList(),
              (EffectList{VIEW_TRANSFORMS, WATER_COMMON}));
    // A pass number becomes a single bit, so pass 4 is tested as 16. Pass 3 below is the
    // counter-check that the material does not simply accept everything.
    for (int pass : {2, 4, 5, 6, 7}) EXPECT_TRUE(material.CanRenderInPasses(RenderPassBitSet(1u << unsigned(pass)))) << pass;
    EXPECT_FALSE(material.CanRenderInPasses(RenderPassBitSet(1u << 3)));
}

TEST_F(WaterRenderer, MaterialsGiveTheirScalesAndTexturesInTheUncompressedFormat) {
    // Holds for the scope of the test and has to come before the patch, since the format check
    // below needs textures loaded uncompressed.
    NoCompressedTextures uncompressed;
    ASSERT_FALSE(m_core->GetTextureManager().UseCompressedTextures());
    shared_ptr<WaterPatch> patch = MakePatch(WithMaps(true, true));
    WaterMaterial& material = patch->GetMaterial();
    // LoadTextures is called again each frame until it returns true, because the textures arrive
    // over several frames.
    ASSERT_TRUE(FramesUntil([&] { return material.LoadTextures(m_core->GetTextureManager()); }));
    const WaterParameters& p = material.GetWaterParameters();
    // Size 256: 1 / (256 x 2), 1 / 256, 1 / (256 x 4), then the flow noise.
    EXPECT_EQ(p.GetWaterNormalMapTextureScalesFlowNoiseScale(),
              math::Vector4T<float>(1.0f / 512.0f, 1.0f / 256.0f, 1.0f / 1024.0f, 0.75f));
    // The foam scale is 1 / 4, from the material scale alone; unlike the normal-map scales it does
    // not include the texture size of 256.
    EXPECT_FLOAT_EQ(p.GetWaterFoamScale(), 0.25f);
    EXPECT_TRUE(material.HasNormalMaps());
    EXPECT_TRUE(material.HasFoamMaps());
    ASSERT_TRUE(p.GetNormalMapTexture(1));
    EXPECT_EQ(p.GetNormalMapTexture(1)->GetDesc().m_Format, render::FORMAT_R8G8B8A8_UNORM);
    // The normal-map and foam materials name one diffuse texture, so equal pointers show that it
    // was loaded once and shared.
    EXPECT_EQ(p.GetNormalMapTexture(0).get(), p.GetFoamTexture().get());

    // Without normal-map or foam materials: scales 0 and the maps left out
    // of the forward shader.
    shared_ptr<WaterPatch> plain = MakePatch(WithMaps(false, false));
    const WaterParameters& q = plain->GetMaterial().GetWaterParameters();
    EXPECT_EQ(q.GetWaterNormalMapTextureScalesFlowNoiseScale(), math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.75f));
    EXPECT_FLOAT_EQ(q.GetWaterFoamScale(), 0.0f);
    EXPECT_FALSE(plain->GetMaterial().HasNormalMaps());
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
    EffectManager& effects = m_core->GetEffectManager();
    // An effect reaches the shader list when it is enabled and the material has the maps for it.
    // Enabling both here leaves the materials as the one difference between the two patches.
    effects.EnableEffect(WATER_NORMAL_MAPS, true);
    effects.EnableEffect(WATER_FOAM_MAP, true);
    // Gathering is what works out the shader effect list, so both patches have to be gathered
    // before the lists are read.
    plain->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    EXPECT_FALSE(plain->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShaderEffectList().Contains(
        WATER_NORMAL_MAPS));
    EXPECT_TRUE(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShaderEffectList().Contains(
        WATER_NORMAL_MAPS));
    EXPECT_TRUE(patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShaderEffectList().Contains(
        WATER_FOAM_MAP));
}

// Water takes its textures from legacy materials; a foam id that names a newer one has to trip the
// assert in InitMaterials.
TEST_F(WaterRenderer, ANewerEngineMaterialAsAWaterTextureSourceAsserts) {
    WaterPatchConfig config;
    config.m_foamMaterialID = TEXTURED;
    // Has to exist before InitMaterials runs, so that the assert's message is recorded for the
    // check. The message is the text of the failed condition.
    tvk::test::AssertCapture capture;
    WaterMaterial material;
    material.InitMaterials(config, m_core->GetMaterialManager());
    EXPECT_EQ(capture.LastMessage(), "!m_foamMaterial->IsMW7()");
}

// Checks where a patch is queued for each kind of view, and with which transform. Each view must
// yield exactly one element, which also rules out a second copy in another pass or group.
TEST_F(WaterRenderer, GatheringQueuesTheWaterInItsPassesAndGroups) {
    shared_ptr<WaterPatch> patch = MakePatch(WaterPatchConfig());
    EffectManager& effects = m_core->GetEffectManager();
    {
        // A reflection view: once, as water seen in reflections.
        Gathering g(*m_core, {RenderPassType::WATER_REFLECTION});
        patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
        EXPECT_EQ(g.Count(6, DrawableGroupType::GROUP_3), 1u);
        // The total is checked as well as the count, so an extra element in any other watched pass
        // would fail the test.
        EXPECT_EQ(g.Total(), 1u);
        EXPECT_TRUE(patch->GetMaterial().GetRenderPassEffect(WaterMaterial::PASS_WATER_IN_REFLECTION).GetEffectList().Contains(
            CLIP_PLANE_CLAMP));
        const auto& info = g.queue->GetDrawableGroup(RenderPassType(6), DrawableGroupType::GROUP_3).GetDrawableElements()[0];
        EXPECT_EQ(GetLayer(info.m_sortKey), 2);
    }
    struct Case {
        bool refraction;
        RenderPassType pass;
        int queuedPass;
        DrawableGroupType group;
    };
    // Refraction moves the water to GROUP_7 in the forward pass alone; the minimap case has
    // refraction on and still expects GROUP_3.
    const Case cases[] = {{false, RenderPassType::FORWARD_LIGHTING, 4, DrawableGroupType::GROUP_3},
                          {true, RenderPassType::FORWARD_LIGHTING, 4, DrawableGroupType::GROUP_7},
                          {true, RenderPassType::MINIMAP, 5, DrawableGroupType::GROUP_3},
                          {false, RenderPassType::WATER_CAUSTICS, 7, DrawableGroupType::GROUP_3}};
    for (const Case& c : cases) {
        // Set before the gathering, which reads the switch to choose the group.
        effects.EnableEffect(REFRACTION, c.refraction);
        // The passes only opaque surfaces take part in queue nothing.
        Gathering g(*m_core, {c.pass, RenderPassType::GEOMETRY, RenderPassType::QUERY, RenderPassType::SSAO,
                              RenderPassType::SHADOW_CASCADE_SELECTION});
        patch->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
        EXPECT_EQ(g.Count(c.queuedPass, c.group), 1u) << int(c.pass) << " " << c.refraction;
        EXPECT_EQ(g.Total(), 1u) << int(c.pass);
        // The cast holds because the patch is the one thing gathered into this queue.
        const auto& element = static_cast<const WaterPatch_DE&>(
            *g.queue->GetDrawableGroup(RenderPassType(c.queuedPass), c.group).GetDrawableElements()[0].m_drawableElement);
        // The minimap copy is lifted by 100; in the other passes the height is unchanged.
        EXPECT_FLOAT_EQ(element.GetWorldMatrix().m[3].y, c.pass == RenderPassType::MINIMAP ? 100.0f : 0.0f);
        // This is the bias that was taken off the stored positions: -16473 + 16383 gives back -90.
        EXPECT_FLOAT_EQ(element.GetWorldMatrix().m[3].x, 16383.0f);
    }
    effects.EnableEffect(REFRACTION, false);
    // No indices: no faces, nothing gathered.
    Quad empty;
    // The vertices stay, so the result depends on the index count alone.
    empty.indices.clear();
    shared_ptr<WaterPatch> none = MakePatch(WaterPatchConfig(), empty);
    EXPECT_EQ(none->GetFaceCount(), 0);
    Gathering g(*m_core, {RenderPassType::FORWARD_LIGHTING});
    none->GatherDrawableElements(*g.queue, *m_core, g.view, effects);
    EXPECT_EQ(g.Total(), 0u);
}

// Capacity doubles when a pool runs full, as each new pool is as large as everything before it:
// 32, then 32 + 32 = 64, then 64 + 64 = 128.
TEST_F(WaterRenderer, PatchesComeFromPoolsOfThirtyTwoThenOfTheCapacityBefore) {
    shareduniquedebug::SharedPoolInfo info;
    WaterPatch::Pool::GetSharedPoolInfo(info);
    // The counts are class-wide, so a patch still alive from elsewhere would shift every number
    // below.
    ASSERT_EQ(info.m_numLive, 0u);
    const uint64_t start = info.m_capacity;
    ASSERT_EQ(info.m_firstPoolCapacity, 32u);
    std::vector<shared_ptr<WaterPatch>> patches;
    // Tops the vector up to the wanted number of live patches and reports the capacity. The vector
    // owns them, so each call builds on the one before: going from 32 to 33 makes a single patch.
    const auto capacityAfter = [&](size_t live) {
        while (patches.size() < live) patches.push_back(MakePatch(WaterPatchConfig()));
        WaterPatch::Pool::GetSharedPoolInfo(info);
        return info.m_capacity;
    };
    ASSERT_EQ(start, 32u);
    {
        EXPECT_EQ(capacityAfter(32), 32u);
        EXPECT_EQ(capacityAfter(33), 64u);
        EXPECT_EQ(capacityAfter(64), 64u);
        EXPECT_EQ(capacityAfter(65), 128u);
    }
    // Dropping the last references has to bring the live count back to 0; the capacity at that
    // point is not checked.
    patches.clear();
    WaterPatch::Pool::GetSharedPoolInfo(info);
    EXPECT_EQ(info.m_numLive, 0u);
}

// Calls SetEffectParameters without drawing and reads the values back from the effects, so it
// tests the hand-over apart from any shader.
TEST_F(WaterRenderer, DrawingHandsTheWatersParametersToItsEffects) {
    NoCompressedTextures uncompressed;
    EffectManager& effects = m_core->GetEffectManager();
    for (EffectType type : {WATER_NORMAL_MAPS, WATER_FOAM_MAP, REFLECTION, CAUSTICS}) effects.EnableEffect(type, true);
    // Quality decides how many normal and macro layers are sampled, so it is fixed here and
    // confirmed before the weights are checked.
    effects.SetEffectsQuality(GRAPHICS_QUALITY_MEDIUM);
    ASSERT_EQ(effects.GetEffectQuality(WATER_NORMAL_MAPS), GRAPHICS_QUALITY_MEDIUM);
    WaterPatchConfig config = WithMaps(true, true);
    // Values chosen to differ from the defaults and from each other, so that a value left unset or
    // sent to the wrong effect would show.
    config.m_reflectionStrength = 0.4f;
    config.m_causticsEdgeFadeEnd = 250.0f;
    config.m_normalMapParams[0].sampleWeight = 0.7f;
    config.m_normalMapMacroParams[1].sampleWeight = 0.6f;
    shared_ptr<WaterPatch> patch = MakePatch(config);
    ASSERT_TRUE(FramesUntil([&] { return patch->GetMaterial().LoadTextures(m_core->GetTextureManager()); }));
    RenderPassEffect& passEffect = patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    // The list is set by hand, with no shader built, because SetEffectParameters goes by this list
    // to decide which effects get values.
    passEffect.SetShaderEffectList({VIEW_TRANSFORMS, WATER_COMMON, WATER_NORMAL_MAPS, WATER_FOAM_MAP, REFLECTION,
                                    CAUSTICS});
    const WaterPatchRenderer& renderer = m_core->GetWaterPatchRenderer();
    renderer.SetEffectParameters(passEffect, effects, patch->GetMaterial().GetWaterParameters(), m_view);
    EXPECT_FLOAT_EQ(effects.GetEffect<PlanarReflection>(REFLECTION).GetWaterReflectionStrength(), 0.4f);
    EXPECT_FLOAT_EQ(effects.GetEffect<Caustics>(CAUSTICS).GetEdgeFadeEnd(), 250.0f);
    EXPECT_EQ(effects.GetEffect<WaterFoamShaderEffect>(WATER_FOAM_MAP).GetTextureSlot(), renderer.GetFoamSlot());
    // The first material has size 256 and scale 2, so its scale is 1 / (256 x 2).
    EXPECT_FLOAT_EQ(effects.GetEffect<WaterCommonShaderEffect>(WATER_COMMON).GetTextureScales().x, 1.0f / 512.0f);
    // Medium quality: normal map 0, macro maps 0 and 1.
    const auto& normal = effects.GetEffect<WaterNormalMapsShaderEffect>(WATER_NORMAL_MAPS);
    EXPECT_FLOAT_EQ(normal.GetSamplingConsts().m_normal[0].m_weightDistortion.x, 0.7f);
    // A layer not sampled at this quality has weight 0, and the same goes for macro layer 2 below.
    EXPECT_FLOAT_EQ(normal.GetSamplingConsts().m_normal[1].m_weightDistortion.x, 0.0f);
    EXPECT_FLOAT_EQ(normal.GetSamplingConsts().m_macro[1].m_weightDistortion.x, 0.6f);
    EXPECT_FLOAT_EQ(normal.GetSamplingConsts().m_macro[2].m_weightDistortion.x, 0.0f);
    EXPECT_EQ(normal.GetTextureSlots(), renderer.GetNormalMapSlots());
    // The developer override wins over the water's own strength.
    WaterParameters::m_overrideEnabled = true;
    renderer.SetEffectParameters(passEffect, effects, patch->GetMaterial().GetWaterParameters(), m_view);
    // The switch is static, so it goes off again right after the call and before the check; left
    // on, it would change every water drawn later.
    WaterParameters::m_overrideEnabled = false;
    EXPECT_FLOAT_EQ(effects.GetEffect<PlanarReflection>(REFLECTION).GetWaterReflectionStrength(),
                    WaterParameters::m_reflectionStrengthOverride);
    // Only the effects in the list are given anything.
    effects.GetEffect<PlanarReflection>(REFLECTION).SetWaterReflectionStrength(0.9f);
    // With REFLECTION out of the list the planted 0.9 has to stay; a write by the call would bring
    // it back to the water's 0.4.
    passEffect.SetShaderEffectList({VIEW_TRANSFORMS, WATER_COMMON});
    renderer.SetEffectParameters(passEffect, effects, patch->GetMaterial().GetWaterParameters(), m_view);
    EXPECT_FLOAT_EQ(effects.GetEffect<PlanarReflection>(REFLECTION).GetWaterReflectionStrength(), 0.9f);
    // Slots last for one frame: the end of the frame sets them to -1, so parameters have to be
    // handed over again before the next draw.
    effects.OnEndFrame();
    EXPECT_EQ(effects.GetEffect<WaterFoamShaderEffect>(WATER_FOAM_MAP).GetTextureSlot(), -1);
}

TEST_F(WaterRenderer, TheCausticsPassWritesTheIntegerMapAsAnImageOrSamplesItForTheStencil) {
    EffectManager& effects = m_core->GetEffectManager();
    const render::Texture* atlas = LowQualityCausticsMap();
    ASSERT_NE(atlas, nullptr);
    shared_ptr<WaterPatch> patch = MakePatch(WaterPatchConfig());
    RenderPassEffect& passEffect = patch->GetMaterial().GetRenderPassEffect(RenderPassType::WATER_CAUSTICS);
    WaterPatch_DE element(patch.get(), math::OBB(), 0.0f);
    // Pairs each shader variant with whether it should leave the integer map bound as an image for
    // writing.
    struct Case {
        EffectList list;
        bool image;
    };
    const Case cases[] = {{{VIEW_TRANSFORMS, WATER_COMMON, CAUSTICS, CAUSTICS_COMPUTE}, true},
                          {{VIEW_TRANSFORMS, WATER_COMMON, CAUSTICS, CAUSTICS_STENCIL}, false}};
    for (const Case& c : cases) {
        // Clears image unit 0 first, so a binding left by the case before can't be taken for one
        // made by this draw.
        glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
        // Both cases reuse one patch and pass effect, so the shader is built anew for each
        // variant.
        ASSERT_NO_FATAL_FAILURE(BuildShader(passEffect, SHADER_TYPE_WATER, c.list, WaterPatchRenderer::GetVertexDecl(),
                                            RenderPassType::WATER_CAUSTICS));
        element.Render(*m_core, PictureState({0.0f, 0.0f, 0.0f, 1.0f}), m_view, RenderPassType::WATER_CAUSTICS, effects);
        glFinish();
        GLint image = 0;
        glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 0, &image);
        // The check goes both ways: the ray-writing variant must bind exactly the atlas, and the
        // stencil variant must not have it bound as an image.
        EXPECT_EQ(image != 0 && GLuint(image) == atlas->GetNativeTextureId(), c.image);
    }
}

TEST_F(WaterRenderer, TheDebugBoxesAreTheWorldBoxAndTheConfiguredRectangle) {
    WaterPatchConfig config;
    // The height of 7 serves as a mark: it tells the configured rectangle from the world box
    // below.
    config.m_position = {0.0f, 7.0f, 0.0f};
    config.m_sizeX = 40;
    config.m_sizeZ = 20;
    shared_ptr<WaterPatch> patch = MakePatch(config);
    WaterPatch_DE element(patch.get(), math::OBB(), 0.0f);
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    // First with the flag off, which must add no box.
    patch->RenderDebug(RenderPassType::FORWARD_LIGHTING, element);
    EXPECT_EQ(collector.GetOBBs().size(), 0u);
    WaterPatch::m_showWorldAABB = true;
    // The minimap call comes before the forward one and adds nothing, as the total of two boxes
    // matches a single pair.
    patch->RenderDebug(RenderPassType::MINIMAP, element);
    patch->RenderDebug(RenderPassType::FORWARD_LIGHTING, element);
    // Cleared before the ASSERT, which would leave the function on failure with the static flag
    // still on.
    WaterPatch::m_showWorldAABB = false;
    ASSERT_EQ(collector.GetOBBs().size(), 2u);
    EXPECT_EQ(collector.GetOBBs()[1].m_Data.m_Colour, 0xff00ffffu);
    EXPECT_FLOAT_EQ(collector.GetOBBs()[1].m_Box.GetCentre().y, 7.0f);
    // The element is put back at the patch's transform, without the bias.
    EXPECT_FLOAT_EQ(element.GetWorldMatrix().m[3].x, 0.0f);
}

namespace {

// Reads the first float of a uniform buffer, so it relies on the flow speed being at the start of
// the block. The buffer must not be null. The -1 stays if the read writes nothing, and it matches
// none of the speeds tested.
float FlowSpeedHeldBy(const render::ShaderConstBuffer* buffer) {
    glFinish();
    float flowSpeed = -1.0f;
    glBindBuffer(GL_UNIFORM_BUFFER, buffer->GetNativeBuffer());
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(float), &flowSpeed);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return flowSpeed;
}

}  // namespace

// Two waters drawn in one frame each keep the normal-map blocks they were
// drawn with; the end of the frame rotates them, and blocks no water used
// for six frames go.
TEST_F(WaterRenderer, NormalMapBlocksAreKeptPerWaterAndRotatedAtTheEndOfEachFrame) {
    ASSERT_TRUE(EffectUniformBuffersSupported());
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(WATER_NORMAL_MAPS, true);
    ASSERT_TRUE(effects.IsEnabled(WATER_NORMAL_MAPS));
    auto& normalMaps = effects.GetEffect<WaterNormalMapsShaderEffect>(WATER_NORMAL_MAPS);
    shared_ptr<WaterPatch> patch = MakePatch(WaterPatchConfig());
    RenderPassEffect& passEffect = patch->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    // A built shader is needed because SetShaderConstants takes one to bind the blocks for.
    ASSERT_NO_FATAL_FAILURE(BuildShader(passEffect, SHADER_TYPE_WATER, {VIEW_TRANSFORMS, WATER_COMMON, WATER_NORMAL_MAPS},
                                        WaterPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    Shader& shader = *passEffect.GetShader(true);
    const size_t before = normalMaps.GetTexCoordConstBuffer().GetHeldBufferCount();

    // Stands in for drawing one water: it sets the flow speed of layer 0, hands the parameters to
    // the effect, binds the blocks and returns the vertex block. The parameters are local, so the
    // block must hold the numbers itself once this returns.
    const auto drawn = [&](float flowSpeed) {
        WaterParameters water;
        WaterNormalMapParams params;
        params.flowSpeed = flowSpeed;
        water.SetNormalMapParams(0, params);
        normalMaps.SetParameters(water, m_core->GetWaterPatchRenderer().GetNormalMapSlots());
        render::DrawCallState state;
        normalMaps.SetShaderConstants(state, MW7Core::GetRenderContext(), shader);
        const auto& vs = state.GetRenderPipelineState().GetVSConstBuffers();
        const auto& ps = state.GetRenderPipelineState().GetPSConstBuffers();
        // The vertex and the pixel stage get one block each; the vertex one is the block whose
        // contents are compared.
        EXPECT_EQ(vs.size(), 1u);
        EXPECT_EQ(ps.size(), 1u);
        return vs.empty() ? nullptr : vs[0].second;
    };
    const render::ShaderConstBuffer* slow = drawn(0.25f);
    const render::ShaderConstBuffer* fast = drawn(3.0f);
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(fast, nullptr);
    // Different values in one frame need different blocks. Rewriting a single one would change the
    // numbers under the first draw before the GPU had read them.
    EXPECT_NE(slow, fast);
    // The first water's draw still reads its own values.
    EXPECT_FLOAT_EQ(FlowSpeedHeldBy(slow), 0.25f);
    EXPECT_FLOAT_EQ(FlowSpeedHeldBy(fast), 3.0f);
    // The same water next frame draws from the same block.
    effects.OnEndFrame();
    // Equal contents lead back to the same block, so an unchanged water keeps its buffer from
    // frame to frame.
    EXPECT_EQ(drawn(0.25f), slow);
    // Six frames without the fast water: its block goes, the current stays.
    const size_t held = normalMaps.GetTexCoordConstBuffer().GetHeldBufferCount();
    // A lower bound, because the block in use before the test may or may not be one of the two
    // drawn here.
    EXPECT_GE(held, before + 1);
    // Neither water is drawn in these six frames. The fast one's block goes, while the slow one's
    // stays because it was drawn last and is still the current block.
    for (int frame = 0; frame < 6; ++frame) effects.OnEndFrame();
    EXPECT_EQ(normalMaps.GetTexCoordConstBuffer().GetHeldBufferCount(), 1u);
    EXPECT_EQ(normalMaps.GetSamplingConstBuffer().GetHeldBufferCount(), 1u);
    EXPECT_EQ(&normalMaps.GetTexCoordConstBuffer().CurrentBuffer(), slow);
    EXPECT_EQ(normalMaps.GetTextureSlots(), (std::array<int32_t, 3>{-1, -1, -1}));
    effects.EnableEffect(WATER_NORMAL_MAPS, false);
}

namespace {

// The caustics integer map's texels, bottom row first.
std::vector<uint32_t> IntegerMap(const render::Texture& map) {
    // Shader image writes are not ordered with later texture reads by themselves; the barrier
    // makes them visible to the read-back below.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
    glFinish();
    const uint32_t width = map.GetDesc().m_Width;
    const uint32_t height = map.GetDesc().m_Height;
    // Filled with a value no test expects, so a read-back that writes nothing fails the checks and
    // can't pass for an empty map.
    std::vector<uint32_t> texels(size_t(width) * height, 0xFFFFFFFFu);
    glGetTextureImage(map.GetNativeTextureId(), 0, GL_RED_INTEGER, GL_UNSIGNED_INT,
                      GLsizei(texels.size() * sizeof(uint32_t)), texels.data());
    return texels;
}

// Sets a band of columns over the full height of the map, from x up to but not including x +
// width.
void FillIntegerMap(const render::Texture& map, int x, int width, uint32_t value) {
    glClearTexSubImage(map.GetNativeTextureId(), 0, x, 0, 0, width, int(map.GetDesc().m_Height), 1, GL_RED_INTEGER,
                       GL_UNSIGNED_INT, &value);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
}

}  // namespace

// The caustics pass with the ray-writing variant: every water fragment
// counts one hit in the integer map where its refracted ray lands (straight
// under it without refraction), once per draw. The rays are drawn at the
// compute resolution, twice the map's, so a texel takes 2 x 2 fragments.
TEST_F(WaterRenderer, TheCausticsRaysCountOneHitPerWaterFragmentAndDraw) {
    EffectManager& effects = m_core->GetEffectManager();
    const render::Texture* map = LowQualityCausticsMap();
    ASSERT_NE(map, nullptr);
    // The shader adds to what the map holds, so it has to start at 0 for the counts to mean
    // anything.
    FillIntegerMap(*map, 0, int(map->GetDesc().m_Width), 0u);
    WaterPatchConfig config;
    // Without refraction each ray lands right under its fragment, which makes the lit texels
    // predictable.
    config.m_causticsRefractionScale = 0.0f;
    shared_ptr<WaterPatch> patch;
    ASSERT_NO_FATAL_FAILURE(MakeCausticsPatch(config, CAUSTICS_COMPUTE, patch));
    WaterPatch_DE element(patch.get(), math::OBB(), 0.0f);
    const uint32_t width = map->GetDesc().m_Width;
    const render::Texture* compute =
        effects.GetEffect<Caustics>(CAUSTICS).GetCausticsManager().GetCausticsComputeMapAtlas();
    ASSERT_NE(compute, nullptr);
    // The 2 x 2 fragments per texel, and so the factor 4 in the checks below, rest on this ratio.
    ASSERT_EQ(compute->GetDesc().m_Width, 2 * width);
    // The texel under a picture point: the quad covers x 5% to 45% of the
    // picture.
    const auto at = [&](const std::vector<uint32_t>& texels, float x, float y) {
        // Maps picture coordinates from -100..100 to a pixel and then halves it to get the map's
        // texel. x -50 gives (-0.5 + 1) x 0.5 = 0.25 of the width, so in a picture 256 wide it is
        // pixel 64 and texel 32.
        const uint32_t px = uint32_t((x * 0.01f + 1.0f) * 0.5f * float(m_pictureWidth)) / 2;
        const uint32_t py = uint32_t((y * 0.01f + 1.0f) * 0.5f * float(m_pictureHeight)) / 2;
        return texels[size_t(py) * width + px];
    };
    // The map is not cleared between the draws, so a texel under water holds 4 after the first and
    // 8 after the second.
    for (uint32_t draws = 1; draws <= 2; ++draws) {
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::WATER_CAUSTICS, effects);
        const std::vector<uint32_t> texels = IntegerMap(*map);
        EXPECT_EQ(at(texels, -50.0f, 0.0f), 4 * draws);
        EXPECT_EQ(at(texels, -80.0f, 30.0f), 4 * draws);
        EXPECT_EQ(at(texels, 50.0f, 0.0f), 0u);
        // Just left of the quad's edge at -90, so this point catches rays that spread or shift
        // sideways.
        EXPECT_EQ(at(texels, -95.0f, 0.0f), 0u);
        // Nothing lands outside the picture's corner of the map.
        uint64_t hits = 0;
        for (uint32_t texel : texels) hits += texel;
        // The quad takes 80 of 200 units in x and 100 of 200 in y, hence 0.4 of the width times
        // half the height. The tolerance of one picture height per draw allows for about one
        // column of fragments at each side edge, and some more.
        const uint64_t covered = uint64_t(0.4f * float(m_pictureWidth)) * uint64_t(m_pictureHeight) / 2;
        EXPECT_NEAR(double(hits), double(covered * draws), double(m_pictureHeight * draws)) << draws;
    }
}

// The stencil variant reads the counts where each water fragment lies: the
// map's columns under the water hold 10, 5, 2 and 0 hits from the left, so
// the water shows four bands of light, hits x scale / 1000 each.
TEST_F(WaterRenderer, TheCausticsStencilShowsTheHitsOfTheIntegerMapUnderEachFragment) {
    EffectManager& effects = m_core->GetEffectManager();
    const render::Texture* map = LowQualityCausticsMap();
    ASSERT_NE(map, nullptr);
    ClearedPicture();  // the picture's size
    // One eighth of the picture is 25 of its 200 units, so the bands change at x -75, -50 and -25.
    // The samples at -80, -60, -40 and -20 then fall into one band each. The picture has to exist
    // before this, as its width is read here.
    const int band = int(m_pictureWidth / 8);
    // Clears the whole map first; the fourth band is never filled and keeps this 0.
    FillIntegerMap(*map, 0, int(map->GetDesc().m_Width), 0u);
    FillIntegerMap(*map, 0, band, 10u);
    FillIntegerMap(*map, band, band, 5u);
    FillIntegerMap(*map, 2 * band, band, 2u);
    struct Case {
        float scale;
        // Hits x scale / 1000 as a fraction of 255. At scale 100, 10 hits give 1.0 and 255, 5 give
        // 0.5 and 128, and 2 give 0.2 and 51; at scale 50 the results are halved.
        std::array<int, 4> reds;  // at x -80, -60, -40 and -20
        const char* golden;
    } const cases[] = {{100.0f, {255, 128, 51, 0}, "caustics_stencil.png"},
                       {50.0f, {128, 64, 26, 0}, nullptr},
                       {0.0f, {0, 0, 0, 0}, nullptr}};
    for (const Case& c : cases) {
        WaterPatchConfig config;
        config.m_causticsScale = c.scale;
        shared_ptr<WaterPatch> patch;
        // A new patch for each scale, as the scale goes in through the config the patch is made
        // from.
        ASSERT_NO_FATAL_FAILURE(MakeCausticsPatch(config, CAUSTICS_STENCIL, patch));
        WaterPatch_DE element(patch.get(), math::OBB(), 0.0f);
        element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::WATER_CAUSTICS, effects);
        const std::vector<uint32_t> picture = Picture();
        const float xs[4] = {-80.0f, -60.0f, -40.0f, -20.0f};
        for (int i = 0; i < 4; ++i) {
            const uint32_t pixel = At(picture, xs[i], 0.0f);
            // Red sits in bits 16 to 23. One step of difference is allowed because 127.5 and 25.5
            // may round either way.
            EXPECT_NEAR(int((pixel >> 16) & 0xFFu), c.reds[size_t(i)], 1) << c.scale << " at " << xs[i];
            // The low 16 bits are the other two colour channels, so the light has to be pure red.
            EXPECT_EQ(pixel & 0xFFFFu, 0u) << c.scale << " at " << xs[i];
        }
        // Right of the water nothing may be drawn; alpha is masked out of the comparison.
        EXPECT_EQ(At(picture, 50.0f, 0.0f) & 0xFFFFFFu, 0u) << c.scale;
        // The scale of 100 is the one compared as a whole picture, being the case with the
        // strongest bands; the others rely on the sampled points.
        if (c.golden != nullptr) {
            EXPECT_EQ(tvk::test::CompareWithGolden(picture.data(), int(m_pictureWidth), int(m_pictureHeight),
                                                   std::string(TVK_GOLDEN_DIR) + "/" + c.golden),
                      "");
        }
    }
}

}  // namespace tvk::graphics::test
