/*
 * Hands built parameters to the completion, if one is set, and marks the resource constructed
 * either way.
 */
#include "graphics/marrow7/animation/asm/animation_resource.h"

namespace tvk::graphics {

void AnimationResource::Construct(AnimationParameters::Pool::unique_ptr&& parameters) {
    if (m_completion) m_completion(std::move(parameters));
    m_constructed = true;
}

}  // namespace tvk::graphics
