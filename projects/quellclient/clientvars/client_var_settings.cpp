// The settings player variables drive.
#include "quellclient/clientvars/client_var_settings.h"

#include "quellclient/client/client.h"
#include "quellclient/sound/bgsound.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"

namespace tvk::quellmark {

namespace {

// The three volumes step down by a quarter for values 0 to 4; the range
// test is unsigned, so a negative value is out of it too.
bool VolumeStep(int32_t value, int32_t& volume) {
    if (uint32_t(value) > 4u) return false;
    // 0 gives 100, 3 gives 25 and 4 gives 0. On a false return volume is not written, and the
    // callers leave the current setting alone.
    volume = 100 - 25 * value;
    return true;
}

}  // namespace

// Handles a change to one player variable. The interface and sound refreshes come before the
// record lookup, so they run even for an id that has no record or drives no setting.
void ClientVarSettings::ClientVar(int32_t id) {
    m_client.GetInterfaceTree().LegacyUpdated();
    bgsound::RecalculateMultilocs();
    const shared_ptr<configdecoder::VarpType> record = configdecoder::VarpType::List(id);
    if (!record || record->m_clientEffect == 0) return;
    // The value is read from the cache here, not passed in, so the new value must be stored there
    // before this call.
    Apply(record->m_clientEffect, ClientVarCache::m_var.Get(id));
}

// Maps an effect code to its setting. Out-of-range values are treated per setting: volumes ignore
// them, while brightness and the attack priorities fall back to a default.
void ClientVarSettings::Apply(int32_t code, int32_t value) {
    option::GameOptions& game = m_client.GetGameOptions();
    int32_t volume = 0;
    switch (code) {
        case BRIGHTNESS:
            // Device options can be absent, and the change is then dropped. Values 1, 2 and 3 give
            // 20, 40 and 60.
            if (option::DeviceOptions* device = m_client.GetComputerSettings().GetDeviceOptions())
                device->SetBrightness(value >= 1 && value <= 3 ? 20 * value : DEFAULT_BRIGHTNESS);
            break;
        case MUSIC_VOLUME:
            if (VolumeStep(value, volume)) game.SetMidiVolume(volume);
            break;
        case SOUND_VOLUME:
            if (VolumeStep(value, volume)) game.SetWaveVolume(volume);
            break;
        case AMBIENT_VOLUME:
            if (VolumeStep(value, volume)) game.SetAmbientVolume(volume);
            break;
        case LEFT_CLICK_MENU:
            m_client.GetMinimenu().SetUsingOneButtonMouse(value == 1);
            break;
        case SETTING_6:
            // Its value is also the chat-effects-off flag of the scene's
            // overhead chat.
            m_setting6 = value;
            m_client.GetSceneDraw().SetChatEffectsOff(value != 0);
            break;
        case SETTING_9:
            m_setting9 = value;
            break;
        case SETTING_17:
            // Keeps the low 16 bits, so -1 is stored as 65535.
            m_setting17 = value & 0xFFFF;
            break;
        case ATTACK_PRIORITY_PLAYER:
            // The unsigned test sends negatives to 0 as well: 4 is kept, 5 and -1 become 0.
            m_client.GetMinimenu().SetAttackPriorityPlayer(uint32_t(value) <= 4u ? value : 0);
            break;
        case SINGLED_OUT_PLAYER:
            // -1 is kept apart because the 11-bit mask would turn it into 2047, the same as a real
            // 2047.
            m_singledOutPlayer = value == -1 ? -1 : value & 0x7FF;
            break;
        case ATTACK_PRIORITY_NPC:
            // The range ends at 3 here, so 4 becomes 0.
            m_client.GetMinimenu().SetAttackPriorityNpc(uint32_t(value) <= 3u ? value : 0);
            break;
        default:
            break;
    }
}

}  // namespace tvk::quellmark
