// Commands 7800 to 7899: a player's high scores. A lookup starts through the
// client's hiscores manager, scripts poll its status, and each read leaves
// its entry in the runner's high-score entry before its rank or value (the
// low 32 bits) goes on the stack.
#include <cstdint>
#include <string>

#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/script/script_runner.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;

// Serves scripts that start a high-score lookup, poll it and read ranks and values from the
// client's hiscores manager. Reads go through one helper that resets the runner's entry, lets the
// manager fill it and hands back a copy. A missing manager still yields an answer where one is
// due, so scripts need no separate check.
constexpr int32_t FIRST_COMMAND_NUMBER = 7800;
constexpr int32_t LAST_COMMAND_NUMBER = 7814;
// Splits a value too large for one script int into two, as 7808 does for the overall value.
constexpr int64_t SPLIT = 1000000000;

// Skills first; a name that is no skill's reads as an activity.
HiscoresEntry EntryByName(const HiscoresManager& manager, const std::string& name) {
    // A name known as both resolves to the skill, because activities are tried only while the
    // entry still equals NULL_ENTRY.
    HiscoresEntry entry;
    manager.GetSkillEntry(entry, name);
    if (entry == HiscoresManager::NULL_ENTRY) manager.GetActivityEntry(entry, name);
    return entry;
}

// Drops the upper half: 4294967301 gives 5 and 3000000000 gives -1294967296, while -1 stays -1.
int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand7800To7899(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    if (number < FIRST_COMMAND_NUMBER || number > LAST_COMMAND_NUMBER) return UNKNOWN;
    HiscoresManager* manager = m_host != nullptr ? m_host->GetHiscoresManager() : nullptr;
    // The entry a read finds; without a manager nothing is found.
    auto read = [this, manager](auto find) {
        // Reset first, so that a read without a manager cannot leave the previous read's entry
        // behind.
        m_hiscoresEntry = HiscoresManager::NULL_ENTRY;
        if (manager != nullptr) find(*manager, m_hiscoresEntry);
        return m_hiscoresEntry;
    };
    switch (number) {
        case 7800: {
            const int32_t instance = PopInt();
            const std::string name = PopString();
            // Pushes nothing; the script follows the request through the status from 7809.
            if (manager != nullptr) manager->RequestHiscoresData(name, static_cast<HiscoresInstance>(instance));
            return DONE;
        }
        case 7801:
        case 7802: {
            const std::string name = PopString();
            const HiscoresEntry entry =
                read([&name](const HiscoresManager& m, HiscoresEntry& e) { e = EntryByName(m, name); });
            PushInt(number == 7801 ? entry.m_rank : Low32(entry.m_value));
            return DONE;
        }
        case 7803:
        case 7805: {
            const int32_t id = PopInt();
            const HiscoresEntry entry = read([id](const HiscoresManager& m, HiscoresEntry& e) { m.GetSkillEntry(e, id); });
            PushInt(number == 7803 ? entry.m_rank : Low32(entry.m_value));
            return DONE;
        }
        case 7804:
        case 7806:
        case 7813:
        case 7814: {
            const int32_t id = PopInt();
            const HiscoresEntry entry =
                read([id](const HiscoresManager& m, HiscoresEntry& e) { m.GetActivityEntry(e, id); });
            // 7804 and 7813 both give the rank, 7806 and 7814 both the value, by the same lookup.
            PushInt(number == 7804 || number == 7813 ? entry.m_rank : Low32(entry.m_value));
            return DONE;
        }
        case 7807:
        case 7808: {
            const HiscoresEntry entry = read([](const HiscoresManager& m, HiscoresEntry& e) { m.GetOverallRank(e); });
            if (number == 7807) {
                PushInt(entry.m_rank);
            } else if (entry.m_value == -1) {
                // Kept apart because dividing would turn -1 into 0 and -1, which no longer reads
                // as a plain -1 in both halves.
                PushInt(-1);
                PushInt(-1);
            } else {
                // The high part is pushed first, leaving the low part on top: 4600000000 becomes 4
                // and then 600000000. The quotient fits an int for values below 2147483648 times
                // SPLIT.
                PushInt(static_cast<int32_t>(entry.m_value / SPLIT));
                PushInt(static_cast<int32_t>(entry.m_value % SPLIT));
            }
            return DONE;
        }
        case 7809: PushInt(manager != nullptr ? manager->GetStatus() : HiscoresManager::STATUS_NONE); return DONE;
        case 7810:
            // Only the manager is reset here; this case leaves m_hiscoresEntry as the last read
            // set it.
            if (manager != nullptr) manager->Reset();
            return DONE;
        case 7811: {
            std::string text;
            if (manager != nullptr) manager->GetErrorString(text);
            // Pushed even when empty, since the script expects one string.
            PushString(std::move(text));
            return DONE;
        }
        case 7812: {
            const int32_t source = PopInt();
            if (manager != nullptr) manager->SetDataSource(source);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
