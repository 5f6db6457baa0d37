#pragma once
// The fixed table of minimenu op codes and their properties. The minimenu uses
// the properties to decide whether an op may be listed, whether it sinks below
// the plain ops, and whether choosing it shows the click cross. One table lives
// in each minimenu; it never changes after construction.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace tvk::quellmark::minimenu {

enum class OpProperty : int32_t {
    FEEDBACK = 0,  // choosing it starts the red click cross
    TARGET = 1,    // applies the selected target verb
    WORLD = 2,     // acts on an NPC, player, location or ground object
    INTERFACE = 3, // acts on an interface component or world-map element
    WALK = 4,
    GLOBAL = 5,    // a script-added global entry
    PLAYER = 6,
    USE = 7,       // applies the object selected for use
    CANCEL = 8,
    EXAMINE = 9,
};
constexpr int32_t OP_PROPERTY_COUNT = 10;

class MinimenuOp {
public:
    constexpr MinimenuOp() = default;
    constexpr explicit MinimenuOp(uint16_t mask) : m_mask(mask) {}
    constexpr bool HasProperty(OpProperty property) const { return HasProperty(int32_t(property)); }
    constexpr bool HasProperty(int32_t property) const { return (m_mask >> property & 1) != 0; }
    constexpr uint16_t Mask() const { return m_mask; }

private:
    uint16_t m_mask = 0;
};

class MinimenuOps {
public:
    // Stored entries may carry a code plus DEPRIORITISED_OFFSET; the table is
    // always consulted without it.
    static constexpr int32_t DEPRIORITISED_OFFSET = 2000;

    enum Value : int32_t {
        OP_LOC_USE = 1, OP_LOC_TARGET = 2, OP_LOC1 = 3, OP_LOC2 = 4, OP_LOC3 = 5, OP_LOC4 = 6,
        OP_NPC_USE = 7, OP_NPC_TARGET = 8, OP_NPC1 = 9, OP_NPC2 = 10, OP_NPC3 = 11, OP_NPC4 = 12, OP_NPC5 = 13,
        OP_PLAYER_USE = 14, OP_PLAYER_TARGET = 15,
        OP_OBJ_USE = 16, OP_OBJ_TARGET = 17, OP_OBJ1 = 18, OP_OBJ2 = 19, OP_OBJ3 = 20, OP_OBJ4 = 21, OP_OBJ5 = 22,
        OP_WALK = 23,
        OP_IF_BUTTON = 24, OP_IF_TARGET_VERB = 25, OP_IF_CLOSE = 26, OP_IF_TOGGLE = 28, OP_IF_SELECT = 29,
        OP_IF_PAUSE = 30,
        OP_PLAYER1 = 44, OP_PLAYER2 = 45, OP_PLAYER3 = 46, OP_PLAYER4 = 47, OP_PLAYER5 = 48, OP_PLAYER6 = 49,
        OP_PLAYER7 = 50, OP_PLAYER8 = 51,
        OP_IF_OP = 57, OP_IF_TARGET = 58,
        OP_LOC5 = 1001, OP_LOC_EXAMINE = 1002, OP_NPC_EXAMINE = 1003, OP_OBJ_EXAMINE = 1004,
        OP_CANCEL = 1006, OP_IF_MENU_ONLY = 1007,
        OP_MAP_ELEMENT1 = 1008, OP_MAP_ELEMENT2 = 1009, OP_MAP_ELEMENT3 = 1010, OP_MAP_ELEMENT4 = 1011,
        OP_MAP_ELEMENT5 = 1012,
        OP_GLOBAL_NPC = 1850, OP_GLOBAL_LOC = 1851, OP_GLOBAL_OBJ = 1852, OP_GLOBAL_PLAYER = 1853,
        OP_GLOBAL_GROUND = 1854,
    };

    static const MinimenuOp NULL_OP;

    MinimenuOps();

    // A code outside the table is a programming error: it asserts and yields
    // NULL_OP, which no menu accepts.
    const MinimenuOp& GetOp(Value code) const { return GetOp(int32_t(code)); }
    const MinimenuOp& GetOp(int32_t code) const;
    size_t Size() const { return m_ops.size(); }

private:
    std::unordered_map<int32_t, MinimenuOp> m_ops;
};

}  // namespace tvk::quellmark::minimenu
