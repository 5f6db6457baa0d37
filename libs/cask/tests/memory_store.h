#pragma once
// Test helper: a resource provider whose archives are all in memory, with no
// worker and no network. Start hands the provider the master index and each
// archive's index as its worker would, and puts every group in its memory
// cache, so a reader has its files on the first ask, in the same call: what
// fuzz targets need to drive a reader of stored files through the provider.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "cachegen/cask_index_encoder.h"
#include "cask/store/cask_resource_provider.h"
#include "cask/tests/scripted_worker.h"

namespace tvk::test {

class MemoryStore {
public:
    // Filled before Start: the files of each group by archive id, group id
    // and file id.
    std::map<uint32_t, std::map<uint32_t, std::map<uint32_t, cachegen::Bytes>>> files;

    // Archives that Start should also give an index, with no groups.
    std::vector<uint32_t> emptyArchives;

    // The archives must be in the set; false when the provider refused an
    // index (each archive's comes back ready otherwise).
    bool Start(CaskArchiveSetSettings& set) {
        provider = std::make_unique<CaskResourceProvider>("memory", "", "", nullptr, Packet(), 0, set, false,
                                                          nullptr, nullptr, "");
        std::map<uint32_t, cachegen::CaskIndexLayout> layouts;
        for (uint32_t archive : emptyArchives) layouts[archive];
        for (const auto& [archive, groups] : files) {
            cachegen::CaskIndexLayout& layout = layouts[archive];
            for (const auto& [group, members] : groups) {
                cachegen::CaskIndexGroup g;
                g.id = group;
                g.crc = int32_t(group) + 1;
                g.version = 1;
                g.fileIds.clear();
                for (const auto& entry : members) g.fileIds.push_back(entry.first);
                layout.groups.push_back(std::move(g));
            }
        }
        uint32_t highest = 0;
        for (const auto& entry : layouts) highest = std::max(highest, entry.first);
        const cachegen::Bytes master = cachegen::EncodeCaskMasterIndex(std::vector<cachegen::CaskMasterEntry>(highest + 1), false);
        Packet masterMessage(3 + master.size());
        masterMessage.p1(WORKER_MASTER_INDEX);
        masterMessage.p2(uint16_t(master.size()));
        masterMessage.pArrayBuffer(master.data(), 0, master.size());
        provider->WorkerOnMessage(masterMessage);
        for (const auto& [archive, layout] : layouts) {
            const cachegen::Bytes index = cachegen::EncodeCaskIndex(layout);
            Packet message(7 + index.size());
            message.p1(WORKER_INDEX);
            message.p1(uint8_t(archive));
            message.p1(INDEX_SUCCESS);
            message.p4(uint32_t(index.size()));
            message.pArrayBuffer(index.data(), 0, index.size());
            provider->WorkerOnMessage(message);
        }
        for (const auto& [archive, groups] : files) {
            const CaskArchiveSettings* settings = set.GetByArchiveID(archive);
            const CaskIndex* index = nullptr;
            if (settings == nullptr || provider->GetIndex(&index, *settings) != &DataStatus::READY) return false;
            for (const auto& [group, members] : groups) {
                std::vector<cachegen::Bytes> bytes;
                for (const auto& entry : members) bytes.push_back(entry.second);
                const cachegen::Bytes stored = bytes.size() == 1 ? bytes[0] : StoredGroup(bytes);
                provider->GetMemoryCache()->ProvideGroup(archive, group, uint32_t(index->GetGroupVersion(group)),
                                                         uint32_t(index->GetGroupCRC(group)),
                                                         make_shared<Packet>(stored.data(), stored.size()));
            }
        }
        return true;
    }

    std::unique_ptr<CaskResourceProvider> provider;
};

}  // namespace tvk::test
