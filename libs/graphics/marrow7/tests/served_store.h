// The store's archives as a client meets them over the network: the test
// world's store server on loopback, the archive table and the network worker
// installed, and a real resource provider that talks to the server, so every
// file first reports not loaded and arrives a group at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"

namespace tvk::test {

class ServedStore {
public:
    ServedStore() : m_world({}, [](const std::string&) {}), m_server(m_world.Store()) {}
    ~ServedStore() { Stop(); }
    ServedStore(const ServedStore&) = delete;
    ServedStore& operator=(const ServedStore&) = delete;

    // The archive table comes first: the archives' ids are read from it.
    void Install() {
        CaskArchive::Initialise(nullptr);
        CaskNetWorkerThread::Install();
        m_installed = true;
    }
    // Serves the archives and connects a provider to the server.
    CaskResourceProvider& Serve(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives) {
        m_server.ServeArchives(archives);
        Packet hello(5);
        hello.p1(15);
        hello.p4(930);
        m_provider = std::make_unique<CaskResourceProvider>("store", m_server.Address(), m_world.StoreHttpBase(),
                                                            &m_settings, hello, 0, *CaskArchive::CASK_ARCHIVESET,
                                                            false, nullptr, nullptr, m_server.Address());
        return *m_provider;
    }
    // Whatever reads through the provider is gone before this runs.
    void Stop() {
        if (!m_installed) return;
        m_provider.reset();
        CaskWorkerThread::SetFactory({});
        CaskArchive::Destroy();
        m_installed = false;
    }
    // One step of the client's loop for the store.
    void Frame() {
        getTaskRunner().Service();
        m_provider->Service();
    }

    CaskResourceProvider* Provider() { return m_provider.get(); }
    static uint8_t Id(const CaskArchiveSettings* archive) { return uint8_t(archive->GetArchiveID()); }

private:
    testworld::World m_world;
    testworld::StoreServer& m_server;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_provider;
    bool m_installed = false;
};

}  // namespace tvk::test
