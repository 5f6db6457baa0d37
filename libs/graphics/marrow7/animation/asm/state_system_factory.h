#pragma once
// Makes the config store build state system descriptions from the files of
// its animation state machine archive. Installed when the animation
// subsystem starts (AnimationManager::Create).
namespace tvk::graphics {

void InstallAnimationStateMachineFactory();

}  // namespace tvk::graphics
