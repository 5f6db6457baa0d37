#pragma once
// What the action dispatch keeps between entries: the item selection that
// item-on-target ops send, and a ground op waiting for the scene to find the
// tile under the click. The client owns one; logic thread only.
#include <cstdint>

namespace tvk::quellmark::actions {

struct ItemSelection {
    bool active = false;
    int32_t value1 = 0;
    int32_t component = 0;
    int32_t value2 = 0;
};

class ActionState {
public:
    static constexpr int32_t NO_GROUND_OP = -1;

    ItemSelection& GetItemSelection() { return m_itemSelection; }
    const ItemSelection& GetItemSelection() const { return m_itemSelection; }
    // A new login starts without a selection.
    void ResetItemSelection() { m_itemSelection = {}; }

    void SetDeferredGroundOp(int32_t op, int32_t argument) {
        m_deferredGroundOp = op;
        m_deferredGroundOpArg = argument;
    }
    int32_t GetDeferredGroundOp() const { return m_deferredGroundOp; }
    int32_t GetDeferredGroundOpArg() const { return m_deferredGroundOpArg; }
    void ClearDeferredGroundOp() { SetDeferredGroundOp(NO_GROUND_OP, NO_GROUND_OP); }

private:
    ItemSelection m_itemSelection;
    int32_t m_deferredGroundOp = NO_GROUND_OP;
    int32_t m_deferredGroundOpArg = NO_GROUND_OP;
};

}  // namespace tvk::quellmark::actions
