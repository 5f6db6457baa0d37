/*
 * Gathers the particles of classic and modular systems into batches and draws each batch as
 * indexed quads. AddDrawableToBatch picks a common material, adds an element's emitters to the
 * current batch and queues a sorting task for the system. An emitter that does not fit makes
 * RenderPendingBatch draw what has been collected, so the caller also has to call it after the
 * last element of a pass. Drawing waits for the sorting tasks, packs the particles into CPU
 * staging streams and uploads them in parts the index buffer can address. CompositeOverdraw shows
 * and clears the layer counts of the overdraw mode, and OnEndFrame prepares buffers, materials and
 * metrics for the next frame.
 */
#include "graphics/marrow7/particles/particle_system_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/texture_atlasing.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_drawable.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_overdraw_composite.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/thread/thread_pool.h"
#include "hal/time/frame_time.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

namespace {
// Equal to 65535 divided by two pi, so a rotation of 1.0 becomes 10430 once WriteToBuffers has cut
// off the fraction.
constexpr float ROTATION_SCALE = 10430.219f;
// Classic particles are not soft: their animation record says so.
constexpr uint8_t FLAG_NOT_SOFT = 1u << 6;

// Keeps the time within the 65535 second period so that a float still resolves small steps after a
// long run: 65540 seconds become 5. fmod keeps the sign of its input, hence the shift for negative
// values.
float AnimationTime() {
    const float t = std::fmod(FrameTime::GetSecondsSinceProgramStart(), 65535.0f);
    return t < 0.0f ? t + 65535.0f : t;
}

// STREAM_BYTES counts the bytes of one whole particle, meaning four corners, in each stream.
// WriteModularEntry copies raw records by these sizes, so a changed record layout has to stop the
// build here instead of shifting the data of later particles.
static_assert(sizeof(ParticleVertexDataProxy<PositionTimeData>) == ParticleSystemRenderer::STREAM_BYTES[0] &&
              sizeof(ParticleVertexData) == ParticleSystemRenderer::STREAM_BYTES[1] &&
              sizeof(ParticleVertexDataProxy<ParticleData::Colour>) == ParticleSystemRenderer::STREAM_BYTES[2] &&
              sizeof(ParticleVertexDataProxy<MaterialSlotRotationData>) == ParticleSystemRenderer::STREAM_BYTES[3] &&
              sizeof(ParticleVertexDataProxy<UVAnimationData>) == ParticleSystemRenderer::STREAM_BYTES[4] &&
              sizeof(ParticleVertexDataProxy<math::Vector3T<float>>) == ParticleSystemRenderer::STREAM_BYTES[5]);

// A modular store's render streams are laid out as the vertex streams
// are: each of its c particles is copied whole. UINT32_MAX when the copy
// would pass the batch's total.
uint32_t WriteModularEntry(const ParticleData& data, uint32_t written, uint32_t total,
                           ParticleSystemRenderer::Streams& streams, ParticleSystemRenderer::PassDrawInfo& pass) {
    // A store without potentially visible particles writes nothing although its count is already
    // part of the batch total. The number written may therefore end up below the total.
    const uint32_t count = data.HasPotentiallyVisibleParticles() ? data.GetCount() : 0;
    pass.m_modularDrawn += count;
    if (count == 0) return 0;
    const void* sources[ParticleSystemRenderer::STREAM_COUNT] = {
        data.m_positionsAndCreationTimes.data(), data.m_cornerOffsets.data(),  data.m_colours.data(),
        data.m_materialSlotsAndRotations.data(), data.m_uvAnimations.data(), data.m_velocities.data()};
    const size_t sizes[ParticleSystemRenderer::STREAM_COUNT] = {
        data.m_positionsAndCreationTimes.size(), data.m_cornerOffsets.size(),  data.m_colours.size(),
        data.m_materialSlotsAndRotations.size(), data.m_uvAnimations.size(), data.m_velocities.size()};
    // The copy below reads count records from each of the six arrays, so a single array of another
    // length would be read past its end or leave the streams out of step. Such an emitter is left
    // out and the batch goes on.
    for (size_t size : sizes) {
        TVK_ASSERT_MSG(size == count, "expectedElementcount == elementCount");
        if (size != count) return 0;
    }
    // The sum is taken in 64 bits so that it cannot wrap before the comparison. With 900 written,
    // 200 to add and a total of 1000, 1100 exceeds the staging size and nothing is copied.
    if (uint64_t(written) + count > total) {
        TVK_ASSERT_ALWAYS("Maximum number of particles exceeded while attempting to copy range [%u;%u] (expected %u "
                          "particles total)",
                          written, written + count, total);
        return UINT32_MAX;
    }
    // The same particle index is used in each stream, with only the record size differing. With 10
    // particles written, the copy starts at ten records into every stream.
    for (unsigned stream = 0; stream < ParticleSystemRenderer::STREAM_COUNT; ++stream) {
        const size_t bytes = ParticleSystemRenderer::STREAM_BYTES[stream];
        std::memcpy(streams[stream].data() + size_t(written) * bytes, sources[stream], size_t(count) * bytes);
    }
    return count;
}

// Repeats one value for the four corners of a quad, packed without gaps. memcpy is used because
// the destination is a plain byte pointer with no promised alignment for T.
template <class T>
void WriteFour(uint8_t* destination, const T& value) {
    for (int corner = 0; corner < 4; ++corner) std::memcpy(destination + corner * sizeof(T), &value, sizeof(T));
}
}  // namespace

// Empties the batch but leaves m_maxParticlesPerBatch alone, since that is a setting and not part
// of the collected content.
void ParticleSystemRenderer::BatchData::Clear() {
    m_entries.clear();
    m_textureAtlasReference = nullptr;
    m_material = nullptr;
    m_viewportMapID = -1;
    m_renderMode = 0;
    m_totalParticles = 0;
}

