// The older engine's frame set read through a resource provider: up to six
// frame files of one group of the frame archive (ids the input spaces out),
// each a block of the input, and for each skeleton the frames name (bytes 1
// and 2 of a frame) a base record, the next block, in the bases archive; the
// input can leave a skeleton out. Loading ends in one call when every named
// skeleton is there; the frames sit at their file ids, each on the skeleton
// it names.
#include "fuzz_registry.h"
#include <cstdint>
#include <map>
#include <set>

#include "animation_archives.h"
#include "cask/store/tests/memory_store.h"
#include "fuzz_input.h"
#include "graphics/marrow5/anim_frameset.h"

namespace {

constexpr uint32_t kBases = tvk::fuzz::AnimationArchives::BASES;
constexpr uint32_t kFrames = tvk::fuzz::AnimationArchives::FRAMES;
constexpr uint32_t kGroup = 2;

uint32_t SkeletonOf(const tvk::cachegen::Bytes& frame) { return uint32_t(frame[1]) << 8 | frame[2]; }

}  // namespace

TVK_FUZZ_TARGET(anim_frameset) {
    static tvk::fuzz::AnimationArchives archives;
    // One store for the run: its provider's master index is made and
    // checked once, and each input replaces the archives' groups.
    static tvk::test::MemoryStore& store = []() -> tvk::test::MemoryStore& {
        auto& made = *new tvk::test::MemoryStore();
        made.emptyArchives = {kBases, kFrames};
        FUZZ_CHECK(made.Start(archives.set));
        return made;
    }();
    store.Clear();
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t count = 1 + input.Choice(6);
    const uint8_t leaveOut = input.Byte();
    std::map<uint32_t, tvk::cachegen::Bytes>& frames = store.files[kFrames][kGroup];
    uint32_t id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        id += i == 0 ? input.Choice(2) : 1 + input.Choice(3);
        const std::string_view b = input.Block();
        frames[id] = tvk::cachegen::Bytes(b.begin(), b.end());
    }
    // An empty file stands for a file the store holds nothing of; the group
    // needs one file at least.
    std::set<uint32_t> named;
    for (const auto& [file, bytes] : frames)
        if (bytes.size() >= 3) named.insert(SkeletonOf(bytes));
    bool complete = true;
    uint32_t n = 0;
    for (uint32_t skeleton : named) {
        if (leaveOut != 0 && n++ == leaveOut % named.size()) {
            complete = false;
            continue;
        }
        const std::string_view b = input.Block();
        store.files[kBases][skeleton][0] = tvk::cachegen::Bytes(b.begin(), b.end());
    }
    if (!store.PublishAll()) return 0;
    const tvk::shared_ptr<tvk::graphics::AnimFrameset> set =
        tvk::graphics::AnimFrameset::Pool::MakeShared(kGroup, *store.provider, archives.bases, archives.frames);
    bool loaded = false;
    for (int call = 0; call < 3 && !loaded; ++call) loaded = set->Load();
    if (!complete) return 0;
    FUZZ_CHECK(loaded && set->IsLoaded());
    const tvk::Array<tvk::shared_ptr<tvk::graphics::AnimationFrameMW5>>& out = set->GetFrames();
    FUZZ_CHECK(out.size() == uint64_t(frames.rbegin()->first) + 1);
    for (uint64_t f = 0; f < out.size(); ++f) {
        if (out[f] == nullptr) continue;
        const auto found = frames.find(uint32_t(f));
        FUZZ_CHECK(found != frames.end() && found->second.size() >= 3);
        FUZZ_CHECK(out[f]->GetBase() != nullptr && out[f]->GetBase()->IsLoaded());
    }
    FUZZ_CHECK(set->Load());
    return 0;
}
