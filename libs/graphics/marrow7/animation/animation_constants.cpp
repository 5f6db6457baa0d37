/*
 * Defines the neutral arrays sized for the per-model limits: zeros for labels, and a repeated
 * unit-scale pattern for billboards.
 */
#include "graphics/marrow7/animation/animation_constants.h"

#include <cstddef>

namespace tvk::graphics {

namespace {
// The remainder repeats the eight-float pattern: index 10 takes element 2, giving billboard 1 an x
// scale of 1.
std::array<float, AnimationConstants::MAX_BILLBOARDLABELCOUNT * 8> BillboardIdentities() {
    std::array<float, AnimationConstants::MAX_BILLBOARDLABELCOUNT * 8> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = AnimationConstants::IDENTITY_BILLBOARDTRANSFORM[i % 8];
    return out;
}
}  // namespace

const std::array<float, AnimationConstants::MAX_LABELCOUNT * 4> AnimationConstants::IDENTITY_LABELDELTAS{};
const std::array<uint8_t, AnimationConstants::MAX_LABELCOUNT> AnimationConstants::IDENTITY_SKIPTWEENLABEL{};
const std::array<float, AnimationConstants::MAX_BILLBOARDLABELCOUNT * 8>
    AnimationConstants::IDENTITY_BILLBOARDTRANSFORMS = BillboardIdentities();

}  // namespace tvk::graphics
