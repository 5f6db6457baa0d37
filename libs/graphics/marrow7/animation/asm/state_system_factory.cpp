/*
 * Registers a callback that parses a packet with AnimationStateSystemDescriptor::FromPacket; it
 * captures nothing, so it depends on no object staying alive.
 */
#include "graphics/marrow7/animation/asm/state_system_factory.h"

#include "game/marrow5/config/config_provider.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"

namespace tvk::graphics {

void InstallAnimationStateMachineFactory() {
    game::ConfigProvider::SetAnimationStateMachineFactory(
        [](Packet& packet) { return AnimationStateSystemDescriptor::FromPacket(packet); });
}

}  // namespace tvk::graphics
