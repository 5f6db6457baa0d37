/*
 * Declares the owner of the probes' shared GPU objects, which also draws a probe's sphere.
 * Initialise or CreateRenderingResources comes first; after that sets circulate, going out through
 * InitialiseLightProbe and back through RecycleRenderingResources. A probe has to give its set
 * back before it is destroyed. The recycling switch and the vertex declaration are static and so
 * common to all instances, while the stack, textures and sphere belong to one renderer.
 */
#pragma once
// What every light probe shares: the render-target sets probes capture
// into (kept in a free stack for reuse when recycling is on), one depth
// texture bound into all of them, a small cube texture filled from the
// drawn probe's capture, and the sphere a probe is drawn as.
#include <cstdint>
#include <stack>
#include <vector>

#include "graphics/marrow7/effects/irradiance/light_probe.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_cube.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class BufferedRenderTargets;
}  // namespace tvk::render

namespace tvk::graphics {

class LightProbeRenderer : public DrawableRenderer {
public:
    static constexpr unsigned SPHERE_DETAIL = 30;
    // Edge of one face in texels; six side by side make the 96 x 16 strip.
    static constexpr uint32_t ENV_MAP_RESOLUTION = 16;
    // Applied to the sphere in the model matrix, so a probe is drawn with a radius of 1000 world
    // units.
    static constexpr float SPHERE_SCALE = 1000.0f;

    explicit LightProbeRenderer(unsigned long maxFreeSets);
    ~LightProbeRenderer() override;
    // Not copyable: a copied stack would add a second reference to each free set and break the
    // uniqueness checks.
    LightProbeRenderer(const LightProbeRenderer&) = delete;
    LightProbeRenderer& operator=(const LightProbeRenderer&) = delete;

    bool Initialise(MW7Core& core);
    void Destroy() { DestroyRenderingResources(); }
    bool CreateRenderingResources();
    void DestroyRenderingResources();

    bool InitialiseLightProbe(LightProbe& probe);
    void RecycleRenderingResources(LightProbe& probe);
    size_t GetNumFreeLightProbeResources() const { return m_freeRenderTargetsResources.size(); }
    uint32_t GetProbeEnvMapRes() const { return m_probeEnvMapRes; }
    unsigned GetHorizontalSegments() const { return m_horizontalSegments; }
    unsigned GetVerticalSegments() const { return m_verticalSegments; }
    size_t GetIndexCount() const { return m_indexCount; }
    const render::TextureCube& GetCubeTexture() const { return m_cubeTexture; }
    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDecl; }

    void Render(const LightProbe_DE& element, render::RenderContext& context, const render::DrawCallState& state,
                const SceneViewData& view, RenderPassType pass, EffectManager& effects);

    // Read when a probe asks for a set, so switching it affects later requests and not sets
    // already handed out.
    static inline bool m_enableResourceRecycling = false;

private:
    bool InitialiseVertexDeclaration();
    void InitialiseSphereVertices();
    bool InitialiseLightProbeResources(shared_ptr<render::BufferedRenderTargets>& set);

    // Interleaved staging copy, rebuilt from the two arrays below and uploaded on each draw.
    std::vector<LightProbeVertex> m_sphereVertices;
    render::VertexBuffer m_vertexBuffer;
    render::IndexBuffer m_indexBuffer;
    unsigned m_horizontalSegments = SPHERE_DETAIL;
    unsigned m_verticalSegments = SPHERE_DETAIL;
    std::vector<math::Vector3T<float>> m_spherePositions;
    std::vector<math::Vector3T<float>> m_sphereNormals;
    size_t m_indexCount = 0;
    uint32_t m_probeEnvMapRes = 0;
    render::Texture2D m_depthTexture{"Texture2D"};
    render::TextureCube m_cubeTexture{"TextureCube"};
    // Both the number of sets made in advance and the most the stack keeps.
    size_t m_maxFreeSets;
    std::stack<shared_ptr<render::BufferedRenderTargets>, std::vector<shared_ptr<render::BufferedRenderTargets>>>
        m_freeRenderTargetsResources;
    render::InputAssemblerState m_inputAssembler;
    bool m_created = false;

    // Static so that GetVertexDecl works without an instance; its stride is valid once a renderer
    // has created its resources.
    static inline render::VertexDeclaration m_vertexDecl;
};

}  // namespace tvk::graphics
