// Commands 7100 to 7199: the minimenu entry under the mouse (with the menu
// closed, the default click entry) and the ground objects of a tile. The
// entry queries take an entry index, so that the by-index commands of the
// 7400s share them; none of them faults: an index that names no entry or a
// subject of another kind gives the neutral answer and leaves the active
// objects as they were (except the component query, which clears first).
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/script_scene_access.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using minimenu::MinimenuEntry;
using minimenu::MinimenuSubjType;
using MPH = dash3d::MousePickingHelper;
namespace sa = scene_access;

// The entry of a valid index, or none.
const MinimenuEntry* EntryAt(const ScriptRunnerImpl& runner, int32_t index) {
    // A non-null entry proves that the client exists, which is why the callers below dereference
    // sa::ClientOf again without testing it once they hold an entry.
    Client* client = sa::ClientOf(runner);
    if (client == nullptr) return nullptr;
    const minimenu::Minimenu& menu = client->GetMinimenu();
    // The caller passes -1 when nothing is hovered, and script-supplied indices arrive unchecked,
    // so both ends are tested here before GetEntry. With 3 entries, 0 to 2 pass and 3 gives none.
    if (index < 0 || index >= menu.GetNumEntries()) return nullptr;
    return &menu.GetEntry(index);
}

// Takes a null entry as "not of this type", so a caller tests once and may use the entry freely
// after a true answer.
bool IsOfType(const MinimenuEntry* entry, MinimenuSubjType type) {
    return entry != nullptr && entry->GetSubjectType() == type;
}

}  // namespace

void ScriptRunnerImpl::DoMinimenuOpTypeAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    // 0 stands for no entry, so a script cannot tell it from a subject type whose value is 0.
    PushInt(entry != nullptr ? static_cast<int32_t>(entry->GetSubjectType()) : 0);
}

void ScriptRunnerImpl::DoMinimenuTextAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    // Two strings are pushed in either case, the verb first and the subject name on top, so the
    // script's string stack has the same depth with or without an entry.
    PushString(entry != nullptr ? entry->GetVerb() : std::string());
    PushString(entry != nullptr ? entry->GetSubjectName() : std::string());
}

// Answers 1 only when the entry's NPC is still in the table. An entry can outlive its NPC, and in
// that case the previous active NPC stays chosen and 0 is pushed.
void ScriptRunnerImpl::DoMinimenuFindNPCAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    bool found = false;
    if (IsOfType(entry, MinimenuSubjType::NPC)) {
        const int32_t npc = MPH::GetEntityIdFromTypecode(entry->GetSubjectTypecode());
        if (sa::ClientOf(*this)->GetNpcTable().GetNpc(npc)) {
            ScriptRunner::SetActiveNPC(npc);
            found = true;
        }
    }
    PushInt(found ? 1 : 0);
}

void ScriptRunnerImpl::DoMinimenuFindLocAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    const bool found = IsOfType(entry, MinimenuSubjType::LOC);
    // The location is rebuilt from the typecode alone, with no check that it still stands in the
    // scene. On a miss m_activeLoc keeps its old value.
    if (found) m_activeLoc = LocInfo(entry->GetSubjectTypecode());
    PushInt(found ? 1 : 0);
}

// Finds the actual stack behind the entry. The entry holds only a typecode, a type and a count, so
// the tile is worked out first and then searched.
void ScriptRunnerImpl::DoMinimenuFindObjAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    if (!IsOfType(entry, MinimenuSubjType::GROUND_OBJ)) {
        PushInt(0);
        return;
    }
    Client& client = *sa::ClientOf(*this);
    const int64_t code = entry->GetSubjectTypecode();
    // The typecode supplies x and z in build-area tiles; the level is taken from the build area as
    // it is now.
    const vd2lib::CoordGrid tile(client.GetBuildArea().GetCurrentLevel(), MPH::GetEntityXFromTypecode(code),
                                 MPH::GetEntityZFromTypecode(code));
    const int32_t type = entry->GetObjType();
    const int32_t count = entry->GetObjCount();
    // Type and count must both match. If the stack's count has changed since the entry was made,
    // say from 5 to 6, nothing matches and the answer is 0.
    const std::shared_ptr<ClientObj> obj = sa::FindObjOnTile(
        client, tile, [&](const ClientObj& o) { return o.m_id == type && o.m_count == count; });
    // This runs without a match too, so after a failed search the active object is the tile with a
    // null object, not the earlier one.
    ScriptRunner::SetActiveObj(tile, obj);
    PushInt(obj ? 1 : 0);
}

void ScriptRunnerImpl::DoMinimenuFindPlayerAt(int32_t index) {
    // The player is not looked up: the entry names the slot, and the player
    // commands answer neutrally for a slot that has emptied since.
    const MinimenuEntry* entry = EntryAt(*this, index);
    const bool found = IsOfType(entry, MinimenuSubjType::PLAYER);
    if (found) ScriptRunner::SetActivePlayer(MPH::GetEntityIdFromTypecode(entry->GetSubjectTypecode()));
    PushInt(found ? 1 : 0);
}

