// The public family: every player's command set has it.
#include <strings.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "core/assert.h"
#include "hal/clipboard/clipboard.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/commands/command_output.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/options/game_options.h"
#include "quellclient/login/login_attempt.h"
#include "quellclient/market/stock_market.h"
#include "quellclient/market/stock_price_cache.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/world_effects.h"

namespace tvk::quellmark {

namespace {

void DoCommand_Cls(QuellClientConsole& console) { console.Clear(); }

// Takes either the word "default", in any letter case, or four integers. Too few arguments, or one
// that does not parse, end the command without a message and leave the bounds as they were.
// Arguments after the fourth are not looked at.
void DoCommand_ConsoleBounds(QuellClientConsole& console, const console::CommandArgs& args) {
    QuellClientConsoleUI& ui = console.GetConsoleUI();
    // An argument is a pointer with a length, so the length is tested first: a shorter word is
    // never compared over seven characters, and a longer one such as "defaults" does not match on
    // its first seven.
    if (!args.empty() && args[0].size() == 7 && strncasecmp(args[0].data(), "default", 7) == 0) {
        ui.SetBounds(ui.GetDefaultBounds());
        return;
    }
    if (args.size() < 4) return;
    int32_t values[4] = {};
    // The return leaves the whole command, not just the loop. The numbers collect in a local array
    // and reach the console only when all four have parsed, so "10 20 x 40" changes nothing.
    for (size_t i = 0; i < 4; ++i)
        if (!console::detail::ParseArg(args[i], values[i])) return;
    ui.SetBounds(math::Rect<int>(values[0], values[1], values[2], values[3]));
}

// Reports that go to the game's chat carry this type and no sender.
constexpr int32_t CONSOLE_CHAT_TYPE = 99;

void DoCommand_ToggleRoof(Client& client, QuellClientConsole& console) {
    option::GameOptions& options = client.GetGameOptions();
    // The toggle comes before the message, which reads the option back and so tells the new state.
    options.ToggleRemoveRoof();
    console.AddMessage(console::LINETYPE_RESULT, "%s",
                       options.GetRemoveRoof() ? "Roofs are now all hidden" : "Roofs will only be removed selectively");
}

// Steps the timestamp mode round the cycle NONE, SERVER, LOCAL. The mode doubles as the index into
// NAMES, so the array, the range test and the modulus must change together if a mode is added.
void DoCommand_ChatTimeStamp(Client& client) {
    static constexpr const char* NAMES[] = {"NONE", "SERVER", "LOCAL"};
    const ChatTimestampMode mode = ChatHistory::GetTimestampMode();
    // Keeps the index inside NAMES. A mode outside 0 to 2 is left as it is, and nothing is
    // reported.
    if (mode < 0 || mode > 2) return;
    // From mode 2 (LOCAL) this gives (2 + 1) % 3 = 0, so the cycle starts again at NONE.
    const ChatTimestampMode next = (mode + 1) % 3;
    ChatHistory::SetTimestampMode(next);
    client.AddChat(CONSOLE_CHAT_TYPE, "",
                   std::string("Changing timestamp mode from ") + NAMES[mode] + " to " + NAMES[next]);
}

// Sets the quality only when there is exactly one argument. With none, or with two or more, it
// prints the current value and changes nothing, so "uiquality 1 2" is a query.
void DoCommand_UIQuality(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    option::DeviceOptions* options = client.GetComputerSettings().GetDeviceOptions();
    if (options == nullptr) return;
    if (args.size() != 1) {
        console.AddMessage(console::LINETYPE_RESULT, "Current UI quality is %d",
                           static_cast<int32_t>(options->GetUIQuality()));
        return;
    }
    int32_t quality = -1;
    // The range is tested before the cast to the enum below, so only 0, 1 or 2 can be stored. A
    // word that does not parse and a number out of range get the same error, and the old quality
    // stays.
    if (!console::detail::ParseArg(args[0], quality) || quality < 0 || quality > 2) {
        console.AddMessage(console::LINETYPE_ERROR, "Invalid argument - Expected 0 (lowest quality) - 2 (highest quality)");
        return;
    }
    options->SetUIQuality(static_cast<ScaledUIQuality>(quality));
    console.AddMessage(console::LINETYPE_RESULT, "UI quality set to %d", quality);
}

// Turns each break tag into one line feed, for text that leaves the console as plain text. The
// parameter is a copy, so the caller's string is untouched. The match is case-sensitive: a tag in
// capitals stays.
std::string WithLineFeeds(std::string text) {
    // The search goes on one character after the match because the four-character tag has just
    // shrunk to one. With two tags side by side at 0, the first becomes a line feed at 0 and the
    // second is found at 1, so no tag is skipped.
    for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1)) {
        text.replace(at, 4, "\n");
    }
    return text;
}

