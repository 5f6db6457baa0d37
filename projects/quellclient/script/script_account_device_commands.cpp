// Commands 5600 to 5699 and 6500 to 6599: the logout window and partner
// sign-ins of the login interfaces; the world list of the world switcher,
// the parameters of NPC, location, object and struct types, the on-screen
// input forms and a few device facts.
#include <algorithm>
#include <memory>
#include <string>

#include "hal/hardware/hardware_info.h"
#include "hal/haptics/haptics.h"
#include "hal/ping/connectivity.h"
#include "hal/system/auth/auth_types.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/input/input_form.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;

// A lost connection inside this many ticks after 5630 counts as a logout
// the player asked for.
constexpr int32_t LOGOUT_WINDOW_TICKS = 250;
// One pending partner sign-in: a new request replaces the polling of the
// last.
constexpr int64_t FEDERATED_POLL_ID = static_cast<int64_t>(0xFEDE6A7E00000001ull);
// At 50 ms a pending sign-in is polled about 20 times a second.
constexpr uint64_t FEDERATED_POLL_MS = 50;
// Form types passed to CreateInputForm: command 6523 opens the numeric one, 6520 and 6522 the text
// one.
constexpr input::InputFormType FORM_NUMERIC = 1;
constexpr input::InputFormType FORM_TEXT = 2;
// Client types for which 6518 answers 1. That command tests the two entries by index, so a further
// entry here has no effect until it is tested there too.
constexpr int32_t MOBILE_CLIENT_TYPES[] = {7, 8};

// The match is exact and case-sensitive. An unknown name is not a fault: it becomes PARTNER_NONE,
// which 5631 still passes to the library.
tvk::auth::SocialLoginPartners StringToPartner(const std::string& name) {
    if (name == "steam") return tvk::auth::STEAM;
    if (name == "torvik") return static_cast<tvk::auth::SocialLoginPartners>(9);
    if (name == "google") return tvk::auth::GOOGLE;
    if (name == "apple") return tvk::auth::APPLE;
    return tvk::auth::PARTNER_NONE;
}

// Text other than "create" or "link", the empty string included, falls back to the check hint.
tvk::auth::AuthAccountHint StringToHint(const std::string& action) {
    if (action == "create") return tvk::auth::ACCOUNT_HINT_NEW;
    if (action == "link") return tvk::auth::ACCOUNT_HINT_EXISTING;
    return tvk::auth::ACCOUNT_HINT_CHECK;
}

// Accepts "120" but not "-5" or "1.5". Empty text passes as well, since all_of is true for an
// empty range, so 6523 can open a blank numeric form.
bool IsDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Client, context and library are derived from one another, so a missing host leaves the later
// ones null too. The cases test the link they need and still answer DONE without it; UNKNOWN is
// kept for command numbers not handled here.
int32_t ScriptRunnerImpl::ExecuteCommand5600To5699(ScriptOp op, const ClientScript&, bool) {
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    const shared_ptr<ApplicationContext> context = client != nullptr ? client->GetApplicationContext() : nullptr;
    auth::AuthLibWrapper* library = context ? context->GetAuthLibWrapper() : nullptr;
    switch (static_cast<int32_t>(op)) {
        case 5630:
            // This sets only the window in which a lost connection is expected; the command does
            // not close the connection itself.
            if (client != nullptr) client->GetGameSession().SetExpectedDisconnectTicks(LOGOUT_WINDOW_TICKS);
            return DONE;
        case 5631: {
            // Values come off the stack in reverse, so the script pushes the partner first and the
            // action second.
            const std::string action = PopString();
            const std::string partner = PopString();
            // A failed pop shows in m_errorCapture and not in the value returned, so the check
            // follows the pops and comes before their values are used.
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (library == nullptr) {
                LOG_ERROR("No authentication library for the %s sign-in", partner.c_str());
                return DONE;
            }
            // The sign-in starts before the poll is scheduled, so the first poll sees the state of
            // this request and not a finished one left from an earlier attempt.
            library->AuthenticateWithFederated(StringToHint(action), StringToPartner(partner));
            // The context keeps the library alive as long as the client.
            client->GetMainStates().GetScheduledFunctions().Add([context] {
                // The library is looked up again on each run. The lambda holds the shared context
                // and no raw library pointer, which could dangle between runs.
                auth::AuthLibWrapper* current = context->GetAuthLibWrapper();
                if (current == nullptr) return false;
                current->MainLogic();
                // MainLogic runs first so that the state tested is the current one; the poll goes
                // on while this returns true and ends once the sign-in is finished.
                return !tvk::auth::IsFinished(current->GetTokenAuthLoginState());
            }, FEDERATED_POLL_MS, FEDERATED_POLL_ID);
            return DONE;
        }
        case 5632:
            // Without a library the script reads the idle state, so it needs no separate case for
            // that.
            PushInt(library != nullptr ? static_cast<int32_t>(library->GetTokenAuthLoginState())
                                       : static_cast<int32_t>(tvk::auth::TOKEN_AUTH_IDLE));
            return DONE;
        default: return UNKNOWN;
    }
}

