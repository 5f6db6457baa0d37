#pragma once
// Test support: the graphics engine defines the animation state machine
// descriptions and the config provider only keeps them, so tests of the
// provider and of what stands on it, without the graphics engine, stand in
// a minimal one.
namespace tvk::graphics {

class AnimationStateMachineProvider {
public:
    virtual ~AnimationStateMachineProvider() = default;
};

}  // namespace tvk::graphics
