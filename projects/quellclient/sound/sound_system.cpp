/*
 * Installs the sound system as the ambient sounds' output on construction and withdraws it on
 * destruction, unless another output has replaced it by then.
 */
#include "quellclient/sound/sound_system.h"

#include "quellmark/torvik3/midi2/midi_player_main_thread.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/tvk_fx.h"

namespace tvk::quellmark {

SoundSystem::SoundSystem(Client& client) : m_client(client) { bgsound::SetOutput(this); }

SoundSystem::~SoundSystem() {
    if (bgsound::GetOutput() == this) {
        // Must precede the uninstall, because stopping streams reaches the mixer through the
        // installed output.
        bgsound::Reset();
        bgsound::SetOutput(nullptr);
    }
}

}  // namespace tvk::quellmark
