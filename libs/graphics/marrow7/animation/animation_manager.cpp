/*
 * Holds the identity states that sampling starts from, makes the single manager on demand and
 * measures elapsed time on its clock.
 */
#include "graphics/marrow7/animation/animation_manager.h"

#include "graphics/marrow7/animation/asm/state_system_factory.h"

namespace tvk::graphics {

namespace {
// Builds records of eight floats in which only the scales, at offsets 2 and 3, are 1.
template <size_t N>
std::array<float, N> BillboardIdentities() {
    std::array<float, N> out {};
    for (size_t i = 0; i < N; ++i) out[i] = (i % 8 == 2 || i % 8 == 3) ? 1.0f : 0.0f;
    return out;
}
}  // namespace

// A default matrix is the identity.
const std::array<math::Matrix43T<float>, AnimationManager::IDENTITY_BONE_COUNT>
    AnimationManager::IDENTITY_STATE_BONES {};
alignas(16) const std::array<float, AnimationManager::IDENTITY_LABEL_FLOATS> AnimationManager::IDENTITY_STATE_LABELS {};
alignas(16) const std::array<float, AnimationManager::IDENTITY_BILLBOARD_LABEL_FLOATS>
    AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS = BillboardIdentities<IDENTITY_BILLBOARD_LABEL_FLOATS>();
const std::array<uint8_t, AnimationManager::IDENTITY_BONE_COUNT> AnimationManager::IDENTITY_SKIP_TWEENBONE {};

AnimationManager& AnimationManager::Create() {
    // The factory is installed only by the call that makes the manager, so repeated calls change
    // nothing.
    if (InstancePtr() == nullptr) {
        new AnimationManager();  // the base takes ownership
        InstallAnimationStateMachineFactory();
    }
    return Instance();
}

uint64_t AnimationManager::GetTimeElapsedSinceNS(uint64_t t) {
    const uint64_t now = Instance().GetTimeNS();
    // Without the comparison the unsigned subtraction would wrap to a huge time.
    return now > t ? now - t : 0;
}

}  // namespace tvk::graphics
