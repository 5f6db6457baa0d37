// Commands 3200 to 3299: sound effects, jingles and music, and the options
// scripts may read and set by script id (device options first where a
// command names no set).
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/config/config_document.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/options/game_options.h"
#include "quellclient/options/script_option.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using option::IScriptOption;

// From this major version on the one-song command carries its timings.
constexpr int32_t SONG_TIMINGS_VERSION = 215;
// Stands in for the second timing of the one-song command when the server's version is below
// SONG_TIMINGS_VERSION and the script has pushed the song alone.
constexpr int32_t DEFAULT_FADE_OUT_DURATION = 50;
constexpr int32_t DEFAULT_FADE_IN_DELAY = 50;

}  // namespace

// Operands come off the stack in reverse of the order the script pushed them. Each case that takes
// operands takes them all first and then looks at m_errorCapture, so a failed pop stops the
// command before a sound starts or an option changes. Without a client the sound commands still
// take their operands and report DONE, which keeps the stack in step.
int32_t ScriptRunnerImpl::ExecuteCommand3200To3299(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    option::DeviceOptions* device = client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
    option::GameOptions* game = client != nullptr ? &client->GetGameOptions() : nullptr;
    // Both lookups give null for a missing set as well as for an id the set does not know, so the
    // cases below need a single null test.
    auto deviceOption = [&](int32_t id) -> IScriptOption* { return device != nullptr ? device->GetScriptOption(id) : nullptr; };
    auto gameOption = [&](int32_t id) -> IScriptOption* { return game != nullptr ? game->GetScriptOption(id) : nullptr; };
    // A missing option reads as 0, so the script still finds the one result it expects.
    auto pushValue = [&](IScriptOption* o) { PushInt(o != nullptr ? o->GetValue() : 0); };
    // Pushes two results, the minimum first, so the maximum ends on top of the stack. Both stay -1
    // when there is no option.
    auto pushRange = [&](IScriptOption* o) {
        int32_t min = -1;
        int32_t max = -1;
        if (o != nullptr) o->GetRange(min, max);
        PushInt(min);
        PushInt(max);
    };

    switch (number) {
        case 3200: {
            const int32_t delay = PopInt();
            const int32_t loops = PopInt();
            const int32_t synth = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetSoundSystem().PlaySynth(synth, loops, delay);
            return DONE;
        }
        case 3201: {
            // The version decides how many operands are popped, so it has to agree with what the
            // script pushed. Without a client the newer form with four timings is assumed.
            const int32_t version = client != nullptr ? client->GetConfigDocument().GetServerMajorVersion() : SONG_TIMINGS_VERSION;
            // These values are used as they stand below version 215: 0, 50, 50, 0, in the order
            // PlaySongs takes them after the song list.
            int32_t t[4] = {0, DEFAULT_FADE_OUT_DURATION, DEFAULT_FADE_IN_DELAY, 0};
            // Counts down because the last timing pushed is on top: t[3] is popped first and t[0]
            // last, with the song id beneath them.
            if (version >= SONG_TIMINGS_VERSION)
                for (int32_t i = 3; i >= 0; --i) t[i] = PopInt();
            const int32_t song = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->PlaySongs({song}, t[0], t[1], t[2], t[3]);
            return DONE;
        }
        case 3202: {
            const int32_t delay = PopInt();
            const int32_t jingle = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetSoundSystem().PlayJingle(jingle, delay);
            return DONE;
        }
        case 3203:
        case 3205:
        case 3207: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The odd commands set three neighbouring game options: 3203 gives id 7, 3205 gives 8
            // and 3207 gives 9. An option that is not there is passed over without a fault.
            if (IScriptOption* o = gameOption(7 + (number - 3203) / 2)) o->SetValue(v);
            return DONE;
        }
        case 3204:
        case 3206:
        // The getters mirror the setters one number lower: 3204 reads id 7, 3206 reads 8 and 3208
        // reads 9.
        case 3208: pushValue(gameOption(7 + (number - 3204) / 2)); return DONE;
        case 3209: {
            const int32_t v = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The device set wins: an id known to both sets changes the device option and leaves
            // the game option alone. The game set is asked when the device set has nothing, and an
            // id in neither is a script fault.
            IScriptOption* o = deviceOption(id);
            if (o == nullptr) o = gameOption(id);
            if (o == nullptr) {
                m_errorCapture.Raise(FAULT, "No option with script id %d", id);
                return STOPPED;
            }
            o->SetValue(v);
            return DONE;
        }
        case 3210: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Same search order as 3209, so a value written there is read back from the same
            // option.
            IScriptOption* o = deviceOption(id);
            if (o == nullptr) o = gameOption(id);
            if (o == nullptr) {
                // The result is pushed before the fault is raised, so the stack has its one value
                // even on this path.
                PushInt(0);
                m_errorCapture.Raise(FAULT, "No option with script id %d", id);
                return STOPPED;
            }
            PushInt(o->GetValue());
            return DONE;
        }
        // Takes no operand and pushes no result; the script goes on at once.
        case 3211: return DONE;
        case 3212:
        case 3213: {
            const int32_t v = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // 3212 writes to the device set and 3213 to the game set, with no fallback from one to
            // the other. Unlike 3209, an unknown id is ignored instead of raising a fault.
            if (IScriptOption* o = number == 3212 ? deviceOption(id) : gameOption(id)) o->SetValue(v);
            return DONE;
        }
        case 3214:
        case 3215:
        case 3216:
        case 3217:
        case 3218:
        case 3219: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The numbers do not alternate evenly: 3214, 3216 and 3217 ask the device set, while
            // 3215, 3218 and 3219 ask the game set. The branches below then choose value, exposed
            // flag or range; the last one serves 3217 and 3219 and pushes two results where the
            // others push one.
            const bool onDevice = number == 3214 || number == 3216 || number == 3217;
            IScriptOption* o = onDevice ? deviceOption(id) : gameOption(id);
            if (number == 3214 || number == 3215)
                pushValue(o);
            else if (number == 3216)
                PushInt(device != nullptr && device->IsSettingExposed(id) ? 1 : 0);
            else if (number == 3218)
                PushInt(game != nullptr && game->IsSettingExposed(id) ? 1 : 0);
            else
                pushRange(o);
            return DONE;
        }
        case 3220: {
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The manager is reached through static calls, so it is asked whether it is
            // initialised before it is told to stop. The operands are gone from the stack either
            // way.
            if (client != nullptr && midi2::MidiManager::IsInitialised()) midi2::MidiManager::Stop(a, b);
            return DONE;
        }
        case 3221: {
            int32_t t[4];
            // The two-song command takes its four timings whatever the server version, unlike
            // 3201. Below them lies the second song and then the first.
            for (int32_t i = 3; i >= 0; --i) t[i] = PopInt();
            const int32_t song2 = PopInt();
            const int32_t song1 = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->PlaySongs({song1, song2}, t[0], t[1], t[2], t[3]);
            return DONE;
        }
        case 3222: {
            int32_t t[4];
            for (int32_t i = 3; i >= 0; --i) t[i] = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr && midi2::MidiManager::IsInitialised())
                midi2::MidiManager::SwapSongs(t[0], t[1], t[2], t[3]);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