int32_t ScriptRunnerImpl::ExecuteCommand6500To6599(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    const shared_ptr<ApplicationContext> context = client != nullptr ? client->GetApplicationContext() : nullptr;

    // Pushes six values in a fixed order whether or not there is a world, so the script's stack
    // stays balanced. An id of -1 is what tells it that no world was found.
    auto pushWorld = [&](const GameWorld* world) {
        PushInt(world != nullptr ? world->m_id : -1);
        PushInt(world != nullptr ? static_cast<int32_t>(world->m_flags) : 0);
        PushString(world != nullptr ? world->m_activity : std::string());
        PushInt(world != nullptr ? world->m_location : 0);
        PushInt(world != nullptr ? world->m_players : 0);
        PushString(world != nullptr ? world->m_host : std::string());
    };
    // A parameter of a config record: the stack follows the parameter's
    // type, so a script always knows which one to read.
    auto pushParam = [&](auto list) {
        // The parameter was pushed last and so comes off first: a script pushes the record id,
        // then the parameter.
        const int32_t param = PopInt();
        const int32_t id = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        const shared_ptr<configdecoder::ParamType> type = configdecoder::ParamType::List(param);
        // An unknown parameter has to stop the script, because without its type nothing says
        // whether an int or a string is due. An unknown record is no fault and yields the default.
        if (!type) {
            m_errorCapture.Raise(FAULT, "No param type %d", param);
            return STOPPED;
        }
        const auto record = list(id);
        if (type->IsStringType())
            PushString(record ? record->GetParam(param, type->m_defaultString) : type->m_defaultString);
        else
            PushInt(record ? record->GetParam(param, type->m_defaultNumber) : type->m_defaultNumber);
        return DONE;
    };
    auto showForm = [&](input::InputFormType type, const std::string& text, int32_t) {
        // With no context or no form the command does nothing, yet its caller still returns DONE
        // and the script runs on.
        if (!context) return;
        const shared_ptr<input::InputForm> form = context->CreateInputForm(type);
        if (!form) return;
        form->SetText(text);
        // A character limit means nothing to the desktop's keyboard.
        form->ShowKeyboard();
    };

    switch (number) {
        case 6500: {
            PushInt(GameWorld::ListFetch() ? 1 : 0);
            return DONE;
        }
        case 6501: pushWorld(GameWorld::ListStart()); return DONE;
        // The position in the list is kept by GameWorld and not by this runner, so 6501 has to
        // come before the 6502 calls that continue from it. A null world is pushed with id -1.
        case 6502: pushWorld(GameWorld::ListNext()); return DONE;
        case 6506: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const GameWorld* found = nullptr;
            // The loop ends at the first world with the id; null entries are passed over, and no
            // match leaves found null.
            for (int32_t i = 0; i < GameWorld::GetCount() && found == nullptr; ++i) {
                const GameWorld* world = GameWorld::GetAt(i);
                if (world != nullptr && world->m_id == id) found = world;
            }
            pushWorld(found);
            return DONE;
        }
        case 6507: {
            // The pops mirror the pushes key1, flag1, key2, flag2. Pushing 2, 1, 0, 0 calls
            // ListSort(2, true, 0, false); a flag other than 1 counts as false.
            const int32_t flag2 = PopInt();
            const int32_t key2 = PopInt();
            const int32_t flag1 = PopInt();
            const int32_t key1 = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            GameWorld::ListSort(key1, flag1 == 1, key2, flag2 == 1);
            return DONE;
        }
        case 6511: {
            const int32_t index = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // An index outside the list gives the absent world instead of a fault: with 3 worlds,
            // index 2 is the last and 3 pushes id -1.
            pushWorld(index >= 0 && index < GameWorld::GetCount() ? GameWorld::GetAt(index) : nullptr);
            return DONE;
        }
        case 6512: {
            const int32_t flag = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetMinimenu().SetFollowerLowPriority(flag == 1);
            return DONE;
        }
        case 6513: return pushParam([](int32_t id) { return configdecoder::NpcType::List(id); });
        case 6514: return pushParam([](int32_t id) { return configdecoder::LocType::List(id); });
        case 6515: return pushParam([](int32_t id) { return configdecoder::ObjType::List(id); });
        case 6516: return pushParam([](int32_t id) { return configdecoder::StructType::List(id); });
        case 6518: {
            const int32_t type = javapal::RadiZeved::GetClientType();
            PushInt(type == MOBILE_CLIENT_TYPES[0] || type == MOBILE_CLIENT_TYPES[1] ? 1 : 0);
            return DONE;
        }
        case 6519: PushInt(javapal::RadiZeved::GetClientType()); return DONE;
        case 6520:
        case 6522:
        case 6523: {
            const std::string text = PopString();
            // The limit is popped even though the form does not use it; left on the stack it would
            // be taken as an argument by a later command.
            const int32_t limit = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The digits are checked before a form is created, so a rejected text leaves no form
            // open.
            if (number == 6523 && !IsDigits(text)) {
                m_errorCapture.Raise(FAULT, "Invalid input: %s. Only numerical input is valid", text.c_str());
                return STOPPED;
            }
            showForm(number == 6523 ? FORM_NUMERIC : FORM_TEXT, text, limit);
            return DONE;
        }
        case 6521:
            if (context) context->CloseActiveInputForm();
            return DONE;
        case 6524: PushInt(hardware::HardwareInfo::GetBatteryPercent()); return DONE;
        case 6525: PushInt(hardware::HardwareInfo::IsBatteryCharging() ? 1 : 0); return DONE;
        case 6526: PushInt(network::Connectivity::HasWifiConnection() ? 1 : 0); return DONE;
        // Platform 0 stands in when there is no client.
        case 6527: PushInt(client != nullptr ? client->GetPublishingPlatformType() : 0); return DONE;
        case 6530: {
            const int32_t preset = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // A preset out of range is logged and dropped, not raised as a fault, so the script
            // carries on. The check comes before the cast-free call to Vibrate, which then
            // receives only 0 to 6.
            if (preset < hal::Haptics::NOTIFICATION_SUCCESS || preset > hal::Haptics::IMPACT_HEAVY) {
                LOG_WARN("Haptic preset %d is not one of 0 to 6; ignored", preset);
                return DONE;
            }
            if (client != nullptr) client->GetDeviceFeedback().Vibrate(preset);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