// Tells whether an emitter may join without a draw in between. Everything in a batch shares one
// shader, one atlas and one viewport map, so a difference in any of these forces a flush by the
// caller.
bool ParticleSystemRenderer::BatchData::IsCompatible(const TextureAtlasReference* atlas,
                                                     const ParticleMaterial* material, int viewportMapID,
                                                     uint32_t count, int renderMode) const {
    // An empty batch takes any emitter, even one above the particle limit. This is what lets a
    // very large emitter be drawn at all, and why RenderPendingBatch has to split its draws.
    if (m_entries.empty()) return true;
    // A negative limit counts as zero, which leaves one emitter with particles per batch. The
    // 64-bit sum keeps a huge count from wrapping to a small one.
    if (uint64_t(m_totalParticles) + count > uint64_t(std::max(m_maxParticlesPerBatch, 0))) return false;
    if (viewportMapID != m_viewportMapID || material != m_material) return false;
    // The atlases themselves are compared, not the references, so systems holding different
    // references into the same atlas still share a batch. A missing reference matches nothing, not
    // even another missing one.
    const bool sameAtlas = atlas != nullptr && m_textureAtlasReference != nullptr &&
                           atlas->GetTextureAtlas() == m_textureAtlasReference->GetTextureAtlas();
    if (!sameAtlas) return false;
    // A batch in mode 2 takes an emitter of any mode, while modes 0 and 1 mix freely with each
    // other but do not accept mode 2. Any other mode needs an exact match.
    if (renderMode == m_renderMode || m_renderMode == 2) return true;
    return renderMode != 2 && m_renderMode <= 1 && renderMode <= 1;
}

ParticleSystemRenderer::ParticleSystemRenderer(render::RenderTargetsManager* renderTargetsManager,
                                               ThreadPool* sortingThreadPool)
    : render::RenderDeviceOnEndFrame(true),
      m_renderTargetsManager(renderTargetsManager),
      m_sortingThreadPool(sortingThreadPool) {
    // AddDrawableToBatch uses the pool without testing it again, so it has to be given here and
    // outlive the renderer's use of it.
    TVK_ASSERT_MSG(m_sortingThreadPool != nullptr, "m_sortingThreadPool");
}

ParticleSystemRenderer::~ParticleSystemRenderer() {
    // Tasks of modular systems hold plain drawable pointers, so none may still be running once the
    // renderer is gone. A future without shared state must not be waited on, hence the valid test.
    for (std::future<void>& task : m_pendingSortTasks) {
        if (task.valid()) task.wait();
    }
    DestroyRenderingResources();
}

bool ParticleSystemRenderer::Initialise(MW7Core& core) {
    m_core = &core;
    m_textureRenderHelper = &core.GetRenderToTexture();
    RegisterAtlasSlots(core.GetPSTextureSlotManager(), m_textureUnitAtlas, m_textureUnitAtlasSettings);
    // Each material is replaced by a fresh one first, so calling Initialise again does not carry
    // over pass effects from the previous setup.
    for (unsigned type = 0; type < MATERIAL_TYPES; ++type) {
        m_materials[type] = ParticleMaterial();
        m_materials[type].InitRenderPassEffects(type);
    }
    // No pass has this number, so the first element makes UpdateCommonMaterials build the shaders.
    m_lastPass = -1;
    return CreateRenderingResources();
}

// May be called again while resources exist, since the old set is released first. Failures are
// collected in ok instead of returning early, and m_created is set either way so that
// DestroyRenderingResources also releases a partly built set.
bool ParticleSystemRenderer::CreateRenderingResources() {
    if (m_created) DestroyRenderingResources();
    // The position in this array is also the stream number passed to GetVertexElementDesc. Both
    // must follow the order of STREAM_BYTES and of the arrays in WriteModularEntry.
    const render::VertexElementDesc elements[STREAM_COUNT] = {
        (*SV_A_PARTICLE_ORIGIN_CREATION_TIME).GetVertexElementDesc(0),
        (*SV_A_PARTICLE_OFFSET).GetVertexElementDesc(1),
        (*SV_A_VERTEX_COLOUR).GetVertexElementDesc(2),
        (*SV_A_MATERIAL_SETTINGS_SLOT_XY_ROTATION).GetVertexElementDesc(3),
        (*SV_A_PARTICLE_UVANIMATION_DATA).GetVertexElementDesc(4),
        (*SV_A_PARTICLE_VELOCITY).GetVertexElementDesc(5)};
    bool ok = m_vertexDeclaration.Create(elements, STREAM_COUNT);
    for (unsigned stream = 0; stream < STREAM_COUNT; ++stream) {
        // A stride covers one vertex and STREAM_BYTES one quad, hence the factor of four.
        TVK_ASSERT_MSG(m_vertexDeclaration.GetVertexStride(stream) * 4 == STREAM_BYTES[stream],
                       "particle vertex stride");
    }
    render::VertexDeclarationManager::Instance().Register(&m_vertexDeclaration);
    // The indices never change, so one buffer serves all batches. Quad 2, for example, uses
    // vertices 8, 9, 10 and 8, 10, 11. Indices are 16 bits wide, so MAX_QUADS may not exceed
    // 16384, where the last vertex is 65535.
    std::vector<uint16_t> indices(size_t(MAX_QUADS) * 6);
    for (uint32_t quad = 0; quad < MAX_QUADS; ++quad) {
        const uint16_t base = uint16_t(quad * 4);
        const uint16_t corners[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                     base, uint16_t(base + 2), uint16_t(base + 3)};
        std::copy(std::begin(corners), std::end(corners), indices.begin() + std::ptrdiff_t(quad) * 6);
    }
    // Create stands before the && so that the buffer is made even when an earlier step has failed.
    ok = m_indexBuffer.Create(uint32_t(indices.size() * sizeof(uint16_t)), 0, indices.data()) && ok;
    m_inputAssembler.SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
    m_inputAssembler.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_inputAssembler.SetIndexBuffer(&m_indexBuffer);
    m_overdrawCompositeProgram = std::make_unique<render::ShaderProgram>("ParticleOverdrawComposite");
    const std::string vertex = ParticleOverdrawComposite::BuildVSFragment();
    const std::string pixel = ParticleOverdrawComposite::BuildFSFragment();
    if (!m_overdrawCompositeProgram->CreateFromSourceString(vertex.c_str(), pixel.c_str(),
                                                            PrimVertPosUV::m_VertexElemDescs, 2, 0)) {
        // Without the program the renderer can still draw particles; CompositeOverdraw tests the
        // pointer and skips the overlay.
        m_overdrawCompositeProgram.reset();
        ok = false;
    }
    m_created = true;
    return ok;
}

