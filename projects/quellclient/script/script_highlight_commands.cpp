// Commands 7000 to 7099: the highlight manager's channels and subjects, five
// commands per category (configure, add, remove, query, clear), and the
// object tags in their 16 groups. The family keeps nothing of its own.
#include <algorithm>
#include <cstdint>
#include <string>

#include "logger/logger.h"
#include "math/colour/marrow_colour.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/minimenu/op_group.h"
#include "quellclient/objtags/obj_tag_manager.h"
#include "quellclient/script/script_runner.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using highlight::HighlightCategory;
using highlight::HighlightManager;
using objtags::ObjTagManager;

// Turns script commands into calls on the client's highlight manager and object tag manager, in
// two blocks of numbers. From 7000 to 7044 the number itself is the key: its distance from 7000
// divided by five gives the category and the remainder the action, so 7013 is category 2, action
// 3. From 7060 to 7074 each number has its own case. Operands leave the stacks before the manager
// or the range is checked, and a command that answers pushes its result even when refused, so the
// script's stacks keep their shape.
constexpr int32_t FIRST_HIGHLIGHT = 7000;
constexpr int32_t LAST_HIGHLIGHT = 7044;
constexpr int32_t FIRST_TAG = 7060;
// A tag command past 7074 needs this raised as well as a case of its own, since the range check
// answers UNKNOWN before the switch is reached.
constexpr int32_t LAST_TAG = 7074;

// The values are the remainders of the command number's distance from 7000 divided by five, so
// reordering them would send scripts to the wrong action.
enum HighlightAction { CONFIGURE = 0, ADD = 1, REMOVE = 2, QUERY = 3, CLEAR = 4 };

// The subject of an add, remove or query, as the script pushed it.
struct Subject {
    // Stays 0 for tiles, players and op groups, which are named by coord or text instead.
    int32_t id = 0;
    int32_t second = 0;  // the NPC's cycle or a location's or object's coordinate
    int32_t coord = 0;   // a tile's coordinate
    std::string text;    // a player's name or an op group's text
    int32_t channel = 0;
    // Set for locations, objects and tiles only, and handed to the manager as it came.
    bool convert = false;
};

// Pops in the reverse of the script's push order: a location is pushed as id, coordinate, channel,
// convert flag, so the flag comes off first. Add, remove and query share this reader, so the three
// must take the same operands within a category; a pop too many or too few would shift what later
// commands find on the stack.
Subject PopSubject(ScriptRunnerImpl& runner, HighlightCategory category) {
    Subject s;
    switch (category) {
        case highlight::NPC:
            s.channel = runner.PopInt();
            s.second = runner.PopInt();
            s.id = runner.PopInt();
            break;
        case highlight::LOC:
        case highlight::OBJ:
            s.convert = runner.PopInt() != 0;
            s.channel = runner.PopInt();
            s.second = runner.PopInt();
            s.id = runner.PopInt();
            break;
        case highlight::TILE:
            s.convert = runner.PopInt() != 0;
            s.channel = runner.PopInt();
            s.coord = runner.PopInt();
            break;
        case highlight::PLAYER:
        case highlight::OPGROUP:
            s.channel = runner.PopInt();
            s.text = runner.PopString();
            break;
        // The type categories, NPCTYPE, LOCTYPE and OBJTYPE, come here with just an id and a
        // channel. A new category with other operands needs its own case.
        default:
            s.channel = runner.PopInt();
            s.id = runner.PopInt();
            break;
    }
    return s;
}

// Expects a channel that ChannelInRange has passed. Nothing the manager returns is kept, so a
// script learns the outcome only through a query.
void Add(HighlightManager& m, HighlightCategory category, const Subject& s) {
    switch (category) {
        case highlight::NPC: m.AddNPCHighlight(s.id, s.second, s.channel); break;
        case highlight::NPCTYPE: m.AddNPCTypeHighlight(s.id, s.channel, false); break;
        // The coordinate was popped as a plain int and is wrapped for add and remove, while the
        // query calls take the int itself.
        case highlight::LOC: m.AddLocHighlight(s.id, vd2lib::CoordGrid(s.second), s.channel, s.convert, false); break;
        case highlight::LOCTYPE: m.AddLocTypeHighlight(s.id, s.channel, false); break;
        case highlight::OBJ: m.AddObjHighlight(s.id, vd2lib::CoordGrid(s.second), s.channel, s.convert, false); break;
        case highlight::OBJTYPE: m.AddObjTypeHighlight(s.id, s.channel, false); break;
        case highlight::PLAYER: m.AddPlayerHighlight(s.text, s.channel, false); break;
        case highlight::TILE: m.AddTileHighlight(vd2lib::CoordGrid(s.coord), s.channel, s.convert, false); break;
        case highlight::OPGROUP: m.AddOpGroupHighlight(OpGroup::Create(s.text, false), s.channel, false); break;
        default: break;
    }
}