void ScriptRunnerImpl::DoMinimenuCoordAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    if (entry == nullptr) {
        PushInt(0);
        return;
    }
    Client& client = *sa::ClientOf(*this);
    // The ground tile under the mouse is the default, used for entries whose subject has no place
    // in the scene, such as a component. The four scene subjects replace it with their own tile.
    int32_t x = dash3d::world::m_mouseoverGroundX;
    int32_t z = dash3d::world::m_mouseoverGroundZ;
    switch (entry->GetSubjectType()) {
        case MinimenuSubjType::NPC:
        case MinimenuSubjType::LOC:
        case MinimenuSubjType::GROUND_OBJ:
        case MinimenuSubjType::PLAYER:
            x = MPH::GetEntityXFromTypecode(entry->GetSubjectTypecode());
            z = MPH::GetEntityZFromTypecode(entry->GetSubjectTypecode());
            break;
        default: break;
    }
    // Both sources are in build-area tiles, so one conversion to a packed world coordinate serves
    // them, at the current level.
    PushInt(sa::PackedWorldFromBuild(client, client.GetBuildArea().GetCurrentLevel(), x, z));
}

void ScriptRunnerImpl::DoMinimenuObjTypeAt(int32_t index) {
    const MinimenuEntry* entry = EntryAt(*this, index);
    // GetObjType is read only for the two object subjects; other entries answer 0.
    const bool held = IsOfType(entry, MinimenuSubjType::GROUND_OBJ) || IsOfType(entry, MinimenuSubjType::HELD_OBJ);
    PushInt(held ? entry->GetObjType() : 0);
}

void ScriptRunnerImpl::DoMinimenuFindComponentAt(int32_t index) {
    // Clearing comes before the lookup, so after a miss the script has no active component rather
    // than a stale one, and the pushed flag can be read straight from the slot.
    m_activeComponent[0].reset();
    const MinimenuEntry* entry = EntryAt(*this, index);
    if (IsOfType(entry, MinimenuSubjType::COMPONENT)) m_activeComponent[0] = entry->GetComponent();
    PushInt(m_activeComponent[0] ? 1 : 0);
}

int32_t ScriptRunnerImpl::ExecuteCommand7100To7199(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    Client* client = sa::ClientOf(*this);
    // Read once for the whole command. Without a client it is -1, which EntryAt turns into no
    // entry, so the cases below need no test of their own.
    const int32_t hovered = client != nullptr ? client->GetMinimenu().GetHoveredIndex() : -1;
    switch (number) {
        case 7100: DoMinimenuOpTypeAt(hovered); return DONE;
        case 7101: DoMinimenuTextAt(hovered); return DONE;
        case 7102: DoMinimenuFindNPCAt(hovered); return DONE;
        case 7103: DoMinimenuFindLocAt(hovered); return DONE;
        case 7104: DoMinimenuFindObjAt(hovered); return DONE;
        case 7105: DoMinimenuFindPlayerAt(hovered); return DONE;
        case 7106: DoMinimenuCoordAt(hovered); return DONE;
        case 7107: DoMinimenuObjTypeAt(hovered); return DONE;
        case 7108: PushInt(client != nullptr && client->GetMinimenu().IsOpen() ? 1 : 0); return DONE;
        case 7109: DoMinimenuFindComponentAt(hovered); return DONE;
        case 7110: PushInt(client != nullptr ? client->GetMinimenu().GetNumOps() : 0); return DONE;
        case 7120: {
            // The operand is popped before the client is looked at, which keeps the stack balanced
            // when there is no client. A failed pop raises the error capture, and the run stops
            // before anything is pushed.
            const int32_t packed = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const BuildArea::ObjStack* objects =
                client != nullptr ? sa::ObjectsOnTile(*client, sa::BuildFromWorld(*client, packed)) : nullptr;
            PushInt(objects != nullptr ? static_cast<int32_t>(objects->size()) : 0);
            return DONE;
        }
        case 7121:
        case 7122: {
            // n lies on top, so a script pushes the coordinate first and then n.
            const int32_t n = PopInt();
            const int32_t packed = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const BuildArea::ObjStack* objects =
                client != nullptr ? sa::ObjectsOnTile(*client, sa::BuildFromWorld(*client, packed)) : nullptr;
            const ClientObj* obj = nullptr;
            // n counts from 0: on a tile with 3 stacks, 2 is the last and 3 finds nothing. The
            // bounds must be tested before std::next, which would walk past the end of the list.
            if (objects != nullptr && n >= 0 && n < static_cast<int32_t>(objects->size()))
                obj = std::next(objects->begin(), n)->get();
            // A missing stack gives -1 as a type, since 0 could be a real id, but 0 as a count.
            if (number == 7121) PushInt(obj != nullptr ? obj->m_id : -1);
            else PushInt(obj != nullptr ? obj->m_count : 0);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
