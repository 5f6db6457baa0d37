#pragma once
// Test helper: a resource provider whose archives are all in memory, with no
// worker and no network. Start hands the provider the master index and each
// archive's index as its worker would, and puts every group in its memory
// cache, so a reader has its files on the first ask, in the same call: what
// fuzz targets need to drive a reader of stored files through the provider.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cachegen/cask_index_encoder.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_resource_provider.h"
#include "cask/store/tests/scripted_worker.h"

namespace tvk::test {

class MemoryStore {
public:
    // Filled before Start: the files of each group by archive id, group id
    // and file id.
    std::map<uint32_t, std::map<uint32_t, std::map<uint32_t, cachegen::Bytes>>> files;

    // Archives that Start should also give an index when they hold no
    // files. An index needs a group: theirs is PLACEHOLDER_GROUP.
    std::vector<uint32_t> emptyArchives;
    static constexpr uint32_t PLACEHOLDER_GROUP = CaskIndex::MAX_GROUP_ID_LIMIT - 1;

    // The archives must be in the set; false when the provider refused an
    // index (each archive's comes back ready otherwise).
    bool Start(CaskArchiveSetSettings& set) {
        m_set = &set;
        provider = std::make_unique<CaskResourceProvider>("memory", "", "", nullptr, Packet(), 0, set, false,
                                                          nullptr, nullptr, "");
        uint32_t highest = 0;
        for (uint32_t archive : emptyArchives) highest = std::max(highest, archive);
        for (const auto& entry : files) highest = std::max(highest, entry.first);
        const cachegen::Bytes master =
            cachegen::EncodeCaskMasterIndex(std::vector<cachegen::CaskMasterEntry>(highest + 1), false);
        Packet message(3 + master.size());
        message.p1(WORKER_MASTER_INDEX);
        message.p2(uint16_t(master.size()));
        message.pArrayBuffer(master.data(), 0, master.size());
        provider->WorkerOnMessage(message);
        return PublishAll();
    }

    // Starts a new round on a started store, for a caller that keeps one
    // store (and its provider) for many: takes every group `files` holds out
    // of the provider's memory and empties `files`, so that no group of this
    // round is served in the next. Fill `files` again, then PublishAll.
    void Clear() {
        for (const auto& [archive, groups] : files) {
            for (const auto& entry : groups) provider->GetMemoryCache()->DeleteGroup(archive, entry.first);
        }
        files.clear();
    }

    // Publishes every archive of emptyArchives and of `files`, and every one
    // published before (an archive that holds nothing now gets an index of
    // nothing but its placeholder).
    bool PublishAll() {
        for (uint32_t archive : emptyArchives) m_published.insert(archive);
        for (const auto& entry : files) m_published.insert(entry.first);
        bool ok = true;
        for (uint32_t archive : m_published) ok = Publish(archive) && ok;
        return ok;
    }

    // Hands the provider the archive's index as `files` now holds it and
    // puts its groups in memory (again, after a change).
    bool Publish(uint32_t archive) {
        cachegen::CaskIndexLayout layout;
        auto& groups = files[archive];
        if (groups.empty()) groups[PLACEHOLDER_GROUP][0] = {};
        for (const auto& [group, members] : groups) {
            cachegen::CaskIndexGroup g;
            g.id = group;
            g.crc = int32_t(group) + 1;
            g.version = 1;
            g.fileIds.clear();
            for (const auto& entry : members) g.fileIds.push_back(entry.first);
            layout.groups.push_back(std::move(g));
        }
        const cachegen::Bytes index = cachegen::EncodeCaskIndex(layout);
        Packet message(7 + index.size());
        message.p1(WORKER_INDEX);
        message.p1(uint8_t(archive));
        message.p1(INDEX_SUCCESS);
        message.p4(uint32_t(index.size()));
        message.pArrayBuffer(index.data(), 0, index.size());
        provider->WorkerOnMessage(message);
        const CaskArchiveSettings* settings = m_set->GetByArchiveID(archive);
        const CaskIndex* read = nullptr;
        if (settings == nullptr || provider->GetIndex(&read, *settings) != &DataStatus::READY) return false;
        for (const auto& [group, members] : groups) {
            std::vector<cachegen::Bytes> bytes;
            for (const auto& entry : members) bytes.push_back(entry.second);
            const cachegen::Bytes stored = bytes.size() == 1 ? bytes[0] : StoredGroup(bytes);
            provider->GetMemoryCache()->DeleteGroup(archive, group);
            provider->GetMemoryCache()->ProvideGroup(archive, group, uint32_t(read->GetGroupVersion(group)),
                                                     uint32_t(read->GetGroupCRC(group)),
                                                     make_shared<Packet>(stored.data(), stored.size()));
        }
        return true;
    }

    std::unique_ptr<CaskResourceProvider> provider;

private:
    CaskArchiveSetSettings* m_set = nullptr;
    std::set<uint32_t> m_published;
};

}  // namespace tvk::test
