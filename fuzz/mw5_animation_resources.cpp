// The animation resource manager of a pathing entity over stored records:
// a sequence record and a base-animation-set record (blocks of the input,
// decoded by their own decoders), up to three stored animation descriptions
// of a state system's states, then the data they lead to, each file the
// next block: the key-frame file of a key-framed sequence, or the frame
// files its frames name, and for every frame or key-frame file the skeleton
// its bytes 1 and 2 name. Whatever the bytes, the updates (the animations
// built on one worker thread) settle every resource, built or with nothing
// to play, never a trap: a description naming no sequence and no slot of
// the set has nothing to play.
#include "fuzz_registry.h"
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <thread>

#include "animation_archives.h"
#include "cask/store/cask_archive.h"
#include "cask/store/tests/memory_store.h"
#include "engine_record_decode.h"
#include "fuzz_input.h"
#include "game/marrow5/vars/script_var_type.h"
#include "hal/thread/thread_pool.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "game/marrow5/animation/mw5_animation_resource_manager.h"
#include "game/marrow5/assetbuilder/asset_builder.h"

namespace {

constexpr uint32_t kBases = tvk::fuzz::AnimationArchives::BASES;
constexpr uint32_t kFrames = tvk::fuzz::AnimationArchives::FRAMES;
constexpr uint32_t kKeyFrames = tvk::fuzz::AnimationArchives::KEY_FRAMES;
constexpr uint32_t kMostFrameFiles = 256;
constexpr uint32_t kMostKeyFrames = 64;

tvk::cachegen::Bytes Take(tvk::fuzz::FuzzInput& input) {
    const std::string_view b = input.Block();
    return tvk::cachegen::Bytes(b.begin(), b.end());
}

template <class T>
tvk::shared_ptr<T> Record(const tvk::cachegen::Bytes& bytes, int32_t id) {
    tvk::Packet packet(bytes.data(), bytes.size());
    tvk::shared_ptr<T> record = tvk::game::MakeRecord<T>(nullptr, id);
    record->Decode(packet);
    record->PostDecode();
    return record;
}

}  // namespace

TVK_FUZZ_TARGET(mw5_animation_resources) {
    using namespace tvk;
    static fuzz::AnimationArchives archives;
    // One worker samples the key frames: a pool of one per hardware thread
    // would spin its idle workers on the one core a timing run gives the
    // target (the client itself makes at most four).
    static const bool tables = (ThreadPoolSingleton::Create(1), graphics::AnimationManager::Create(),
                                game::ScriptVarType::Initialise(),
                                CaskArchive::Initialise(nullptr), true);
    (void)tables;
    static game::AssetBuilder builder(1);
    static char configStandIn;  // handed on by the builder; the animation job reads none
    // One store for the run: its provider's master index is made and
    // checked once, and each input replaces the archives' groups.
    static test::MemoryStore& store = []() -> test::MemoryStore& {
        auto& made = *new test::MemoryStore();
        made.emptyArchives = {kBases, kFrames, kKeyFrames};
        FUZZ_CHECK(made.Start(archives.set));
        builder.Initialise(made.provider.get(), reinterpret_cast<game::ConfigProvider*>(&configStandIn));
        return made;
    }();
    store.Clear();
    fuzz::FuzzInput input(data, size);
    const cachegen::Bytes seqBytes = Take(input);
    const shared_ptr<game::BASType> bas = Record<game::BASType>(Take(input), 1);
    std::vector<graphics::AnimationDescriptor> descriptions;
    for (uint32_t i = 0, n = 1 + input.Choice(3); i < n; ++i) {
        cachegen::Bytes b = Take(input);
        Packet record(b.data(), b.size());
        descriptions.emplace_back(record);
    }
    // Every id names the same sequence record, as its id.
    std::map<int32_t, shared_ptr<game::SeqType>> seqs;
    const auto seq = [&](int32_t id) {
        shared_ptr<game::SeqType>& s = seqs[id];
        if (s == nullptr) s = Record<game::SeqType>(seqBytes, id);
        return s;
    };
    const shared_ptr<game::SeqType> shape = seq(0);

    std::set<uint32_t> skeletons;
    const auto note = [&](const cachegen::Bytes& file) {
        if (file.size() >= 3) skeletons.insert(uint32_t(file[1]) << 8 | file[2]);
    };
    if (shape->IsKeyFramed()) {
        const cachegen::Bytes file = Take(input);
        store.files[kKeyFrames][uint32_t(shape->GetKeyFrameSetID())][0] = file;
        note(file);
    } else {
        size_t served = 0;
        for (uint32_t frame : shape->GetFrames()) {
            if (served == 8) break;
            // A frame set is as long as its highest file id, whatever the
            // files present: ids past the first 256 of a group would spend
            // an input on up to 65,536 empty frames, the same loops longer,
            // so the target leaves them out.
            if ((frame & 0xFFFF) >= kMostFrameFiles) return 0;
            auto& files = store.files[kFrames][frame >> 16];
            if (files.count(frame & 0xFFFF) != 0) continue;
            files[frame & 0xFFFF] = Take(input);
            note(files[frame & 0xFFFF]);
            ++served;
        }
    }
    for (uint32_t skeleton : skeletons) store.files[kBases][skeleton][0] = Take(input);
    if (!store.PublishAll()) return 0;
    if (shape->IsKeyFramed()) {
        // An animation samples every frame of its key-frame set up to the
        // end frame, which the record states in two bytes: a set longer than
        // 64 frames is left out, the same sampling longer (the sampling is
        // searched by engine_key_frame_set, at a few times a set).
        const shared_ptr<graphics::AnimKeyFrameSet> set = graphics::AnimKeyFrameSet::Pool::MakeShared(
            uint32_t(shape->GetKeyFrameSetID()), *store.provider, archives.bases, archives.keyFrames);
        bool loaded = false;
        for (int step = 0; step < 3 && !loaded; ++step) loaded = set->Load();
        if (loaded && set->GetEnd() > float(kMostKeyFrames)) return 0;
    }

    const auto manager = make_shared<game::MW5AnimationResourceManager>(
        builder, [&](int32_t id, const DataStatus** status) {
            *status = &DataStatus::READY;
            return seq(id);
        });
    graphics::AnimationStateResourceList list;
    std::vector<int> built(descriptions.size(), 0);
    for (size_t i = 0; i < descriptions.size(); ++i) {
        list.AddAnimationResource(descriptions[i], [&built, i](graphics::AnimationParameters::Pool::unique_ptr&& p) {
            FUZZ_CHECK(p != nullptr);
            ++built[i];
        });
    }
    manager->RequestResources(list);
    const auto model = make_shared<graphics::Model>();
    model->SetConstructedState(graphics::ModelConstructedState::DATA_AND_MAT);
    manager->SetModel(model);
    manager->SetBASType(bas);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!manager->IsSettled(list) && std::chrono::steady_clock::now() < end) {
        manager->Update();
        builder.Service();
        // The builder's and the pool's threads share the core of a timing
        // run with this one: waiting, it gives them the core.
        std::this_thread::yield();
    }
    for (int b : built) FUZZ_CHECK(b <= 1);
    // Everything the records name is in memory: only the builder's thread
    // is waited for.
    FUZZ_CHECK(manager->IsSettled(list));
    bool all = true;
    for (const graphics::AnimationResource& r : list.GetResources()) all = all && r.Constructed();
    FUZZ_CHECK(list.GetAllConstructed() == all);
    return 0;
}
