// The older components' value programs, active test and text markers, and
// the number formats of interface texts.
#include "quellclient/interfaces/component_values.h"

#include <cstdio>

#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/skills.h"
#include "quellmark/vd2lib/constants/string_constants.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

using vd2lib::IfType;

namespace {

// These numbers are the ones that stand in the interface data's programs, so they cannot be
// renumbered. An op's operands follow it in the same list: {1, 3, 20, 5, 0} is the level of skill
// 3, plus the literal 5, then the end.
enum Op : int32_t {
    END = 0,
    STAT_LEVEL = 1,
    STAT_BASE_LEVEL = 2,
    STAT_EXPERIENCE = 3,
    INV_COUNT = 4,
    VAR = 5,
    STAT_XP_FOR_LEVEL = 6,
    VAR_PERCENT = 7,
    COMBAT_LEVEL = 8,
    TOTAL_LEVEL = 9,
    INV_CONTAINS = 10,
    RUN_ENERGY = 11,
    RUN_WEIGHT = 12,
    VAR_BIT_OF = 13,
    VARBIT = 14,
    SUBTRACT = 15,
    DIVIDE = 16,
    MULTIPLY = 17,
    TILE_X = 18,
    TILE_Z = 19,
    LITERAL = 20,
};

// The operator waiting for the next value. There is no precedence, a program runs strictly left to
// right: {20, 10, 15, 20, 3, 17, 20, 2, 0} is (10 - 3) * 2 = 14.
enum class Pending { ADD, SUBTRACT, DIVIDE, MULTIPLY };

// The total level leaves out the last two skills.
constexpr int32_t TOTAL_LEVEL_SKILLS = 23;
// What INV_CONTAINS gives for a found object. It is one above MAX_FINITE, so Inf shows it as "*".
constexpr int32_t HELD = 999999999;

// Wrapping 32-bit arithmetic: the operands are interface data and may
// overflow without making the result undefined.
int32_t Combine(int32_t acc, int32_t v, Pending op) {
    switch (op) {
        case Pending::SUBTRACT:
            return int32_t(uint32_t(acc) - uint32_t(v));
        case Pending::MULTIPLY:
            return int32_t(uint32_t(acc) * uint32_t(v));
        case Pending::DIVIDE:
            // A zero divisor leaves the accumulator as it was: 12 / 0 stays 12.
            if (v == 0) return acc;
            // The lowest int32 divided by -1 does not fit and would be undefined, so it is negated
            // unsigned and wraps back to itself.
            if (v == -1) return int32_t(0u - uint32_t(acc));
            return acc / v;
        case Pending::ADD:
            break;
    }
    return int32_t(uint32_t(acc) + uint32_t(v));
}

// "<col=ff80>" for 0xff80: the digits without leading zeros.
std::string ColourTag(uint32_t rgb) {
    // The longest tag, with eight hex digits, takes 14 characters and the terminator, so it fits.
    char tag[20];
    std::snprintf(tag, sizeof(tag), "<col=%x>", rgb);
    return tag;
}

}  // namespace

// Two answers from one walk over the slots: the summed count of the object, or with anySlot just
// HELD or 0, stopping at the first match.
int32_t ComponentValues::InventoryCount(int32_t group, int32_t index, int32_t object, bool anySlot) const {
    // Slots are matched against object + 1, so -1 would otherwise match each slot that holds 0.
    if (object == -1) return 0;
    // The component is named by interface data: one outside the table is
    // an empty inventory, not a lookup to complain about.
    if (group < 0 || group >= IfType::GetGroupCount() || index < 0 || index > 0xFFFF) return 0;
    // The group is the high 16 bits and the index the low 16: group 3, index 5 is 196613. An index
    // above 0xFFFF would spill into the group, hence the bound above.
    const IfType::Ptr& inventory = IfType::Get((group << 16) + index);
    if (!inventory) return 0;
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(object);
    if (!(type && type->m_members) && !m_client.GetSettings().IsMembersWorld()) return 0;
    const std::vector<int32_t>& objs = inventory->m_invObjs;
    const std::vector<int32_t>& counts = inventory->m_invCounts;
    uint32_t sum = 0;
    for (size_t slot = 0; slot < objs.size(); ++slot) {
        if (objs[slot] != object + 1) continue;
        if (anySlot) return HELD;
        // The count list may be shorter than the object list; a slot without a count adds nothing.
        // The sum is unsigned so that it wraps instead of overflowing.
        sum += slot < counts.size() ? uint32_t(counts[slot]) : 0u;
    }
    return anySlot ? 0 : int32_t(sum);
}