// Without an argument this flips the on-screen display. With one it runs print, copy or export,
// and with more it refuses. Each of the three fetches the text afresh from the client.
void DoCommand_BuildInfo(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    if (args.empty()) {
        if (option::DeviceOptions* options = client.GetComputerSettings().GetDeviceOptions()) {
            options->ToggleDisplayBuildInfo();
        }
        return;
    }
    if (args.size() > 1) {
        console.AddMessage(console::LINETYPE_ERROR,
                           "Unrecognized number of arguments. Type \"? buildinfo\" for more info.");
        return;
    }
    // The copy is compared exactly, letter case included, so "Print" ends in the unrecognized
    // branch, unlike "default" in consolebounds or "-list" in prefs.
    const std::string option(args[0].data(), args[0].size());
    if (option == "print") {
        // The text goes in as an argument of "%s", so a percent sign in it is not read as a
        // format. Its break tags are kept here, while copy and export replace them with line
        // feeds.
        console.AddMessage(console::LINETYPE_RESULT, "%s", client.GetBuildInfoPrettyPrint().c_str());
    } else if (option == "copy") {
        // The converted text needs a name of its own because its pointer and its length are both
        // passed on, and they must come from the same string.
        const std::string text = WithLineFeeds(client.GetBuildInfoPrettyPrint());
        Clipboard::SetText(text.c_str(), static_cast<int>(text.size()));
        console.AddMessage(console::LINETYPE_RESULT, "Build info copied to clipboard.");
    } else if (option == "export") {
        const Filename relative = Filename("logs") / "buildinfo.txt";
        Filename written;
        Error error;
        // Success reports the path handed back in written. Failure reports the relative name
        // together with the error's text, followed by two hints for the user.
        if (client.WriteToPublicStorage(relative, written, WithLineFeeds(client.GetBuildInfoPrettyPrint()), error)) {
            console.AddMessage(console::LINETYPE_RESULT, "Build info exported to: %s", written.c_str());
        } else {
            console.AddMessage(console::LINETYPE_ERROR, "Cannot export build info to %s: %s", relative.c_str(),
                               error.GetErrorString().c_str());
            console.AddMessage(console::LINETYPE_ERROR,
                               "Verify that sufficient permission has been granted to write to external storage, "
                               "then run the command again.");
            console.AddMessage(console::LINETYPE_ERROR, "If this fails, verify that the listed directory path exists.");
        }
    } else {
        console.AddMessage(console::LINETYPE_ERROR, "Unrecognized argument: %s", option.c_str());
    }
}

// Shared by the listing and by the single get and set. An option flagged out of the listing prints
// nothing in any of these cases, so a successful get or set of such an option ends silently.
void PrintPreference(QuellClientConsole& console, const option::IOption& option) {
    if (option.HasFlags(option::OPTION_FLAG_NO_CONSOLE_LIST)) return;
    console.AddMessage(console::LINETYPE_RESULT, "%s", option.GetDescription(0xFFFFFF).c_str());
}

// A name found in both stores is the device store's.
void DoCommand_Prefs(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    option::DeviceOptions* device = client.GetComputerSettings().GetDeviceOptions();
    option::GameOptions* game = &client.GetGameOptions();
    TVK_ASSERT_MSG(device && game, "pDeviceOptions && pGameOptions");
    // The assertion above reports a missing device store, and this test keeps the code below from
    // using it if execution goes on. The game store is the address of a reference, so it needs no
    // test of its own.
    if (device == nullptr) return;
    if (args.empty()) {
        console.PrintCommandHelp("prefs");
        return;
    }
    const std::string name = ArgText(args[0]);
    // Tested before any lookup, so "-list" is never taken as a preference name. Device preferences
    // are printed first, then the game's.
    if (strcasecmp(name.c_str(), "-list") == 0) {
        device->ForEachOption([&console](option::IOption& o) { PrintPreference(console, o); });
        game->ForEachOption([&console](option::IOption& o) { PrintPreference(console, o); });
        return;
    }
    option::IOption* found = device->GetOptionByName(name);
    if (found == nullptr) found = game->GetOptionByName(name);
    if (found == nullptr) {
        console.AddMessage(console::LINETYPE_ERROR, "Unknown preference '%s'", name.c_str());
        return;
    }
    // A second argument makes this a set, and without one it is a get. Only that one argument is
    // used as the value: "prefs name a b" sets "a".
    if (args.size() >= 2) {
        const std::string value = ArgText(args[1]);
        // The order matters: for an option flagged against setting from the console, the short
        // circuit means SetValueFromString is not called at all. A value the option rejects gives
        // the same error.
        if (found->HasFlags(option::OPTION_FLAG_NO_CONSOLE_SET) || !found->SetValueFromString(value)) {
            console.AddMessage(console::LINETYPE_ERROR, "Cannot set preference '%s' to '%s'", name.c_str(),
                               value.c_str());
            return;
        }
    }
    // Reached by a get and by a successful set alike, so after a set the line shows the option as
    // it now stands, not the text that was typed.
    PrintPreference(console, *found);
}