// Does nothing when no resources exist, so the destructor may call it after an explicit release.
// Users go before what they refer to: the input assembler before the index buffer, and the
// declaration leaves its manager before it is destroyed.
void ParticleSystemRenderer::DestroyRenderingResources() {
    if (!m_created) return;
    if (m_overdrawTarget && m_renderTargetsManager != nullptr) m_renderTargetsManager->Unregister(m_overdrawTarget);
    m_overdrawTarget.reset();
    m_overdrawCompositeProgram.reset();
    m_inputAssembler.Destroy();
    m_indexBuffer.Destroy();
    for (auto& stream : m_vertexStreams) stream.Destroy();
    // The pointer form is asked for because the manager may already be gone at shutdown, in which
    // case there is nothing to unregister from.
    if (render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr()) {
        declarations->Unregister(&m_vertexDeclaration);
    }
    m_vertexDeclaration.Destroy();
    // The qualified name calls the base version and bypasses the override in ParticleMaterial,
    // which would also drop an atlas reference. The common materials are given none here, as the
    // atlas travels with the batch.
    for (ParticleMaterial& material : m_materials) material.RenderMaterial::DestroyRenderingResources();
    // The shaders have to be fetched again for the new declaration, so the remembered pass must
    // not match the next one.
    m_lastPass = -1;
    // The pending entries are dropped without being drawn.
    m_currentBatch.Clear();
    m_created = false;
}

// Chooses the shader effects of the common materials for one pass. The work is done when the pass
// changes, not per element, so an effect switched in the middle of a pass is not noticed until the
// remembered pass is reset or another pass begins.
void ParticleSystemRenderer::UpdateCommonMaterials(RenderPassType pass, const EffectManager& effects) {
    if (int(pass) == m_lastPass || m_core == nullptr) return;
    ShaderManager& shaders = m_core->GetShaderManager();
    // Soft fading needs both switches on; each material's own option can then still turn it off.
    const bool softEnabled = effects.IsEnabled(SOFT_PARTICLES) && effects.IsEnabled(REFRACTION);
    const bool lit = effects.IsEnabled(LIT_PARTICLES);
    // Volumetric light needs the sun only where it has something to draw.
    const bool sunlight =
        lit || (effects.IsEnabled(VOLUMETRIC_SCATTERING) &&
                !effects.GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING).CanSkip(effects));
    // Before post-processing is configured bloom counts as on.
    const PostProcessController& controller = m_core->GetPostProcessController();
    // The stack size is tested first so that the current configuration is not asked for while the
    // stack is empty.
    const bool bloom =
        controller.GetStackSize() == 0 || controller.GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled;
    for (unsigned type = 0; type < MATERIAL_TYPES; ++type) {
        ParticleMaterial& material = m_materials[type];
        const bool soft = softEnabled && material.GetOption(ParticleMaterial::OPTION_SOFT_PARTICLES);
        // These two types are built for the forward pass alone; in any other pass their shaders
        // stay as they were.
        if (type == ParticleMaterial::DISTORTION || type == ParticleMaterial::OVERDRAW) {
            if (pass != RenderPassType::FORWARD_LIGHTING) continue;
            // AddDrawableToBatch drops distortion elements under the same condition, so no batch
            // asks for the shader that is left out here.
            if (type == ParticleMaterial::DISTORTION && !effects.IsEnabled(DISTORTION_PARTICLES)) continue;
            RenderPassEffect& passEffect = material.GetRenderPassEffect(pass);
            EffectList list = effects.BuildShaderEffectList(passEffect.GetEffectList());
            // Set after BuildShaderEffectList so that the result for this pass decides, whatever
            // the built list contained.
            if (type == ParticleMaterial::DISTORTION) list.Set(SOFT_PARTICLES, soft);
            passEffect.SetShaderEffectList(list);
            passEffect.UpdateShader(effects, shaders,
                                    type == ParticleMaterial::DISTORTION ? SHADER_TYPE_PARTICLE_DISTORTION
                                                                         : SHADER_TYPE_PARTICLE_OVERDRAW,
                                    &m_vertexDeclaration, int(RenderPassType::FORWARD_LIGHTING), 3);
            continue;
        }
        if (pass == RenderPassType::SUN_SHADOW_CASCADE) {
            RenderPassEffect& passEffect = material.GetRenderPassEffect(pass);
            passEffect.BuildShaderEffectList(effects);
            passEffect.UpdateShader(effects, shaders, SHADER_TYPE_PARTICLE_SHADOW, &m_vertexDeclaration,
                                    int(RenderPassType::SUN_SHADOW_CASCADE), 3);
        } else if (pass == RenderPassType::WATER_REFLECTION || pass == RenderPassType::FORWARD_LIGHTING) {
            RenderPassEffect& passEffect = material.GetRenderPassEffect(pass);
            // This is a reference into the material, so the changes last beyond this call. Each
            // effect is therefore set to true or false every time, since setting it only when
            // wanted would leave it on after the switch goes off.
            EffectList& wanted = passEffect.GetEffectList();
            wanted.Set(LIT_PARTICLES, lit);
            wanted.Set(SUNLIGHT_DIRECT_LIGHTING, sunlight);
            wanted.Set(SUNLIGHT_SHADOWS, sunlight);
            EffectList list = effects.BuildShaderEffectList(wanted);
            // Removed from the built list and not from the wanted one, so the effect returns by
            // itself once bloom is on again.
            if (!bloom) list.Remove(HDR_SCALE);
            list.Set(SOFT_PARTICLES, soft);
            passEffect.SetShaderEffectList(list);
            // Reflections ask for the shader with the forward pass number as well, although their
            // effect list lives in their own pass effect.
            passEffect.UpdateShader(effects, shaders, SHADER_TYPE_PARTICLE, &m_vertexDeclaration,
                                    int(RenderPassType::FORWARD_LIGHTING), 3);
        }
    }
    // Also remembered for a pass that none of the branches handle, which saves walking the
    // materials again for its next element.
    m_lastPass = int(pass);
}

