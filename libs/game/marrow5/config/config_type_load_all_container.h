#pragma once
// Strategy PRELOAD_ALL: every record of the list is fetched and decoded
// during loading, a pass per LoadList call; afterwards lookups are answered
// from an array by record id with no decoding and no eviction. With file-id
// bits a record id is (group << bits) | file, so the array spans the list's
// max entry index and a pass walks the (group, file) pairs the index spans.
// A record whose decode keeps answering NOTLOADED is given up after a bound
// of attempts (warned, its slot left empty) so that the list still finishes.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/marrow5/config/base_config_type_container.h"
#include "game/marrow5/config/download_wait_handler.h"
#include "logger/logger.h"

namespace tvk::game {

// The load state the preloading containers share.
class BaseLoadAllConfigTypeContainer {
public:
    enum LoadStep : int32_t { INITIALISE = 0, LOADING = 1, DONE = 2 };

    explicit BaseLoadAllConfigTypeContainer(uint32_t loadLimit) : m_loadLimit(loadLimit) {}
    virtual ~BaseLoadAllConfigTypeContainer() = default;
    uint32_t GetGroupDownloadProgress() const { return m_groupDownloadProgress; }
    uint32_t GetConfigDecodeProgress() const { return m_configDecodeProgress; }

protected:
    LoadStep m_loadStep = INITIALISE;
    uint32_t m_loadLimit;
    uint32_t m_groupDownloadProgress = 0;
    uint32_t m_configDecodeProgress = 0;
    uint32_t m_progressTarget = 0;
};

template <class T>
class ConfigTypeLoadAllContainer final : public BaseConfigTypeContainer<T>, public BaseLoadAllConfigTypeContainer {
    using Base = BaseConfigTypeContainer<T>;

public:
    ConfigTypeLoadAllContainer(BaseTemplateConfigTypeList<T>& list, CaskResourceProvider& provider,
                               const CaskArchiveSettings& archive, const CaskConfigGroup* group,
                               uint32_t loadLimit = 50)
        : Base(list, provider, archive, group), BaseLoadAllConfigTypeContainer(loadLimit) {}

    void CacheReset() override {}
    void CacheClean(unsigned int) override {}
    bool IsPreloaded() const override { return m_loadStep == DONE; }
    uint32_t GetPreloadProgress() const override { return GetGroupDownloadProgress() + GetConfigDecodeProgress(); }
    shared_ptr<T> DirectFetch(int) override { return T::NullConfigType(); }

    // Passes in which one record may answer NOTLOADED before it is given up:
    // a minute of passes at the main loop's rate, room for records that wait
    // on another list still downloading.
    static constexpr uint32_t MAX_DECODE_ATTEMPTS = 3000;

    const shared_ptr<T>& List(int id, const DataStatus** status) override {
        if (m_loadStep == INITIALISE || id < 0 || size_t(id) >= m_records.size()) {
            Base::SetStatus(status, m_loadStep == DONE ? &DataStatus::READY : &DataStatus::NOTLOADED);
            return T::NullConfigType();
        }
        if (m_loadStep == DONE) {
            ++this->m_list.GetDebugStats().lookups;
            Base::SetStatus(status, &DataStatus::READY);
        } else {
            Base::SetStatus(status, &DataStatus::NOTLOADED);
        }
        return m_records[size_t(id)];
    }

