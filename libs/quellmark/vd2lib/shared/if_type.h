#pragma once
// An interface component record. Only the fields that say what a component is
// and where it hangs are here so far: its id, whether it is a format-3
// component, its type (0 is a layer), its parent layer (-1 for none), the
// flag of a component at the root of an entity overlay, and the interface
// loop cycle it was last run in.
#include <cstdint>
#include <memory>

namespace tvk::quellmark::vd2lib {

class IfType {
public:
    static constexpr int32_t TYPE_LAYER = 0;

    IfType() = default;
    explicit IfType(int32_t id) : m_id(id) {}

    int32_t m_id = -1;
    bool m_if3 = false;
    int32_t m_type = TYPE_LAYER;
    int32_t m_layer = -1;
    bool m_isEntityOverlay = false;
    int32_t m_loopCycle = -1;
};

// The shared empty component that lookups hand out instead of none.
inline const std::shared_ptr<const IfType>& NullIfType() {
    static const std::shared_ptr<const IfType> empty = std::make_shared<const IfType>();
    return empty;
}

}  // namespace tvk::quellmark::vd2lib