void DoCommand_SetWindowSize(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    int32_t width = 0, height = 0;
    option::DeviceOptions* options = client.GetComputerSettings().GetDeviceOptions();
    // Every condition is checked before the first setter runs, so a bad height cannot leave a new
    // width behind. Zero, negative or unreadable sizes and a missing device store all lead to the
    // help text.
    if (args.size() < 2 || !console::detail::ParseArg(args[0], width) || !console::detail::ParseArg(args[1], height) ||
        width <= 0 || height <= 0 || options == nullptr) {
        console.PrintCommandHelp("setwindowsize");
        return;
    }
    options->SetWindowWidth(width, false);
    options->SetWindowHeight(height, true);
}

// Any integer other than 0 turns topmost on, so 1 and -1 do the same. A missing or unreadable
// argument prints the help and leaves the option alone.
void DoCommand_SetWindowTopmost(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    int32_t value = 0;
    option::DeviceOptions* options = client.GetComputerSettings().GetDeviceOptions();
    if (args.empty() || !console::detail::ParseArg(args[0], value) || options == nullptr) {
        console.PrintCommandHelp("setwindowtopmost");
        return;
    }
    options->SetWindowTopmost(value != 0);
}

// Highlights a route to the destination in the first two arguments. With two to four arguments the
// source is the local player and the level is the current one. From five on, arguments three to
// five give the source and the level. The size is read only when there are exactly six.
void DoCommand_HighlightRoute(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    if (args.size() < 2) {
        console.AddMessage(console::LINETYPE_ERROR,
                           "Incorrect number of arguments.\nUSAGE: destination x, destination z, (OPTIONAL) source x, "
                           "(OPTIONAL) source z, (OPTIONAL) level, (OPTIONAL) size. If you only specify destination, "
                           "the player coord will be assumed for the source. Level must be included if you specify "
                           "source coord. Size is assumed to be 1 if not specified.");
        return;
    }
    // These are the values used for whatever is not typed. If there is no local player, the source
    // stays at 0, 0.
    int32_t sourceX = 0, sourceZ = 0, destX = 0, destZ = 0, size = 1;
    // The build area's current level stands unless a fifth argument replaces it.
    int32_t level = client.GetBuildArea().GetCurrentLevel();
    if (const ClientPlayer* player = client.GetPlayerTable().GetLocalPlayer()) {
        // The player's position is 128 times finer than the coordinates typed in the command, so
        // the shift by 7 brings both to one unit: 409700 >> 7 is 3200, with the remaining 100
        // dropped.
        sourceX = player->m_x >> 7;
        sourceZ = player->m_z >> 7;
    }
    using console::detail::ParseArg;
    bool valid = ParseArg(args[0], destX) && ParseArg(args[1], destZ);
    if (args.size() >= 5) {
        ParseArg(args[2], sourceX);
        ParseArg(args[3], sourceZ);
        if (ParseArg(args[4], level)) valid = true;
    }
    if (args.size() == 6 && ParseArg(args[5], size)) valid = true;
    if (!valid) {
        console.AddMessage(console::LINETYPE_ERROR, "Error parsing args");
        return;
    }
    // A false result is reported in the console only, and the chat report below is skipped.
    if (!client.HighlightRoute(level, sourceX, sourceZ, destX, destZ, size)) {
        console.AddMessage(console::LINETYPE_ERROR, "Route is blocked!");
        return;
    }
    // Prints the values as used, with the defaults filled in, so the user can see which source,
    // level and size were assumed.
    ChatReport(client, "Highlighting route, SOURCE - X: %d, Z: %d, DESTINATION - X: %d, Z: %d, LEVEL: %d, SIZE: %d",
               sourceX, sourceZ, destX, destZ, level, size);
}

