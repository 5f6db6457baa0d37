#pragma once
// What can appear in a view. While a view is gathered each drawable emits
// drawable elements, small objects that draw one piece of it in one pass,
// into the groups of the drawable queue under a sort key. Elements are owned
// through a pointer whose deleter calls Release, which returns a pooled
// element to its pool.
#include <cstdint>
#include <memory>

#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/renderer/render_pass_type.h"
#include "math/volumes/obb.h"

namespace tvk::render {
class DrawCallState;
}

namespace tvk::graphics {

class DrawableRenderer;
class DrawableQueue;
class EffectManager;
class MW7Core;
class SceneViewData;

// Render-flag bit 2: the element passes every visibility test.
constexpr uint32_t DRAWABLE_RENDER_FLAG_ALWAYS_VISIBLE = 1u << 2;

class DrawableElement {
public:
    DrawableElement(const math::OBB& bounds, uint32_t renderFlags, float value)
        : m_obb(bounds), m_renderFlags(renderFlags), m_value(value) {}
    virtual ~DrawableElement() = default;
    DrawableElement(const DrawableElement&) = delete;
    DrawableElement& operator=(const DrawableElement&) = delete;

    // Back to the element's pool, or deleted when it came from none.
    virtual void Release() = 0;
    virtual void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                        RenderPassType pass, EffectManager& effects);
    virtual DrawableRenderer* GetRenderer(MW7Core& core) = 0;

    const math::OBB& GetOBB() const { return m_obb; }
    uint32_t GetRenderFlags() const { return m_renderFlags; }
    bool IsAlwaysVisible() const { return (m_renderFlags & DRAWABLE_RENDER_FLAG_ALWAYS_VISIBLE) != 0; }
    float GetValue() const { return m_value; }

private:
    math::OBB m_obb;
    uint32_t m_renderFlags;
    float m_value;
};

struct DrawableElementDeleter {
    void operator()(DrawableElement* element) const {
        if (element != nullptr) element->Release();
    }
};
using DrawableElementPtr = std::unique_ptr<DrawableElement, DrawableElementDeleter>;

class Drawable;

// One queue entry; moved, never copied.
struct DrawableElementInfo {
    DrawableElementInfo(DrawableSortKey key, DrawableElementPtr element, Drawable* drawable)
        : m_sortKey(key), m_drawableElement(std::move(element)), m_drawable(drawable) {}
    DrawableElementInfo(DrawableElementInfo&&) noexcept = default;
    DrawableElementInfo& operator=(DrawableElementInfo&&) noexcept = default;
    DrawableElementInfo(const DrawableElementInfo&) = delete;
    DrawableElementInfo& operator=(const DrawableElementInfo&) = delete;

    DrawableSortKey m_sortKey;
    DrawableElementPtr m_drawableElement;
    Drawable* m_drawable;
};

class Drawable {
public:
    Drawable() = default;
    virtual ~Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    virtual void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                        const EffectManager& effects) = 0;
    // Software occlusion binning is not used: these do nothing.
    virtual void BinTriangles(const SceneViewData& view, void* binningRecord);
    virtual void GetTransformedTriangle(unsigned index, math::Vector3T<float> (&out)[3]) const;
    virtual void RenderDebug(RenderPassType pass, DrawableElement& element);

    void SetRenderFlags(uint32_t flags) { m_renderFlags = flags; }
    uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlag(uint32_t mask, bool on) { m_renderFlags = on ? (m_renderFlags | mask) : (m_renderFlags & ~mask); }
    bool GetRenderFlag(uint32_t mask) const { return (m_renderFlags & mask) == mask; }

private:
    uint32_t m_renderFlags = 0;
};

}  // namespace tvk::graphics
