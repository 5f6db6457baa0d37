#pragma once
// Limits of the engine's animation: per model, and per batch (where slot 0
// means "none" and counts toward the limit), and the neutral label data:
// four floats per label (three colour deltas, a transparency delta) and
// eight per billboard label (translation x, y; scale x, y; rotation; three
// unused).
#include <array>
#include <cstdint>

namespace tvk::graphics {

struct AnimationConstants {
    static constexpr unsigned MAX_LABELCOUNT = 400;
    static constexpr unsigned MAX_BILLBOARDLABELCOUNT = 400;
    static constexpr unsigned MAX_BONECOUNT = 800;
    static constexpr unsigned MAX_BONES_IN_BATCH = 56;
    static constexpr unsigned MAX_LABELS_IN_BATCH = 32;
    static constexpr unsigned MAX_BILLBOARDLABELS_IN_BATCH = 10;

    static constexpr std::array<float, 4> IDENTITY_DELTA{0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr std::array<float, 8> IDENTITY_BILLBOARDTRANSFORM{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    static const std::array<float, MAX_LABELCOUNT * 4> IDENTITY_LABELDELTAS;
    static const std::array<uint8_t, MAX_LABELCOUNT> IDENTITY_SKIPTWEENLABEL;
    static const std::array<float, MAX_BILLBOARDLABELCOUNT * 8> IDENTITY_BILLBOARDTRANSFORMS;
    static const std::array<float, MAX_BILLBOARDLABELCOUNT * 8>& GetIdentityBillboardTransforms() {
        return IDENTITY_BILLBOARDTRANSFORMS;
    }
};

}  // namespace tvk::graphics
