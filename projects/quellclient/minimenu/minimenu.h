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
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::jstring {
class PixfontGeneric;
}
namespace tvk::quellmark::graphics {
class Pix2D;
}
namespace tvk::quellmark::configdecoder {
class NpcType;
}
namespace tvk::quellmark {
class ClientEntity;
class ClientNpc;
class ClientPlayer;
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
    static constexpr const char* HEADER_TEXT = "Choose Option";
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
    // Whether a click must open the menu instead of acting: a menu-only
    // default, unless shift-click performs it.
    bool IsMiniMenuOpenRequired() const;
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

    // ---- Building from the world and interfaces ----
    // The world entries for the mouse position: "Walk here", then the
    // entities mouse picking found under the pointer in picking order (later
    // entries end higher), sorted, with the priority player's options last.
    // The view offsets are the game view's origin on the canvas.
    void Build(int32_t mouseX, int32_t mouseY, int32_t viewOffsetX, int32_t viewOffsetY);
    // The entries of one interface component under the build point.
    void AddComponent(const vd2lib::IfType::Ptr& component);
    // The per-entity builders; both add nothing once the menu holds
    // ENTITY_ENTRY_LIMIT entries.
    void AddNpcOptions(const ClientNpc& npc, int32_t index, int32_t x, int32_t z);
    void AddPlayerOptions(ClientPlayer& player, int32_t index, int32_t x, int32_t z);
    // The other NPCs and players of the last updates standing at entity's
    // fine position.
    void AddNpcOptionsOnSameTile(const ClientEntity& entity, int32_t x, int32_t z);
    void AddPlayerOptionsOnSameTile(const ClientEntity& entity, int32_t x, int32_t z);
    // A component op text the server or a script enabled, or "".
    std::string GetIftypeOpName(const vd2lib::IfType& component, int32_t index) const;
    // The NPC label from a type (its name and level), or from an NPC (its
    // display name and own level, the type's when it has none).
    static std::string GetNpcOpBase(const configdecoder::NpcType& type, int32_t localLevel);
    static std::string GetNpcOpBase(const ClientNpc& npc, const configdecoder::NpcType& type, int32_t localLevel);
    // Set by the input handler when a right press starts a build: the build
    // then waits until picking has seen the pointer.
    void SetRightClickBuild(bool build) { m_rightClickBuild = build; }
    // Whether the client shows its mouse-over text (on at first).
    bool GetMouseOverText() const { return m_mouseOverText; }
    void SetMouseOverText(bool shown) { m_mouseOverText = shown; }
    // A one-button mouse opens the menu for a click on three or more
    // entries instead of acting (off at first; scripts set it).
    void SetUsingOneButtonMouse(bool use) { m_oneButtonMouse = use; }
    bool UsingOneButtonMouse() const { return m_oneButtonMouse; }
    bool GetRightClickBuild() const { return m_rightClickBuild; }
    bool IsBuildingPending() const { return m_buildingPending; }
    // What the builders need of the session that the action dispatch and
    // the server set: an object selected for use (mode 1, with its name),
    // the player whose options go on top (-1 none) and the local player's
    // follower NPC (-1 none).
    void SetUseMode(int32_t mode, const std::string& objName) {
        m_useMode = mode;
        m_useObjName = objName;
    }
    int32_t GetUseMode() const { return m_useMode; }
    void SetPriorityPlayer(int32_t index) { m_priorityPlayer = index; }
    int32_t GetPriorityPlayer() const { return m_priorityPlayer; }
    void SetFollowerIndex(int32_t index) { m_followerIndex = index; }
    int32_t GetFollowerIndex() const { return m_followerIndex; }

    // ---- Per tick, opening, clicking ----
    // Once per logic tick: the feedback advances, the input action is
    // followed (a click runs the default entry, a right press opens the
    // menu, a click on the open menu chooses a row) and the entries sorted.
    void GameLoop();
    // Opening runs trigger 82, closing trigger 83.
    void Open(int32_t x, int32_t y);
    void Close();
    void DirtyArea() const;
    // Chooses the row under (x, y), if any, and closes the menu.
    void ProcessClick(int32_t x, int32_t y);
    bool IsMouseOverEntry(int32_t x, int32_t y, int32_t rowTop) const;
    void DoEntry(int32_t index);
    // Hands the entry to the client's action dispatcher with R as stored;
    // an op with the feedback property starts the red cross.
    void DoAction(const MinimenuEntry& entry, int32_t x, int32_t y);

