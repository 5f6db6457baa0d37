/*
 * Fills one draw call state per view and hands it, with a collector's groups, to the renderer of
 * each primitive kind. Render3D walks six passes and Render3DPrimitiveGroups sorts and draws one
 * group in each, while Render2D works out the pixel size and Render2DPrimitiveGroups draws the
 * flat kinds through an orthographic projection. The group number ties the halves together: it
 * selects the pass state and the collector's lists. Drawing reorders the 3-D groups in place but
 * removes nothing, so the collector still has to be cleared afterwards.
 */
#include "graphics/primitive/debugbasic/debug_primitive_renderer_basic.h"

#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"
#include "math/matrix/projection.h"

namespace tvk {

namespace {

using Collector = DebugPrimitiveCollectorBasic;

// The part of the state that 3-D and 2-D drawing share. It leaves the depth and rasteriser states
// unset, so a caller must set both before it draws.
render::DrawCallState BaseState(const render::RenderTargets* targets, const render::Viewport& viewport) {
    render::DrawCallState state;
    state.GetRenderPipelineState().SetBlendState(&render::BuiltinStates::Instance().m_AlphaBlendState);
    state.GetOutputMergerState().SetRenderTargets(targets);
    state.GetOutputMergerState().SetViewports(&viewport, 1);
    return state;
}

}  // namespace

// These capacities cap how much of one group a line, triangle or mesh renderer draws in a call;
// entries past the cap are skipped. Lines get ten times the configured count, so 1000 configured
// lines give room for 10000, and the 2-D rectangles and circles get twice theirs.
DebugPrimitiveRendererBasic::DebugPrimitiveRendererBasic(const Config& config)
    : RenderDeviceCallback(true, 1),
      RenderDeviceOnEndFrame(true),
      m_LineRender(config.m_MaxLines * 10),
      m_TriRender(config.m_MaxTris),
      m_AABBRender(config.m_MaxAABBs),
      m_OBBRender(config.m_MaxOBBs),
      m_EllipsoidRender(config.m_MaxEllipsoids),
      m_CapsuleRender(config.m_MaxCapsules),
      m_ConeRender(config.m_MaxCones),
      m_CylinderRender(config.m_MaxCylinders),
      m_ImageRender(config.m_MaxImage2Ds, config.m_MaxImageCubes, config.m_MaxImage3Ds),
      m_Rect2DRender(config.m_MaxRect2Ds * 2),
      m_Circle2DRender(config.m_MaxCircle2Ds * 2) {}

// Releases the GPU resources while the renderers that hold them still exist; the members are
// destroyed only after this body ends.
DebugPrimitiveRendererBasic::~DebugPrimitiveRendererBasic() { DestroyRenderingResources(); }

// The order of the passes matters as much as their states: a group drawn without the depth test
// has to follow the tested ones, or they could paint over it.
void DebugPrimitiveRendererBasic::Render3D(render::RenderContext& context, const render::RenderTargets* targets,
                                           const graphics::ViewTransforms& view, const render::Viewport& viewport,
                                           DebugPrimitiveCollectorBasic& collector) {
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    render::DrawCallState state = BaseState(targets, viewport);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    struct Pass {
        const render::DepthStencilState* depth;
        unsigned group;
        const render::RasteriserState* rasteriser;
    };
    // Depth-tested groups first (solid, double-sided, lines), then the same
    // three without the depth test, so that they show through.
    const Pass passes[] = {
        {&builtins.m_DefaultDepthStencilState, 0, &builtins.m_DefaultRasteriserState},
        {&builtins.m_DefaultDepthStencilState, 4, &builtins.m_CullNoneRasteriserState},
        {&builtins.m_DefaultDepthStencilState, 2, &builtins.m_WireframeRasteriserState},
        {&builtins.m_DepthWriteOnlyDepthStencilState, 1, &builtins.m_DefaultRasteriserState},
        {&builtins.m_DepthWriteOnlyDepthStencilState, 5, &builtins.m_CullNoneRasteriserState},
        {&builtins.m_DepthWriteOnlyDepthStencilState, 3, &builtins.m_WireframeRasteriserState},
    };
    // One state serves all six passes, so a pass must overwrite both the depth and the rasteriser
    // state or it would inherit them from the pass before. Since pipeline refers into state, the
    // change reaches the draws below.
    for (const Pass& pass : passes) {
        pipeline.SetDepthStencilState(pass.depth);
        pipeline.SetRasteriserState(pass.rasteriser);
        Render3DPrimitiveGroups(context, state, view, collector, pass.group);
    }
}

// Draws one group of the 3-D kinds with the state as given. The group number chooses only the
// lists and line or solid drawing; a direct caller must already have set the depth and rasteriser
// states that suit it.
void DebugPrimitiveRendererBasic::Render3DPrimitiveGroups(render::RenderContext& context,
                                                          render::DrawCallState& drawCallState,
                                                          const graphics::ViewTransforms& view,
                                                          DebugPrimitiveCollectorBasic& collector, unsigned group) {
    // Built once per group from the camera's matrices, for the far plane that the sort keys are
    // measured from.
    const math::Frustum frustum(view.GetViewMatrix(), view.GetProjMatrix());
    // Groups 2 and 3 have the line bit and give true; 0, 1, 4 and 5 give false.
    const bool wireframe = (group & DEBUG_FLAG_WIREFRAME) != 0;
    // The kind argument is a null pointer that carries only a type and is never dereferenced: a
    // null Tri pointer makes Record Tri, which picks the matching groups and centre function.
    auto draw = [&](auto& renderer, auto* kind, bool lines) {
        using Record = std::remove_pointer_t<decltype(kind)>;
        // Must stay a reference: the sort then reorders the collector's own list and no entries
        // are copied.
        auto& sorted = collector.GetRenderGroups<Record>().GetRenderGroup(group);
        // Sorting has to come before drawing, because a renderer with a cap takes entries from the
        // front. With a cap of 100 and 120 entries, the 20 farthest are the ones left out.
        SortDebugPrimitiveGroup<Record>(frustum, sorted);
        renderer.Render(context, drawCallState, view, sorted, lines);
    };
    draw(m_TriRender, static_cast<Collector::Tri*>(nullptr), wireframe);
    // Lines have no solid form, so they pass false even in a line group.
    draw(m_LineRender, static_cast<Collector::Line*>(nullptr), false);
    draw(m_AABBRender, static_cast<Collector::AABB*>(nullptr), wireframe);
    draw(m_OBBRender, static_cast<Collector::OBB*>(nullptr), wireframe);
    draw(m_EllipsoidRender, static_cast<Collector::Ellipsoid*>(nullptr), wireframe);
    draw(m_CapsuleRender, static_cast<Collector::Capsule*>(nullptr), wireframe);
    draw(m_ConeRender, static_cast<Collector::Cone*>(nullptr), wireframe);
    draw(m_CylinderRender, static_cast<Collector::Cylinder*>(nullptr), wireframe);
    draw(m_TextRender, static_cast<Collector::Text*>(nullptr), false);
}

// Draws group 0 only, with the depth test disabled, so what is drawn later covers what was drawn
// earlier whatever the depth.
void DebugPrimitiveRendererBasic::Render2D(render::RenderContext& context, const render::RenderTargets* targets,
                                           const render::Viewport& viewport,
                                           DebugPrimitiveCollectorBasic& collector) {
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    render::DrawCallState state = BaseState(targets, viewport);
    state.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
    state.GetRenderPipelineState().SetRasteriserState(&builtins.m_DefaultRasteriserState);
    // The target's size; the window's own back buffer has no texture, and
    // the viewport stands for it.
    unsigned width = unsigned(viewport.m_Width), height = unsigned(viewport.m_Height);
    // Null targets, an empty texture list and a null first texture all keep the viewport's size.
    // Otherwise the first texture decides: a 1280 by 720 viewport on a 1920 by 1080 texture gives
    // 1920 and 1080.
    if (targets != nullptr && !targets->GetColourTargetTextures().empty() &&
        targets->GetColourTargetTextures()[0] != nullptr) {
        width = targets->GetColourTargetTextures()[0]->GetDesc().m_Width;
        height = targets->GetColourTargetTextures()[0]->GetDesc().m_Height;
    }
    Render2DPrimitiveGroups(context, state, width, height, viewport, collector, 0);
}

// The lists are passed on unsorted, in the order the collector holds them. The calls run from
// images through rectangles and text to circles, so with depth disabled text lies over rectangles
// and circles lie over both.
void DebugPrimitiveRendererBasic::Render2DPrimitiveGroups(render::RenderContext& context,
                                                          render::DrawCallState& drawCallState, unsigned width,
                                                          unsigned height, const render::Viewport& viewport,
                                                          DebugPrimitiveCollectorBasic& collector, unsigned group) {
    // The projection starts at the viewport's corner and spans the target's size. For a corner at
    // (0, 0) and a size of 1920 by 1080, x runs from 0 at the left to 1920 at the right and y from
    // 0 at the top to 1080 at the bottom. Depths outside 0.1 to 5000 are clipped.
    math::Matrix44T<float> projection;
    // Pixel y grows downwards.
    math::Matrix44OrthographicLH(projection, float(viewport.m_X), float(viewport.m_X) + float(width),
                                 float(viewport.m_Y) + float(height), float(viewport.m_Y), 0.1f, 5000.0f,
                                 math::MATRIX_PROJECTION_RANGE(0));
    m_ImageRender.RenderImage2DGroup(context, drawCallState, viewport, projection,
                                     collector.GetRenderGroups<Collector::Image2D>().GetRenderGroup(group));
    m_ImageRender.RenderImageCubeGroup(context, drawCallState, viewport, projection,
                                       collector.GetRenderGroups<Collector::ImageCube>().GetRenderGroup(group));
    m_ImageRender.RenderImage3DGroup(context, drawCallState, viewport, projection,
                                     collector.GetRenderGroups<Collector::Image3D>().GetRenderGroup(group));
    m_Rect2DRender.RenderRect2DGroup(context, drawCallState, width, height, viewport, projection,
                                     collector.GetRenderGroups<Collector::Rect2D>().GetRenderGroup(group));
    m_Text2DRender.Render(context, drawCallState, viewport, projection,
                          collector.GetRenderGroups<Collector::Text2D>().GetRenderGroup(group));
    m_Circle2DRender.RenderCircle2DGroup(context, drawCallState, width, height, viewport, projection,
                                         collector.GetRenderGroups<Collector::Circle2D>().GetRenderGroup(group));
}

// Must run after the frame's last draw, since it moves the renderers on to their next buffers.
void DebugPrimitiveRendererBasic::OnEndFrame() {
    m_LineRender.OnEndFrame();
    m_TriRender.OnEndFrame();
    m_AABBRender.OnEndFrame();
    m_OBBRender.OnEndFrame();
    m_EllipsoidRender.OnEndFrame();
    m_CapsuleRender.OnEndFrame();
    m_ConeRender.OnEndFrame();
    m_CylinderRender.OnEndFrame();
    m_ImageRender.OnEndFrame();
    m_Rect2DRender.OnEndFrame();
    m_Circle2DRender.OnEndFrame();
    m_Text2DRender.OnEndFrame();
}

// Can be called before destruction as well as by the destructor. The mesh and triangle renderers
// lose their index buffers here and need CreateRenderingResources again before another indexed
// draw.
void DebugPrimitiveRendererBasic::DestroyRenderingResources() {
    m_LineRender.DestroyRenderingResources();
    m_TriRender.DestroyRenderingResources();
    m_AABBRender.DestroyRenderingResources();
    m_OBBRender.DestroyRenderingResources();
    m_EllipsoidRender.DestroyRenderingResources();
    m_CapsuleRender.DestroyRenderingResources();
    m_ConeRender.DestroyRenderingResources();
    m_CylinderRender.DestroyRenderingResources();
    m_ImageRender.DestroyRenderingResources();
    m_Rect2DRender.DestroyRenderingResources();
    m_Circle2DRender.DestroyRenderingResources();
    m_Text2DRender.DestroyRenderingResources();
}

}  // namespace tvk
