#pragma once
// An object stack entry lying on the ground: an object type and a count,
// drawn with the object type's lit model for that count. A tile's stack
// shows its most valuable entry on top and two entries of other object
// types below it. Logic thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "quellmark/torvik3/dash3d/model/model_source.h"

namespace tvk::quellmark {

struct HighlightChannelProperties;

class ClientObj : public dash3d::UniqueModelSource {
public:
    // The object type's lit model for a count.
    using ModelFn = std::function<shared_ptr<dash3d::ModelLit>(int32_t count)>;

    ClientObj(int32_t id, int32_t count, ModelFn model = {});

    // The look of the object's highlight channel; none without a highlight.
    const HighlightChannelProperties* m_highlight = nullptr;
    void SetHighlight(const HighlightChannelProperties* properties) { m_highlight = properties; }
    // Operations 0 to 4 follow the mask; any other operation is enabled.
    bool IsOpEnabled(int32_t op) const { return op < 0 || op > 4 || (m_enabledOps & (1 << op)) != 0; }
    shared_ptr<dash3d::ModelLit> GetTempModel(int cycle) override;
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }

    int32_t m_id;
    int32_t m_count;
    int32_t m_enabledOps = 0x1F;
    // Server ticks at which the object shows to others and goes; a private
    // object is never revealed.
    int32_t m_revealTick = 0;
    int32_t m_despawnTick = 0;
    int32_t m_ownership = 0;
    bool m_private = false;

private:
    ModelFn m_model;
};

// A stack holds its entries, or shared pointers to them.
template <class T>
const T& ObjOf(const T& obj) {
    return obj;
}
template <class T>
const T& ObjOf(const std::shared_ptr<T>& obj) {
    return *obj;
}

// Object stacks show their most valuable entry on top: a comes before b when
// cost x count (64-bit) is lower. Stable, so equal values keep list order.
template <class List, class CostOf>
void SortObjStack(List& stack, CostOf costOf) {
    stack.sort([&](const auto& a, const auto& b) {
        return static_cast<int64_t>(costOf(ObjOf(a))) * ObjOf(a).m_count <
               static_cast<int64_t>(costOf(ObjOf(b))) * ObjOf(b).m_count;
    });
}

// What the scene's object stack shows of a sorted tile list: the last entry
// on top; in the middle the first entry in list order of another object
// type; at the bottom the first entry after that of a third type. Null where
// there is none.
struct ObjStackShown {
    const ClientObj* top = nullptr;
    const ClientObj* middle = nullptr;
    const ClientObj* bottom = nullptr;
};
template <class List>
ObjStackShown PickShownObjects(const List& sorted) {
    ObjStackShown shown;
    if (sorted.empty()) return shown;
    shown.top = &ObjOf(sorted.back());
    auto it = sorted.begin();
    for (; it != sorted.end(); ++it) {
        if (ObjOf(*it).m_id != shown.top->m_id) {
            shown.middle = &ObjOf(*it);
            break;
        }
    }
    if (shown.middle == nullptr) return shown;
    for (++it; it != sorted.end(); ++it) {
        const ClientObj& obj = ObjOf(*it);
        if (obj.m_id != shown.top->m_id && obj.m_id != shown.middle->m_id) {
            shown.bottom = &obj;
            break;
        }
    }
    return shown;
}

}  // namespace tvk::quellmark
