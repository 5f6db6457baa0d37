/*
 * Each constructor copies one piece of the context's current state and each destructor hands it
 * back through the context's setters, so the context must outlive the scope and nested scopes must
 * close in reverse order.
 */
#include "hal/render/context/render_context_scopes.h"

namespace tvk::render {

ViewportsSaveRestore::ViewportsSaveRestore(RenderContext& context) : RenderContextState(context) {
    m_viewports[0] = context.GetCurrentState().m_Viewports[0];
    m_viewports[1] = context.GetCurrentState().m_Viewports[1];
}

ViewportsSaveRestore::~ViewportsSaveRestore() { m_context.SetViewports(m_viewports, 2); }

RenderTargetsSaveRestore::RenderTargetsSaveRestore(RenderContext& context)
    : RenderContextState(context), m_renderTargets(context.GetCurrentState().m_pRenderTargets) {}

RenderTargetsSaveRestore::~RenderTargetsSaveRestore() {
    // The set is held by plain pointer, so it must still exist when the scope closes.
    if (m_renderTargets != nullptr) m_context.SetRenderTargets(m_renderTargets);
}

ScissorRectStateSaveRestore::ScissorRectStateSaveRestore(RenderContext& context)
    : RenderContextState(context),
      m_enabled(context.GetCurrentState().m_ScissorEnabled),
      m_rect(context.GetCurrentState().m_ScissorRect) {}

ScissorRectStateSaveRestore::~ScissorRectStateSaveRestore() {
    // The rectangle goes back even when the saved switch was off.
    m_context.SetScissorRectangle(m_enabled, int(m_rect.x), int(m_rect.y), int(m_rect.width), int(m_rect.height));
}

}  // namespace tvk::render
