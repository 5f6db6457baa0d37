/*
 * Repeated LoadList calls fill m_groupData with group bytes, and lookups are served from it once
 * the load step is DONE. A lookup goes through FindConfigID; on a miss DecodeConfig builds the
 * record from the stored bytes and AddConfigID puts it in a page. AddConfigID also notes that slot
 * as the last one used, a shortcut FindConfigID tries before searching, so code that empties the
 * slot or frees its page has to call ForgetLast. CacheClean and CacheReset drop decoded records
 * only; the group bytes stay for the container's lifetime.
 */
#pragma once
// Strategy PRELOAD_PACKED: loading takes in the raw bytes of every group of
// the type (the list counts as loaded when all are in memory), and a record
// is decoded from those bytes when it is first looked up. Decoded records sit
// in pages of 256 slots addressed by record id (page lists of 65536 ids);
// the periodic clean drops records nobody else holds, and a dropped record is
// decoded again from memory without asking the store for its group.
//
// Pages come from one fixed-block allocator shared by the containers of
// every record type, which binds itself to one thread: all lookups, cleans
// and resets run on the config provider's thread.
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "cask/compression/cask_disk_file_format.h"
#include "core/assert.h"
#include "game/marrow5/config/base_config_type_container.h"
#include "game/marrow5/config/config_type_load_all_container.h"
#include "game/marrow5/config/download_wait_handler.h"
#include "heap/simple_allocator.h"
#include "logger/logger.h"