// Resolves the atlas, viewport map and material type of an element, then offers its emitters to
// the batch one by one. Earlier batches may be drawn from inside this call when an emitter does
// not fit, which is why it needs the context and draw state. The element's own emitters usually
// stay pending.
void ParticleSystemRenderer::AddDrawableToBatch(const ParticleSystem_DE& element, render::RenderContext& context,
                                                const render::DrawCallState& state, const SceneViewData& view,
                                                RenderPassType pass, EffectManager& effects) {
    UpdateCommonMaterials(pass, effects);
    ParticleSystem* system = element.m_system.get();
    ModularParticleSystemDrawable* modular = element.m_modularDrawable;
    TVK_ASSERT_MSG(system != nullptr || modular != nullptr, "pParticleSystem || pModularParticleSystem");
    if ((system == nullptr && modular == nullptr) || m_core == nullptr) return;
    const TextureAtlasReference* atlas = nullptr;
    int viewportMapID = -1;
    bool mw7 = false;
    // Modular particles always fade softly into the scene.
    bool soft = true;
    if (system != nullptr) {
        ParticleMaterial& systemMaterial = system->GetMaterial();
        // The dummy reference is stored in the system's own material, so its other elements find
        // it and the lookup is not repeated.
        if (!systemMaterial.GetTextureAtlasReference()) {
            systemMaterial.SetTextureAtlasReference(
                m_core->GetTextureManager().GetTextureAtlasManager().GetDummySharedMaterialReference(
                    &graphicutils::TextureAtlasUsage::COMPRESSED));
        }
        atlas = systemMaterial.GetTextureAtlasReference().get();
        viewportMapID = systemMaterial.GetViewportMapID();
        mw7 = systemMaterial.GetOption(ParticleMaterial::OPTION_MW7_MATERIAL);
        soft = systemMaterial.GetOption(ParticleMaterial::OPTION_SOFT_PARTICLES);
    } else {
        atlas = modular->GetTextureAtlasReference().get();
        viewportMapID = modular->GetViewportMapID();
    }
    TVK_ASSERT_MSG(atlas != nullptr, "textureAtlasReference != nullptr");
    if (atlas == nullptr) return;

    unsigned type = 0;
    if (Particle::m_showOverdraw) {
        TVK_ASSERT_MSG(pass == RenderPassType::FORWARD_LIGHTING, "renderPass == FORWARD_LIGHTING");
        // Overdraw mode takes precedence over everything else, so distortion elements are counted
        // as layers too.
        type = ParticleMaterial::OVERDRAW;
    } else if (!element.m_distortion) {
        // The sum follows the order of MaterialType. An MW7 system with viewport map 3 gives 4 + 1
        // = 5, MW7_VIEWPORT_MAP; one that is not MW7 and has no map gives 0, MW5. Modular systems
        // never set mw7 and so get 0 or 1.
        type = 4u * unsigned(mw7) + (viewportMapID != -1 ? 1u : 0u);
    } else if (effects.IsEnabled(DISTORTION_PARTICLES)) {
        type = ParticleMaterial::DISTORTION;
    } else {
        return;
    }
    const ParticleMaterial& material = m_materials[type];
    Shader* shader = material.GetRenderPassEffect(pass).GetShader(view.UseAsyncRenderingResources());
    TVK_ASSERT_MSG(shader != nullptr, "No shader program available for this render pass");
    // A shader that is still being prepared leaves the element out for this pass. No emitter is
    // added and no sorting is queued.
    if (shader == nullptr || !shader->IsReady()) return;

    const ElementMaterial with{&material, atlas, viewportMapID, soft};
    bool added = false;
    const int only = m_onlyShowModularEmitterIndex;
    // A negative index shows all emitters. Otherwise each system shows the emitter at that
    // position, and classic systems obey this as well despite the setting's name.
    const auto shown = [only](size_t index) { return only < 0 || size_t(only) == index; };
    if (system != nullptr) {
        ParticleSystem::Emitters& emitters = system->GetEmitters();
        for (size_t i = 0; i < emitters.size(); ++i) {
            // AddEmitter stands before added on purpose. The other way round, the short circuit
            // would skip every emitter after the first one that was added.
            if (shown(i)) added = AddEmitter(emitters[i], element, with, context, state, view, pass, effects) || added;
        }
    } else {
        const std::vector<ModularParticleEmitter>& emitters = modular->GetSystem().GetEmitters();
        for (size_t i = 0; i < emitters.size(); ++i) {
            if (shown(i)) {
                added = AddModularEmitter(emitters[i], element, with, context, state, view, pass, effects) || added;
            }
        }
    }
    // With nothing in the batch there is no reader for the sorted order, so no task is queued.
    if (!added) return;
    // Shadow passes measure distance with the combined view and projection matrix, the others with
    // the view matrix alone. The matrix is captured by value because the task may run after this
    // function has returned.
    const math::Matrix44T<float> matrix = IsShadowPass(pass) ? view.GetViewTransforms().GetViewProjMatrix()
                                                              : view.GetViewTransforms().GetViewMatrix();
    if (system != nullptr) {
        // The captured shared pointer keeps the system alive until the task has run, even if its
        // owner lets go of it meanwhile.
        shared_ptr<ParticleSystem> keep = element.m_system;
        m_pendingSortTasks.push_back(m_sortingThreadPool->AddTask(
            "Particle Sorting", [keep, matrix] { keep->CalculateViewDistanceAndSort(matrix); }));
    } else {
        // The drawable stays until the frame's elements are drawn.
        m_pendingSortTasks.push_back(m_sortingThreadPool->AddTask(
            "Particle Sorting", [modular, matrix] { modular->CalculateViewDistanceAndSort(matrix); }));
    }
}

