/*
 * Keeps the menu's entry list and decides what may enter it, how it is ordered and which entry a
 * click acts on. An entry passes the add and block tables, gains an offset on its stored op code
 * if it is deprioritised, and is appended; sorting then moves high codes towards index 0, since
 * the last entry is the default click. The rest is state that outlives a single build:
 * script-added entries, the stashed copy, and target mode with its component hooks. The entry
 * array is never cleared, so m_entryCount alone says which slots are live.
 */
#include "quellclient/minimenu/minimenu.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/shared/client_constants.h"

namespace tvk::quellmark::minimenu {

using vd2lib::IfType;

const MinimenuEntry& Minimenu::CANCEL_ENTRY() {
    // Allocated once and never deleted, so the reference stays valid even during static
    // destruction at exit.
    static const MinimenuEntry* const entry =
        new MinimenuEntry("Cancel", MinimenuSubject(), -1, -1, MinimenuOps::OP_CANCEL, -1, 0);
    return *entry;
}

Minimenu::Minimenu(bool touchMode, const jstring::PixfontGeneric* font) : m_touchMode(touchMode) {
    SetFont(font);
    // The fills must come before the two exceptions, which they would overwrite. With these
    // defaults the feedback property neither adds nor blocks an op, so such an op needs another
    // property to be listed.
    m_addModes.fill(ADD_ALWAYS);
    m_addModes[size_t(OpProperty::FEEDBACK)] = ADD_NEVER;
    m_addModes[size_t(OpProperty::GLOBAL)] = ADD_WITH_SHIFT;
    m_blockModes.fill(ADD_NEVER);
    m_priorityModes.fill(PRIORITY_NORMAL);
}

bool Minimenu::IsShiftDown() const {
    // The simulated flag wins without asking the client; with neither flag nor client, shift
    // counts as up.
    if (m_simulatedShiftActive) return true;
    Client* client = Client::Instance();
    return client != nullptr && client->GetInputHandler().KeyHeld(SHIFT_KEY);
}

bool Minimenu::ModeHolds(Table table, int32_t property) const {
    const int32_t mode = (table == Table::ADD ? m_addModes : m_blockModes)[size_t(property)];
    switch (mode) {
        case ADD_ALWAYS: return true;
        case ADD_NEVER: return false;
        case ADD_WITH_SHIFT: return IsShiftDown();
        case ADD_WITHOUT_SHIFT: return !IsShiftDown();
        default:
            if (!m_badModeLogged) {
                m_badModeLogged = true;
                LOG_WARN("Unknown minimenu %s mode %d for op property %d", table == Table::ADD ? "add" : "block", mode,
                         property);
            }
            // False is the neutral answer for both tables: an unknown mode neither adds an op nor
            // blocks it. The single log flag is shared by both tables and every property.
            return false;
    }
}

bool Minimenu::CanAddOp(const MinimenuOp& op) const {
    // Global entries also carry the world property, which adds by default;
    // their own property decides, so that they show only while shift is held
    // unless a script changes its mode.
    if (op.HasProperty(OpProperty::GLOBAL) && !ModeHolds(Table::ADD, int32_t(OpProperty::GLOBAL))) return false;
    bool addable = false;
    for (int32_t property = 0; property < OP_PROPERTY_COUNT; ++property) {
        if (!op.HasProperty(property)) continue;
        // A block beats an add whatever the property order, which is why an addable op doesn't end
        // the loop early. An op with no properties at all is refused.
        if (ModeHolds(Table::BLOCK, property)) return false;
        if (ModeHolds(Table::ADD, property)) addable = true;
    }
    return addable;
}

// One property whose mode holds is enough. A mode outside the known values counts as normal
// priority.
bool Minimenu::IsOpDeprioritised(const MinimenuOp& op) const {
    for (int32_t property = 0; property < OP_PROPERTY_COUNT; ++property) {
        if (!op.HasProperty(property)) continue;
        switch (m_priorityModes[size_t(property)]) {
            case PRIORITY_LOW: return true;
            case PRIORITY_LOW_WITH_SHIFT:
                if (IsShiftDown()) return true;
                break;
            case PRIORITY_LOW_WITHOUT_SHIFT:
                if (!IsShiftDown()) return true;
                break;
            default: break;
        }
    }
    return false;
}

bool Minimenu::AddEntry(const std::string& verb, const MinimenuSubject& subject, MinimenuOps::Value op,
                        bool deprioritise, int32_t t, int32_t x, int32_t z, int32_t flags) {
    if (m_open) return false;
    const MinimenuOp& properties = m_ops.GetOp(op);
    if (!CanAddOp(properties)) return false;
    // The tables are asked about the plain op; the offset goes only into the stored code. Code
    // reading R() back must allow for it, as MenuOnly does through RemovePriorityModifier.
    int32_t stored = op;
    if (deprioritise || IsOpDeprioritised(properties)) stored += MinimenuOps::DEPRIORITISED_OFFSET;
    if (m_entryCount >= MAX_ENTRIES) return false;
    m_entries[size_t(m_entryCount)].SetValues(verb, subject, x, z, stored, t, flags);
    ++m_entryCount;
    return true;
}

void Minimenu::Reset() {
    // Zeroed before Close, so whatever closing runs already sees an empty menu.
    m_entryCount = 0;
    m_buildingPending = false;
    if (Client* client = Client::Instance()) client->GetInputHandler().ResetDragAction();
    Close();
}

void Minimenu::ResetOnLogin() {
    // Clears the flag directly instead of calling EndTargetMode, so no leave hook runs and no
    // component is told of an update.
    SetTargetMode(false);
    m_playerOpChoices.ResetPlayerOpChoices();
    m_attackPriorityPlayer = 0;
    m_attackPriorityNpc = 0;
    Reset();
}

void Minimenu::ResetMinimenu() {
    Reset();
    if (!CanAddOp(m_ops.GetOp(MinimenuOps::OP_CANCEL))) return;
    // Cancel takes index 0, the bottom row, and is the default click only until something is
    // appended after it.
    m_entries[0].CopyValues(CANCEL_ENTRY());
    m_entryCount = 1;
}

bool Minimenu::IsInterfaceEntry(int32_t storedOp) {
    switch (storedOp) {
        case MinimenuOps::OP_IF_TARGET_VERB:
        case MinimenuOps::OP_IF_PAUSE:
        case MinimenuOps::OP_IF_OP:
        case MinimenuOps::OP_IF_TARGET:
        case MinimenuOps::OP_IF_MENU_ONLY: return true;
        default: return false;
    }
}

void Minimenu::RemoveInterfaceEntries() {
    for (int32_t i = 0; i < m_entryCount;) {
        if (!IsInterfaceEntry(m_entries[size_t(i)].R())) {
            ++i;
            continue;
        }
        // Swaps the entry down to the end and drops it there, keeping the survivors in order. i
        // stays put because the next entry has moved into its slot.
        for (int32_t j = i; j + 1 < m_entryCount; ++j) SwapEntries(j, j + 1);
        --m_entryCount;
    }
}

void Minimenu::SwapEntries(int32_t a, int32_t b) {
    std::swap(m_entries[size_t(a)], m_entries[size_t(b)]);
}

void Minimenu::Sort() {
    // Adjacent swaps keep each group's own order, which the builders rely on.
    bool swapped = true;
    // Repeats until a pass makes no swap. Stored codes 30, 1006, 12 become 1006, 30, 12: the high
    // code sinks to index 0 and 12 stays last, as the default click.
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < m_entryCount; ++i) {
            if (m_entries[size_t(i)].R() <= 999 && m_entries[size_t(i + 1)].R() > 1000) {
                SwapEntries(i, i + 1);
                swapped = true;
            }
        }
    }
}

