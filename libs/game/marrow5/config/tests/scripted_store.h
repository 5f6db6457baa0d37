#pragma once
// Test helper: a resource provider over the scripted worker, serving the
// archive indexes and groups a test lays out.
#include <map>
#include <memory>

#include "cachegen/cask_index_encoder.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_resource_provider.h"
#include "cask/store/tests/scripted_worker.h"
#include "hal/task/task_runner.h"
#include "wait_for.h"

namespace tvk::test {

class ScriptedStore {
public:
    // Filled before Start: indexes by archive id, and the groups answered at
    // once (archive << 24 | group, unpacked form).
    std::map<uint32_t, cachegen::CaskIndexLayout> layouts;
    std::map<uint32_t, cachegen::Bytes> groups;
    // The master index lists archives 0 to this one.
    uint32_t highestArchive = 0;

    ~ScriptedStore() {
        provider.reset();
        CaskWorkerThread::SetFactory({});
    }

    void Start(CaskArchiveSetSettings& set) {
        std::map<uint32_t, cachegen::Bytes> indexes;
        for (const auto& [archive, layout] : layouts) indexes[archive] = cachegen::EncodeCaskIndex(layout);
        const std::vector<cachegen::CaskMasterEntry> entries(highestArchive + 1);
        CaskWorkerThread::SetFactory([this, indexes, entries] {
            auto w = make_shared<ScriptedWorker>();
            w->masterIndexes = {cachegen::EncodeCaskMasterIndex(entries, false)};
            w->indexesByArchive = indexes;
            w->groups = groups;
            worker = w;
            return shared_ptr<CaskWorkerThread>(w);
        });
        provider = std::make_unique<CaskResourceProvider>("store", "server", "", nullptr, Packet(), 0, set, false,
                                                          nullptr, nullptr, "");
    }
    void Frame() {
        getTaskRunner().Service();
        provider->Service();
    }
    bool WaitForIndex(const CaskArchiveSettings& archive) {
        return WaitFor([&] {
            Frame();
            return provider->IndexReady(archive) == &DataStatus::READY;
        });
    }
    // Starts over one plain archive of the id, added to `set`, and waits for
    // its index: the archive's settings (kept for the rest of the program,
    // as the set holds them), or null when the index never came.
    CaskArchiveSettings* StartOverArchive(uint32_t id, CaskArchiveSetSettings& set) {
        auto* archive = new CaskArchiveSettings(id, &Priority::HIGH, 1, false, &EncodeType::NONE, false,
                                                CaskDiskCacheFormat::CLIENT_COMPRESSED, nullptr);
        set.Add(*archive);
        Start(set);
        return WaitForIndex(*archive) ? archive : nullptr;
    }

    shared_ptr<ScriptedWorker> worker;
    std::unique_ptr<CaskResourceProvider> provider;
};

// A group of the given files, ids in ascending order.
inline cachegen::CaskIndexGroup IndexGroup(uint32_t id, std::vector<uint32_t> files) {
    cachegen::CaskIndexGroup group;
    group.id = id;
    group.crc = int32_t(id) + 1;
    group.version = 1;
    group.fileIds = std::move(files);
    return group;
}

}  // namespace tvk::test