// Adds one classic emitter to the batch and returns whether it did. Hidden and empty emitters are
// refused before the compatibility test, so they never cause a flush.
bool ParticleSystemRenderer::AddEmitter(ParticleEmitter& emitter, const ParticleSystem_DE& element,
                                        const ElementMaterial& with, render::RenderContext& context,
                                        const render::DrawCallState& state, const SceneViewData& view,
                                        RenderPassType pass, EffectManager& effects) {
    if (emitter.IsHidden() || emitter.GetParticleCount() == 0) return false;
    // Only these two passes gather early and late emitters as separate elements, so each element
    // takes its own kind and skips the other. In the shadow pass the kind does not matter and both
    // are taken.
    if (pass == RenderPassType::WATER_REFLECTION || pass == RenderPassType::FORWARD_LIGHTING) {
        if (emitter.IsAlphaEarly() != element.m_alphaEarly) return false;
        if (!(element.m_alphaEarly ? m_renderAlphaEarlyParticles : m_renderAlphaLateParticles)) return false;
    }
    const uint32_t count = uint32_t(emitter.GetParticleCount());
    // The flush clears the batch, so the emitter always fits afterwards and becomes its first
    // entry.
    if (!m_currentBatch.IsCompatible(with.m_atlas, with.m_material, with.m_viewportMapID, count, 0)) {
        RenderPendingBatch(context, state, view, pass, effects);
    }
    // The entry points at the emitter's particle list and copies nothing. Until the batch is
    // drawn, no emitter may be added to or removed from the system, and the number of particles
    // must stay the same.
    m_currentBatch.m_entries.push_back(ParticleDataWrapper{element.m_system, nullptr, &emitter.GetParticles(),
                                                           emitter.GetAtlasMaterialSettingsSlotXY(), with.m_soft});
    m_currentBatch.m_material = with.m_material;
    m_currentBatch.m_viewportMapID = with.m_viewportMapID;
    m_currentBatch.m_textureAtlasReference = with.m_atlas;
    // Classic emitters have no render mode of their own and count as mode 0.
    m_currentBatch.m_renderMode = 0;
    m_currentBatch.m_totalParticles += count;
    return true;
}

// The modular counterpart of AddEmitter. The choice by pass, distortion and early or late alpha is
// left to CheckEmitterDrawable instead of being tested here.
bool ParticleSystemRenderer::AddModularEmitter(const ModularParticleEmitter& emitter,
                                               const ParticleSystem_DE& element, const ElementMaterial& with,
                                               render::RenderContext& context, const render::DrawCallState& state,
                                               const SceneViewData& view, RenderPassType pass,
                                               EffectManager& effects) {
    const ParticleData& particles = emitter.GetParticles();
    if (!particles.CanRender() ||
        !CheckEmitterDrawable(pass, emitter.GetTemplate(), element.m_distortion, element.m_alphaEarly)) {
        return false;
    }
    const int mode = emitter.GetTemplate().GetRenderMode();
    const uint32_t count = particles.GetCount();
    if (!m_currentBatch.IsCompatible(with.m_atlas, with.m_material, with.m_viewportMapID, count, mode)) {
        RenderPendingBatch(context, state, view, pass, effects);
    }
    // No system is kept here: the entry refers to the emitter's store directly and relies on the
    // drawable outliving the frame's drawing.
    m_currentBatch.m_entries.push_back(
        ParticleDataWrapper{nullptr, &particles, nullptr, emitter.GetAtlasMaterialSettingsSlotXY(), with.m_soft});
    m_currentBatch.m_material = with.m_material;
    m_currentBatch.m_viewportMapID = with.m_viewportMapID;
    m_currentBatch.m_textureAtlasReference = with.m_atlas;
    // The batch takes the mode of its latest emitter. If a mode 0 emitter joins a mode 2 batch,
    // the batch is in mode 0 from then on, and a following mode 2 emitter starts a new one.
    m_currentBatch.m_renderMode = mode;
    m_currentBatch.m_totalParticles += count;
    return true;
}