void Remove(HighlightManager& m, HighlightCategory category, const Subject& s) {
    switch (category) {
        case highlight::NPC: m.RemoveNPCHighlight(s.id, s.second, s.channel); break;
        case highlight::NPCTYPE: m.RemoveNPCTypeHighlight(s.id, s.channel); break;
        case highlight::LOC: m.RemoveLocHighlight(s.id, vd2lib::CoordGrid(s.second), s.channel, s.convert); break;
        case highlight::LOCTYPE: m.RemoveLocTypeHighlight(s.id, s.channel); break;
        case highlight::OBJ: m.RemoveObjHighlight(s.id, vd2lib::CoordGrid(s.second), s.channel, s.convert); break;
        case highlight::OBJTYPE: m.RemoveObjTypeHighlight(s.id, s.channel); break;
        case highlight::PLAYER: m.RemovePlayerHighlight(s.text, s.channel); break;
        case highlight::TILE: m.RemoveTileHighlight(vd2lib::CoordGrid(s.coord), s.channel, s.convert); break;
        // The op group is built again from the text with the same arguments as in Add; no group is
        // kept here between commands.
        case highlight::OPGROUP: m.RemoveOpGroupHighlight(OpGroup::Create(s.text, false), s.channel); break;
        default: break;
    }
}

// The coordinate queries first bring an instanced region's copies up to date.
bool Query(HighlightManager& m, HighlightCategory category, const Subject& s) {
    switch (category) {
        case highlight::NPC: return m.IsNPCHighlighted(s.id, s.second, s.channel);
        case highlight::NPCTYPE: return m.IsNPCTypeHighlighted(s.id, s.channel);
        case highlight::LOC: return m.IsLocHighlighted(s.id, s.second, s.channel, s.convert);
        case highlight::LOCTYPE: return m.IsLocTypeHighlighted(s.id, s.channel);
        case highlight::OBJ: return m.IsObjHighlighted(s.id, s.second, s.channel, s.convert);
        case highlight::OBJTYPE: return m.IsObjTypeHighlighted(s.id, s.channel);
        case highlight::PLAYER: return m.IsPlayerHighlighted(s.text, s.channel);
        case highlight::TILE: return m.IsTileHighlighted(s.coord, s.channel, s.convert);
        case highlight::OPGROUP: return m.IsOpGroupHighlighted(OpGroup::Create(s.text, false), s.channel);
        default: return false;
    }
}

// The manager holds 32 channels a category: a script's number outside them
// is refused here rather than reaching its fixed tables.
bool ChannelInRange(int32_t channel, int32_t op) {
    // With 32 channels, 0 and 31 pass while -1 and 32 are logged and refused. A refusal does not
    // stop the script, as the command still returns DONE.
    if (channel >= 0 && channel < HighlightManager::NUM_CHANNELS) return true;
    LOG_ERROR("Highlight command %d: channel %d is outside 0 to %d, ignored", op, channel,
              HighlightManager::NUM_CHANNELS - 1);
    return false;
}

bool GroupInRange(int32_t group, int32_t op) {
    // Callers test for the tag manager first, so a missing manager is passed over without a log
    // line.
    if (ObjTagManager::IsGroupValid(group)) return true;
    LOG_ERROR("Object tag command %d: group %d is outside 0 to %d, ignored", op, group,
              ObjTagManager::GROUP_COUNT - 1);
    return false;
}

}  // namespace

