/*
 * Keeps render-target sets in a map by hashed name, where a missed lookup yields the shared null
 * set and a stored set changes only through a swap.
 */
#include "graphics/postprocess/view_render_targets.h"

#include "core/assert.h"

namespace tvk::graphics {

const shared_ptr<render::RenderTargets>& ViewRenderTargets::Get(const HashedString& name) const {
    auto it = m_targets.find(name);
    return it == m_targets.end() ? render::RenderTargets::NullRenderTargets : it->second;
}

void ViewRenderTargets::Set(const HashedString& name, const shared_ptr<render::RenderTargets>& set) {
    // Indexing adds an empty entry for a new name; a name that already holds a set keeps it.
    shared_ptr<render::RenderTargets>& destination = m_targets[name];
    TVK_ASSERT_MSG(!destination, "!destination");
    if (!destination) destination = set;
}

void ViewRenderTargets::Swap(const HashedString& a, const HashedString& b) {
    if (a == b) return;
    auto first = m_targets.find(a);
    auto second = m_targets.find(b);
    TVK_ASSERT(first != m_targets.end() && second != m_targets.end());
    if (first == m_targets.end() || second == m_targets.end()) return;
    std::swap(first->second, second->second);
}

}  // namespace tvk::graphics