// Draws the collected batch and clears it. The clearing also happens when the shader is not ready,
// the pass is unsupported or an upload fails, so the particles are then dropped and do not spill
// into the next batch.
void ParticleSystemRenderer::RenderPendingBatch(render::RenderContext& context, const render::DrawCallState& state,
                                                const SceneViewData& view, RenderPassType pass,
                                                EffectManager& effects) {
    if (!m_currentBatch.IsValid()) return;
    // The tasks reorder the same particle lists that are read below and fill in their view
    // distances. Reading before all have finished would race with them and cull by old distances.
    for (std::future<void>& task : m_pendingSortTasks) {
        if (task.valid()) task.wait();
    }
    m_pendingSortTasks.clear();
    const RenderPassEffect& passEffect = m_currentBatch.m_material->GetRenderPassEffect(pass);
    Shader* shader = passEffect.GetShader(view.UseAsyncRenderingResources());
    TVK_ASSERT_MSG(shader != nullptr, "No shader program available for this render pass");
    if (shader != nullptr && shader->IsReady()) {
        // The changes are made on a copy, so the caller's state stays as it was for whatever is
        // drawn next.
        render::DrawCallState draw = state;
        draw.SetInputAssemblerState(&m_inputAssembler);
        render::ShaderProgram& program = shader->GetProgram();
        render::RenderPipelineState& pipeline = draw.GetRenderPipelineState();
        pipeline.SetShaderProgram(&program);
        program.SetShaderConstFloat1((*SV_U_TEXTURE_ANIMATION_TIME).m_name, AnimationTime());
        const EffectList& list = passEffect.GetShaderEffectList();
        // The identifier is handed to the effect before SetShaderConstants goes through the list;
        // otherwise the map of an earlier batch would still be set there.
        if (list.Contains(VIEWPORTMAP))
            effects.GetEffect<ViewportMapEffect>(VIEWPORTMAP).SetViewportMapID(m_currentBatch.m_viewportMapID);
        effects.SetShaderConstants(draw, context, *shader, list);
        TVK_ASSERT_MSG(m_currentBatch.m_textureAtlasReference != nullptr,
                       "m_currentBatch.m_textureAtlasReference != nullptr");
        // Bilinear for the atlas, exact for the settings, both required.
        const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
        TextureAtlasing::Bind(pipeline, program, *m_currentBatch.m_textureAtlasReference, m_textureUnitAtlas,
                              m_textureUnitAtlasSettings,
                              {&builtins.m_BilinearClampSamplerState, &builtins.m_PointClampSamplerState, false});
        // The scale comes from the renderer's common material, not from the material of the
        // particle system. The default of 200 gives 0.005, and zero is passed on as zero because
        // its inverse would be infinite.
        if (list.Contains(SOFT_PARTICLES)) {
            const float scale = m_currentBatch.m_material->GetSoftScale();
            TVK_ASSERT_MSG(scale != 0.0f, "m_currentBatch.m_material->GetSoftScale() != 0.0f");
            program.SetShaderConstFloat1((*SV_U_PARTICLE_INV_SOFT_SCALE).m_name, scale != 0.0f ? 1.0f / scale : 0.0f);
        }
        math::Matrix44T<float> inverseView;
        math::Matrix44Inverse(inverseView, static_cast<float*>(nullptr), view.GetViewTransforms().GetViewMatrix());
        program.SetShaderConstMatrix4((*SV_U_INV_VIEW_MATRIX).m_name, 1u, &inverseView);

        bool supported = true;
        if (pass == RenderPassType::SUN_SHADOW_CASCADE) {
            // Without translucent shadows the blend and depth states of the caller stay in force.
            if (effects.IsEnabled(TRANSLUCENT_SHADOWS)) {
                pipeline.SetBlendState(&builtins.m_MultiplyRedBlendState);
                pipeline.SetDepthStencilState(&builtins.m_DepthReadOnlyLessEqualDepthStencilState);
            }
        } else if (pass == RenderPassType::WATER_REFLECTION || pass == RenderPassType::FORWARD_LIGHTING) {
            pipeline.SetDepthStencilState(&builtins.m_DepthReadOnlyDepthStencilState);
        } else {
            TVK_ASSERT_ALWAYS("Unsupported render pass type");
            // The code carries on with zero particles instead of returning, so that the batch is
            // still cleared at the end.
            supported = false;
        }
        pipeline.SetRasteriserState(&builtins.m_CullNoneRasteriserState);
        // May be less than the batch total, since particles behind the view are left out while
        // writing. With zero the draw loop does not run.
        const uint32_t n = supported ? UpdateVertexBufferContents(pass) : 0;
        // Declared outside the block because draw is handed its address and still uses it in the
        // loop below.
        render::OutputMergerState counter;
        if (n > 0) {
            // Counts batches and not draw calls, so a batch drawn in several parts counts once.
            ++m_metrics.m_numBatches;
            if (Particle::m_showOverdraw && m_overdrawTarget) {
                // Count layers in the overdraw target instead of drawing them.
                pipeline.SetBlendState(&builtins.m_AdditiveBlendState);
                // Starting from the caller's state keeps its viewports; only the target and the
                // clear flags are replaced.
                if (draw.HasOutputMergerState()) counter = draw.GetOutputMergerState();
                counter.SetRenderTargets(m_overdrawTarget.get());
                // Clearing here would wipe the layers counted by earlier batches.
                // CompositeOverdraw clears the target instead.
                counter.SetClearFlags(0);
                if (counter.GetViewports().empty()) {
                    const render::Texture::Desc& size = m_overdrawTarget->GetColourTargetTextures()[0]->GetDesc();
                    render::Viewport whole{0, 0, int(size.m_Width), int(size.m_Height)};
                    counter.SetViewports(&whole, 1);
                }
                draw.SetOutputMergerState(&counter);
            }
        }
        // One draw indexes at most MAX_QUADS quads: a larger batch (one
        // emitter may be larger on its own) is drawn in parts.
        for (uint32_t first = 0; first < n; first += MAX_QUADS) {
            // A batch of two and a half times MAX_QUADS gives two full draws and one half draw.
            // The index offset stays 0 because UploadQuads moves each part to the start of the
            // buffers.
            const uint32_t quads = std::min(n - first, MAX_QUADS);
            // The vertex streams have not been set for this part, so it must not be drawn; the
            // rest of the batch is given up with it.
            if (!UploadQuads(first, quads)) break;
            context.DrawIndexedPrimitives(draw, render::PRIMITIVE_TRIANGLES, 6 * quads, 0);
        }
    }
    m_currentBatch.Clear();
}

