#pragma once
// Strategy PRELOAD_ALL: every record of the list is fetched and decoded
// during loading, a pass per LoadList call; afterwards lookups are answered
// from an array by record id with no decoding and no eviction.
#include <memory>
#include <vector>

#include "game/marrow5/config/base_config_type_container.h"
#include "game/marrow5/config/download_wait_handler.h"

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
        const uint32_t n = this->m_list.GetEntryCount();
        m_progressTarget = n;
        const CaskIndex* index = nullptr;
        if (m_loadStep == INITIALISE) {
            m_records.assign(n, shared_ptr<T>());
            const DataStatus* indexStatus = this->m_provider.GetIndex(&index, this->m_archive);
            if (indexStatus != &DataStatus::READY) return indexStatus;
            m_waits = std::make_unique<DownloadWaitHandler>(int(n));
            for (uint32_t id = 0; id < n; ++id) {
                const uint32_t group = uint32_t(this->m_list.GetClientGroupID(int32_t(id)));
                const uint32_t file = uint32_t(this->m_list.GetClientFileID(int32_t(id)));
                if (index->DoesFileExist(group, file)) {
                    m_waits->SetExists(int(id));
                } else {
                    ++m_configDecodeProgress;
                }
            }
            m_loadStep = LOADING;
        }
        const DataStatus* indexStatus = this->m_provider.GetIndex(&index, this->m_archive);
        if (indexStatus != &DataStatus::READY) return indexStatus;
        for (uint32_t id = 0; id < n && m_loadLimit != 0; ++id) {
            if (!m_waits->CanCheck(int(id))) continue;
            shared_ptr<Packet> file;
            const DataStatus* fileStatus = this->m_list.GetFile(file, this->m_archive, id,
                                                                this->m_archive.GetPrefetchPriority(), true);
            if (fileStatus != &DataStatus::READY || !file) {
                m_waits->Request(int(id));
                continue;
            }
            shared_ptr<T> record = MakeRecord<T>(&this->m_list, int32_t(id));
            if (record->Decode(*file) == &DataStatus::NOTLOADED) return &DataStatus::NOTLOADED;
            record->PostDecode();
            if (this->m_list.ListPostDecode(record) != &DataStatus::READY) return &DataStatus::NOTLOADED;
            m_records[id] = std::move(record);
            ++m_configDecodeProgress;
            m_waits->Completed(int(id));
        }
        if (m_configDecodeProgress < n) return &DataStatus::NOTLOADED;
        this->m_list.OnLoad();
        m_loadStep = DONE;
        m_waits.reset();
        this->m_list.MarkLoadComplete();
        return &DataStatus::READY;
    }

private:
    std::vector<shared_ptr<T>> m_records;
    std::unique_ptr<DownloadWaitHandler> m_waits;
};

}  // namespace tvk::game
