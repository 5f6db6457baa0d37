/*
 * Moves, reads and compares a tagged value: the type tag decides which members count, and a map
 * position keeps its element type id in the integer member.
 */
#include "quellmark/vd2lib/shared/hook_arg.h"

#include "core/assert.h"

namespace tvk::quellmark {

HookArg& HookArg::operator=(HookArg&& other) noexcept {
    if (this == &other) return *this;
    m_argType = other.m_argType;
    m_int = other.m_int;
    m_coords[0] = other.m_coords[0];
    m_coords[1] = other.m_coords[1];
    // Other kinds clear the text, so no earlier string lingers. The source keeps its tag: a
    // moved-from string still reads as STRING, with unspecified text.
    if (m_argType == STRING)
        m_string = std::move(other.m_string);
    else
        m_string.clear();
    return *this;
}

int32_t HookArg::IntValue() const {
    TVK_FATAL_IF(m_argType != INTEGER, "m_argType == INTEGER");
    return m_int;
}

vd2lib::worldmap::MapElementPosition HookArg::MapPos() const {
    TVK_FATAL_IF(m_argType != MAPPOS, "m_argType == MAPPOS");
    return {m_int, m_coords[0], m_coords[1]};
}

const std::string& HookArg::StrValue() const {
    TVK_FATAL_IF(m_argType != STRING, "m_argType == STRING");
    return m_string;
}

bool HookArg::operator==(const HookArg& other) const {
    // Two empty arguments must not be compared. One empty argument against a set one gets past
    // this check and is unequal by its tag.
    TVK_FATAL_IF(m_argType == NONE && other.m_argType == NONE, "HookArg has unknown argType == returning false");
    if (m_argType != other.m_argType) return false;
    switch (m_argType) {
        case INTEGER:
            return m_int == other.m_int;
        case STRING:
            return m_string == other.m_string;
        case MAPPOS:
            return m_int == other.m_int && m_coords[0] == other.m_coords[0] && m_coords[1] == other.m_coords[1];
        case NONE:
            break;
    }
    return false;
}

}  // namespace tvk::quellmark