// Numbers in neither block, such as 7045 or 7080, answer UNKNOWN with both stacks untouched.
int32_t ScriptRunnerImpl::ExecuteCommand7000To7099(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    if (number >= FIRST_HIGHLIGHT && number <= LAST_HIGHLIGHT) {
        // The cast relies on HighlightCategory counting from 0 to 8 in the order of the commands:
        // 7044 lies 44 past the start, giving category 8 and action 4.
        const auto category = static_cast<HighlightCategory>((number - FIRST_HIGHLIGHT) / 5);
        const int32_t action = (number - FIRST_HIGHLIGHT) % 5;
        HighlightManager* manager = m_host != nullptr ? m_host->GetHighlightManager() : nullptr;
        if (action == CONFIGURE) {
            const int32_t flags = PopInt();
            const int32_t alpha = PopInt();
            const int32_t width = PopInt();
            const int32_t rgb = PopInt();
            const int32_t channel = PopInt();
            // Alpha is clamped, so 300 becomes 255 and -5 becomes 0. Width and flags instead keep
            // their low 16 bits, so a width of 65537 becomes 1 and one of -1 becomes 65535.
            if (manager != nullptr && ChannelInRange(channel, number))
                manager->ConfigureChannel(category, channel, math::MarrowColour::RGBToHSL(static_cast<uint32_t>(rgb)),
                                          static_cast<uint16_t>(width & 0xffff),
                                          static_cast<uint8_t>(std::clamp(alpha, 0, 255)),
                                          static_cast<uint16_t>(flags & 0xffff));
            return DONE;
        }
        if (action == CLEAR) {
            const int32_t channel = PopInt();
            if (manager != nullptr && ChannelInRange(channel, number)) manager->ClearHighlights(category, channel);
            return DONE;
        }
        // Configure and clear have returned by now, because their operands differ; what remains
        // takes a subject.
        const Subject subject = PopSubject(*this, category);
        // Covers the null check for the three lines below, which dereference the manager only when
        // this holds.
        const bool usable = manager != nullptr && ChannelInRange(subject.channel, number);
        if (action == ADD && usable) Add(*manager, category, subject);
        if (action == REMOVE && usable) Remove(*manager, category, subject);
        // A query must push one int whatever happens, so a missing manager or a refused channel
        // reads as not highlighted.
        if (action == QUERY) PushInt(usable && Query(*manager, category, subject) ? 1 : 0);
        return DONE;
    }
    if (number < FIRST_TAG || number > LAST_TAG) return UNKNOWN;

    // May be null, and each case below tests it before use.
    ObjTagManager* tags = m_host != nullptr ? m_host->GetObjTagManager() : nullptr;
    // The tag commands that take an object and a group with a tag.
    auto popIdGroupTag = [this](int32_t& id, int32_t& group, std::string& tag) {
        tag = PopString();
        group = PopInt();
        id = PopInt();
    };
    auto pushBool = [this](bool b) { PushInt(b ? 1 : 0); };
    int32_t id = 0;
    int32_t group = 0;
    std::string tag;
    switch (number) {
        case 7060:
            popIdGroupTag(id, group, tag);
            // The id is passed as unsigned, so -1 would arrive as 4294967295. Nothing is pushed,
            // and a refused group shows only in the log.
            if (tags != nullptr && GroupInRange(group, number)) tags->AddTag(uint32_t(id), tag, group);
            return DONE;
        case 7061:
            group = PopInt();
            tag = PopString();
            // The order of the && chain matters: the group is checked before the manager sees it,
            // and a failure at any step pushes 0.
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->DeleteTag(tag, group));
            return DONE;
        case 7062:
            popIdGroupTag(id, group, tag);
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->RemoveTagFromObj(uint32_t(id), tag, group));
            return DONE;
        case 7063:
            group = PopInt();
            id = PopInt();
            // Only whether the search succeeded goes to the script. The tags themselves are
            // fetched one at a time with 7065, which takes no operands, so the position in the
            // results is the manager's to keep.
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->FindTagsById(uint32_t(id), group));
            return DONE;
        case 7064:
            group = PopInt();
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->FindTagsByGroup(group));
            return DONE;
        // An empty string stands in when there is no manager.
        case 7065: PushString(tags != nullptr ? tags->GetNextTag() : std::string()); return DONE;
        case 7066:
            if (tags != nullptr) tags->RestartFindTags();
            return DONE;
        case 7067:
            group = PopInt();
            tag = PopString();
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->FindIdsByTag(tag, group));
            return DONE;
        case 7068:
            group = PopInt();
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->FindIdsByGroup(group));
            return DONE;
        // Steps through the results of 7067 or 7068 as 7065 does for tags, with -1 when there is
        // no manager.
        case 7069: PushInt(tags != nullptr ? static_cast<int32_t>(tags->GetNextId()) : -1); return DONE;
        case 7070:
            if (tags != nullptr) tags->RestartFindIds();
            return DONE;
        case 7071:
            popIdGroupTag(id, group, tag);
            pushBool(tags != nullptr && GroupInRange(group, number) && tags->HasTag(uint32_t(id), tag, group));
            return DONE;
        // The one yes-or-no tag command that answers 1 without a manager: no manager counts as no
        // tags.
        case 7072: pushBool(tags == nullptr || tags->AreTagsEmpty()); return DONE;
        case 7073:
            if (tags != nullptr) tags->ResetAll();
            return DONE;
        case 7074:
            group = PopInt();
            if (tags != nullptr && GroupInRange(group, number)) tags->ClearGroup(group);
            return DONE;
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