namespace tvk::game {

template <class T>
class ConfigTypePreloadPackedContainer final : public BaseConfigTypeContainer<T>,
                                               public BaseLoadAllConfigTypeContainer {
    using Base = BaseConfigTypeContainer<T>;

public:
    static constexpr uint32_t PAGE_SLOTS = 256;
    static constexpr uint32_t PAGE_LIST_IDS = 65536;
    static constexpr uint32_t CLEAN_SLOTS_PER_CALL = 16;
    static constexpr size_t RESERVED_PAGES = 640;

    // m_count is the number of filled slots: AddConfigID raises it, and CacheClean frees the page
    // when it falls to 0. m_block records where the page's memory came from, which FreePage needs
    // to give it back.
    struct ConfigPage {
        std::array<shared_ptr<T>, PAGE_SLOTS> m_configs;
        uint32_t m_count = 0;
        SimpleAllocator::AllocatedBlock m_block;
        // Leaves m_count as it is, so it suits only a page that is freed right afterwards, as in
        // ClearPageList.
        void Clear() {
            for (shared_ptr<T>& slot : m_configs) slot.reset();
        }
    };

    // Covers 65536 consecutive ids as 256 pages of 256 slots. m_pageListID is the first id of that
    // range, not a running number: ids 65536 to 131071 belong to the list with id 65536. The pages
    // are raw pointers that no destructor frees, so ClearPageList has to run before a list is
    // destroyed.
    struct PageList {
        explicit PageList(uint32_t id) : m_pageListID(id) { m_pages.fill(nullptr); }
        void ClearPageList(SimpleAllocator& allocator) {
            for (ConfigPage*& page : m_pages) {
                if (page == nullptr) continue;
                page->Clear();
                FreePage(allocator, page);
                page = nullptr;
            }
        }
        std::array<ConfigPage*, PAGE_SLOTS> m_pages;
        uint32_t m_pageListID;
        uint32_t m_cleanCursor = 0;
    };

    ConfigTypePreloadPackedContainer(BaseTemplateConfigTypeList<T>& list, CaskResourceProvider& provider,
                                     const CaskArchiveSettings& archive, const CaskConfigGroup* group,
                                     uint32_t limit = 5000)
        : Base(list, provider, archive, group),
          BaseLoadAllConfigTypeContainer(limit),
          m_allocator(SimpleAllocator::New(RESERVED_PAGES, sizeof(ConfigPage), 0, 64)) {}

    ~ConfigTypePreloadPackedContainer() override {
        if (m_allocator != nullptr) m_allocator->PrintMetrics();
        CacheReset();
    }

    bool IsPreloaded() const override { return m_loadStep == DONE; }
    uint32_t GetPreloadProgress() const override { return GetGroupDownloadProgress() + GetConfigDecodeProgress(); }
    void CacheResize(unsigned int) override {}

    // Meant to be called until it answers READY. An early return keeps the work done so far:
    // without the index the step stays at INITIALISE, and later waits leave it at LOADING with the
    // finished slots marked in the download handler.
    const DataStatus* LoadList() override {
        if (m_loadStep == DONE) return &DataStatus::READY;
        CaskIndex* index = nullptr;
        const DataStatus* indexStatus = this->m_provider.GetIndex(&index, this->m_archive);
        if (indexStatus != &DataStatus::READY) return indexStatus;
        const uint32_t groups = GroupSlots();
        // Completion is judged by this sum alone. A stored group adds its maximum file id plus 1,
        // an absent one adds 1. With 2 groups and 30 entries the target is 32, met by groups whose
        // maximum file ids are 10 and 20 (11 + 21).
        m_progressTarget = this->m_list.GetGroupCount() + this->m_list.GetEntryCount();
        if (m_loadStep == INITIALISE) {
            TVK_ASSERT_MSG(!m_downloadHandler, "the preload started twice: its download handler is still there");
            m_downloadHandler = std::make_unique<DownloadWaitHandler>(int(groups));
            for (uint32_t slot = 0; slot < groups; ++slot) CheckGroupExistence(*m_downloadHandler, index, GroupOf(slot), slot);
            m_groupData.assign(groups, {});
            m_loadStep = LOADING;
        }
        if (!this->m_provider.EnsureArchiveLoadedIfAvailableOnDisk(this->m_archive)) return &DataStatus::NOTLOADED;
        for (uint32_t slot = 0; slot < groups; ++slot) {
            if (!m_downloadHandler->IsComplete(int(slot)) && m_downloadHandler->CanCheck(int(slot))) {
                CheckDecodeProgress(index, GroupOf(slot), slot);
            }
        }
        if (m_configDecodeProgress < m_progressTarget) return &DataStatus::NOTLOADED;
        m_downloadHandler.reset();
        m_loadStep = DONE;
        this->m_list.MarkLoadComplete();
        return &DataStatus::READY;
    }

    // The returned reference points at the container's own slot. A caller that keeps the record
    // past the next clean or reset must copy the pointer; the copy also raises the use count,
    // which stops CacheClean from dropping the record.
    const shared_ptr<T>& List(int id, const DataStatus** status) override {
        if (m_loadStep != DONE) {
            Base::SetStatus(status, &DataStatus::NOTLOADED);
            return T::NullConfigType();
        }
        const shared_ptr<T>& found = FindConfigID(id);
        if (found) {
            Base::SetStatus(status, &DataStatus::READY);
            return found;
        }
        shared_ptr<T> record;
        // False means there is no such record, true with an empty pointer means it cannot be had
        // yet; this decides between MISSING and NOTLOADED. Neither outcome is remembered, so the
        // next lookup tries again.
        if (!DecodeConfig(id, record)) {
            Base::SetStatus(status, &DataStatus::MISSING);
            return T::NullConfigType();
        }
        if (!record) {
            Base::SetStatus(status, &DataStatus::NOTLOADED);
            return T::NullConfigType();
        }
        Base::SetStatus(status, &DataStatus::READY);
        return AddConfigID(record, id);
    }

    // A record decoded anew from memory, not kept. Only once loaded, and only
    // for a record whose file exists.
    shared_ptr<T> DirectFetch(int id) override {
        TVK_ASSERT_MSG(m_loadStep == DONE, "m_loadStep == BaseLoadAllConfigTypeContainer::LoadStep::DONE");
        shared_ptr<T> result;
        if (m_loadStep != DONE) return result;
        // The result can be empty although the record exists, when its decode or the list's
        // post-decode step was not READY.
        const bool exists = DecodeConfig(id, result);
        TVK_ASSERT_MSG(exists, "a preloaded config record is missing after the preload finished");
        return result;
    }

    void CacheClean(unsigned int) override {
        for (const std::unique_ptr<PageList>& list : m_pageListContainer) {
            uint32_t c = list->m_cleanCursor;
            // The cursor counts slots across the whole page list: 300 is page 1, slot 44. Slots of
            // absent pages use up the budget of 16 too, so one full round takes 4096 calls.
            for (uint32_t i = 0; i < CLEAN_SLOTS_PER_CALL; ++i, c = (c + 1) % PAGE_LIST_IDS) {
                ConfigPage*& page = list->m_pages[c >> 8];
                if (page == nullptr) continue;
                shared_ptr<T>& slot = page->m_configs[c & 0xFF];
                // A use count of 1 is the page's own reference, so nobody outside holds the
                // record.
                if (!slot || slot.use_count() != 1) continue;
                slot.reset();
                // Without this the shortcut would find an empty slot and raise the assertion in
                // FindConfigID, or read a page that is freed just below.
                if (page == m_lastPage && (c & 0xFF) == m_lastSlot) ForgetLast();
                if (--page->m_count == 0) {
                    FreePage(*m_allocator, page);
                    page = nullptr;
                }
            }
            list->m_cleanCursor = c;
        }
    }

    // The record of id -1 lives in m_nullIDConfig, outside the pages, and survives a reset.
    void CacheReset() override {
        for (const std::unique_ptr<PageList>& list : m_pageListContainer) list->ClearPageList(*m_allocator);
        m_pageListContainer.clear();
        ForgetLast();
    }

    size_t GetPageListCount() const { return m_pageListContainer.size(); }
    // Pages in use over all page lists.
    size_t GetPageCount() const {
        size_t n = 0;
        for (const auto& list : m_pageListContainer)
            for (const ConfigPage* page : list->m_pages) n += page != nullptr;
        return n;
    }

private:
    bool HasFileBits() const { return this->m_group->GetGroupBitSize() != 0; }
    // Without file bits all records are files of one config group, so a single slot holds
    // everything and GroupOf maps it to that group's id.
    uint32_t GroupSlots() const { return HasFileBits() ? this->m_list.GetGroupCount() : 1; }
    uint32_t GroupOf(uint32_t slot) const { return HasFileBits() ? slot : this->m_group->GetGroupID(); }

    // An absent group is counted as finished here with a progress of 1, as no bytes will ever
    // arrive for it.
    void CheckGroupExistence(DownloadWaitHandler& waits, const CaskIndex* index, uint32_t group, uint32_t slot) {
        TVK_ASSERT_MSG(index != nullptr, "caskIndex");
        if (index != nullptr && index->DoesGroupExist(group)) {
            waits.SetExists(int(slot));
        } else {
            ++m_configDecodeProgress;
        }
    }

    // A group that is not ready changes nothing and is left for a later LoadList call. Once its
    // bytes are copied the slot is marked completed, which keeps LoadList from adding its progress
    // a second time.
    void CheckDecodeProgress(const CaskIndex* index, uint32_t group, uint32_t slot) {
        shared_ptr<Packet> packet;
        const DataStatus* status =
            this->m_list.GetGroup(packet, this->m_archive, group, &Priority::HIGHEST, true, true);
        if (status != &DataStatus::READY || !packet) return;
        const uint8_t* bytes = packet->GetDataPtr();
        m_groupData[slot].assign(bytes, bytes + packet->GetSize());
        m_configDecodeProgress += index->GetMaximumFileID(group) + 1;
        m_downloadHandler->Completed(int(slot));
    }

    // Gives an empty pointer for a record not decoded yet. Id -1 is handled first because
    // ForgetLast uses -1 for no last record.
    const shared_ptr<T>& FindConfigID(int id) const {
        if (id == -1) return m_nullIDConfig;
        if (id == m_lastConfigID && m_lastPage != nullptr) {
            const shared_ptr<T>& last = m_lastPage->m_configs[m_lastSlot];
            if (!last) {
                TVK_ASSERT_ALWAYS("Previously loaded config ID %d (archive ID %u) unexpectedly missing", id,
                                  this->m_archive.GetArchiveID());
            }
            return last;
        }
        const uint32_t key = uint32_t(id);
        for (const std::unique_ptr<PageList>& list : m_pageListContainer) {
            if (list->m_pageListID != (key & 0xFFFF0000u)) continue;
            const ConfigPage* page = list->m_pages[(key >> 8) & 0xFF];
            return page != nullptr ? page->m_configs[key & 0xFF] : T::NullConfigType();
        }
        return T::NullConfigType();
    }

    // True when the record exists; out stays empty when it could not be
    // decoded yet.
    bool DecodeConfig(int id, shared_ptr<T>& out) {
        out.reset();
        // Negative ids have no file: they get a record with its constructed defaults, and neither
        // Decode nor PostDecode runs on it.
        if (id < 0) {
            out = MakeRecord<T>(&this->m_list, int32_t(id));
            return true;
        }
        const uint32_t group = uint32_t(this->m_list.GetClientGroupID(id));
        const uint32_t file = uint32_t(this->m_list.GetClientFileID(id));
        const CaskIndex* index = nullptr;
        const DataStatus* indexStatus = this->m_provider.GetIndex(&index, this->m_archive);
        if (indexStatus == &DataStatus::MISSING) return false;
        if (indexStatus != &DataStatus::READY || index == nullptr) return true;
        if (!index->DoesFileExist(group, file)) return false;
        // A list without file bits keeps its bytes in slot 0 whatever its group id is, so the id
        // must not be used as the slot there.
        const uint32_t slot = this->m_list.GetGroupCount() >= 2 ? group : 0;
        if (slot >= m_groupData.size()) return false;
        const std::vector<uint8_t>& bytes = m_groupData[slot];
        // A group of one file is that file's bytes as they stand; only a group of several has to
        // be split. Both branches fill the one m_decodePacket, so a record's Decode must not
        // trigger another decode in this container while it is still reading.
        if (index->GetFileCount(group) == 1) {
            m_decodePacket = Packet(bytes.data(), bytes.size());
        } else if (!CaskDiskFileFormat::GetGroupFileData(m_decodePacket, bytes.data(), bytes.size(),
                                                         index->GetFileIndex(group, file))) {
            // The group's stored layout does not hold the file: a damaged group.
            LOG_WARN("ConfigTypeList: record %d is not in the stored data of group %u", id, group);
            return false;
        }
        shared_ptr<T> record = MakeRecord<T>(&this->m_list, int32_t(id));
        if (record->Decode(m_decodePacket) != &DataStatus::READY) return true;
        record->PostDecode();
        if (this->m_list.ListPostDecode(record) != &DataStatus::READY) return true;
        out = std::move(record);
        return true;
    }

    // Stores the record and makes it the last one used. Id 70000 goes to page list 65536 at offset
    // 4464, which is page 17, slot 112. Id -1 has its own member and leaves the shortcut alone.
    shared_ptr<T>& AddConfigID(const shared_ptr<T>& record, int id) {
        if (id == -1) {
            m_nullIDConfig = record;
            return m_nullIDConfig;
        }
        const uint32_t key = uint32_t(id);
        const uint32_t pageListID = key & 0xFFFF0000u;
        PageList* list = nullptr;
        for (const std::unique_ptr<PageList>& candidate : m_pageListContainer) {
            if (candidate->m_pageListID == pageListID) list = candidate.get();
        }
        if (list == nullptr) {
            m_pageListContainer.push_back(std::make_unique<PageList>(pageListID));
            list = m_pageListContainer.back().get();
        }
        ConfigPage*& page = list->m_pages[(key - pageListID) >> 8];
        if (page == nullptr) page = AllocatePageBuffer();
        shared_ptr<T>& slot = page->m_configs[key & 0xFF];
        // Counted only when the slot was empty, so that replacing a record does not keep the count
        // above 0 and the page from being freed.
        if (!slot) ++page->m_count;
        slot = record;
        m_lastConfigID = id;
        m_lastPage = page;
        m_lastSlot = key & 0xFF;
        return slot;
    }

    // When the allocator has no page to give, the page comes from the general heap with its
    // m_block left at the default, and FreePage tells the two kinds apart by the null block
    // address.
    ConfigPage* AllocatePageBuffer() {
        const SimpleAllocator::AllocatedBlock block = m_allocator->Allocate(sizeof(ConfigPage));
        TVK_ASSERT_MSG(block.m_address != nullptr, "the page allocator is out of pages");
        if (block.m_address == nullptr) return new ConfigPage();  // never handed back to the allocator
        auto* page = new (block.m_address) ConfigPage();
        page->m_block = block;
        return page;
    }

    static void FreePage(SimpleAllocator& allocator, ConfigPage* page) {
        // The block is copied out first because it is stored inside the page, whose destructor
        // runs before the memory is handed back.
        const SimpleAllocator::AllocatedBlock block = page->m_block;
        if (block.m_address == nullptr) {
            delete page;
            return;
        }
        page->~ConfigPage();
        allocator.DeAllocate(block);
    }

    void ForgetLast() {
        m_lastConfigID = -1;
        m_lastPage = nullptr;
        m_lastSlot = 0;
    }

    std::vector<std::unique_ptr<PageList>> m_pageListContainer;
    int32_t m_lastConfigID = -1;
    ConfigPage* m_lastPage = nullptr;
    uint32_t m_lastSlot = 0;
    SimpleAllocator* m_allocator;
    shared_ptr<T> m_nullIDConfig;
    std::vector<std::vector<uint8_t>> m_groupData;
    Packet m_decodePacket;
    std::unique_ptr<DownloadWaitHandler> m_downloadHandler;
};

}  // namespace tvk::game
