#pragma once
// Test support: the animation archives (bases, key-frame sets, older frames)
// served by the test world's store server to a real CaskResourceProvider
// over TCP, so every file first reports not loaded and arrives later. Pump
// runs the provider and the app thread's task runner until a condition
// holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "bytepacking/packet.h"
#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::test {

class AnimationStore {
public:
    static constexpr uint8_t kBases = 1;
    static constexpr uint8_t kFrames = 48;
    static constexpr uint8_t kKeyFrames = 56;

    using Files = std::map<uint32_t, std::vector<uint8_t>>;  // file id -> bytes

    AnimationStore() : m_world({}, [](const std::string&) {}) {}
    ~AnimationStore() {
        m_provider.reset();
        CaskWorkerThread::SetFactory({});
    }

    // One group per entry; a group of frames may hold several files.
    void AddGroup(uint8_t archive, uint32_t group, const Files& files) { m_groups[archive][group] = files; }
    void AddRecord(uint8_t archive, uint32_t group, const std::vector<uint8_t>& bytes) {
        AddGroup(archive, group, {{0, bytes}});
    }

    // Serves the three animation archives (and any other archive given
    // groups) under a set of the store's own, or under engineSet, the
    // engine's archives (CaskArchive's set, which its users check by
    // identity), when given.
    void Start(CaskArchiveSetSettings* engineSet = nullptr) {
        std::map<uint8_t, cachegen::CaskFixtureArchive> archives;
        for (uint8_t id : {kBases, kFrames, kKeyFrames}) m_groups[id];
        for (const auto& [id, groups] : m_groups) {
            cachegen::CaskFixtureArchive& archive = archives[id];
            for (const auto& [group, files] : groups) {
                cachegen::CaskFixtureGroup g;
                g.id = group;
                g.fileIds.clear();
                for (const auto& [file, bytes] : files) {
                    g.fileIds.push_back(file);
                    g.files.push_back(bytes);
                }
                archive.groups.push_back(g);
            }
        }
        m_world.Store().ServeArchives(archives);
        CaskNetWorkerThread::Install();
        CaskArchiveSetSettings* set = engineSet;
        if (set == nullptr) {
            set = &m_set;
            for (uint8_t id : {kBases, kFrames, kKeyFrames}) {
                // The set owns its archives.
                m_set.Add(*new CaskArchiveSettings(id, &Priority::HIGH, 0, false, &EncodeType::NONE, false,
                                                   CaskDiskCacheFormat::CLIENT_COMPRESSED, ""));
            }
        }
        for (uint8_t id : {kBases, kFrames, kKeyFrames}) m_settings[id] = set->GetByArchiveID(id);
        Packet hello(5);
        hello.p1(15);
        hello.p4(930);
        const std::string address = m_world.Store().Address();
        m_provider = std::make_unique<CaskResourceProvider>("store", address, std::string(), &m_systemSettings, hello, 0,
                                                            *set, false, nullptr, nullptr, address);
    }

    // Serves the store until cond holds (or the wait gives up).
    bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return WaitFor(
            [&] {
                getTaskRunner().Service();
                m_provider->Service();
                return cond();
            },
            limit);
    }

    CaskResourceProvider& Provider() { return *m_provider; }
    const CaskArchiveSettings& Bases() const { return *m_settings.at(kBases); }
    const CaskArchiveSettings& Frames() const { return *m_settings.at(kFrames); }
    const CaskArchiveSettings& KeyFrames() const { return *m_settings.at(kKeyFrames); }
    testworld::World& World() { return m_world; }

private:
    testworld::World m_world;
    std::map<uint8_t, std::map<uint32_t, Files>> m_groups;
    SystemSettings m_systemSettings;
    CaskArchiveSetSettings m_set;
    std::map<uint8_t, CaskArchiveSettings*> m_settings;
    std::unique_ptr<CaskResourceProvider> m_provider;
};

}  // namespace tvk::test
