#pragma once
// The right-click menu: the entries for what lies under the pointer, collected
// each frame and ordered so that the last entry is the default left-click
// action. Which ops may be listed, which are blocked and which sink below the
// plain ops is decided per op property by three mode tables that scripts set.
// Logic thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "quellclient/minimenu/minimenu_entry.h"
#include "quellclient/minimenu/minimenu_ops.h"
#include "quellclient/minimenu/player_op_choices.h"

namespace tvk::quellmark::jstring {
class PixfontGeneric;
}

namespace tvk::quellmark::minimenu {

// Kinds of global (script-added) entries.
enum class Minimenu3DSubjectType : int32_t { NPC = 0, LOC = 1, GROUND_OBJ = 2, PLAYER = 3, GROUND = 4 };
constexpr int32_t MINIMENU_3D_SUBJECT_TYPES = 5;

// A screen rectangle: left and top inclusive, right and bottom exclusive.
struct MinimenuRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct MinimenuGlobalEntryData {
    std::string text;
    int32_t value = 0;
};

// The same four modes serve the add and the block tables: whether a property
// adds (or blocks) its ops.
enum MinimenuEntryAddMode : int32_t { ADD_ALWAYS = 0, ADD_NEVER = 1, ADD_WITH_SHIFT = 2, ADD_WITHOUT_SHIFT = 3 };
using MinimenuEntryBlockMode = MinimenuEntryAddMode;
// Whether a property deprioritises its ops.
enum MinimenuEntryPriorityMode : int32_t {
    PRIORITY_NORMAL = 0, PRIORITY_LOW = 1, PRIORITY_LOW_WITH_SHIFT = 2, PRIORITY_LOW_WITHOUT_SHIFT = 3
};

class Minimenu {
public:
    static constexpr int32_t MAX_ENTRIES = 500;
    // Entity builders stop adding at this count so that later kinds still fit.
    static constexpr int32_t ENTITY_ENTRY_LIMIT = 400;
    static constexpr int32_t SHIFT_KEY = 81;
    // Target mask bits: what a selected target verb may apply to.
    static constexpr uint32_t TARGET_GROUND_OBJ = 1, TARGET_NPC = 2, TARGET_LOC = 4, TARGET_PLAYER = 8,
                              TARGET_COMPONENT = 32;

    static const MinimenuEntry& CANCEL_ENTRY();

    // The font sets the line height and the text inset; without one (menus
    // that are never drawn) both are 0.
    explicit Minimenu(bool touchMode = false, const jstring::PixfontGeneric* font = nullptr);

    // The single way entries are added. Refused while open, when the op's
    // properties do not allow it, and beyond MAX_ENTRIES.
    bool AddEntry(const std::string& verb, const MinimenuSubject& subject, MinimenuOps::Value op, bool deprioritise,
                  int32_t t, int32_t x, int32_t z, int32_t flags);
    bool CanAddOp(const MinimenuOp& op) const;
    bool IsOpDeprioritised(const MinimenuOp& op) const;
    const MinimenuOps& GetOps() const { return m_ops; }

    void ResetMinimenu();
    void Reset();
    void Close() { m_open = false; }
    void RemoveInterfaceEntries();
    static bool IsInterfaceEntry(int32_t storedOp);

    void Sort();
    void SwapEntries(int32_t a, int32_t b);

    int32_t GetNumEntries() const { return m_entryCount; }
    int32_t GetNumOps() const { return m_entryCount > 1 ? m_entryCount - 1 : 0; }
    int32_t GetDefaultClickIndex() const { return m_entryCount - 1; }
    int32_t GetHoveredIndex() const;
    const MinimenuEntry& GetEntry(int32_t index) const { return m_entries[size_t(index)]; }
    MinimenuEntry& GetEntry(int32_t index) { return m_entries[size_t(index)]; }
    bool IsDefaultShiftClickOption() const;
    bool IsDefaultIgnoreSingleClickOption() const;
    bool IsShiftDown() const;
    bool MenuOnly(int32_t index) const;
    static int32_t RemovePriorityModifier(int32_t op) {
        return op >= MinimenuOps::DEPRIORITISED_OFFSET ? op - MinimenuOps::DEPRIORITISED_OFFSET : op;
    }

