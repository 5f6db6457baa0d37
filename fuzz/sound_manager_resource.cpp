// A Vorbis sound asked of the engine's sound manager, its files read through
// a resource provider: the first byte says whole or streamed; a whole
// sound's file is the rest; a streamed sound's first chunk is the next
// block (two length bytes, then the bytes) and, for each further chunk group
// its header lists (up to seven), the next block. The manager runs (SDL's
// dummy output, the decoder tasks) until the sound settles: whatever the
// bytes it is ready or has failed, within the decoder's stall time, and
// nothing reads past a buffer. The decoders run on the task runner's
// service, not on threads of their own: after each pass they have done all
// they were sent, so the passes need not wait for them.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstdlib>

#include "audio/sound_container.h"
#include "cask/store/cask_archive.h"
#include "cask/store/tests/memory_store.h"
#include "fuzz_input.h"
#include "game/marrow5/audio/sound_manager.h"
#include "hal/audio/workers/vorbis_worker.h"
#include "hal/task/task_runner.h"

namespace {

struct Audio {
    Audio() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        tvk::getTaskRunner().RunOnService(tvk::hal::audio::workers::VorbisWorker::TASK_NAME);
        tvk::CaskArchive::Initialise(nullptr);
        store.emptyArchives = {Vorbis(), Streams()};
        FUZZ_CHECK(store.Start(*tvk::CaskArchive::CASK_ARCHIVESET));
        manager = std::make_unique<tvk::game::SoundManager>(
            store.provider.get(), [](int) {}, [](tvk::game::EntityCombinedID) { return false; },
            [](tvk::game::EntityCombinedID) { return false; });
    }
    static uint32_t Vorbis() { return tvk::CaskArchive::CASK_VORBIS->GetArchiveID(); }
    static uint32_t Streams() { return tvk::CaskArchive::CASK_AUDIOSTREAMS->GetArchiveID(); }

    tvk::test::MemoryStore store;
    std::unique_ptr<tvk::game::SoundManager> manager;
};

}  // namespace

TVK_FUZZ_TARGET(sound_manager_resource) {
    // Kept for the run: the manager and its tasks are made once.
    static Audio& audio = *new Audio();
    // Every input is the same sound: the manager and the store forget it
    // after each, so the next is fetched anew.
    constexpr int id = 1;
    tvk::fuzz::FuzzInput input(data, size);
    const bool streamed = (input.Byte() & 1) != 0;
    // No input is served a chunk group of another.
    audio.store.Clear();
    if (!streamed) {
        const std::string_view file = input.Rest();
        audio.store.files[Audio::Vorbis()][uint32_t(id)][0] = tvk::cachegen::Bytes(file.begin(), file.end());
    } else {
        const std::string_view first = input.Bytes(input.U16());
        auto& groups = audio.store.files[Audio::Streams()];
        groups[uint32_t(id)][0] = tvk::cachegen::Bytes(first.begin(), first.end());
        tvk::audio::SoundContainerHeader header;
        const auto* bytes = reinterpret_cast<const uint8_t*>(first.data());
        if (tvk::audio::ReadSoundContainerHeader(bytes, first.size(), true, header) ==
            tvk::audio::SoundContainerError::NONE) {
            // The header lists the first chunk's own group first.
            if (header.m_chunkGroups[0] <= 65535) groups[header.m_chunkGroups[0]][0] = groups[uint32_t(id)][0];
            for (size_t c = 1; c < header.m_chunkGroups.size() && c < 8; ++c) {
                if (header.m_chunkGroups[c] == uint32_t(id) || header.m_chunkGroups[c] > 65535) continue;
                const std::string_view chunk = input.Bytes(input.U16());
                groups[header.m_chunkGroups[c]][0] = tvk::cachegen::Bytes(chunk.begin(), chunk.end());
            }
        }
    }
    if (!audio.store.PublishAll()) return 0;

    const tvk::shared_ptr<tvk::audio::SoundResource> resource = audio.manager->LoadResource(id, streamed);
    FUZZ_CHECK(resource != nullptr);
    // 0.05 s a pass: the decoder's stall time passes within 40 passes of
    // nothing heard.
    bool settled = false;
    for (int pass = 0; pass < 400 && !settled; ++pass) {
        tvk::getTaskRunner().Service();
        audio.manager->Service(0.05f);
        settled = resource->IsReady() || resource->HasFailed();
    }
    FUZZ_CHECK(settled);
    // Nothing of one input outlives it, so the leak checker finds no heap
    // growth to scan after each.
    audio.manager->ForgetResource(resource->GetCacheableId());
    return 0;
}
