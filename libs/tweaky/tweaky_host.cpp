/*
 * Keeps the single host pointer for the process and brackets drawing code with a saved and
 * restored clipping rectangle.
 */
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

namespace {
TweakyHost* g_host = nullptr;
}

void SetTweakyHost(TweakyHost* host) { g_host = host; }
TweakyHost* GetTweakyHost() { return g_host; }

ClippingScope::ClippingScope(graphics::MW7Core* core) : m_core(core) {
    if (m_core != nullptr && g_host != nullptr) m_saved = g_host->GetClipping(*m_core);
}

ClippingScope::~ClippingScope() {
    // Looks the host up again, so it must still be the one that supplied the edges.
    if (m_core != nullptr && g_host != nullptr) g_host->RestoreClipping(*m_core, m_saved);
}

}  // namespace tvk::tweak
