#pragma once
// One argument of a script hook or one client variable value: nothing, an
// integer, a string, or a world-map element's position (the argument of
// every map-element script). Reading a value of another kind is a
// programming error and stops the program.
#include <cstdint>
#include <string>

#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/shared/map_element_position.h"

namespace tvk::quellmark {

class HookArg {
public:
    enum ArgType : int32_t {
        NONE = 0,
        INTEGER = 1,
        STRING = 2,
        MAPPOS = 3,
        // The older name of a map position: an integer with two tiles.
        INTEGER_WITH_COORDS = MAPPOS,
    };

    HookArg() = default;
    explicit HookArg(int32_t value) : m_argType(INTEGER), m_int(value) {}
    explicit HookArg(std::string value) : m_argType(STRING), m_string(std::move(value)) {}
    explicit HookArg(const vd2lib::worldmap::MapElementPosition& position)
        : m_argType(MAPPOS), m_int(position.m_typeId), m_coords {position.m_source, position.m_map} {}
    // A map position from its element type id, source tile and map tile.
    HookArg(int32_t value, vd2lib::CoordGrid first, vd2lib::CoordGrid second)
        : m_argType(MAPPOS), m_int(value), m_coords {first, second} {}
    HookArg(const HookArg&) = default;
    HookArg& operator=(const HookArg&) = default;
    HookArg(HookArg&& other) noexcept = default;
    HookArg& operator=(HookArg&& other) noexcept;

    ArgType GetType() const { return m_argType; }
    bool IsInt() const { return m_argType == INTEGER; }
    bool IsString() const { return m_argType == STRING; }
    bool IsMapPos() const { return m_argType == MAPPOS; }
    int32_t IntValue() const;
    const std::string& StrValue() const;
    vd2lib::worldmap::MapElementPosition MapPos() const;
    vd2lib::CoordGrid GetCoord(int index) const { return m_coords[index & 1]; }

    bool operator==(const HookArg& other) const;
    bool operator!=(const HookArg& other) const { return !(*this == other); }

private:
    ArgType m_argType = NONE;
    int32_t m_int = 0;
    std::string m_string;
    vd2lib::CoordGrid m_coords[2] {};
};

}  // namespace tvk::quellmark
