#pragma once
// Render-target sets a view keeps across frames under names of their own:
// the luminance filters hold a view's average and its two adapted targets
// here, so each view's eye adapts on its own.
#include <map>

#include "hal/render/targets/render_targets.h"
#include "tvl/shared_ptr.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

class ViewRenderTargets {
public:
    // The set stored under `name`, or RenderTargets::NullRenderTargets.
    const shared_ptr<render::RenderTargets>& Get(const HashedString& name) const;
    // Stores a set under a name that holds none yet.
    void Set(const HashedString& name, const shared_ptr<render::RenderTargets>& set);
    // Exchanges the sets of two names, both stored.
    void Swap(const HashedString& a, const HashedString& b);
    bool Empty() const { return m_targets.empty(); }

private:
    struct Order {
        bool operator()(const HashedString& a, const HashedString& b) const {
            if (a.GetHash() != b.GetHash()) return a.GetHash() < b.GetHash();
            return a.c_str() < b.c_str();
        }
    };
    std::map<HashedString, shared_ptr<render::RenderTargets>, Order> m_targets;
};

}  // namespace tvk::graphics
