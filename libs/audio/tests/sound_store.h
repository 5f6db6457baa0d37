#pragma once
// Test helper: engine sounds in the newer store's form, made by cachegen's
// encoders around Vorbis tones, served by the test world on loopback (the
// store's TCP port, and its web port for the archives fetched over HTTP)
// and read back through a real resource provider with its network worker. Frame() is one pass of the driver: task responses, then the
// provider.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/sound_container_encoder.h"
#include "cachegen/vorbis_tone_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::test {

struct ToneSound {
    cachegen::Bytes vorbis;
    size_t headerBytes = 0;
    cachegen::SoundContainerInfo info;
};

inline ToneSound MakeToneSound(int channels, unsigned rate, double hertz, double seconds, float amplitude = 0.5f) {
    cachegen::VorbisTone tone;
    tone.m_channels = channels;
    tone.m_rate = rate;
    tone.m_frequency = hertz;
    tone.m_seconds = seconds;
    tone.m_amplitude = amplitude;
    cachegen::EncodedVorbisTone encoded;
    cachegen::EncodeVorbisTone(tone, encoded);
    ToneSound sound;
    sound.vorbis = encoded.m_bytes;
    sound.headerBytes = encoded.m_headerBytes;
    sound.info.samples = uint32_t(std::lround(double(rate) * seconds));
    sound.info.rate = rate;
    sound.info.channels = uint32_t(channels);
    return sound;
}

class SoundStore {
public:
    SoundStore() : world({}, [](const std::string&) {}), server(world.Store()) {
        CaskArchive::Initialise(nullptr);
        CaskNetWorkerThread::Install();
    }
    ~SoundStore() {
        provider.reset();
        CaskWorkerThread::SetFactory({});
        CaskArchive::Destroy();
    }
    SoundStore(const SoundStore&) = delete;
    SoundStore& operator=(const SoundStore&) = delete;

    static uint8_t VorbisArchive() { return uint8_t(CaskArchive::CASK_VORBIS->GetArchiveID()); }
    static uint8_t StreamsArchive() { return uint8_t(CaskArchive::CASK_AUDIOSTREAMS->GetArchiveID()); }

    // A file of the Vorbis archive, whole.
    void AddWholeSound(uint32_t group, const cachegen::Bytes& file) { Add(VorbisArchive(), group, file); }
    // Chunk files (the first with the header) of the audio-streams archive,
    // one per group.
    void AddStreamedSound(const std::vector<uint32_t>& groups, const std::vector<cachegen::Bytes>& chunks) {
        for (size_t i = 0; i < groups.size() && i < chunks.size(); ++i) Add(StreamsArchive(), groups[i], chunks[i]);
    }

    void Start() {
        std::map<uint8_t, cachegen::CaskFixtureArchive> archives;
        for (auto& [id, groups] : m_groups) {
            cachegen::CaskFixtureArchive& archive = archives[id];
            for (auto& [group, file] : groups) {
                cachegen::CaskFixtureGroup g;
                g.id = group;
                g.files = {file};
                archive.groups.push_back(std::move(g));
            }
        }
        // Both sound archives exist even when a test fills only one.
        archives[VorbisArchive()];
        archives[StreamsArchive()];
        server.ServeArchives(archives);
        Packet hello(5);
        hello.p1(15);
        hello.p4(930);
        provider = std::make_unique<CaskResourceProvider>("store", server.Address(), world.StoreHttpBase(), &settings,
                                                          hello, 0,
                                                          *CaskArchive::CASK_ARCHIVESET, false, nullptr, nullptr,
                                                          server.Address());
    }
    void Frame() {
        getTaskRunner().Service();
        provider->Service();
    }
    // Frames until cond holds (false after the limit).
    template <class Cond>
    bool FrameUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return WaitFor(
            [&] {
                Frame();
                return cond();
            },
            limit);
    }
    // Requests the store received for a group of an archive, over TCP and
    // over HTTP.
    size_t RequestsFor(uint8_t archive, uint32_t group) const {
        size_t n = 0;
        for (const testworld::StoreServer::Request& r : server.Requests()) n += r.archive == archive && r.group == group;
        const std::string http = "a=" + std::to_string(archive) + "&";
        const std::string g = "&g=" + std::to_string(group) + "&";
        for (const std::string& q : server.HttpQueries()) {
            n += q.find(http) != std::string::npos && q.find(g) != std::string::npos;
        }
        return n;
    }
    size_t AllRequests() const { return server.Requests().size() + server.HttpQueries().size(); }

    testworld::World world;
    testworld::StoreServer& server;
    SystemSettings settings;
    std::unique_ptr<CaskResourceProvider> provider;

private:
    void Add(uint8_t archive, uint32_t group, const cachegen::Bytes& file) { m_groups[archive][group] = file; }

    std::map<uint8_t, std::map<uint32_t, cachegen::Bytes>> m_groups;
};

}  // namespace tvk::test
