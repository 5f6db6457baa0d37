// The key-frame file reader on a file as the key-frame archive hands it over
// (after its version byte and base id), against a base with a two-joint
// skeleton and three transforms. Parsing and baking run on the real pool;
// curves aimed outside the base are skipped, and every joint then poses.
#include "fuzz_registry.h"
#include <chrono>
#include <cstdint>
#include <thread>

#include "cachegen/anim_encoder.h"
#include "fuzz_input.h"
#include "hal/thread/thread_pool.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"

using namespace tvk::quellmark::graphics::animation;

TVK_FUZZ_TARGET(key_frame_file) {
    static const tvk::shared_ptr<AnimBase> base = [] {
        tvk::cachegen::AnimBaseRecord r;
        r.types = {0, 5, 2};
        r.labels = {{1}, {4, 7}, {2}};
        r.joints = {{-1, {}}, {0, {}}};
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeAnimBase(r);
        tvk::quellmark::GamePacket p(bytes.data(), bytes.size());
        return tvk::make_shared<AnimBase>(1, p);
    }();
    if (!tvk::ThreadPoolSingleton::Exists()) tvk::ThreadPoolSingleton::Create(2);
    auto packet = tvk::make_shared<tvk::quellmark::GamePacket>(data, size);
    QuellmarkAnimKeyFrameSet set(1);
    // Baking costs a root solve per frame, and one curve of two keys may span
    // 65,536 frames: with the client's budget most inputs would bake tens of
    // thousands of frames. A small budget keeps an input to a millisecond or
    // so; files over it take the refusal path, which is searched as well.
    set.SetFrameBudget(2048);
    FUZZ_CHECK(set.StartLoad(base, packet, 1));
    // Waits without spinning: a spinning caller takes a core from the
    // pool's workers, which do the baking.
    while (set.GetStatus() != &tvk::DataStatus::READY) std::this_thread::sleep_for(std::chrono::microseconds(20));
    for (unsigned j = 0; j < base->GetSkeleton()->GetNumOfJoints(); ++j) {
        QuellmarkJoint joint = *base->GetSkeleton()->GetJoint(j);
        set.SetJointLocal(set.GetStart(), joint, int(j));
    }
    set.AnimateKeyFramedTransparency(set.GetEnd(), [](int, float) {});
    return 0;
}
