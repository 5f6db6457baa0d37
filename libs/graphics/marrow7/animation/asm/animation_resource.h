#pragma once
// How a state system asks for the animations its states need without knowing
// how animations are loaded: each runtime state lists the descriptions it
// needs, and the entity's resource manager builds the animation parameters
// once their data is there and hands them back through completion functions.
#include <functional>
#include <vector>

#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/asm/animation_descriptor.h"

namespace tvk::graphics {

class AnimationResource {
public:
    using Completion = std::function<void(AnimationParameters::Pool::unique_ptr&&)>;

    AnimationResource(const AnimationDescriptor& description, Completion completion)
        : m_description(description), m_completion(std::move(completion)) {}

    const AnimationDescriptor& GetDescription() const { return m_description; }
    bool Constructed() const { return m_constructed; }
    // Hands the parameters to the completion function, then marks it built.
    void Construct(AnimationParameters::Pool::unique_ptr&& parameters);

private:
    AnimationDescriptor m_description;
    Completion m_completion;
    bool m_constructed = false;
};

class AnimationStateResourceList {
public:
    void AddAnimationResource(const AnimationDescriptor& description, AnimationResource::Completion completion) {
        m_resources.emplace_back(description, std::move(completion));
    }
    std::vector<AnimationResource>& GetResources() { return m_resources; }
    const std::vector<AnimationResource>& GetResources() const { return m_resources; }
    bool GetAllConstructed() const { return m_allConstructed; }
    void SetAllConstructed() { m_allConstructed = true; }

private:
    std::vector<AnimationResource> m_resources;
    bool m_allConstructed = false;
};

// Implemented by the entity side. RequestResources comes on every tick for
// every list not yet all-constructed, so repeated requests for one list must
// be accepted; Update builds what it can and marks lists complete.
class AnimationResourceManager {
public:
    virtual ~AnimationResourceManager() = default;
    virtual void Update() = 0;
    virtual void RequestResources(AnimationStateResourceList& list) = 0;
};

}  // namespace tvk::graphics