    // ---- Drawing and click feedback ----
    // Draws the open menu: background, outline, the header when the game
    // option asks for it, and the rows bottom entry last.
    void Draw(graphics::Pix2D& pix);
    // The font the rows are measured and drawn with.
    void SetFont(const jstring::PixfontGeneric* font);
    // The cross frames: yellow in the first half, red in the second. The
    // feedback lasts max(frames, 20) ticks.
    void SetFeedbackSprites(std::shared_ptr<Array<graphics::Pix32>> sprites);
    // A sprite group of the sprite archive replaces the frames once it loads.
    void SetFeedbackSprite(int32_t group, bool fade);
    void LoadPendingFeedback();
    void SetFeedbackShowPopupText(bool show) { m_feedbackShowPopupText = show; }
    void StartFeedback(int32_t x, int32_t y, bool red) { StartFeedback(x, y, red, std::string(), std::string()); }
    void StartFeedback(int32_t x, int32_t y, bool red, const std::string& subject, const std::string& verb);
    void AdvanceFeedback() { ++m_feedbackTick; }
    void DrawFeedback(graphics::Pix2D& pix);
    void DrawFeedbackText(graphics::Pix2D& pix, int32_t crossWidth);
    int32_t GetFeedbackTick() const { return m_feedbackTick; }
    int32_t GetFeedbackDuration() const { return m_feedbackDuration; }
    const std::shared_ptr<Array<graphics::Pix32>>& GetFeedbackSprites() const { return m_feedbackSprites; }
    bool IsFeedbackRed() const { return m_feedbackRed; }
    int32_t GetFeedbackX() const { return m_feedbackX; }
    int32_t GetFeedbackY() const { return m_feedbackY; }
    const std::string& GetFeedbackVerb() const { return m_feedbackVerb; }
    const std::string& GetFeedbackSubject() const { return m_feedbackSubject; }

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
    void BuildLocation(int64_t typecode, int32_t x, int32_t z, int32_t id);
    void BuildGroundObjects(int32_t level, int32_t x, int32_t z);
    void AddGlobalEntries(Minimenu3DSubjectType kind, MinimenuOps::Value op, const MinimenuSubject& subject, int32_t t,
                          int32_t z);
    void ClosedMouseLoop(int32_t mouseX, int32_t mouseY);
    void Vibrate(bool wanted) const;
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
    bool m_rightClickBuild = false;
    bool m_mouseOverText = true;
    int32_t m_useMode = 0;
    std::string m_useObjName;
    int32_t m_priorityPlayer = -1;
    int32_t m_followerIndex = -1;

    // Click feedback.
    int32_t m_feedbackX = 0, m_feedbackY = 0;
    std::string m_feedbackSubject;
    std::string m_feedbackVerb;
    int32_t m_feedbackTick = 20;
    int32_t m_feedbackDuration = 20;
    bool m_feedbackRed = false;
    std::shared_ptr<Array<graphics::Pix32>> m_feedbackSprites;
    bool m_feedbackFade = false;
    int32_t m_feedbackPendingGroup = -1;
    bool m_feedbackShowPopupText = false;
    bool m_followerLowPriority = false;
    bool m_shiftClickEnabled = false;
    int32_t m_attackPriorityPlayer = 0;
    int32_t m_attackPriorityNpc = 0;

    std::array<int32_t, OP_PROPERTY_COUNT> m_addModes {};
    std::array<int32_t, OP_PROPERTY_COUNT> m_blockModes {};
    std::array<int32_t, OP_PROPERTY_COUNT> m_priorityModes {};
    // Scripts set the modes, so an unknown one is logged once, not asserted.
    mutable bool m_badModeLogged = false;
    bool m_oneButtonMouse = false;
};

}  // namespace tvk::quellmark::minimenu