    void StashEntry(int32_t index);
    const MinimenuEntry* GetStashed() const { return m_stashedEntry.get(); }
    void ClearStashed() { m_stashedEntry.reset(); }

    // Script-managed extra entries, one map per kind, listed in descending
    // key order.
    void AddGlobalEntry(int32_t key, const std::string& text, int32_t value, Minimenu3DSubjectType kind);
    void RemoveGlobalEntry(int32_t key, Minimenu3DSubjectType kind);
    using GlobalEntries = std::map<int32_t, MinimenuGlobalEntryData, std::greater<int32_t>>;
    const GlobalEntries& GetGlobalEntries(Minimenu3DSubjectType kind) const { return m_globalEntries[size_t(kind)]; }

    // Mode tables, indexed by op property 0-9.
    void SetAddMode(int32_t property, int32_t mode) { m_addModes[size_t(property)] = mode; }
    void SetBlockMode(int32_t property, int32_t mode) { m_blockModes[size_t(property)] = mode; }
    void SetPriorityMode(int32_t property, int32_t mode) { m_priorityModes[size_t(property)] = mode; }
    int32_t GetAddMode(int32_t property) const { return m_addModes[size_t(property)]; }
    int32_t GetBlockMode(int32_t property) const { return m_blockModes[size_t(property)]; }
    int32_t GetPriorityMode(int32_t property) const { return m_priorityModes[size_t(property)]; }

    // The options the server puts on other players.
    PlayerOpChoices& GetPlayerOpChoices() { return m_playerOpChoices; }
    const PlayerOpChoices& GetPlayerOpChoices() const { return m_playerOpChoices; }
    // A new session: no target mode, no player options, default attack
    // priorities and no entries.
    void ResetOnLogin();

    // Settings used by script commands and the action dispatcher.
    void SetShiftClickEnabled(bool enabled) { m_shiftClickEnabled = enabled; }
    void SetSimulatedShiftActive(bool active) { m_simulatedShiftActive = active; }
    bool GetSimulatedShiftActive() const { return m_simulatedShiftActive; }
    void SetFollowerLowPriority(bool low) { m_followerLowPriority = low; }
    bool IsFollowerLowPriority() const { return m_followerLowPriority; }
    void SetAttackPriorityPlayer(int32_t priority) { m_attackPriorityPlayer = priority; }
    int32_t GetAttackPriorityPlayer() const { return m_attackPriorityPlayer; }
    void SetAttackPriorityNpc(int32_t priority) { m_attackPriorityNpc = priority; }
    int32_t GetAttackPriorityNpc() const { return m_attackPriorityNpc; }

    // Target mode: a component's target verb waits for its subject.
    void EnterTargetMode(int32_t component, int32_t subInterface, uint32_t mask, int32_t linkObject);
    void EndTargetMode();
    void SetTargetStrings(const std::string& verb, const std::string& name) {
        m_targetVerb = verb;
        m_targetName = name;
    }
    bool GetTargetMode() const { return m_targetMode; }
    void SetTargetMode(bool on) { m_targetMode = on; }
    int32_t GetTargetComponent() const { return m_targetComponent; }
    int32_t GetTargetSubinterfaceId() const { return m_targetSubInterface; }
    int32_t GetTargetLinkObject() const { return m_targetLinkObject; }
    uint32_t GetTargetMask() const { return m_targetMask; }
    const std::string& GetTargetVerb() const { return m_targetVerb; }
    const std::string& GetTargetName() const { return m_targetName; }

    // Labels: the colour tag of a level against the local player's, and an
    // NPC's name with its level (no level for 0 or less, no colour when the
    // local level is unknown, -1).
    static std::string CombatColourCode(int32_t level, int32_t localLevel);
    static std::string GetNpcOpBase(const std::string& name, int32_t level, int32_t localLevel);
    // Gives the first walk entry the subject name in white.
    void UpdateWalkSubject(const std::string& name);