// Packs the batch into the staging streams and returns the number of particles to draw. The GPU
// buffers are filled later, part by part, in UploadQuads.
uint32_t ParticleSystemRenderer::UpdateVertexBufferContents(RenderPassType pass) {
    uint32_t expected = 0;
    for (const ParticleDataWrapper& entry : m_currentBatch.m_entries) {
        if (entry.m_monolithicParticleData != nullptr) {
            expected += uint32_t(entry.m_monolithicParticleData->size());
        } else {
            TVK_ASSERT_MSG(entry.m_modularParticleData != nullptr, "batchEntry.m_modularParticleData");
            if (entry.m_modularParticleData != nullptr) expected += entry.m_modularParticleData->GetCount();
        }
    }
    // A difference means that an emitter's particle count changed between being added and being
    // drawn.
    TVK_ASSERT_MSG(expected == m_currentBatch.m_totalParticles,
                   "totalParticlesExpected == (eastl_size_t)batch.m_totalParticles");
    const uint32_t total = m_currentBatch.m_totalParticles;
    for (unsigned stream = 0; stream < STREAM_COUNT; ++stream) {
        // Sized for the full total before anything is written, because WriteToBuffers checks
        // against that total and not against the size of the streams.
        m_staging[stream].assign(size_t(total) * STREAM_BYTES[stream], 0);
    }
    const uint32_t n = WriteToBuffers(m_currentBatch, m_staging,
                                      m_metrics.m_passes[size_t(pass) % m_metrics.m_passes.size()], AnimationTime());
    TVK_ASSERT_MSG(n <= m_currentBatch.m_totalParticles, "totalNumParticles <= batch.m_totalParticles");
    return n;
}

// Copies one range of staged particles to the start of the six vertex buffers. All of them have to
// succeed before the input assembler is touched, so a failure never leaves it with a mixture of
// old and new streams.
bool ParticleSystemRenderer::UploadQuads(uint32_t first, uint32_t quads) {
    TVK_ASSERT_MSG(quads > 0 && quads <= MAX_QUADS, "quads <= MAX_QUADS");
    const render::VertexBuffer* buffers[STREAM_COUNT] = {};
    for (unsigned stream = 0; stream < STREAM_COUNT; ++stream) {
        const uint8_t* bytes = m_staging[stream].data() + size_t(first) * STREAM_BYTES[stream];
        if (!m_vertexStreams[stream].Update(0, quads * STREAM_BYTES[stream], bytes)) {
            TVK_ASSERT_ALWAYS("Particle vertex buffer mapping failed");
            return false;
        }
        buffers[stream] = &m_vertexStreams[stream].CurrentBuffer();
    }
    m_inputAssembler.SetVertexStreamData(&m_vertexDeclaration, STREAM_COUNT, buffers);
    m_inputAssembler.SetIndexBuffer(&m_indexBuffer);
    return true;
}

// Writes the entries one after another without gaps for culled particles and returns how many were
// written. The order of the entries is kept, and within a classic entry the order left by the
// sorting task.
uint32_t ParticleSystemRenderer::WriteToBuffers(const BatchData& batch, Streams& streams, PassDrawInfo& pass,
                                                float creationTime) {
    uint32_t written = 0;
    for (const ParticleDataWrapper& entry : batch.m_entries) {
        if (entry.m_modularParticleData != nullptr) {
            const uint32_t count = WriteModularEntry(*entry.m_modularParticleData, written, batch.m_totalParticles,
                                                     streams, pass);
            // UINT32_MAX means the batch is full and ends the writing, keeping what earlier
            // entries wrote. A result of zero just moves on to the next entry.
            if (count == UINT32_MAX) return written;
            written += count;
            continue;
        }
        TVK_ASSERT_MSG(entry.m_monolithicParticleData != nullptr, "batchElement.m_monolithicParticleData");
        if (entry.m_monolithicParticleData == nullptr) continue;
        const ParticleEmitter::Particles& particles = *entry.m_monolithicParticleData;
        uint32_t count = 0;
        // Relies on the list being sorted from the largest view distance to the smallest, with
        // positive values in front of the view. If the first is not positive, none can be.
        if (!particles.empty() && particles.front().m_viewDistance > 0.0f) {
            if (particles.back().m_viewDistance >= 0.0f) {
                count = uint32_t(particles.size());
            } else {
                // The binary search finds where the positive distances end. Distances of 9, 4, -1
                // and -3 give a count of 2, so the last two particles are culled.
                count = uint32_t(std::partition_point(particles.begin(), particles.end(),
                                                      [](const Particle& p) { return p.m_viewDistance > 0.0f; }) -
                                 particles.begin());
            }
        }
        pass.m_classicDrawn += count;
        pass.m_classicCulled += uint32_t(particles.size()) - count;
        if (count == 0) continue;
        // The streams hold exactly the batch total, so writing more would run past their end. Here
        // too the earlier entries are kept.
        if (written + count > batch.m_totalParticles) {
            TVK_ASSERT_ALWAYS("Maximum number of particles exceeded while attempting to copy range [%u;%u] (expected %u "
                              "particles total)",
                              written, written + count, batch.m_totalParticles);
            return written;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const Particle& p = particles[i];
            const uint32_t index = written + i;
            // The fourth component is the time of this write, the same for all classic particles
            // in the batch and not the moment each one was born.
            const float origin[4] = {p.m_position.x, p.m_position.y, p.m_position.z, creationTime};
            for (int corner = 0; corner < 4; ++corner) {
                std::memcpy(streams[0].data() + index * STREAM_BYTES[0] + corner * sizeof(origin), origin,
                            sizeof(origin));
            }
            const float s = p.m_size;
            // The corners run around the quad so that indices 0, 1, 2 and 0, 2, 3 cover it. A size
            // of 2 gives offsets from -2 to 2, which makes m_size half the edge length.
            const float offsets[8] = {-s, -s, s, -s, s, s, -s, s};
            std::memcpy(streams[1].data() + index * STREAM_BYTES[1], offsets, sizeof(offsets));
            // Memory order red, green, blue, alpha.
            const uint8_t colour[4] = {uint8_t(p.m_rgba >> 24), uint8_t(p.m_rgba >> 16), uint8_t(p.m_rgba >> 8),
                                       uint8_t(p.m_rgba)};
            // An m_rgba of 0x11223344 is stored as the bytes 11, 22, 33, 44. Taking the channels
            // out by shifts makes this independent of the machine's byte order.
            for (int corner = 0; corner < 4; ++corner) {
                std::memcpy(streams[2].data() + index * STREAM_BYTES[2] + corner * 4, colour, 4);
            }
            // The detour through int32_t is needed because casting a negative float straight to an
            // unsigned type is undefined. A rotation of -1.0 becomes -10430 and then wraps to
            // 55106.
            const uint16_t slotRotation[2] = {entry.m_atlasSlotXY, uint16_t(int32_t(p.m_rotation * ROTATION_SCALE))};
            WriteFour(streams[3].data() + index * STREAM_BYTES[3], slotRotation);
            // (tiling, frame, flags, lighting): one fixed frame.
            const uint8_t animation[4] = {0, 0, entry.m_softParticles ? uint8_t(0) : FLAG_NOT_SOFT, 1};
            // The third byte follows the soft option of the entry's system: 0 when it is on,
            // FLAG_NOT_SOFT, or 64, when it is off.
            WriteFour(streams[4].data() + index * STREAM_BYTES[4], animation);
            // Classic particles carry no velocity to the shader.
            std::memset(streams[5].data() + index * STREAM_BYTES[5], 0, STREAM_BYTES[5]);
        }
        written += count;
    }
    return written;
}