// Gives -1 for an empty menu. MenuOnly accepts that, but GetEntry does no range check, so callers
// must test it first.
int32_t Minimenu::GetHoveredIndex() const {
    if (m_open && m_hoveredIndex >= 0 && m_hoveredIndex < m_entryCount) return m_hoveredIndex;
    return GetDefaultClickIndex();
}

bool Minimenu::IsDefaultShiftClickOption() const {
    return m_entryCount > 0 && m_shiftClickEnabled && IsShiftDown() &&
           m_entries[size_t(m_entryCount - 1)].IsShiftClickable();
}

bool Minimenu::IsDefaultIgnoreSingleClickOption() const {
    return m_entryCount > 0 && m_entries[size_t(m_entryCount - 1)].IgnoreSingleClickMode();
}

bool Minimenu::MenuOnly(int32_t index) const {
    return index >= 0 && index < m_entryCount &&
           RemovePriorityModifier(m_entries[size_t(index)].R()) == MinimenuOps::OP_IF_MENU_ONLY;
}

bool Minimenu::IsMiniMenuOpenRequired() const {
    // The count includes Cancel, so with it present two real options are enough to reach three.
    if (m_oneButtonMouse && m_entryCount >= 3 && !IsDefaultShiftClickOption() && !IsDefaultIgnoreSingleClickOption())
        return true;
    return MenuOnly(GetDefaultClickIndex()) && !IsDefaultShiftClickOption();
}