// A small interpreter: each turn reads an op, works out its value v and folds it into acc with the
// pending operator, until END returns acc. Bad data anywhere gives NO_VALUE, not the partial
// result.
int32_t ComponentValues::GetIfVar(const IfType& component, int32_t programIndex) const {
    if (programIndex < 0 || size_t(programIndex) >= component.m_scripts.size()) return NO_VALUE;
    const std::vector<int32_t>& program = component.m_scripts[size_t(programIndex)];
    const ServerValues& stats = m_client.GetServerValues();
    size_t pc = 0;
    // Every read is checked: a program that runs off its list is bad data.
    bool bad = false;
    auto next = [&]() -> int32_t {
        if (pc >= program.size()) {
            bad = true;
            return 0;
        }
        return program[pc++];
    };
    // A skill number out of range only sets the flag here; the check after the switch then ends
    // the program with NO_VALUE.
    auto skill = [&]() -> int32_t {
        const int32_t s = next();
        if (s < 0 || s >= ServerValues::STAT_COUNT) bad = true;
        return s;
    };
    // Starting from 0 with ADD makes the first value load itself, and a program that opens with
    // SUBTRACT negates it.
    int32_t acc = 0;
    Pending pending = Pending::ADD;
    for (;;) {
        const int32_t op = next();
        // This has to come before the switch: a read past the end gives 0, which is END, and the
        // program would seem to finish properly.
        if (bad) return NO_VALUE;
        int32_t v = 0;
        switch (op) {
            case END:
                return acc;
            case STAT_LEVEL:
                v = stats.GetStatLevel(skill());
                break;
            case STAT_BASE_LEVEL:
                v = stats.GetStatBaseLevel(skill());
                break;
            case STAT_EXPERIENCE:
                v = stats.GetStatExperience(skill());
                break;
            case INV_COUNT:
            case INV_CONTAINS: {
                // The operands are read in separate statements because the order in which call
                // arguments are evaluated is not fixed.
                const int32_t group = next();
                const int32_t index = next();
                const int32_t object = next();
                if (!bad) v = InventoryCount(group, index, object, op == INV_CONTAINS);
                break;
            }
            case VAR:
                v = ClientVarCache::m_var.Get(next());
                break;
            case STAT_XP_FOR_LEVEL: {
                const int32_t level = stats.GetStatBaseLevel(skill());
                if (bad) break;
                // The table starts at level 1, so level 1 reads entry 0; the bounds keep the index
                // inside it.
                if (level < 1 || level > constants::skills::LEVEL_COUNT) return NO_VALUE;
                v = constants::skills::skillxp[size_t(level - 1)];
                break;
            }
            case VAR_PERCENT:
                // Multiplied in 64 bits, as a variable above 21474836 times 100 no longer fits in
                // 32. The division drops the fraction: 46875 gives 100, 23437 gives 49.
                v = int32_t(int64_t(ClientVarCache::m_var.Get(next())) * 100 / 46875);
                break;
            case COMBAT_LEVEL:
                // Without a local player the value is 0 and is still combined, so a pending
                // MULTIPLY makes the result 0. The tile ops below behave the same.
                if (const ClientPlayer* player = m_client.GetPlayerTable().GetLocalPlayer()) v = player->m_combatLevel;
                break;
            case TOTAL_LEVEL:
                for (int32_t s = 0; s < TOTAL_LEVEL_SKILLS; ++s) v += stats.GetStatBaseLevel(s);
                break;
            case RUN_ENERGY:
                v = stats.GetRunEnergy();
                break;
            case RUN_WEIGHT:
                v = stats.GetRunWeight();
                break;
            case VAR_BIT_OF: {
                const int32_t value = ClientVarCache::m_var.Get(next());
                const int32_t bit = next();
                // A shift by a negative amount or by 32 and more is undefined, so such a bit reads
                // as 0. Bit 2 of the value 5 is 1.
                v = bit >= 0 && bit < 32 ? int32_t((uint32_t(value) >> bit) & 1u) : 0;
                break;
            }
            case VARBIT:
                v = ClientVarCache::GetVarbit(next());
                break;
            case SUBTRACT:
                // The continue skips the folding and the reset to ADD below, which keeps the
                // operator for the next value. Of two operators in a row the later one counts.
                pending = Pending::SUBTRACT;
                continue;
            case DIVIDE:
                pending = Pending::DIVIDE;
                continue;
            case MULTIPLY:
                pending = Pending::MULTIPLY;
                continue;
            case TILE_X:
                // Positions have 128 steps to a tile, and the origin turns the local tile into a
                // world one: 6464 >> 7 is 50, with an origin of 3200 that is tile 3250.
                if (const ClientPlayer* player = m_client.GetPlayerTable().GetLocalPlayer())
                    v = (player->m_x >> 7) + m_client.GetBuildArea().GetOriginX();
                break;
            case TILE_Z:
                if (const ClientPlayer* player = m_client.GetPlayerTable().GetLocalPlayer())
                    v = (player->m_z >> 7) + m_client.GetBuildArea().GetOriginZ();
                break;
            case LITERAL:
                v = next();
                break;
            // An unknown op takes no operand and counts as the value 0.
            default:
                break;
        }
        if (bad) return NO_VALUE;
        acc = Combine(acc, v, pending);
        pending = Pending::ADD;
    }
}

