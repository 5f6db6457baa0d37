// Commands 7600 to 7699: the loot tracker's sources, their loot and the two
// ignore lists, each a forward to the client's store. The store binds every
// text a script gives it as a statement parameter.
#include <cstdint>
#include <string>

#include "logger/logger.h"
#include "quellclient/loottracker/loot_tracker_save_handler.h"
#include "quellclient/script/script_runner.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using loottracker::IgnoreEntryType;
using loottracker::LootTrackerSaveHandler;
using loottracker::SourceItem;
using loottracker::SqlStatementTypes;

constexpr int32_t FIRST_COMMAND_NUMBER = 7600;
// The highest number handled below. A new command past it must raise this too, or the range check
// returns UNKNOWN before the switch is reached.
constexpr int32_t LAST_COMMAND_NUMBER = 7628;

// The store's bound operations take the statement as a plain integer, so the enum is converted in
// this one place.
int32_t Statement(SqlStatementTypes type) { return static_cast<int32_t>(type); }

}  // namespace

// Arguments are popped before the store is tested, so a command takes the same values off the
// script's stack with or without a store. Pops run in the reverse of the order in which the script
// pushed.
int32_t ScriptRunnerImpl::ExecuteCommand7600To7699(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    if (number < FIRST_COMMAND_NUMBER || number > LAST_COMMAND_NUMBER) return UNKNOWN;
    LootTrackerSaveHandler* store = m_host != nullptr ? m_host->GetLootTrackerSaveHandler() : nullptr;
    // Without a store every answer is the neutral one.
    auto pushItem = [this](const SourceItem& item) {
        // The object id goes on first and the count second, so the script finds the count on top.
        PushInt(item.objectId);
        PushInt(item.count);
    };
    switch (number) {
        case 7600: {
            const int32_t identifier = PopInt();
            const int32_t level = PopInt();
            const int32_t category = PopInt();
            const std::string name = PopString();
            if (store != nullptr) store->AddSource(name, category, level, identifier);
            return DONE;
        }
        // -1 stands for no store, which a script can tell apart from a store that answers 0.
        case 7601: PushInt(store != nullptr ? store->GetNumberOfTrackedSources() : -1); return DONE;
        case 7602: {
            const int32_t id = PopInt();
            const std::string name = store != nullptr ? store->GetSourceNameById(id) : std::string();
            // The name is passed as an argument and not as the format, so a percent sign in it is
            // printed as it stands.
            LOG_DEBUG("%s", name.c_str());
            PushString(name);
            return DONE;
        }
        case 7603: {
            const std::string name = PopString();
            PushInt(store != nullptr ? store->GetSourceIdByName(name) : -1);
            return DONE;
        }
        case 7604: {
            const std::string name = PopString();
            PushInt(store != nullptr ? store->GetSourceCount(name) : -1);
            return DONE;
        }
        case 7605: {
            const int32_t order = PopInt();
            const int32_t count = PopInt();
            const int32_t start = PopInt();
            loottracker::LootOrder parsed;
            // The parsed order is used only to check that the number names a known order; the
            // store is given the raw number. A negative start or count, or an unknown order, gives
            // -1 without reaching the store.
            const bool valid = start >= 0 && count >= 0 && loottracker::ParseIntAsLootOrder(order, parsed);
            PushInt(valid && store != nullptr ? store->GetCountOfSortedResultIds(start, count, order) : -1);
            return DONE;
        }
        case 7606: {
            const int32_t n = PopInt();
            // A missing store counts as an empty list. Every index then fails the bounds check,
            // which is what makes it valid to use the store without a null test in the else
            // branch.
            const int32_t size = store != nullptr ? static_cast<int32_t>(store->GetOrderedResultIds().size()) : 0;
            // Valid indexes run from 0 to size - 1: with three ids, 2 is answered and 3 is logged
            // and gives -1.
            if (n < 0 || n >= size) {
                LOG_ERROR("Index was out of bounds of the ID array!");
                PushInt(-1);
            } else {
                PushInt(store->GetOrderedResultIds()[size_t(n)]);
            }
            return DONE;
        }
        case 7607:
            if (store != nullptr) store->ClearOrderedResultIds();
            return DONE;
        case 7608: {
            const int32_t n = PopInt();
            const std::string name = PopString();
            // The fallback here is 0, not the -1 that the other id lookups give without a store.
            PushInt(store != nullptr ? store->GetNextSourceId(name, n) : 0);
            return DONE;
        }
        case 7609: {
            const std::string name = PopString();
            // An empty name is answered with -1 here and is not looked up.
            PushInt(store != nullptr && !name.empty() ? store->GetLootItemsBySourceName(name) : -1);
            return DONE;
        }
        case 7610: {
            const int32_t id = PopInt();
            PushInt(store != nullptr ? store->GetLootItemsBySourceId(id) : -1);
            return DONE;
        }
        case 7611: {
            const int32_t n = PopInt();
            const std::string name = PopString();
            // An empty name never reaches the database.
            pushItem(store != nullptr && !name.empty() ? store->GetSourceLootItemByName(name, n) : SourceItem());
            return DONE;
        }
        case 7612: {
            const int32_t n = PopInt();
            const int32_t id = PopInt();
            // A negative id gives a default item, as an empty name does in 7611. Two values are
            // pushed in every case, so the script's stack comes out the same on a miss.
            pushItem(store != nullptr && id >= 0 ? store->GetSourceLootItemById(id, n) : SourceItem());
            return DONE;
        }
        case 7613:
            if (store != nullptr) store->Clear();
            return DONE;
        case 7614: {
            const std::string name = PopString();
            if (store == nullptr) return DONE;
            // Loot and sources are removed by two separate statements bound to the same name, loot
            // first. 7615 does the same by id, so a change to the order or the pair belongs in
            // both.
            store->PerformStringBindedOperation(Statement(SqlStatementTypes::DELETE_LOOT_BY_SOURCE_NAME), name);
            store->PerformStringBindedOperation(Statement(SqlStatementTypes::DELETE_SOURCES_BY_NAME), name);
            return DONE;
        }
        case 7615: {
            const int32_t id = PopInt();
            if (store == nullptr) return DONE;
            store->PerformIntBindingOperation(Statement(SqlStatementTypes::DELETE_LOOT_BY_SOURCE_ID), id);
            store->PerformIntBindingOperation(Statement(SqlStatementTypes::DELETE_SOURCE_BY_ID), id);
            return DONE;
        }
        // The ignore commands come in two runs of six: 7616 to 7621 work on items and 7622 to 7627
        // do the same for sources, each six numbers higher.
        case 7616:
        case 7617:
        case 7622:
        case 7623: {
            // The order is tied to the index computed below: items before sources, and add before
            // remove within each.
            static constexpr SqlStatementTypes kPatternStatements[] = {
                SqlStatementTypes::ADD_IGNORED_ITEM, SqlStatementTypes::REMOVE_IGNORED_ITEM,
                SqlStatementTypes::ADD_IGNORED_SOURCE, SqlStatementTypes::REMOVE_IGNORED_SOURCE};
            const std::string pattern = PopString();
            // The upper pair of commands adds 2 and an odd number adds 1, so 7616, 7617, 7622 and
            // 7623 give 0, 1, 2 and 3.
            const size_t which = (number >= 7622 ? 2 : 0) + size_t(number % 2 == 1 ? 1 : 0);
            if (store != nullptr) store->PerformStringBindedOperation(Statement(kPatternStatements[which]), pattern);
            return DONE;
        }
        case 7618:
        case 7624: {
            const int32_t id = PopInt();
            if (store != nullptr)
                store->RemoveIgnoreItemByIndex(id, number == 7618 ? IgnoreEntryType::ITEM : IgnoreEntryType::SOURCE);
            return DONE;
        }
        case 7619:
        case 7625:
            // An empty ignore list and a missing store differ here, since the latter gives -1.
            PushInt(store != nullptr ? store->GetNumberOfIgnoredItems(number == 7619 ? IgnoreEntryType::ITEM
                                                                                   : IgnoreEntryType::SOURCE)
                                     : -1);
            return DONE;
        case 7620:
        case 7626: {
            const int32_t id = PopInt();
            PushString(store != nullptr
                           ? store->GetIgnoredItem(id, number == 7620 ? IgnoreEntryType::ITEM : IgnoreEntryType::SOURCE)
                           : std::string());
            return DONE;
        }
        case 7621:
        case 7627:
            if (store != nullptr)
                store->ClearIgnoredItems(number == 7621 ? IgnoreEntryType::ITEM : IgnoreEntryType::SOURCE);
            return DONE;
        case 7628: {
            const int32_t identifier = PopInt();
            const int32_t count = PopInt();
            const int32_t object = PopInt();
            const std::string name = PopString();
            // This has to come before the next line, which calls the store twice: once to look up
            // the source and once to write the loot.
            if (store == nullptr) return DONE;
            // The script names the source by the identifier it gave to 7600, and the store turns
            // that into its own source id before the loot is written.
            store->UpsertLoot(SourceItem {name, store->GetSourceIdByIdentifier(identifier), object, count});
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