void Minimenu::StashEntry(int32_t index) {
    if (index < 0 || index >= m_entryCount) return;
    // Stores a copy, so the stash survives the list being rebuilt. An index out of range leaves
    // the earlier stash in place.
    m_stashedEntry = std::make_unique<MinimenuEntry>(m_entries[size_t(index)]);
}

void Minimenu::AddGlobalEntry(int32_t key, const std::string& text, int32_t value, Minimenu3DSubjectType kind) {
    GlobalEntries& entries = m_globalEntries[size_t(kind)];
    if (entries.count(key) != 0)
        LOG_WARN("Global minimenu entry already exists with key %d for type %d", key, int32_t(kind));
    // A duplicate key is only warned about; the new text and value replace the old.
    entries[key] = MinimenuGlobalEntryData {text, value};
}

void Minimenu::RemoveGlobalEntry(int32_t key, Minimenu3DSubjectType kind) {
    if (m_globalEntries[size_t(kind)].erase(key) == 0)
        LOG_WARN("Trying to remove non-existant global minimenu entry with key %d for type %d", key, int32_t(kind));
}

void Minimenu::RunTargetHook(int32_t componentId, bool enter) const {
    const IfType::Ptr& component = IfType::Get(componentId);
    if (!component) return;
    const vd2lib::HookList& hook = enter ? component->m_onTargetEnter : component->m_onTargetLeave;
    if (hook.size() == 0) return;
    HookReq request;
    request.m_source = component;
    request.m_args.assign(hook.begin(), hook.end());
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
}

void Minimenu::EnterTargetMode(int32_t component, int32_t subInterface, uint32_t mask, int32_t linkObject) {
    // The enter hook runs before the fields change, so a script reading the target state from it
    // still sees the previous target.
    RunTargetHook(component, true);
    m_targetLinkObject = linkObject;
    m_targetMode = true;
    m_targetComponent = component;
    m_targetSubInterface = subInterface;
    m_targetMask = mask;
    if (Client* client = Client::Instance()) client->ComponentUpdated(IfType::Get(component));
}

void Minimenu::EndTargetMode() {
    if (!m_targetMode) return;
    // The leave hook runs while target mode is still on and the link object is still set. The
    // component id is kept afterwards because the update below needs it.
    RunTargetHook(m_targetComponent, false);
    m_targetLinkObject = -1;
    m_targetMode = false;
    if (Client* client = Client::Instance()) client->ComponentUpdated(IfType::Get(m_targetComponent));
}

void Minimenu::OnMapRebuild(int32_t dx, int32_t dz) {
    using dash3d::MousePickingHelper;
    for (int32_t i = 0; i < m_entryCount; ++i) {
        MinimenuEntry& entry = m_entries[size_t(i)];
        const MinimenuSubjType type = entry.GetSubjectType();
        if (type != MinimenuSubjType::GROUND && type != MinimenuSubjType::LOC && type != MinimenuSubjType::GROUND_OBJ)
            continue;
        const int32_t x = entry.X() - dx;
        const int32_t z = entry.Z() - dz;
        // The entry's own coordinates carry no level, so it comes from the typecode.
        const int32_t level = MousePickingHelper::GetEntityLevelFromTypecode(entry.GetSubjectTypecode());
        if (!ClientConstants::IsCoordInBuildArea(vd2lib::CoordGrid(level, x, z))) continue;
        // Typecode and coordinates must move together, as both encode the tile. With dx 8, an
        // entry at x 50 becomes x 42 in each.
        entry.SetSubjectTypecode(
            MousePickingHelper::OverwriteEntityCoordInTypecode(entry.GetSubjectTypecode(), level, x, z));
        entry.SetX(x);
        entry.SetZ(z);
    }
}

}  // namespace tvk::quellmark::minimenu