// Condition n compares program n with operand n. The cases test for the opposite and leave at the
// first condition that fails: 2 asks for less, 3 for greater, 4 for unequal, and other numbers for
// equal. A program without a result takes part as -2, so it passes "less than 5".
bool ComponentValues::GetIfActive(const IfType& component) const {
    const std::vector<int32_t>& comparators = component.m_scriptComparators;
    if (comparators.empty()) return false;
    for (size_t n = 0; n < comparators.size(); ++n) {
        const int32_t r = GetIfVar(component, int32_t(n));
        // A condition without an operand compares with 0.
        const int32_t ref = n < component.m_scriptOperands.size() ? component.m_scriptOperands[n] : 0;
        switch (comparators[n]) {
            case 2:
                if (r >= ref) return false;
                break;
            case 3:
                if (r <= ref) return false;
                break;
            case 4:
                if (r == ref) return false;
                break;
            default:
                if (r != ref) return false;
                break;
        }
    }
    return true;
}

// The markers are one digit long, so "%12" is the value of program 0 followed by "2". A marker
// whose program does not exist shows "-2".
std::string ComponentValues::SubstituteVars(const std::string& text, const IfType& component) const {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '5') {
            out += Inf(GetIfVar(component, text[i + 1] - '1'));
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ComponentValues::Inf(int32_t value) {
    if (value > MAX_FINITE) return "*";
    // Room for "-2147483648", 11 characters, and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%i", value);
    return digits;
}

std::string ComponentValues::NiceNumber(int32_t value) {
    // Built front to back by appending: gcc 12 takes an insert of a literal
    // into a string (and a literal put before a temporary string) at -O3 for
    // a copy that may overlap itself, which it cannot.
    const std::string digits = std::to_string(value);
    // Commas go between digits only, so a sign never gets one after it.
    const size_t first = value < 0 ? 1 : 0;
    const size_t count = digits.size() - first;
    std::string s(digits, 0, first);
    for (size_t i = 0; i < count; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // with six left and one with three left, giving 1,234,567.
        if (i != 0 && (count - i) % 3 == 0) s += StringConstants::COMMA;
        s += digits[first + i];
    }
    const size_t length = s.size();
    std::string out(" ");
    // The length includes commas and sign, so 99,999 (6) stays plain and 100,000 (7) is shortened.
    // A minus sign brings that forward: -10,000 is 7 long as well.
    if (length < 7) {
        out += ColourTag(0xffff00);
        out += s;
    } else {
        const bool millions = length >= 10;
        // Cuts ",000" or ",000,000" off the end without rounding. 1,234,567 is 9 long and still
        // counts in thousands as "1,234"; 10,000,000 is 10 long and becomes "10" millions.
        const size_t cut = millions ? 8 : 4;
        out += ColourTag(millions ? 0xff80 : 0xffffff);
        out.append(s, 0, length - cut);
        out += millions ? constants::text::million : constants::text::thousand;
        out += ' ';
        out += StringConstants::OPEN_BRACKET;
        out += s;
        out += StringConstants::CLOSE_BRACKET;
    }
    out += StringConstants::TAG_COLOURCLOSE;
    return out;
}

}  // namespace tvk::quellmark
