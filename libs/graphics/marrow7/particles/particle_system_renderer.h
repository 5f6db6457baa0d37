#pragma once
// Draws the particle elements: each element's visible emitters join a
// pending batch (same atlas, material and viewport map, at most 10000
// particles) while a view-distance sort of its system runs on the pool;
// after each group, or when an emitter does not fit, the batch waits for
// its sorts, writes the particles in front of the viewer into six vertex
// streams (four corners each) and issues one indexed draw of quads.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk {
class ThreadPool;
}
namespace tvk::render {
class RenderTargets;
class RenderTargetsManager;
class ShaderProgram;
struct Viewport;
}
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::graphics {

class ModularParticleEmitter;

class ParticleSystemRenderer : public DrawableBatchRenderer, public render::RenderDeviceOnEndFrame {
public:
    static constexpr unsigned STREAM_COUNT = 6;
    static constexpr uint32_t MAX_QUADS = 16383;
    // Bytes a particle takes in each stream: four corners.
    static constexpr std::array<uint32_t, STREAM_COUNT> STREAM_BYTES = {64, 32, 16, 16, 16, 48};
    // The streams' bytes as written on the CPU, one array a stream.
    using Streams = std::array<std::vector<uint8_t>, STREAM_COUNT>;
    static constexpr unsigned MATERIAL_TYPES = 6;

    struct PassDrawInfo {
        uint32_t m_reserved = 0;
        uint32_t m_classicDrawn = 0;
        uint32_t m_classicCulled = 0;
        uint32_t m_modularDrawn = 0;
    };
    struct Metrics {
        uint32_t m_numBatches = 0;
        std::array<PassDrawInfo, SCENE_RENDER_PASS_NTYPES> m_passes{};
    };
    struct ParticleDataWrapper {
        shared_ptr<ParticleSystem> m_particleSystem;
        const ParticleData* m_modularParticleData = nullptr;
        ParticleEmitter::Particles* m_monolithicParticleData = nullptr;
        uint16_t m_atlasSlotXY = 0;
        bool m_softParticles = false;
    };
    struct BatchData {
        std::vector<ParticleDataWrapper> m_entries;
        const TextureAtlasReference* m_textureAtlasReference = nullptr;
        const ParticleMaterial* m_material = nullptr;
        int m_viewportMapID = -1;
        int m_renderMode = 0;
        uint32_t m_totalParticles = 0;

        bool IsValid() const { return m_textureAtlasReference != nullptr && m_material != nullptr && m_totalParticles > 0; }
        void Clear();
        bool IsCompatible(const TextureAtlasReference* atlas, const ParticleMaterial* material, int viewportMapID,
                          uint32_t count, int renderMode) const;
    };

    ParticleSystemRenderer(render::RenderTargetsManager* renderTargetsManager, ThreadPool* sortingThreadPool);
    ~ParticleSystemRenderer() override;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = delete;
    ParticleSystemRenderer& operator=(const ParticleSystemRenderer&) = delete;

    bool Initialise(MW7Core& core);
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }

    void AddDrawableToBatch(const ParticleSystem_DE& element, render::RenderContext& context,
                            const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                            EffectManager& effects);
    void RenderPendingBatch(render::RenderContext& context, const render::DrawCallState& state,
                            const SceneViewData& view, RenderPassType pass, EffectManager& effects) override;
    void ClearPendingBatchData() override { m_currentBatch.Clear(); }
    void OnEndFrame() override;
    // With the overdraw view on, lays last frame's layer counts over
    // `destination` as a colour scale and starts counting again (the
    // target follows the destination's size); with it off, gives the
    // count target back.
    void CompositeOverdraw(render::RenderContext& context, const render::RenderTargets* destination,
                           const render::Viewport& viewport);
    const shared_ptr<render::RenderTargets>& GetOverdrawTarget() const { return m_overdrawTarget; }

    const Metrics& GetMetrics() const { return m_metrics; }
    const BatchData& GetPendingBatch() const { return m_currentBatch; }
    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDeclaration; }
    // Writes the batch's particles in front of the viewer into the streams
    // (sized for the batch), stamped with the creation time; returns how
    // many were written.
    static uint32_t WriteToBuffers(const BatchData& batch, Streams& streams, PassDrawInfo& pass, float creationTime);

    static inline int m_maxParticlesPerBatch = 10000;
    static inline bool m_renderAlphaEarlyParticles = true;
    static inline bool m_renderAlphaLateParticles = true;
    static inline int m_onlyShowModularEmitterIndex = -1;

    // The shared material of a type, and the shaders of all six for a pass
    // (rebuilt once per pass and frame).
    ParticleMaterial& GetCommonMaterial(unsigned type) { return m_materials[type % MATERIAL_TYPES]; }
    void UpdateCommonMaterials(RenderPassType pass, const EffectManager& effects);
    void FlagCommonMaterialsDirty() { m_lastPass = -1; }
    int GetTextureUnitAtlas() const { return m_textureUnitAtlas; }
    int GetTextureUnitAtlasSettings() const { return m_textureUnitAtlasSettings; }

private:
    // What an element's emitters are batched with.
    struct ElementMaterial {
        const ParticleMaterial* m_material;
        const TextureAtlasReference* m_atlas;
        int m_viewportMapID;
        bool m_soft;
    };
    // False when the emitter has nothing to add.
    bool AddEmitter(ParticleEmitter& emitter, const ParticleSystem_DE& element, const ElementMaterial& with,
                    render::RenderContext& context, const render::DrawCallState& state, const SceneViewData& view,
                    RenderPassType pass, EffectManager& effects);
    bool AddModularEmitter(const ModularParticleEmitter& emitter, const ParticleSystem_DE& element,
                           const ElementMaterial& with, render::RenderContext& context,
                           const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                           EffectManager& effects);
    // Writes the batch into the staging streams; returns the quads written.
    uint32_t UpdateVertexBufferContents(RenderPassType pass);
    // Hands quads first .. first + quads of the staging streams to the draw.
    bool UploadQuads(uint32_t first, uint32_t quads);

    render::RenderTargetsManager* m_renderTargetsManager;
    ThreadPool* m_sortingThreadPool;
    MW7Core* m_core = nullptr;
    graphicutils::RenderToTextureHelper* m_textureRenderHelper = nullptr;
    shared_ptr<render::RenderTargets> m_overdrawTarget;
    std::unique_ptr<render::ShaderProgram> m_overdrawCompositeProgram;
    std::vector<std::future<void>> m_pendingSortTasks;
    render::InputAssemblerState m_inputAssembler;
    std::array<internal::DynamicBuffer<render::VertexBuffer>, STREAM_COUNT> m_vertexStreams;
    Streams m_staging;
    render::IndexBuffer m_indexBuffer;
    std::array<ParticleMaterial, MATERIAL_TYPES> m_materials;
    int m_lastPass = -1;
    int m_textureUnitAtlas = -1;
    int m_textureUnitAtlasSettings = -1;
    BatchData m_currentBatch;
    Metrics m_metrics;
    bool m_created = false;

    static inline render::VertexDeclaration m_vertexDeclaration;
};

}  // namespace tvk::graphics