// Lays the layer counts gathered since the previous call over the destination, then clears them
// for the next round. It also creates the overdraw target, so the first call after switching the
// mode on, or after a change of size, shows no overlay.
void ParticleSystemRenderer::CompositeOverdraw(render::RenderContext& context,
                                               const render::RenderTargets* destination,
                                               const render::Viewport& viewport) {
    TVK_ASSERT_MSG(destination != nullptr, "dstRT");
    if (destination == nullptr || m_renderTargetsManager == nullptr) return;
    if (!Particle::m_showOverdraw) {
        if (m_overdrawTarget) m_renderTargetsManager->Unregister(m_overdrawTarget);
        return;
    }
    if (!destination->HasColourTargets()) return;
    const render::Texture::Desc& size = destination->GetColourTargetTextures()[0]->GetDesc();
    const render::Texture* counts =
        m_overdrawTarget && m_overdrawTarget->HasColourTargets() ? m_overdrawTarget->GetColourTargetTextures()[0]
                                                                 : nullptr;
    // The counts are used only when their size equals that of the destination; otherwise the
    // target is made anew below.
    if (counts != nullptr && counts->GetDesc().m_Width == size.m_Width && counts->GetDesc().m_Height == size.m_Height) {
        TVK_ASSERT_MSG(m_textureRenderHelper != nullptr,
                       "m_textureRenderHelper not set - ensure ParticleSystemRenderer::Initialise has been called "
                       "prior to this");
        if (m_textureRenderHelper != nullptr && m_overdrawCompositeProgram) {
            const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
            render::DrawCallState state;
            // The overlay is blended over the finished picture and ignores depth, as it covers the
            // whole viewport.
            state.GetRenderPipelineState().SetBlendState(&builtins.m_AlphaBlendState);
            state.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
            m_textureRenderHelper->RenderTextureToQuad(context, state, destination, counts,
                                                       &builtins.m_PointClampSamplerState, &viewport,
                                                       *m_overdrawCompositeProgram, (*SV_S_TEXTURE).m_name);
        }
    } else {
        // The manager has to let go of the target of the old size before a new one is registered
        // under the same name.
        if (m_overdrawTarget) m_renderTargetsManager->Unregister(m_overdrawTarget);
        render::Texture::Desc colour;
        colour.m_Width = size.m_Width;
        colour.m_Height = size.m_Height;
        colour.m_Format = render::FORMAT_A8_UNORM;
        render::Texture::Desc noDepth = colour;
        noDepth.m_Format = render::FORMAT_UNKNOWN;
        const render::Texture::Desc descs[2] = {colour, colour};
        m_overdrawTarget = m_renderTargetsManager->Register("ParticleSystemRenderer_OverdrawRT",
                                                            render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    }
    // Reached both after showing the counts and after creating a target, so counting starts from
    // zero in either case.
    if (m_overdrawTarget) {
        const math::Vector4 none(0.0f, 0.0f, 0.0f, 0.0f);
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(m_overdrawTarget.get(), &none, 1);
    }
}

// Ends the frame for this renderer. Metrics start again from zero, so they have to be read before
// this runs.
void ParticleSystemRenderer::OnEndFrame() {
    for (auto& stream : m_vertexStreams) stream.RotateBuffers();
    // UpdateCommonMaterials compares nothing but the pass. Without this, a frame that begins with
    // the pass the last one ended on would keep the old effect lists even if effects had been
    // switched in between.
    FlagCommonMaterialsDirty();
    m_metrics = Metrics();
}

}  // namespace tvk::graphics
