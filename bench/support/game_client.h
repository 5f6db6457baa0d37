#pragma once
// A game client for one benchmark run. Its GraphicsApp makes the process's
// render device, so the current scene (another subject's device or client)
// ends first.
#include <memory>

#include "quellclient/quell_client.h"
#include "support/scene_slot.h"

namespace tvk::bench {

inline std::unique_ptr<QuellClient> NewGameClient() {
    SceneSlot::End();
    return std::make_unique<QuellClient>();
}

}  // namespace tvk::bench