// Has three forms: no argument asks for a download if one is needed and prints the status, "load"
// with a file name reads prices for staff, and an object number looks up one price.
void DoCommand_PriceCache(Client& client, QuellClientConsole& console, const console::CommandArgs& args) {
    StockPriceCache& cache = client.GetStockMarket().GetPriceCache();
    if (args.empty()) {
        console.AddMessage(console::LINETYPE_RESULT, "price cache status %u", cache.StartDownloadIfNeeded().id);
        return;
    }
    // Loading reads a file into the prices every account of the computer
    // sees: staff only, and the typed name is one file inside the tool
    // folder. A player's "load" is read as any other word: no object.
    if (args[0] == "load" && client.IsPlayerAdmin()) {
        // Checked before args[1] is read, since "load" may have been typed alone.
        if (args.size() < 2) {
            console.AddMessage(console::LINETYPE_ERROR, "Must specify file to load");
            return;
        }
        const Filename path = ToolPath(args[1]);
        const bool loaded = cache.Load(path);
        // One message serves both outcomes: the final number is 1 when the load succeeded and 0
        // when it failed.
        console.AddMessage(console::LINETYPE_RESULT, "Attempted to load %s: %d", path.c_str(), loaded ? 1 : 0);
        return;
    }
    const int32_t obj = DecimalOrZero(args[0]);
    // Object numbers must be above zero here. A word without a number, a typed 0 and a negative
    // number all end at this error, so a player's "load" does too.
    if (obj <= 0) {
        console.AddMessage(console::LINETYPE_ERROR, "Could not understand objid %s", ArgText(args[0]).c_str());
        return;
    }
    int64_t price = -1;
    const DataStatus& status = cache.GetMarketPriceForObj(price, obj);
    // This compares addresses, not contents: the lookup returns a reference, and only the shared
    // READY object counts as ready. Holding the status by value would make the test fail every
    // time. For any other status the price is put back to -1, whatever the lookup wrote.
    if (&status != &DataStatus::READY) price = -1;
    const auto type = configdecoder::ObjType::List(obj);
    // Enabled has three outcomes: 1 or 0 from the object type's stock market flag, and -1 when no
    // type was found for the number. The cast makes the price fit "%lld" on platforms where
    // int64_t is another type.
    console.AddMessage(console::LINETYPE_RESULT, "price cache for objId %d = %lld (%u). Enabled = %d", obj,
                       static_cast<long long>(price), status.id, type ? (type->m_stockMarket ? 1 : 0) : -1);
}

}  // namespace

