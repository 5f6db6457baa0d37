/*
 * Expands a short list of code ranges into a map from op code to property mask, which GetOp then
 * reads. Codes with equal properties share a row, and a code without a row, such as 27, has no
 * entry in the map.
 */
#include "quellclient/minimenu/minimenu_ops.h"

#include "core/assert.h"

namespace tvk::quellmark::minimenu {

// Its mask is 0, so it has no property. Being static, it can be returned by reference.
const MinimenuOp MinimenuOps::NULL_OP;

namespace {
// One bit per property, at the enum's value: FEEDBACK is 1 and WORLD is 4, so a row with both has
// mask 5.
constexpr uint16_t P(OpProperty p) { return uint16_t(1u << int32_t(p)); }
constexpr uint16_t FEEDBACK = P(OpProperty::FEEDBACK), TARGET = P(OpProperty::TARGET), WORLD = P(OpProperty::WORLD),
                   INTERFACE = P(OpProperty::INTERFACE), WALK = P(OpProperty::WALK), GLOBAL = P(OpProperty::GLOBAL),
                   PLAYER = P(OpProperty::PLAYER), USE = P(OpProperty::USE), CANCEL = P(OpProperty::CANCEL),
                   EXAMINE = P(OpProperty::EXAMINE);

struct Row {
    int32_t first, last;
    uint16_t mask;
};
// Ranges include both ends and must not overlap, because emplace keeps the first entry for a code.
// Codes must also stay below the deprioritised offset of 2000, or a plain code could equal an
// offset one.
constexpr Row kRows[] = {
    {1, 1, FEEDBACK | WORLD | USE},
    {2, 2, FEEDBACK | TARGET | WORLD},
    {3, 6, FEEDBACK | WORLD},
    {7, 7, FEEDBACK | WORLD | USE},
    {8, 8, FEEDBACK | TARGET | WORLD},
    {9, 13, FEEDBACK | WORLD},
    {14, 14, FEEDBACK | WORLD | PLAYER | USE},
    {15, 15, FEEDBACK | TARGET | WORLD | PLAYER},
    {16, 16, FEEDBACK | WORLD | USE},
    {17, 17, FEEDBACK | TARGET | WORLD},
    {18, 22, FEEDBACK | WORLD},
    {23, 23, WALK},
    {24, 24, INTERFACE},
    {25, 25, TARGET | INTERFACE},
    {26, 26, INTERFACE},
    {28, 30, INTERFACE},
    {44, 51, FEEDBACK | WORLD | PLAYER},
    {57, 57, INTERFACE},
    {58, 58, TARGET | INTERFACE},
    {1001, 1001, FEEDBACK | WORLD},
    {1002, 1004, FEEDBACK | WORLD | EXAMINE},
    {1006, 1006, CANCEL},
    {1007, 1012, INTERFACE},
    {1850, 1852, WORLD | GLOBAL},
    {1853, 1853, WORLD | GLOBAL | PLAYER},
    {1854, 1854, GLOBAL},
};
}  // namespace

MinimenuOps::MinimenuOps() {
    for (const Row& row : kRows)
        for (int32_t code = row.first; code <= row.last; ++code) m_ops.emplace(code, MinimenuOp(row.mask));
}

const MinimenuOp& MinimenuOps::GetOp(int32_t code) const {
    auto it = m_ops.find(code);
    if (it == m_ops.end()) {
        TVK_ASSERT_ALWAYS("Invalid MinimenuOp requested: %d", code);
        return NULL_OP;
    }
    return it->second;
}

}  // namespace tvk::quellmark::minimenu
