// The administrator family: help records of the commands the game server
// carries out, and the client switches that only staff may use.
#include <csignal>
#include <string>

#include "console/console.h"
#include "core/assert.h"
#include "hal/haptics/haptics.h"
#include "hal/system/callstack/callstack.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/commands/command_output.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/performance_capture.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/engine_console_feed.h"
#include "quellclient/debug/tools_requests.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/constants/chat_crown_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"

namespace tvk::quellmark {

namespace {

using console::CommandArgs;

// The placeholder paragraph, 442 characters, as one line.
constexpr const char* LOREM_IPSUM =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore "
    "magna aliqua.Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo "
    "consequat.Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla "
    "pariatur.Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit anim id est "
    "laborum.";

// A record holds text only, with no handler, so an entry in the table below gives a command its
// name and help but no action in the client. An empty usage means the help shows no arguments.
struct ServerCommandHelp {
    const char* name;
    const char* usage;
    const char* description;
};

// RegisterAdminCommands hands these over one by one through RegisterCommandHelp. The entries
// perfcapture and clienterror also have client handlers, registered further down with
// RegisterCommandPrivate, which takes no help text. Renaming either one means changing both
// places, or the help and the handler drift apart.
const ServerCommandHelp SERVER_COMMANDS[] = {
    {"give", "<lt>item<gt> <lt>amount<gt>", "Adds the items(s) to your inventory"},
    {"givemany", "<lt>item<gt>", "Adds up to 1000 of the item to your inventory"},
    {"givecrap", "", "Fills your inventory with random items"},
    {"setstat", "<lt>skill<gt> <lt>level<gt>", "Sets the skill to specified level"},
    {"advancestat", "<lt>skill<gt> <lt>level<gt>", "Advances skill to specified level, generates level up message etc."},
    {"getvar", "<lt>variable<gt>", "Displays value of specified variable"},
    {"setvar", "<lt>variable<gt> <lt>value<gt>", "Sets variable to specified value"},
    {"tele", "x,xx,xx[,xx,xx]",
     "Teleports you to the coordinate. In order, the parts are level, horizontal map square, vertical map square, "
     "horizontal tile, vertical tile."},
    {"getcoord", "", "Displays current coordinate"},
    {"reboot", "", "Reboots the game world, applying packed changes"},
    {"slowreboot", "", "Reboots the game world, with a timer"},
    {"setvis", "<lt>value<gt>", "Set character visibility to value. 0 = visible, 2 = hidden"},
    {"idkit", "", "Set character base look. Log out and in to trigger."},
    {"logout", "", "Log out of this game world."},
    {"hop", "<lt>world<gt>", "Attempt to hop to the specified game world."},
    {"perfcapture", "op", "do a performance capture related operation. Call perfcapture help to get full helper list."},
    {"clienterror", "[message]", "send a client error up to the server."},
};

// Both failures, no argument and an argument that does not parse, print an error and leave the
// limit as it was. Success prints nothing, and arguments after the first are ignored.
void DoCommand_FpsLimit(option::DeviceOptions* options, QuellClientConsole& console, const CommandArgs& args) {
    if (args.empty()) {
        console.AddMessage(console::LINETYPE_ERROR, "No argument provided for fpsLimit");
        return;
    }
    int32_t limit = 0;
    if (!console::detail::ParseArg(args[0], limit)) {
        // The argument is a view with its own length, so ArgText copies it into a string that ends
        // in a null, as %s requires. The temporary lives until the whole call has returned.
        console.AddMessage(console::LINETYPE_ERROR, "Unable to parse fpsLimit: %s", ArgText(args[0]).c_str());
        return;
    }
    // The options pointer can be null, because the caller passes on whatever GetDeviceOptions
    // returned at that moment.
    if (options != nullptr) options->SetFpsLimit(limit);
}

// A counter shared by every use: the paragraph's type alternates.
void DoCommand_DebugSpam(QuellClientConsole& console) {
    static int32_t uses = 0;
    // The post-increment tests the old value: the first use sees 0 and picks TAGGED, the second
    // sees 1 and picks RESULT, the third sees 2 and is TAGGED again.
    const console::LineType type = (uses++ % 2 == 0) ? console::LINETYPE_TAGGED : console::LINETYPE_RESULT;
    // Going through %s keeps the paragraph from being read as a format itself, so it can be
    // replaced by text that holds percent signs.
    console.AddMessage(type, "%s", LOREM_IPSUM);
}

// The argument is optional and only the first one is used: "clienterror test" reports "ClientError
// command invoked: test", while the bare command reports the fixed text alone.
void DoCommand_ClientError(QuellClientConsole& console, const CommandArgs& args) {
    callstack::Callstack stack;
    stack.Capture(1);
    std::string message = "ClientError command invoked";
    if (!args.empty()) message += ": " + ArgText(args[0]);
    // Both pointers lead to locals of this function, so they are good only until it returns.
    // Anything that keeps the report for longer needs its own copy of the text and the stack.
    QuellmarkClientError::ReportError(message.c_str(), &stack);
    console.AddMessage(console::LINETYPE_RESULT, "Error reported to the server");
}

void DoCommand_VibratePower(option::DeviceOptions* options, QuellClientConsole& console, const CommandArgs& args) {
    if (args.size() != 1) {
        console.AddMessage(console::LINETYPE_ERROR,
                           "Only use this command with one argument: \"light\", \"med\", or \"heavy\".");
        return;
    }
    // The order of the names is the mapping, since the index is cast straight to ImpactStrength:
    // "light" is 0, "med" is 1 and "heavy" is 2. Reordering them, or the enumeration, would
    // silently set another strength. A new name also needs the loop bound of 3 raised.
    static constexpr const char* NAMES[] = {"light", "med", "heavy"};
    const std::string option = ArgText(args[0]);
    for (int32_t i = 0; i < 3; ++i) {
        // The comparison is exact and case-sensitive, so "Heavy" matches no name and ends at the
        // error after the loop.
        if (option != NAMES[i]) continue;
        if (options != nullptr) options->SetHapticFeedbackStrength(static_cast<hal::Haptics::ImpactStrength>(i));
        console.AddMessage(console::LINETYPE_RESULT, "Vibrate option updated to: %s", option.c_str());
        return;
    }
    console.AddMessage(console::LINETYPE_ERROR, "Unrecognized vibrate option. Use \"light\", \"med\", or \"heavy\".");
}

// The version-7 tools live over the version-7 frame: asked for under the
// classic renderer, the request waits and the console says why.
void RequestTool(QuellClientConsole& console, void (ToolsRequests::*request)()) {
    (ToolsRequests::Instance().*request)();
    // The test comes after the request and only adds a message; it does not hold the request back.
    if (!console.GetClient().GetUsingHeptar())
        console.AddMessage(console::LINETYPE_ERROR, "The tools show over the version-7 renderer: userenderer mw7");
}

// The crown's image tag and the suffix are joined into one string that takes the sender's place in
// the chat line. FromId's result is dereferenced at once, so the crown must be an id it knows; the
// two callers pass 7 and 8.
void AddCrownChat(Client& client, int32_t crown, const char* suffix, const char* text) {
    client.AddChat(1, StringConstants::TAG_IMG(constants::ChatCrownType::FromId(crown)->m_iconId) + suffix, text);
}

}  // namespace

// The handlers capture plain pointers to m_client and m_console and run long after this method has
// returned, so both objects have to outlive the registered commands. Each handler is wrapped in
// Privileged, and a new staff command needs the same wrapping.
void ConsoleCommands::RegisterAdminCommands() {
    Client* client = &m_client;
    QuellClientConsole* console = &m_console;
    // The options are looked up each time a command runs, not once at registration, so a handler
    // gets the current pointer. It may be null, which is why the users of this lambda test it.
    const auto device = [client]() { return client->GetComputerSettings().GetDeviceOptions(); };
    for (const ServerCommandHelp& help : SERVER_COMMANDS) RegisterCommandHelp(help.name, help.usage, help.description);

    RegisterCommand("fpson", "", "Turns on display of FPS", Privileged([device]() {
                        if (option::DeviceOptions* options = device()) options->SetDisplayFps(true);
                    }));
    RegisterCommand("fpsoff", "", "Turns off display of FPS", Privileged([device]() {
                        if (option::DeviceOptions* options = device()) options->SetDisplayFps(false);
                    }));
    RegisterCommand("fpslimit", "", "Limits maximum FPS", Privileged([device, console](const CommandArgs& args) {
                        DoCommand_FpsLimit(device(), *console, args);
                    }));
    RegisterCommand("toggleui", "", "", Privileged([client]() {
        // The new state is the negation of what the toolkit reports, so no separate flag has to be
        // kept in step. Without a toolkit the command does nothing.
        if (graphics::VYRPixToolkit* toolkit = client->GetPixToolkit()) toolkit->ShowUI(!toolkit->GetUIVisible());
    }));
    RegisterCommand("clientdrop", "", "", Privileged([client]() { client->ClientDrop(); }));
    RegisterCommand("setclantransmit", "", "", Privileged([client]() { client->SetClanTransit(); }));
    RegisterCommand("showcoord", "", "", Privileged([client]() { client->ShowCoord(); }));
    RegisterCommand("harderror", "", "", Privileged([client]() { client->GetGameSession().HardError(); }));
    RegisterCommand("gimcrown", "", "Test Chat with Group Vudivad ChatCrown", Privileged([client]() {
                        AddCrownChat(*client, 7, "TEST GIM", "Group Vudivad ChatCrown Test");
                    }));
    RegisterCommand("ghimcrown", "", "Test Chat with Group Hardcore Vudivad ChatCrown", Privileged([client]() {
                        AddCrownChat(*client, 8, "TEST GHIM", "Group Hardcore Vudivad ChatCrown Test");
                    }));

    // The private form takes just a name and a handler, so no usage or description goes with the
    // command.
    RegisterCommandPrivate("debugspam", Privileged([console]() { DoCommand_DebugSpam(*console); }));
    // The condition is the constant false, so the assertion fails whenever it is evaluated.
    RegisterCommandPrivate("asserttest", Privileged([]() { TVK_ASSERT_MSG(false, "asserttest"); }));
    // The signal is raised in the calling thread, so an installed SIGSEGV handler runs as for a
    // real fault. With no handler, the default action ends the process.
    RegisterCommandPrivate("crashtest", Privileged([]() { std::raise(SIGSEGV); }));
    RegisterCommandPrivate("toggleconsole", Privileged([console]() { console->ToggleConsole(); }));
    // Its own "help" sub-command is its usage.
    RegisterCommandPrivate("perfcapture", Privileged([console](const CommandArgs& args) {
                               PerfCaptureInputArgumentHandler(*console, args);
                           }));
    RegisterCommandPrivate("tweakpages", Privileged([console]() {
                               RequestTool(*console, &ToolsRequests::ToggleTweakPages);
                           }));
    RegisterCommandPrivate("engineconsole", Privileged([console]() {
                               // The feed is attached to this console before the window is asked
                               // for, so the link is already in place when the request is made.
                               EngineConsoleFeed::Instance().Attach(*console);
                               RequestTool(*console, &ToolsRequests::OpenEngineConsole);
                           }));
    RegisterCommandPrivate("debugoverlay", Privileged([console]() {
                               RequestTool(*console, &ToolsRequests::ShowDebugOverlay);
                           }));
    RegisterCommandPrivate("clienterror",
                           Privileged([console](const CommandArgs& args) { DoCommand_ClientError(*console, args); }));

    RegisterCommand("vibratepower", "vibratepower <lt>option<gt>",
                    "Sets vibration strength. Accepts one of \"light\", \"med\", or \"heavy\" as argument.",
                    Privileged([device, console](const CommandArgs& args) {
                        DoCommand_VibratePower(device(), *console, args);
                    }));
    RegisterCommand("safearea", "", "Sets a safe area of N pixels on each edge of the screen (to simulate notches)",
                    Privileged([client](const CommandArgs& args) {
                        int32_t pixels = 0;
                        // A wrong number of arguments or a text that is no integer leaves the area
                        // unchanged, without a message.
                        if (args.size() != 1 || !console::detail::ParseArg(args[0], pixels)) return;
                        // One number serves all four edges: "safearea 40" passes 40 four times.
                        client->SetSafeArea(pixels, pixels, pixels, pixels);
                        // The interfaces are laid out again only after the new area is set; in the
                        // other order they would be computed from the old one.
                        client->InterfaceCalculateSizeAndPosAll(true, false);
                    }));
}

}  // namespace tvk::quellmark
