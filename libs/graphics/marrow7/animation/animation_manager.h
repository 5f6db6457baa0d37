#pragma once
// The process-wide animation clock and the switches that turn interpolation
// between frames on or off, with the identity sampler states every
// animation path starts from. The engine core creates the manager when it
// is made; it lives to the end of the process.
#include <array>
#include <cstdint>

#include "math/matrix/matrix43.h"
#include "tvl/shared_ptr.h"
#include "tvl/singleton.h"

namespace tvk::graphics {

class Animation;

class AnimationManager : public Singleton<AnimationManager> {
public:
    static constexpr unsigned IDENTITY_BONE_COUNT = 800;
    static constexpr unsigned IDENTITY_LABEL_FLOATS = 128;
    static constexpr unsigned IDENTITY_BILLBOARD_LABEL_FLOATS = 80;

    static const std::array<math::Matrix43T<float>, IDENTITY_BONE_COUNT> IDENTITY_STATE_BONES;
    // The label arrays go to the shaders as they are, four floats a
    // constant, which must start on 16 bytes: a std::array of floats is
    // aligned to 4 by its type, which one compiler raises for a large
    // variable and another does not.
    alignas(16) static const std::array<float, IDENTITY_LABEL_FLOATS> IDENTITY_STATE_LABELS;
    // Ten billboard identities of eight floats: (0, 0, 1, 1, 0, 0, 0, 0).
    alignas(16) static const std::array<float, IDENTITY_BILLBOARD_LABEL_FLOATS> IDENTITY_STATE_BILLBOARD_LABELS;
    static const std::array<uint8_t, IDENTITY_BONE_COUNT> IDENTITY_SKIP_TWEENBONE;

    // The shared empty animation the sequence types hand out for a sequence
    // with nothing to play: constructed, no frames; made on first use.
    static const shared_ptr<Animation>& GetIdentityAnimation();

    AnimationManager() = default;

    // The manager, made when there is none.
    static AnimationManager& Create();

    void Initialise() {}
    uint64_t GetTimeNS() const { return m_timeNS; }
    // For the code that advances the clock.
    uint64_t* GetTimeNSPtr() { return &m_timeNS; }
    // Clock minus `t`, or 0 when the clock is earlier.
    static uint64_t GetTimeElapsedSinceNS(uint64_t t);

    static bool GetTweenBones() { return m_tweenBones; }
    static bool GetTweenLabels() { return m_tweenLabels; }

private:
    static inline bool m_tweenBones = true;
    static inline bool m_tweenLabels = true;
    uint64_t m_timeNS = 0;
};

}  // namespace tvk::graphics
