#pragma once
// Scopes that save part of the render context's current state when they
// open and put it back through the context's own operations when they
// close: the viewports, the render-target set, both, or the scissor.
#include "hal/render/context/render_context.h"

namespace tvk::render {

class RenderContextState {
public:
    explicit RenderContextState(RenderContext& context) : m_context(context) {}
    virtual ~RenderContextState() = default;
    RenderContextState(const RenderContextState&) = delete;
    RenderContextState& operator=(const RenderContextState&) = delete;

protected:
    RenderContext& m_context;
};

class ViewportsSaveRestore : public RenderContextState {
public:
    explicit ViewportsSaveRestore(RenderContext& context);
    ~ViewportsSaveRestore() override;

private:
    Viewport m_viewports[2];
};

// A context without a current set restores nothing.
class RenderTargetsSaveRestore : public RenderContextState {
public:
    explicit RenderTargetsSaveRestore(RenderContext& context);
    ~RenderTargetsSaveRestore() override;

private:
    const RenderTargets* m_renderTargets;
};

class RenderTargetsViewportsSaveRestore {
public:
    explicit RenderTargetsViewportsSaveRestore(RenderContext& context) : m_targets(context), m_viewports(context) {}

private:
    // Declared in this order: the viewports go back first, then the set.
    RenderTargetsSaveRestore m_targets;
    ViewportsSaveRestore m_viewports;
};

class ScissorRectStateSaveRestore : public RenderContextState {
public:
    explicit ScissorRectStateSaveRestore(RenderContext& context);
    ~ScissorRectStateSaveRestore() override;

private:
    bool m_enabled;
    math::Rect<unsigned int> m_rect;
};

}  // namespace tvk::render
