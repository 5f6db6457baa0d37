// The particle manager's record loader over a resource provider: up to six
// emitter files and up to six effector files in the particle archive's two
// groups (file ids the input spaces out), each a block of the input; the
// input can leave either group out. Whatever the bytes, loading ends within
// a few steps once both groups are there, each array holds two records past
// the highest file id (the index's one-past-the-highest, and one more), and
// every file's record sits at that file's id.
#include "fuzz_registry.h"
#include <cstdint>
#include <map>

#include "cask/store/cask_archive_settings.h"
#include "cask/store/tests/memory_store.h"
#include "fuzz_input.h"
#include "graphics/marrow7/particles/particle_raw_loader.h"

namespace {

constexpr uint32_t kArchive = 27;
constexpr uint32_t kEmitters = 0, kEffectors = 1;

struct ParticleArchive {
    ParticleArchive() { set.Add(settings); }
    tvk::CaskArchiveSettings& settings = *new tvk::CaskArchiveSettings(
        kArchive, &tvk::Priority::HIGH, 0, false, &tvk::EncodeType::NONE, false,
        tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    tvk::CaskArchiveSetSettings set;
};

// Fills one group from the input; false when the input leaves it out.
bool FillGroup(tvk::fuzz::FuzzInput& input, std::map<uint32_t, tvk::cachegen::Bytes>& group) {
    const uint32_t count = input.Choice(7);
    uint32_t id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        id += i == 0 ? input.Choice(3) : 1 + input.Choice(300);
        const std::string_view b = input.Block();
        group[id] = tvk::cachegen::Bytes(b.begin(), b.end());
    }
    return count > 0;
}

}  // namespace

TVK_FUZZ_TARGET(particle_raw_loader) {
    static ParticleArchive archive;
    // One store for the run: its master index is made once, and each input
    // replaces the archive's groups.
    static tvk::test::MemoryStore& store = []() -> tvk::test::MemoryStore& {
        auto& made = *new tvk::test::MemoryStore();
        made.emptyArchives = {kArchive};
        FUZZ_CHECK(made.Start(archive.set));
        return made;
    }();
    store.Clear();
    tvk::fuzz::FuzzInput input(data, size);
    std::map<uint32_t, std::map<uint32_t, tvk::cachegen::Bytes>>& groups = store.files[kArchive];
    const bool emitters = FillGroup(input, groups[kEmitters]);
    const bool effectors = FillGroup(input, groups[kEffectors]);
    if (!emitters) groups.erase(kEmitters);
    if (!effectors) groups.erase(kEffectors);
    if (!store.PublishAll()) return 0;

    tvk::graphics::ParticleRawLoader loader;
    loader.Initialise(store.provider.get(), &archive.settings, kEmitters, kEffectors);
    bool ready = false;
    for (int step = 0; step < 3 && !ready; ++step) ready = loader.MainLogic();
    FUZZ_CHECK(ready == (emitters && effectors));
    if (emitters) {
        const auto& files = groups[kEmitters];
        FUZZ_CHECK(loader.GetEmitterCount() <= files.size());
        FUZZ_CHECK(loader.GetMaxEmitterID() == files.rbegin()->first + 1);
        FUZZ_CHECK(loader.GetEmitterTypes().size() == size_t(files.rbegin()->first) + 2);
        // A file with bytes is decoded where its id says; one without may
        // be held as nothing by the store.
        for (const auto& [id, bytes] : files)
            if (!bytes.empty()) FUZZ_CHECK(loader.GetEmitterTypes()[id].m_id == int32_t(id));
    }
    if (effectors) {
        const auto& files = groups[kEffectors];
        FUZZ_CHECK(loader.GetEffectorCount() <= files.size());
        FUZZ_CHECK(loader.GetMaxEffectorID() == files.rbegin()->first + 1);
        FUZZ_CHECK(loader.GetEffectorTypes().size() == size_t(files.rbegin()->first) + 2);
    }
    loader.Destruct();
    FUZZ_CHECK(loader.GetEmitterTypes().empty() && loader.GetEffectorTypes().empty());
    return 0;
}
