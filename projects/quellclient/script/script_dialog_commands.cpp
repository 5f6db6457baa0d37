// Commands 3100 to 3199: game messages, the answers to the server's input
// dialogs, acts on other players, drags, the modal close, and client-wide
// switches (player names, minimenu behaviour, roofs, frame limit, user
// name, title music, terms, draw distance, notifications, presence).
//
// Outside a client the commands still take their operands and push their
// neutral values, so a script's stacks stay balanced.
#include <string>

#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "quellclient/camera/camera_state.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/client/discord_main.h"
#include "quellclient/config/config_document.h"
#include "quellclient/input/client_input_state.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/options/game_options.h"
#include "quellclient/options/script_option.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/client_switches.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using shared::ClientProt;

// Limit in bytes for each of the two texts of command 3116, without the zero that follows each of
// them.
constexpr int32_t MAX_DIALOG_TEXT = 500;
// The largest size that one length byte can hold.
constexpr int32_t MAX_SIZE1 = 255;
// Shared by 3181, which sets this option, and 3182, which reads it, so that both reach the same
// one.
constexpr int32_t DEVICE_SCRIPT_OPTION_6 = 6;
constexpr int32_t TERMS_LOAD_CONSTANT = 10000;

// Key-op scope modes of the interface layers; 1 (any other) leaves no key
// options live.
constexpr int32_t KEY_SCOPE_ALL = InterfaceLoop::KEY_SCOPE_ALL;
constexpr int32_t KEY_SCOPE_NONE = 1;
constexpr int32_t KEY_SCOPE_GROUP = InterfaceLoop::KEY_SCOPE_GROUP;
constexpr int32_t KEY_SCOPE_COMPONENT = InterfaceLoop::KEY_SCOPE_COMPONENT;

// A script may only send the player to an https page on one of our
// domains, and never with credentials in the address.
bool IsOpenableUrl(const std::string& url) {
    static constexpr char HTTPS[] = "https://";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is case-sensitive: the same scheme in capitals is refused.
    if (url.rfind(HTTPS, 0) != 0) return false;
    // sizeof counts the literal's closing zero as well, hence the 1 taken off: 9 - 1 = 8, the
    // first character after the scheme.
    const size_t hostStart = sizeof(HTTPS) - 1;
    // The authority ends at the first slash, question mark or hash. Without one of them it runs to
    // the end of the address.
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos
                                                                                     : hostEnd - hostStart);
    // Text before an @ is user information and the real host comes after it, so such an address
    // could show one host and lead to another. Only the authority is searched; an @ in the path or
    // the query does no harm to the test.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    // Our own domains only: not the loopback or local-network hosts the
    // client's own connections may use.
    return javapal::RadiZeved::IsOnTrustedDomain(javapal::RadiZeved::ParseUrlHost(url));
}

// Messages of a one-byte size: the text's bytes as they are, a zero.
void SendDialogText(ClientMessageSink* sink, int32_t type, const std::string& text) {
    // The closing zero counts towards the size, so 254 bytes is the longest text that goes out;
    // 255 would need a size of 256. A longer text is dropped whole rather than cut, and this is
    // logged even when there is no sink.
    if (text.size() + 1 > size_t(MAX_SIZE1)) {
        LOG_WARN("Not sending message %d: a text of %zu bytes does not fit its length byte", type, text.size());
        return;
    }
    if (sink == nullptr) return;
    // The encryption comes from the sink, so the message can be made only after the null test.
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(type, sink->GetOutgoingEncryption());
    // The size covers what follows it: a text of three bytes is announced as 4, the three bytes
    // and the zero.
    message.p.p1(static_cast<int32_t>(text.size() + 1));
    message.p.pArrayBuffer(reinterpret_cast<const unsigned char*>(text.data()), 0, text.size());
    message.p.p1(0);
    sink->SendClientMessage(std::move(message));
}

}  // namespace