// The handlers capture these two local pointers by value and not the set itself. A handler that
// captured this would be left with a dangling pointer if it were called after the set was
// destroyed.
void ConsoleCommands::RegisterPublicCommands() {
    QuellClientConsole* console = &m_console;
    Client* client = &m_client;
    RegisterCommand("cls", "", "Clears the output window", [console]() { DoCommand_Cls(*console); });
    // Angle brackets in usage texts are spelled with the lt and gt tags, because these strings
    // also carry real tags such as line breaks.
    RegisterCommand("?", "[<lt>command<gt>]",
                    "With no arguments shows the usage guide, otherwise shows help for <lt>command<gt>",
                    [console](const console::CommandArgs& args) { DoCommand_Help(*console, args); });
    RegisterCommand("consolebounds", "[<lt>x<gt> <lt>y<gt> <lt>w<gt> <lt>h<gt>] | default",
                    "Sets the console's bounds to the parameters specified, or to the default bounds",
                    [console](const console::CommandArgs& args) { DoCommand_ConsoleBounds(*console, args); });
    RegisterCommand("toggleroof", "", "Toggles roof visibility between selective and hidden",
                    [client, console]() { DoCommand_ToggleRoof(*client, *console); });
    RegisterCommand("renderself", "", "Toggles drawing of the player character", [client]() {
        SceneDraw& scene = client->GetSceneDraw();
        scene.SetRenderSelf(!scene.GetRenderSelf());
    });
    // Empty usage and description strings still create a help record, so this command and the
    // others like it appear in the list printed by "?".
    RegisterCommand("mouseovertext", "", "", [client]() { client->ToggleMouseOverText(); });
    RegisterCommand("toggleantidrag", "", "", [client]() { client->ToggleAntiDrag(); });
    RegisterCommand("chattimestamp", "", "", [client]() { DoCommand_ChatTimeStamp(*client); });
    RegisterCommand("displayfps", "", "Toggles display of FPS", [client]() {
        // The device options are fetched each time the command runs, not at registration, and the
        // command does nothing while there are none.
        if (option::DeviceOptions* options = client->GetComputerSettings().GetDeviceOptions()) options->ToggleDisplayFps();
    });
    RegisterCommand("uiquality", "",
                    "Change the quality of the UI when the scaling is not 100%. Accepts 0, 1, or 2.",
                    [client, console](const console::CommandArgs& args) { DoCommand_UIQuality(*client, *console, args); });
    RegisterCommand("prefs",
                    "prefs -list Display all preferences and their values<br>prefs <lt>name<gt> Display preference "
                    "value<br>prefs <lt>name<gt> <lt>value<gt> Set preference to value",
                    "Get, set or list user preferences.", [client, console](const console::CommandArgs& args) {
                        DoCommand_Prefs(*client, *console, args);
                    });
    RegisterCommand("setwindowsize", "<lt>width<gt> <lt>height<gt>", "Sets the size of the client window",
                    [client, console](const console::CommandArgs& args) {
                        DoCommand_SetWindowSize(*client, *console, args);
                    });
    RegisterCommand("setwindowtopmost", "0 : unset | 1 :set", "Sets/unsets the client window as topmost",
                    [client, console](const console::CommandArgs& args) {
                        DoCommand_SetWindowTopmost(*client, *console, args);
                    });
    RegisterCommand("reloadhighlights", "", "",
                    [client]() { client->GetWorldEffects().GetHighlightManager().LoadFromFiles(); });
    RegisterCommand("redrawminimap", "", "Force the minimap to be redrawn", [client]() { client->GetMinimap().Redraw(); });
    RegisterCommand("buildinfo", "buildinfo [option]",
                    "buildinfo -> Toggles build info display.<br>buildinfo copy -> copies the build info to "
                    "clipboard.<br>buildinfo print -> prints the build info to the console. <br>buildinfo export -> "
                    "exports the build info to the local cache",
                    [client, console](const console::CommandArgs& args) { DoCommand_BuildInfo(*client, *console, args); });
    // Forcing a failed login or a crash takes a staff member's client down:
    // for staff only, and listed only in a staff set.
    if (IsAdmin(m_client)) {
        // Privileged adds a second check at each run. If the player has lost the right since this
        // set was built, the handler's body is skipped and nothing is printed.
        RegisterCommand("forceloginfailure", "[LOGINPROTOCOL::ID]",
                        "force the login failure to fail with the submitted ID code",
                        Privileged([client, console](const console::CommandArgs& args) {
                            if (args.empty()) {
                                console->AddMessage(console::LINETYPE_ERROR,
                                                    "forceloginfailure takes one argument (enum of the error to force)");
                                return;
                            }
                            client->GetLoginAttempt().SetForcedLoginFailure(DecimalOrZero(args[0]));
                        }));
        RegisterCommand("crash", "", "force the client to crash",
                        Privileged([client]() { client->GetSettings().SetForceCrash(true); }));
    }
    // Registered for everyone and without Privileged, because only the "load" form is restricted.
    // DoCommand_PriceCache checks the right for that form itself.
    RegisterCommand("pricecache", "", "", [client, console](const console::CommandArgs& args) {
        DoCommand_PriceCache(*client, *console, args);
    });
    RegisterCommand("toggleroutehighlight", "", "", [client]() {
        // This is the player's route highlighter. The clearroutehighlight command below fetches
        // the command route highlighter instead, so the two commands are not a pair.
        RouteHighlighter& route = client->GetWorldEffects().GetPlayerRouteHighlighter();
        route.m_enabled = !route.m_enabled;
        ChatReport(*client, "Toggling route highlighter");
    });
    RegisterCommand("highlightroute", "", "", [client, console](const console::CommandArgs& args) {
        DoCommand_HighlightRoute(*client, *console, args);
    });
    RegisterCommand("clearroutehighlight", "", "", [client]() {
        client->GetWorldEffects().GetCommandRouteHighlighter().ClearRoute();
        ChatReport(*client, "Clearing route highlight...");
    });
}

}  // namespace tvk::quellmark