    // The build area moved by (dx, dz) tiles: ground, location and ground
    // object entries follow it unless they would leave the area.
    void OnMapRebuild(int32_t dx, int32_t dz);

    // ---- Layout ----
    // Placement around (x, y), kept inside the safe area: centred on x, and
    // pulled up so that the start hover row is under y.
    void CalculateMinimenuDimensions(int32_t x, int32_t y, const MinimenuRect& safeArea);
    void RecalculateMinimenuDimensions(const MinimenuRect& safeArea) {
        CalculateMinimenuDimensions(m_menuX + m_menuWidth / 2, m_menuY, safeArea);
    }
    int32_t CalculateMouseStartPosition() const;
    // The text of a row: the verb, then the subject when it has one.
    std::string GetLine(int32_t index) const;
    // Top of entry index's row; the last entry is the first row under the header.
    int32_t RowTop(int32_t index) const {
        return m_menuY + m_topPadding + m_lineHeight * (m_headerLines + m_entryCount - 1 - index);
    }
    // The entry whose row holds (x, y), or -1 (the header, the padding, outside).
    int32_t EntryAt(int32_t x, int32_t y) const;
    bool IsMouseFarFromMenu(int32_t x, int32_t y) const;
    void SetDrawHeader(bool draw) {
        m_headerLines = draw ? 1 : 0;
        m_topPadding = 2 * m_headerLines + 1;
        m_bottomPadding = 2 * m_headerLines + 2;
    }
    void SetStartHoverIndex(int32_t index) { m_startHoverIndex = index; }
    int32_t GetStartHoverIndex() const { return m_startHoverIndex; }
    MinimenuRect GetMenuRect() const { return {m_menuX, m_menuY, m_menuX + m_menuWidth, m_menuY + m_menuHeight}; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    int32_t GetTopPadding() const { return m_topPadding; }
    int32_t GetBottomPadding() const { return m_bottomPadding; }
    int32_t GetHeaderLines() const { return m_headerLines; }

    bool IsOpen() const { return m_open; }
    bool InTouchMode() const { return m_touchMode; }

private:
    enum class Table { ADD, BLOCK };
    bool ModeHolds(Table table, int32_t property) const;
    void RunTargetHook(int32_t componentId, bool enter) const;

    MinimenuOps m_ops;
    const jstring::PixfontGeneric* m_font = nullptr;
    int32_t m_lineHeight = 0;
    int32_t m_textInset = 0;
    bool m_touchMode = false;
    int32_t m_menuX = 0, m_menuY = 0, m_menuWidth = 0, m_menuHeight = 0;
    int32_t m_startHoverIndex = 0;
    int32_t m_headerLines = 1;
    int32_t m_topPadding = 3;
    int32_t m_bottomPadding = 4;
    bool m_simulatedShiftActive = false;

    bool m_targetMode = false;
    int32_t m_targetComponent = -1;
    int32_t m_targetSubInterface = -1;
    int32_t m_targetLinkObject = -1;
    uint32_t m_targetMask = 0;
    std::string m_targetVerb;
    std::string m_targetName;

    PlayerOpChoices m_playerOpChoices;
    std::array<GlobalEntries, MINIMENU_3D_SUBJECT_TYPES> m_globalEntries;

    bool m_open = false;
    int32_t m_hoveredIndex = -1;
    int32_t m_entryCount = 0;
    std::array<MinimenuEntry, MAX_ENTRIES> m_entries;
    std::unique_ptr<MinimenuEntry> m_stashedEntry;

    bool m_buildingPending = false;
    bool m_followerLowPriority = false;
    bool m_shiftClickEnabled = false;
    int32_t m_attackPriorityPlayer = 0;
    int32_t m_attackPriorityNpc = 0;

    std::array<int32_t, OP_PROPERTY_COUNT> m_addModes {};
    std::array<int32_t, OP_PROPERTY_COUNT> m_blockModes {};
    std::array<int32_t, OP_PROPERTY_COUNT> m_priorityModes {};
    // Scripts set the modes, so an unknown one is logged once, not asserted.
    mutable bool m_badModeLogged = false;
};

}  // namespace tvk::quellmark::minimenu