// The commands share one pattern: pop every operand, last pushed first, then test m_errorCapture,
// and only then act. Acting before the test would use operands from a failed pop. The result is
// DONE, STOPPED once an error is raised, or UNKNOWN for a number without a case. The flag
// secondary picks between the script's two active components.
int32_t ScriptRunnerImpl::ExecuteCommand3100To3199(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t number = static_cast<int32_t>(op);
    // Each of these pointers can be null on its own: a client may have no message sink, no device
    // options or no application context. Every case therefore tests the pointer it uses, and a
    // non-null client says nothing about the others.
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    ClientMessageSink* sink = client != nullptr ? client->GetGameSession().GetMessageSink() : nullptr;
    option::DeviceOptions* device = client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
    auth::AuthLibWrapper* service = nullptr;
    if (client != nullptr) {
        shared_ptr<ApplicationContext> context = client->GetApplicationContext();
        if (context != nullptr) service = context->GetAuthLibWrapper();
    }
    // Commands of one int switch: the popped value, 1 meaning on.
    auto popSwitch = [&](bool& on) {
        // Only exactly 1 is on; 0, 2 and -1 are all off. The return value tells whether the pop
        // worked, and the caller must end with STOPPED when it is false.
        const int32_t v = PopInt();
        on = v == 1;
        return !m_errorCapture.IsRaised();
    };

    switch (number) {
        case 3100:
        case 3102: {
            const std::string text = PopString();
            // Only 3102 has a type operand; 3100 adds its message with type 0.
            const int32_t type = number == 3102 ? PopInt() : 0;
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (m_host != nullptr) m_host->AddChat(type, std::string(), text);
            return DONE;
        }
        case 3101: {
            const int32_t delay = PopInt();
            const int32_t anim = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The operands came off as delay, then anim, but the call takes them the other way
            // round. Without a local player the command has no effect and the script goes on.
            if (client != nullptr)
                if (ClientPlayer* local = client->GetPlayerTable().GetLocalPlayer())
                    client->TriggerPlayerAnim(*local, anim, delay);
            return DONE;
        }
        case 3103: RequestIfClose(); return DONE;
        case 3104: {
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            int value = 0;
            // Text that is no decimal number still answers the dialog, with 0. The value is set
            // again on failure, so whatever the parser may have left in it is not sent: 12 goes
            // out as 12, abc as 0.
            if (!core::stringtools::general::StringTools::CheckedParseInt(value, text, 10, true)) value = 0;
            if (sink == nullptr) return DONE;
            shared::ClientMessage message =
                shared::ClientMessage::MakeClientMessage(ClientProt::RESUME_P_COUNTDIALOG, sink->GetOutgoingEncryption());
            message.p.p4(value);
            sink->SendClientMessage(std::move(message));
            return DONE;
        }
        case 3105:
        case 3106: {
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Both dialogs take the same text and differ only in the message type. SendDialogText
            // deals with a null sink and with a text that is too long.
            SendDialogText(sink, number == 3105 ? ClientProt::RESUME_P_STRINGDIALOG : ClientProt::RESUME_P_NAMEDIALOG,
                           text);
            return DONE;
        }
        case 3107: {
            const std::string name = PopString();
            const int32_t option = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetPlayerTable().OpPlayer(option, name);
            return DONE;
        }
        case 3108:
        case 3109: {
            // 3108 has an id on top of the two coordinates. 3109 has none, so -1 only fills the
            // parameter, and the second argument of SafeGetComponent tells the two apart.
            const int32_t id = number == 3108 ? PopInt() : -1;
            const int32_t y = PopInt();
            const int32_t x = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const std::shared_ptr<vd2lib::IfType> component = SafeGetComponent(id, number == 3108, secondary);
            // Tested before the client, so a missing component stops the script even when there is
            // no client to drag in.
            if (!component) {
                m_errorCapture.Raise(FAULT, "No component to drag (id %d)", id);
                return STOPPED;
            }
            if (client != nullptr) client->DragTryPickup(component, x, y);
            return DONE;
        }
        case 3110: {
            bool on = false;
            if (!popSwitch(on)) return STOPPED;
            // A middle-button press is then the camera's, never a click.
            if (client != nullptr) client->GetInputState().SetMiddleButtonCamera(on);
            return DONE;
        }
        // Reads back what 3112 sets, and gives 0 without a client.
        case 3111: PushInt(client != nullptr && client->GetGameOptions().GetRemoveRoof() ? 1 : 0); return DONE;
        case 3112: {
            bool on = false;
            if (!popSwitch(on)) return STOPPED;
            if (client != nullptr) client->GetGameOptions().SetRemoveRoof(on);
            return DONE;
        }
        case 3113: {
            const int32_t external = PopInt();
            const std::string url = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // A refused address is logged and skipped, but the script carries on: the result is
            // DONE, not STOPPED. The test comes before the client is looked at, so the warning
            // appears without a client too.
            if (!IsOpenableUrl(url)) {
                LOG_WARN("URL_OPEN: a script's address is not an https page on a trusted host: %s",
                         http::UrlForLog(url.c_str()).c_str());
                return DONE;
            }
            if (client != nullptr) {
                shared_ptr<ApplicationContext> context = client->GetApplicationContext();
                if (context != nullptr) context->OpenURL(url, external == 1);
            }
            return DONE;
        }
        case 3115: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (sink == nullptr) return DONE;
            shared::ClientMessage message =
                shared::ClientMessage::MakeClientMessage(ClientProt::UNNAMED_91, sink->GetOutgoingEncryption());
            message.p.p2(v);
            sink->SendClientMessage(std::move(message));
            return DONE;
        }
        case 3116: {
            // Popped in reverse: the script pushes a before b.
            const int32_t c = PopInt();
            const std::string b = PopString();
            const std::string a = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The limit applies to each text on its own and counts bytes, not characters, so
            // accented letters in a multi-byte encoding use it up faster. One text over the limit
            // drops the whole message, and the script goes on.
            if (a.size() > size_t(MAX_DIALOG_TEXT) || b.size() > size_t(MAX_DIALOG_TEXT)) {
                LOG_WARN("Not sending message %d: texts of %zu and %zu bytes, at most %d each", ClientProt::UNNAMED_22,
                         a.size(), b.size(), MAX_DIALOG_TEXT);
                return DONE;
            }
            if (sink == nullptr) return DONE;
            shared::ClientMessage message =
                shared::ClientMessage::MakeClientMessage(ClientProt::UNNAMED_22, sink->GetOutgoingEncryption());
            // The size counts both texts, a zero after each and one more for c: texts of 5 and 3
            // bytes give 5 + 1 + 3 + 1 + 1 = 11. At the limits it is 1003, far beyond MAX_SIZE1,
            // so SendDialogText could not carry this message. It must be changed together with the
            // writes below.
            message.p.p2(static_cast<int32_t>(a.size() + 1 + b.size() + 1 + 1));
            // The order on the wire is b, a zero, c, a, a zero, which is not the order in which
            // the script pushed them.
            message.p.pArrayBuffer(reinterpret_cast<const unsigned char*>(b.data()), 0, b.size());
            message.p.p1(0);
            message.p.p1(c);
            message.p.pArrayBuffer(reinterpret_cast<const unsigned char*>(a.data()), 0, a.size());
            message.p.p1(0);
            sink->SendClientMessage(std::move(message));
            return DONE;
        }
        case 3117:
        case 3118:
        case 3119:
        case 3125:
        case 3126:
        case 3127:
        case 3131:
        case 3141:
        case 3143:
        case 3146: {
            bool on = false;
            // The pop comes first in the condition, so the operand is taken even without a client.
            // The return then tells the two reasons for leaving apart: a failed pop stops the
            // script, a missing client does not.
            if (!popSwitch(on) || client == nullptr) return m_errorCapture.IsRaised() ? STOPPED : DONE;
            switch (number) {
                case 3117: client->GetMinimenu().SetShiftClickEnabled(on); break;
                case 3118: client->GetMinimenu().SetMouseOverText(on); break;
                case 3119: client->GetSceneDraw().SetRenderSelf(on); break;
                case 3125: client->GetClientSwitches().m_clickFeedback = on; break;
                case 3126: client->GetClientSwitches().m_messageBox = on; break;
                case 3127: client->GetMinimenu().SetSimulatedShiftActive(on); break;
                case 3131: client->GetMinimenu().SetFeedbackShowPopupText(on); break;
                case 3141:
                    if (device != nullptr) device->SetHideUserName(on);
                    break;
                case 3143:
                    // Switching this off also wipes the name already cached, so that no earlier
                    // name stays behind. Switching it on leaves the cache alone. The flag is in
                    // the computer settings but the name is in the device options, which may be
                    // null, hence the separate test.
                    client->GetComputerSettings().SetRememberUsername(on);
                    if (!on && device != nullptr) device->SetCachedUserName(std::string());
                    break;
                // This is 3146, the one number of the group without a label of its own here. A
                // number added to the outer labels needs its own case, or it would end up muting
                // the title screen.
                default:
                    if (device != nullptr) device->SetMuteTitleScreen(on);
                    break;
            }
            return DONE;
        }
        case 3120:
        case 3121:
        case 3122:
        case 3123: {
            bool on = false;
            if (!popSwitch(on)) return STOPPED;
            // Each command owns one bit: 3120 sets or clears 1, 3121 has 2, 3122 has 4 and 3123
            // has 8. The four numbers must stay consecutive for the subtraction to hold. 3124
            // clears the names without taking an operand.
            if (client != nullptr) client->GetClientSwitches().SetPlayerNameBit(1u << uint32_t(number - 3120), on);
            return DONE;
        }
        case 3124:
            if (client != nullptr) client->GetClientSwitches().ClearPlayerNames();
            return DONE;
        // Reads back the state that 3127 sets.
        case 3128: PushInt(client != nullptr && client->GetMinimenu().GetSimulatedShiftActive() ? 1 : 0); return DONE;
        case 3129: {
            const int32_t held = PopInt();
            const int32_t normal = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The script pushes normal before held, so held comes off first, while the call wants
            // normal first.
            if (client != nullptr) client->GetCameraState().SetFreeCamSpeeds(normal, held);
            return DONE;
        }
        case 3130: {
            const int32_t v = PopInt();
            const int32_t sprite = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The flag was on top and the sprite beneath it; as with the plain switches, only 1
            // counts as on.
            if (client != nullptr) client->GetMinimenu().SetFeedbackSprite(sprite, v == 1);
            return DONE;
        }
        case 3132:
            // The width goes on first, so the script pops the height before it. Both come from
            // static calls and need no client.
            PushInt(javapal::RadiZeved::GetCanvasWidth());
            PushInt(javapal::RadiZeved::GetCanvasHeight());
            return DONE;
        case 3133: {
            const int32_t fps = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // A negative limit is raised to 0: -5 is stored as 0, 60 stays 60.
            if (device != nullptr) device->SetFpsLimit(fps < 0 ? 0 : fps);
            return DONE;
        }
        case 3136:
        case 3137: {
            // The operand is a component for 3136 and a group for 3137; the mode passed along
            // tells SetKeyOpScope which of them it is.
            const int32_t target = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr)
                client->GetInterfaceLoop().SetKeyOpScope(number == 3136 ? KEY_SCOPE_COMPONENT : KEY_SCOPE_GROUP, target);
            return DONE;
        }
        case 3138:
        case 3139:
            if (client != nullptr)
                client->GetInterfaceLoop().SetKeyOpScope(number == 3138 ? KEY_SCOPE_ALL : KEY_SCOPE_NONE, 0);
            return DONE;
        case 3140: {
            // Slot 1 holds the secondary active component, slot 0 the primary one.
            const std::shared_ptr<vd2lib::IfType>& active = m_activeComponent[secondary ? 1 : 0];
            // Checked whether or not there is a client, since the id is read from this component
            // below. The script stops rather than set a scope without a target.
            if (!active) {
                m_errorCapture.Raise(FAULT, "No active component for the key-op scope");
                return STOPPED;
            }
            // The same mode as 3136 sets, with the target taken from the active component instead
            // of the stack.
            if (client != nullptr) client->GetInterfaceLoop().SetKeyOpScope(KEY_SCOPE_COMPONENT, active->m_id);
            return DONE;
        }
        // Reads back what 3141 sets, and gives 0 without device options.
        case 3142: PushInt(device != nullptr && device->GetHideUserName() ? 1 : 0); return DONE;
        // Reads back the flag of 3143; the cached name itself is not handed to the script.
        case 3144: PushInt(client != nullptr && client->GetComputerSettings().GetRememberUsername() ? 1 : 0); return DONE;
        case 3145: return DONE;  // no store review prompt on the desktop
        // The sense is the reverse of 3146: that command takes 1 to mute, this one pushes 0 while
        // muted. Without device options the answer is 1, not muted.
        case 3147: PushInt(device != nullptr && device->GetMuteTitleScreen() ? 0 : 1); return DONE;
        case 3148:
            if (client != nullptr) client->AcceptTermsAndPrivacy();
            return DONE;
        case 3149: PushInt(client != nullptr && client->HasAcceptedTermsAndPrivacy() ? 1 : 0); return DONE;
        // This and 3154 push a static member and a constant, so neither depends on a client.
        case 3153: PushInt(TitleScreen::m_loadPos); return DONE;
        case 3154: PushInt(TERMS_LOAD_CONSTANT); return DONE;
        case 3169:
            if (service != nullptr) service->OpenNotificationSettings();
            return DONE;
        case 3170:
        case 3171: {
            // 3171 has two operands more than 3170: c on top of the ints and group on top of the
            // strings. What lies beneath them is laid out the same for both commands, so the pops
            // that follow serve either one, as long as the extra ones are taken first.
            const int32_t c = number == 3171 ? PopInt() : 0;
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            const std::string group = number == 3171 ? PopString() : std::string();
            const std::string body = PopString();
            const std::string title = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (service == nullptr) return DONE;
            PushInt(number == 3170 ? service->SendLocalNotification(title, body, a, b)
                                   : service->SendGroupedLocalNotification(title, body, a, b, group, c));
            return DONE;
        }
        case 3172:
        case 3173:
        case 3174: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (service == nullptr) return DONE;
            // With a service present, only 3173 pushes a result; 3172 and 3174 take the id and
            // leave nothing on the stack.
            if (number == 3172) service->CancelLocalNotification(id);
            if (number == 3173) PushInt(service->IsLocalNotificationScheduled(id));
            if (number == 3174) service->IsLocalNotificationScheduledStart(id);
            return DONE;
        }
        case 3175:
            if (service != nullptr) PushInt(service->GetNotificationEnabled());
            return DONE;
        case 3176:
            if (service != nullptr) service->NotificationAsyncStart();
            return DONE;
        case 3177:
            // A missing service is an error here and stops the script, where 3179 next to it
            // simply does nothing.
            if (service == nullptr) {
                m_errorCapture.Raise(FAULT, "No platform service for analytics");
                return STOPPED;
            }
            service->InitialiseAnalyticsService();
            return DONE;
        case 3178:
        case 3180: {
            const std::string event = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (service == nullptr) return DONE;
            if (number == 3178)
                service->SendAnalyticsEvent(event);
            else
                service->SendAttributionEvent(event);
            return DONE;
        }
        case 3179:
            if (service != nullptr) service->InitialiseAttributionService();
            return DONE;
        case 3181: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (device != nullptr)
                if (option::IScriptOption* o = device->GetScriptOption(DEVICE_SCRIPT_OPTION_6)) o->SetValue(v);
            return DONE;
        }
        case 3182: {
            option::IScriptOption* o = device != nullptr ? device->GetScriptOption(DEVICE_SCRIPT_OPTION_6) : nullptr;
            PushInt(o != nullptr ? o->GetValue() : 0);
            return DONE;
        }
        case 3183: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Any value but 0 is on here, unlike the switches above that want exactly 1: a 2 turns
            // this one on and those off.
            if (client != nullptr) client->GetInputState().SetAntiDrag(v != 0);
            return DONE;
        }
        case 3184: PushInt(client != nullptr && client->GetInputState().GetAntiDrag() ? 1 : 0); return DONE;
        case 3185: {
            const int32_t d = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The draw distance belongs to the world code rather than to a client, so this command
            // and 3186 work without one.
            dash3d::world::SetDrawDistance(d);
            return DONE;
        }
        case 3186: PushInt(dash3d::world::GetDrawDistance()); return DONE;
        case 3187: {
            // The state is on top and the details are beneath it; the call further down takes the
            // details first.
            const std::string state = PopString();
            const std::string details = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            DiscordMain* discord = client != nullptr ? client->GetDiscord() : nullptr;
            // The tests rely on their order: the pointer is checked before it is used, and the
            // module is asked for only once Discord is initialized. Running without Discord is an
            // ordinary case, so it gets a debug message and the script goes on.
            if (discord == nullptr || !discord->GetIsDiscordInitialized() || !discord->GetDiscordRichPresenceModule()) {
                LOG_DEBUG("Discord is not initialized, activity can't be set.");
                return DONE;
            }
            discord->GetDiscordRichPresenceModule()->SetDiscordActivityDetails(details, state);
            return DONE;
        }
        case 3188: {
            DiscordMain* discord = client != nullptr ? client->GetDiscord() : nullptr;
            // The same tests as for 3187, needed again because a script may clear the activity
            // without ever having set one.
            if (discord == nullptr || !discord->GetIsDiscordInitialized() || !discord->GetDiscordRichPresenceModule()) {
                LOG_DEBUG("Discord is not initialized, activity can't be unset.");
                return DONE;
            }
            discord->GetDiscordRichPresenceModule()->UnsetDiscordActivityDetails();
            return DONE;
        }
        case 3189: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetSceneDraw().PreloadKeyFrameSet(id);
            return DONE;
        }
        // Numbers in the range without a case, such as 3114, 3134 or 3150, end here. No operand
        // has been popped for them.
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