    const DataStatus* LoadList() override {
        if (m_loadStep == DONE) return &DataStatus::READY;
        BaseTemplateConfigTypeList<T>& list = this->m_list;
        m_progressTarget = list.GetProgressTarget();
        const CaskIndex* index = nullptr;
        if (m_loadStep == INITIALISE) {
            m_records.assign(list.GetMaxEntryIndex(), shared_ptr<T>());
            const DataStatus* indexStatus = this->m_provider.GetIndex(&index, this->m_archive);
            if (indexStatus != &DataStatus::READY) return indexStatus;
            m_waits = std::make_unique<DownloadWaitHandler>(int(m_records.size()));
            m_outstanding = 0;
            ForEachRecordID(*index, [&](uint32_t id) {
                const uint32_t group = uint32_t(list.GetClientGroupID(int32_t(id)));
                const uint32_t file = uint32_t(list.GetClientFileID(int32_t(id)));
                if (index->DoesFileExist(group, file)) {
                    m_waits->SetExists(int(id));
                    ++m_outstanding;
                } else {
                    ++m_configDecodeProgress;
                }
                return true;
            });
            m_loadStep = LOADING;
        }
        const DataStatus* indexStatus = this->m_provider.GetIndex(&index, this->m_archive);
        if (indexStatus != &DataStatus::READY) return indexStatus;
        bool passEnded = false;
        ForEachRecordID(*index, [&](uint32_t id) {
            if (m_loadLimit == 0) return false;
            if (!m_waits->CanCheck(int(id))) return true;
            shared_ptr<Packet> file;
            const DataStatus* fileStatus =
                list.GetFile(file, this->m_archive, id, this->m_archive.GetPrefetchPriority(), true);
            if (fileStatus != &DataStatus::READY || !file) {
                m_waits->Request(int(id));
                return true;
            }
            shared_ptr<T> record = MakeRecord<T>(&list, int32_t(id));
            const bool decoded = record->Decode(*file) != &DataStatus::NOTLOADED;
            if (decoded) record->PostDecode();
            if (!decoded || list.ListPostDecode(record) != &DataStatus::READY) {
                // Tried again at once next pass (a file that had to be waited
                // for included), unless it never will decode.
                if (!GiveUpAfterFailedAttempt(id)) {
                    m_waits->SetExists(int(id));
                    passEnded = true;
                    return false;
                }
            } else {
                m_records[id] = std::move(record);
                m_decodeAttempts.erase(id);
            }
            ++m_configDecodeProgress;
            --m_outstanding;
            m_waits->Completed(int(id));
            return true;
        });
        if (passEnded || m_outstanding > 0) return &DataStatus::NOTLOADED;
        list.OnLoad();
        m_loadStep = DONE;
        m_waits.reset();
        m_decodeAttempts.clear();
        // Every id is finished and every group walked: the progress meets
        // the list's target.
        m_configDecodeProgress = list.GetEntryCount();
        m_groupDownloadProgress = list.GetGroupCount();
        list.MarkLoadComplete();
        return &DataStatus::READY;
    }

private:
    // Calls visit(id) for every record id the index spans, ascending, while
    // it answers true. Files of a group beyond the ids its bits can address
    // have no record id and are passed over.
    template <class Visit>
    void ForEachRecordID(const CaskIndex& index, Visit visit) const {
        const BaseTemplateConfigTypeList<T>& list = this->m_list;
        const uint32_t bits = this->m_group->GetGroupBitSize();
        if (bits == 0) {
            for (uint32_t id = 0; id < list.GetEntryCount(); ++id) {
                if (!visit(id)) return;
            }
            return;
        }
        for (uint32_t group = 0; group < list.GetGroupCount(); ++group) {
            const uint32_t span = std::min(index.GetMaximumFileID(group), 1u << bits);
            for (uint32_t file = 0; file < span; ++file) {
                const uint32_t id = group << bits | file;
                if (id >= m_records.size()) return;
                if (!visit(id)) return;
            }
        }
    }
    // Counts a failed decode of id; true once the bound is reached, the
    // record then being counted as missing.
    bool GiveUpAfterFailedAttempt(uint32_t id) {
        if (++m_decodeAttempts[id] < MAX_DECODE_ATTEMPTS) return false;
        const char* name = CaskConfigGroup::GetTypeName(this->m_group);
        LOG_WARN("ConfigTypeLoadAllContainer: %s record %u did not decode in %u attempts; it is left out",
                 name != nullptr ? name : "?", id, MAX_DECODE_ATTEMPTS);
        m_decodeAttempts.erase(id);
        return true;
    }

    std::vector<shared_ptr<T>> m_records;
    std::unique_ptr<DownloadWaitHandler> m_waits;
    // Ids whose file the index has and that are not yet finished.
    uint32_t m_outstanding = 0;
    // Failed decodes of the records that have answered NOTLOADED so far.
    std::unordered_map<uint32_t, uint32_t> m_decodeAttempts;
};

}  // namespace tvk::game
