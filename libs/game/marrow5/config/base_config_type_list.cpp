/*
 * Works out at construction how many records and groups a list spans, then translates record ids
 * into archive group and file ids for fetching. Both halves depend on the config group's bit size:
 * with zero bits the records share one group, otherwise the high bits of the id choose the group.
 */
#include "game/marrow5/config/base_config_type_list.h"

#include <chrono>

#include "core/assert.h"

namespace tvk::game {

namespace {
// A steady clock never runs backwards, so a load time taken as the difference of two readings
// cannot underflow.
uint64_t NowNS() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
}  // namespace

BaseConfigTypeList::BaseConfigTypeList(const ModeGame* modeGame, const Language* language,
                                       CaskResourceProvider& resourceProvider, const CaskArchiveSettings& archive,
                                       const CaskConfigGroup* configGroup)
    : m_modeGame(modeGame),
      m_language(language),
      m_resourceProvider(resourceProvider),
      m_archive(archive),
      m_configGroup(configGroup) {
    const CaskIndex* index = nullptr;
    const DataStatus* indexStatus = resourceProvider.GetIndex(&index, archive);
    TVK_ASSERT_MSG(indexStatus == &DataStatus::READY, "ConfigTypeList: Constructed before resource provider index was ready!");
    m_constructionTime = NowNS();
    // The counts then keep their defaults: no entries and one group.
    if (index == nullptr || configGroup->IgnoreEntryCount()) return;
    const uint32_t bits = configGroup->GetGroupBitSize();
    if (bits == 0) {
        m_entryCount = index->GetMaximumFileID(configGroup->GetGroupID());
        m_maxEntryIndex = m_entryCount;
        return;
    }
    const int32_t highest = index->GetHighestGroupID();
    if (highest < 0) return;
    // Ids are sparse between groups: with 8 bits, highest group 2 and a file count of 10 there,
    // this is 2 * 256 + 10 = 522, however few files groups 0 and 1 hold.
    m_maxEntryIndex = (uint32_t(highest) << bits) + index->GetMaximumFileID(uint32_t(highest));
    m_groupCount = uint32_t(highest) + 1;
    m_entryCount = 0;
    for (uint32_t g = 0; g <= uint32_t(highest); ++g) m_entryCount += index->GetMaximumFileID(g);
}

int32_t BaseConfigTypeList::GetClientGroupID(int32_t record) const {
    const uint32_t bits = m_configGroup->GetGroupBitSize();
    if (bits == 0) return static_cast<int32_t>(m_configGroup->GetGroupID());
    // Shifting as unsigned avoids sign extension. With 8 bits, record 515 lies in group 2 as file
    // 3.
    return static_cast<int32_t>(static_cast<uint32_t>(record) >> bits);
}

int32_t BaseConfigTypeList::GetClientFileID(int32_t record) const {
    const uint32_t bits = m_configGroup->GetGroupBitSize();
    // Zero bits needs its own case, as the mask below would be 0 and map every record to file 0.
    if (bits == 0) return record;
    return static_cast<int32_t>(static_cast<uint32_t>(record) & ((1u << bits) - 1));
}

const DataStatus* BaseConfigTypeList::GetFile(shared_ptr<Packet>& out, const CaskArchiveSettings& archive,
                                              uint32_t record, const Priority* priority, bool urgent) {
    return m_resourceProvider.GetFile(out, archive, uint32_t(GetClientGroupID(int32_t(record))),
                                      uint32_t(GetClientFileID(int32_t(record))), priority, urgent, false, false);
}

// A later call overwrites the earlier completion time.
void BaseConfigTypeList::MarkLoadComplete() { m_loadCompletionTime = NowNS(); }

}  // namespace tvk::game
