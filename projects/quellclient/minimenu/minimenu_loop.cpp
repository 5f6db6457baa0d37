// The minimenu's tick: following the input action to run the default entry,
// open the menu, choose a row or close it, and handing the chosen entry to
// the client's action dispatcher.
#include "hal/haptics/haptics.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"

namespace tvk::quellmark::minimenu {

using H = ClientInputHandler;
using vd2lib::ClientTriggerType;

namespace {

// Turns position and size into edges, with right and bottom exclusive: x 10 and width 100 give a
// right edge of 110, which Inside already rejects.
MinimenuRect SafeRect(const Client& client) {
    const math::Rect<int>& safe = client.GetSafeArea();
    return {safe.x, safe.y, safe.x + safe.width, safe.y + safe.height};
}

bool Inside(const MinimenuRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void Minimenu::Vibrate(bool wanted) const {
    if (!wanted) return;
    if (Client* client = Client::Instance()) client->GetDeviceFeedback().Vibrate(hal::Haptics::IMPACT_LIGHT);
}

// Without a client only the feedback and the sorting advance. Otherwise one branch at the end runs
// per tick, so a menu opened by ClosedMouseLoop is not tested for a click or a stray pointer until
// a later tick.
void Minimenu::GameLoop() {
    AdvanceFeedback();
    Client* client = Client::Instance();
    if (client == nullptr) {
        Sort();
        return;
    }
    ClientInputHandler& input = client->GetInputHandler();
    if (input.GetCurrentAction() != H::ACTION_REST) {
        if (m_buildingPending) return;  // picking has not seen the pointer yet
        input.AdvanceBuildingMinimenuState();
    }
    // Sorted before the pointer is handled, so a click is matched against rows in their final
    // order.
    Sort();
    // While a component is being dragged the menu neither opens, closes nor takes clicks.
    if (input.GetCurrentAction() == H::ACTION_DRAG_COMPONENT) return;
    const H::Position mouse = input.GetCurrentPosition(0);
    if (!m_open) {
        ClosedMouseLoop(mouse.x, mouse.y);
    } else if (input.GetCurrentAction() == H::ACTION_PRIMARY_OP) {
        ProcessClick(mouse.x, mouse.y);
    } else if (IsMouseFarFromMenu(mouse.x, mouse.y)) {
        Close();
        DirtyArea();
    }
}

// Needs a live client, which GameLoop has checked before calling. A primary press either becomes a
// menu request or runs the default entry.
void Minimenu::ClosedMouseLoop(int32_t mouseX, int32_t mouseY) {
    Client& client = *Client::Instance();
    ClientInputHandler& input = client.GetInputHandler();
    int32_t action = input.GetCurrentAction();
    if (action == H::ACTION_REST || action == H::ACTION_TO_REST) return;
    if (action == H::ACTION_PRIMARY_OP && IsMiniMenuOpenRequired())
        input.SetCurrentAction(H::ACTION_MINIMENU_REQUESTED);
    // Read again because the line above may have turned the press into a request.
    action = input.GetCurrentAction();
    if (action == H::ACTION_MINIMENU_REQUESTED || action == H::ACTION_MINIMENU_OPEN) {
        if (m_entryCount > 0 && Inside(SafeRect(client), mouseX, mouseY)) {
            Open(mouseX, mouseY);
            return;
        }
        // A request with no entries, or from outside the safe area, is dropped here, and the
        // switch below then does nothing with it.
        input.SetCurrentAction(H::ACTION_TO_REST);
    }
    switch (input.GetCurrentAction()) {
        case H::ACTION_PRIMARY_OP:
            if (m_entryCount > 0) DoEntry(GetDefaultClickIndex());
            // Replaces the TO_REST that DoAction leaves behind. If the action is still this one at
            // the next closed tick, the case below brings it to rest.
            input.SetCurrentAction(H::ACTION_MINIMENU_KEYBOARD);
            break;
        case H::ACTION_MINIMENU_KEYBOARD: input.SetCurrentAction(H::ACTION_TO_REST); break;
        default: break;
    }
}

void Minimenu::Open(int32_t x, int32_t y) {
    Client* client = Client::Instance();
    // Measured once, at opening. Without a client the safe area shrinks to the opening point
    // itself.
    CalculateMinimenuDimensions(x, y, client != nullptr ? SafeRect(*client) : MinimenuRect {x, y, x, y});
    // "Walk here" chosen from the menu goes to the tile under the opening click.
    if (client != nullptr) client->RequestGroundCoordsForDeferredMove(x, y);
    m_open = true;
    if (client == nullptr) return;
    // Keeps IsMouseOverEntry false for every row until the action changes. It is set, like the
    // open flag, before the script runs, so the script sees the menu as already open.
    client->GetInputHandler().SetCurrentAction(H::ACTION_MINIMENU_REQUESTED);
    ScriptRunner::ExecuteScript(ClientTriggerType::MINIMENU_OPENED, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
    Vibrate(client->GetGameOptions().GetHapticOnMinimenuOpen());
}

void Minimenu::Close() {
    if (!m_open) return;
    // Cleared before the script runs, so a Close called from inside it returns at once instead of
    // running the script again.
    m_open = false;
    m_hoveredIndex = -1;
    Client* client = Client::Instance();
    if (client == nullptr) return;
    ClientInputHandler& input = client->GetInputHandler();
    // A screen drag that passes over the menu keeps its action.
    if (input.GetCurrentAction() == H::ACTION_DRAG_SCREEN && !m_touchMode) return;
    input.SetCurrentAction(H::ACTION_TO_REST);
    ScriptRunner::ExecuteScript(ClientTriggerType::MINIMENU_CLOSED, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
}

// Uses the position and size from the last layout. Close leaves those alone, so calling this after
// Close still covers the area the menu took up.
void Minimenu::DirtyArea() const {
    if (Client* client = Client::Instance()) client->DirtyArea(m_menuX, m_menuY, m_menuWidth, m_menuHeight);
}

bool Minimenu::IsMouseOverEntry(int32_t x, int32_t y, int32_t rowTop) const {
    // Nothing is hovered while the opening press is still being handled.
    if (Client* client = Client::Instance())
        if (client->GetInputHandler().GetCurrentAction() == H::ACTION_MINIMENU_REQUESTED) return false;
    return x > m_menuX && x < m_menuX + m_menuWidth && y >= rowTop && y < rowTop + m_lineHeight;
}

// Any click ends the menu. One that hits no row closes it without running an entry.
void Minimenu::ProcessClick(int32_t x, int32_t y) {
    if (!m_open) return;
    for (int32_t i = 0; i < m_entryCount; ++i) {
        if (!IsMouseOverEntry(x, y, RowTop(i))) continue;
        DoEntry(i);
        // Stops after one entry, also because the action may have rebuilt the entries this loop
        // walks over.
        break;
    }
    Close();
    DirtyArea();
}

// The action gets the position of the press, not where the pointer is now, and -1, -1 when there
// is no client.
void Minimenu::DoEntry(int32_t index) {
    if (index < 0 || index >= m_entryCount) return;
    int32_t x = -1, y = -1;
    if (const Client* client = Client::Instance()) {
        const H::Position press = client->GetInputState().GetPressPosition();
        x = press.x;
        y = press.y;
    }
    DoAction(m_entries[size_t(index)], x, y);
}

void Minimenu::DoAction(const MinimenuEntry& entry, int32_t x, int32_t y) {
    // A copy: the dispatcher may rebuild the menu under the reference.
    const MinimenuEntry chosen = entry;
    Client* client = Client::Instance();
    // The client receives the code as stored, including any deprioritised offset. The component is
    // resolved only now and may be null if it has gone.
    if (client != nullptr)
        client->DoAction(chosen.X(), chosen.Z(), chosen.R(), chosen.T(), chosen.GetVerb(), chosen.GetSubject(), x, y,
                         chosen.GetComponent());
    // The table holds plain codes only, so the offset has to come off first: 2003 is looked up as
    // 3, which has feedback.
    if (m_ops.GetOp(RemovePriorityModifier(chosen.R())).HasProperty(OpProperty::FEEDBACK))
        StartFeedback(x, y, true, chosen.GetSubjectName(), chosen.GetVerb());
    if (client != nullptr) client->GetInputHandler().SetCurrentAction(H::ACTION_TO_REST);
}

}  // namespace tvk::quellmark::minimenu
