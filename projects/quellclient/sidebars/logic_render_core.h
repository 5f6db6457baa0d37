#pragma once
// The render core's logic-thread facade when the application has made the
// core, else null (a client object without its application's renderer).
// Requests made through it must come from the logic thread (asserted).
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark::sidebars {

inline QuellRenderCore_LogicThread_Common* GetLogicRenderCore() {
    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    return core != nullptr ? static_cast<QuellRenderCore_LogicThread_Common*>(core) : nullptr;
}

}  // namespace tvk::quellmark::sidebars
