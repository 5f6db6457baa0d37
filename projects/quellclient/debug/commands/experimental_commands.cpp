// The experimental family: draw distance, sky box and fog overrides,
// minimap dot styles, object sprite export, loot tracker upkeep, op-group
// matching and highlights and the local player's tint, for staff only.
// Results go to the game's chat, argument errors to the console.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/commands/command_output.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/loottracker/loot_tracker_save_handler.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/minimenu/op_group.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/scene/world_effects.h"
#include "quellmark/objspriteexport/obj_sprite_exporter.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

namespace {

using console::CommandArgs;
using loottracker::LootOrder;
using loottracker::LootTrackerSaveHandler;
using loottracker::ParseIntAsLootOrder;
using loottracker::SourceItem;
using console::detail::ParseArg;

constexpr console::LineType ERROR_LINE = console::LINETYPE_ERROR;
// Shared by savelootsource, updatesource and resetsource when no source is typed. It is printed as
// an error line, yet savelootsource and resetsource go on to work on the Goblin source after it.
constexpr const char* DEFAULT_SOURCE_MESSAGE = "Unable to parse loot source, defaulting to 'Goblin (level-3)'.";

// The loot store's statements run by name.
constexpr int32_t STATEMENT_RESET_COUNT = 0;
// These numbers are the first argument of PerformStringBindedOperation and must agree with the
// numbering used there; a value out of step would run a different statement on the same typed
// name.
constexpr int32_t STATEMENT_CLEAR_LOOT = 2;
constexpr int32_t STATEMENT_ADD_IGNORED = 6;
constexpr int32_t STATEMENT_REMOVE_IGNORED = 7;

// The first n arguments as integers, false when any does not parse.
template <size_t N>
bool ParseInts(const CommandArgs& args, int32_t (&out)[N]) {
    // N is deduced from the caller's array. Extra arguments are accepted and ignored, so a command
    // that wants an exact count has to compare args.size() itself, as the tint command does.
    if (args.size() < N) return false;
    // Values are written as they parse, so a failure can leave the array half filled: "5 x 7"
    // stores the 5 and then returns false. Callers use the array only after a true result.
    for (size_t i = 0; i < N; ++i)
        if (!ParseArg(args[i], out[i])) return false;
    return true;
}

// A command of one integer argument: the two error texts, then the action.
template <class Action>
void WithOneInt(QuellClientConsole& console, const CommandArgs& args, const char* missing, const char* unparsed,
                Action action) {
    // The three outcomes exclude each other: no argument prints the first text, an unreadable one
    // prints the second, and only a parsed number reaches the action. Arguments after the first
    // are ignored.
    int32_t value = 0;
    if (args.empty()) {
        console.AddMessage(ERROR_LINE, "%s", missing);
    } else if (!ParseArg(args[0], value)) {
        console.AddMessage(ERROR_LINE, "%s", unparsed);
    } else {
        // The action runs before this function returns, so it may use anything that is alive in
        // the calling handler.
        action(value);
    }
}

// The typed order is category, outline thickness, outline red, green and blue, then dot red, green
// and blue. They land in v[0] to v[7] in that order, and the indices below rely on it.
void DoCommand_SetMinimapDotStyle(Client& client, QuellClientConsole& console, const CommandArgs& args) {
    int32_t v[8] = {};
    // ParseInts would also refuse a short list, but testing the count first lets a missing
    // argument get the text that explains the expected list, and an unreadable one a text of its
    // own.
    if (args.size() < 8) {
        console.AddMessage(ERROR_LINE, "Missing argument for minimap outline, args are: {category: 0-6} {outline "
                                       "thickness} {outline r,g,b: 0-255} {dot r,g,b: 0-255}");
        return;
    }
    if (!ParseInts(args, v)) {
        console.AddMessage(ERROR_LINE, "Unable to parse arguments for minimap outline");
        return;
    }
    // Packs a colour as 0xRRGGBB: 255, 128, 0 gives 16711680 + 32768 + 0 = 16744448, which is
    // 0xFF8000. The three parts stay separate only while each component is within 0 to 255.
    const auto pack = [](int32_t r, int32_t g, int32_t b) { return uint32_t(r * 65536 + g * 256 + b); };
    // The call takes the dot colour before the outline colour and the thickness last, unlike the
    // typed order. Both colours have the same type, so swapping them would still compile and just
    // exchange them on the map.
    client.GetMinimap().SetDotStyle(v[0], pack(v[5], v[6], v[7]), pack(v[2], v[3], v[4]), v[1]);
    ChatReport(client,
               "Setting Minimap Dot Style for category: %i to thickness %i, outline color %i, %i, %i, and dot color "
               "%i, %i, %i",
               v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// The typed folder is one name inside the tool folder.
void DoCommand_ExportObjSprite(QuellClientConsole& console, const CommandArgs& args) {
    int32_t id = 0;
    if (args.size() < 2) {
        console.AddMessage(ERROR_LINE, "Missing arguments. Expected <lt>objID<gt> <lt>outputDir<gt>");
        return;
    }
    // The identifier is checked before the folder, so a line with both wrong reports only the
    // identifier.
    if (!ParseArg(args[0], id)) {
        console.AddMessage(ERROR_LINE, "Unable to parse argument for Obj ID");
        return;
    }
    const Filename folder = ToolPath(args[1]);
    // The folder has to exist already, since the command does not create it. The error shows the
    // name as typed, which can differ from the sanitised name that was looked up.
    if (!folder.IsDirectory()) {
        console.AddMessage(ERROR_LINE, "The directory %s does not exist", ArgText(args[1]).c_str());
        return;
    }
    // The single export passes 512 by 512, while the export of all objects passes 128 by 128.
    debug::ObjSpriteExporter::ExportObjSprite(id, 512, 512, folder);
}

void DoCommand_ExportObjSpriteAll(QuellClientConsole& console, const CommandArgs& args) {
    if (args.empty()) {
        console.AddMessage(ERROR_LINE, "Missing output directory argument");
        return;
    }
    // The folder is the first argument here, as there is no object identifier before it; the rules
    // for the folder are those of the single export.
    const Filename folder = ToolPath(args[0]);
    if (!folder.IsDirectory()) {
        console.AddMessage(ERROR_LINE, "The directory %s does not exist", ArgText(args[0]).c_str());
        return;
    }
    debug::ObjSpriteExporter::ExportAllObjSprites(128, 128, folder);
}

void DoCommand_OrderSources(Client& client, QuellClientConsole& console, LootTrackerSaveHandler& loot,
                            const CommandArgs& args) {
    int32_t v[3] = {};
    LootOrder order = LootOrder::BY_NAME;
    // The order of the tests matters: ParseInts must succeed before v holds typed numbers to
    // compare. The first two must be 0 or more. The parse into a LootOrder acts as a check on the
    // third, because the query below gets the plain integer and not the parsed value.
    if (args.size() != 3 || !ParseInts(args, v) || v[0] < 0 || v[1] < 0 || !ParseIntAsLootOrder(v[2], order)) {
        console.AddMessage(ERROR_LINE, "Invalid arguments.");
        return;
    }
    // This query has to come before the loop. GetOrderedResultIds takes no arguments, so the three
    // typed values can reach it only through what the loot tracker keeps from this call.
    ChatReport(client, "Sources orded: %i", loot.GetCountOfSortedResultIds(v[0], v[1], v[2]));
    for (int32_t id : loot.GetOrderedResultIds())
        console.AddMessage(console::LINETYPE_RESULT, "%s", loot.GetSourceNameById(id).c_str());
}

// The record gets the source's identifier as the store knows it (-1 for a
// source it does not), and only numbers as object and count.
void DoCommand_AddLootItem(Client& client, QuellClientConsole& console, LootTrackerSaveHandler& loot,
                           const CommandArgs& args) {
    // Exactly three arguments are needed, so a source name containing spaces must reach this
    // function as a single argument.
    if (args.size() != 3) {
        console.AddMessage(ERROR_LINE, "Too few or too many arguments were passed. There needs to be "
                                       "[\"SourceName\"], [ObjectID], and [Count]");
        return;
    }
    SourceItem item;
    item.sourceName = ArgText(args[0]);
    // Both numbers are parsed before the store is touched, so a bad object or count leaves it
    // unchanged.
    if (!ParseArg(args[1], item.objectId) || !ParseArg(args[2], item.count)) {
        console.AddMessage(ERROR_LINE, "Invalid arguments.");
        return;
    }
    // The store numbers its sources from 1 and answers 0 for a name it
    // does not hold.
    item.sourceID = loot.GetSourceIdByName(item.sourceName);
    // An identifier of 4 stays 4, while the 0 for an unheld name becomes -1. The name travels in
    // the item as well, so the record still says which source was meant.
    if (item.sourceID <= 0) item.sourceID = -1;
    loot.UpsertLoot(item);
    ChatReport(client, "Adding Item to Loot table with following params: Origin: %s, ObjectID: %d, Count: %d",
               item.sourceName.c_str(), item.objectId, item.count);
}

void DoCommand_GetLootItemByName(Client& client, QuellClientConsole& console, LootTrackerSaveHandler& loot,
                                 const CommandArgs& args) {
    int32_t index = 0;
    // A wrong count and an unreadable index share one error text. The size is tested first, which
    // keeps args[1] from being read when it is not there.
    if (args.size() != 2 || !ParseArg(args[1], index)) {
        console.AddMessage(ERROR_LINE, "Too few or too many arguments were passed.");
        return;
    }
    const SourceItem item = loot.GetSourceLootItemByName(ArgText(args[0]), index);
    // The name in the report comes from the item the store returned and not from the typed
    // argument, so it shows what the lookup actually found.
    ChatReport(client, "The source item you pull from %s, is objectId: %d, count: %d.", item.sourceName.c_str(),
               item.objectId, item.count);
}

// Walks two levels: the sources that share the typed name, then the loot items of each. Two
// sources with 3 and 0 items print two source lines and three item lines.
void DoCommand_ListSources(QuellClientConsole& console, LootTrackerSaveHandler& loot, const CommandArgs& args) {
    if (args.size() != 1) {
        console.AddMessage(ERROR_LINE, "Please specify only the source you want to list out");
        return;
    }
    const std::string name = ArgText(args[0]);
    const int32_t count = loot.GetSourceCount(name);
    // A count of -1 marks a name the store does not know. A count of 0 is no error: the loop does
    // not run and nothing is printed.
    if (count == -1) {
        console.AddMessage(ERROR_LINE, "Cannot find source!");
        return;
    }
    // Sources are asked for by a position that starts at 1, so a count of 2 uses positions 1 and
    // 2. Starting at 0 would shift each request and miss the last one.
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t id = loot.GetNextSourceId(name, n);
        console.AddMessage(console::LINETYPE_TAGGED, "Source - %s, ID - %d:", name.c_str(), id);
        // From here on the identifier is used, not the name, because several sources can share the
        // name and only the identifier tells them apart. Item positions start at 1 too.
        const int32_t items = loot.GetLootItemsBySourceId(id);
        for (int32_t k = 1; k <= items; ++k) {
            const SourceItem item = loot.GetSourceLootItemById(id, k);
            console.AddMessage(console::LINETYPE_TAGGED, "Item - ObjId: %d, Count: %d", item.objectId, item.count);
        }
    }
}

void DoCommand_MatchOpGroup(QuellClientConsole& console, const CommandArgs& args) {
    if (args.size() < 2) {
        console.AddMessage(ERROR_LINE, "Missing arguments. Expected <lt>pattern string<gt> <lt>opgroup string<gt>");
        return;
    }
    // The flag differs on purpose of use: false for the pattern and true for the value it is
    // tested against. Exchanging the two typed arguments therefore changes how each is parsed as
    // well as the direction of the match.
    const OpGroup pattern = OpGroup::Create(ArgText(args[0]), false);
    const OpGroup value = OpGroup::Create(ArgText(args[1]), true);
    // Both parsed forms are printed before the result, so a surprising "No match" can be traced to
    // how the text was read.
    console.AddMessage(console::LINETYPE_TAGGED, "Pattern was parsed as : [%s] ", pattern.ToString().c_str());
    console.AddMessage(console::LINETYPE_TAGGED, "Value was parsed as: [%s]", value.ToString().c_str());
    if (value.MatchPattern(pattern, false)) {
        console.AddMessage(console::LINETYPE_RESULT, "Match!");
    } else {
        console.AddMessage(console::LINETYPE_WARNING, "No match");
    }
}

// Needs exactly six integers. Nothing is written to the player until the count, the parsing and
// the player lookup have all succeeded, so a failed command leaves the old tint whole.
void DoCommand_Tint(Client& client, QuellClientConsole& console, const CommandArgs& args) {
    int32_t v[6] = {};
    if (args.size() != 6) {
        console.AddMessage(ERROR_LINE,
                           "Missing arguments. Expected (start, end, hue, saturation, lightness, weight) as integers");
        return;
    }
    if (!ParseInts(args, v)) {
        console.AddMessage(ERROR_LINE,
                           "Invalid arguments. Expected (start, end, hue, saturation, lightness, weight) as integers");
        return;
    }
    // The local player is looked up on each use, and null is handled as an ordinary case, with an
    // error line in place of a tint.
    ClientPlayer* player = client.GetPlayerTable().GetLocalPlayer();
    if (player == nullptr) {
        console.AddMessage(ERROR_LINE, "Could not find player to tint.");
        return;
    }
    // The two cycles are stored as typed; the other four values are limited first.
    player->m_tintStartCycle = v[0];
    player->m_tintEndCycle = v[1];
    // The limit is applied before the narrowing cast: a hue of 200 becomes 63, where a bare cast
    // to int8_t would give -56. Hue, saturation and luminance may go down to -1, so -5 is stored
    // as -1.
    player->m_tintHue = static_cast<int8_t>(std::clamp(v[2], -1, 63));
    player->m_tintSaturation = static_cast<int8_t>(std::clamp(v[3], -1, 7));
    player->m_tintLuminance = static_cast<int8_t>(std::clamp(v[4], -1, 127));
    player->m_tintAmount = static_cast<int8_t>(std::clamp(v[5], 0, 128));
}

}  // namespace

// The scene and loot pointers are taken once, here, and copied into the handlers. Those objects
// must therefore stay at the same address for as long as the commands can run. The minimap, the
// world effects and the player table are instead fetched through the client on each use.
void ConsoleCommands::RegisterExperimentalCommands() {
    Client* client = &m_client;
    QuellClientConsole* console = &m_console;
    SceneDraw* scene = &m_client.GetSceneDraw();
    LootTrackerSaveHandler* loot = &m_client.GetAccountData().GetLootTracker();
    RegisterCommand("testnotify", "", "", Privileged([client]() { client->SendTestNotification(); }));
    RegisterCommand("getdrawdistance", "", "", Privileged([client]() { client->PrintDrawDistance(); }));
    RegisterCommand("setdrawdistance", "", "", Privileged([client, console](const CommandArgs& args) {
        WithOneInt(*console, args, "Missing argument for distance", "Unable to parse argument for distance",
                   [client](int32_t distance) {
                       // The distance is set through a free function and not through the client,
                       // which is captured only for the chat report.
                       dash3d::world::SetDrawDistance(distance);
                       ChatReport(*client, "Setting Draw Distance to %i", distance);
                   });
    }));
    RegisterCommand("toggleskybox", "", "", Privileged([scene]() { scene->ToggleSkybox(); }));
    RegisterCommand("setskyboxcolour", "", "", Privileged([client, console, scene](const CommandArgs& args) {
        int32_t rgb[3] = {};
        // Too few values and unreadable values get separate messages, and the sky box changes only
        // when all three have parsed.
        if (args.size() < 3) {
            console->AddMessage(ERROR_LINE, "Missing argument for skybox colours");
        } else if (!ParseInts(args, rgb)) {
            console->AddMessage(ERROR_LINE, "Unable to parse argument for skybox colour");
        } else {
            scene->SetSkyboxColour(rgb[0], rgb[1], rgb[2]);
            ChatReport(*client, "Setting Skybox Colour to %i, %i, %i", rgb[0], rgb[1], rgb[2]);
        }
    }));
    RegisterCommand("defaultskybox", "", "", Privileged([scene]() { scene->DefaultSkybox(); }));
    RegisterCommand("togglefog", "", "", Privileged([scene]() { scene->ToggleFog(); }));
    RegisterCommand("setfogintensity", "", "", Privileged([client, console, scene](const CommandArgs& args) {
        WithOneInt(*console, args, "Missing argument for fog intensity", "Unable to parse argument for fog intensity",
                   [client, scene](int32_t intensity) {
                       // The typed integer counts in steps of 0.00001: 250 sets an intensity of
                       // 0.0025. The chat line repeats the typed 250, not the scaled value.
                       scene->SetFogIntensity(float(intensity) * 0.00001f);
                       ChatReport(*client, "Setting Fog Intensity to %i", intensity);
                   });
    }));
    RegisterCommand("setfogdistance", "", "", Privileged([client, console, scene](const CommandArgs& args) {
        WithOneInt(*console, args, "Missing argument for fog distance", "Unable to parse argument for fog distance",
                   [client, scene](int32_t distance) {
                       // Unlike the intensity, the distance is converted to float without scaling,
                       // so 30 means 30.0.
                       scene->SetFogDistance(float(distance));
                       ChatReport(*client, "Setting Fog Distance to %i", distance);
                   });
    }));
    RegisterCommand("defaultfogsettings", "", "", Privileged([scene]() { scene->DefaultFogSettings(); }));
    RegisterCommand("setminimapdotstyle", "", "", Privileged([client, console](const CommandArgs& args) {
        DoCommand_SetMinimapDotStyle(*client, *console, args);
    }));
    RegisterCommand("exportobjsprite", "", "",
                    Privileged([console](const CommandArgs& args) { DoCommand_ExportObjSprite(*console, args); }));
    RegisterCommand("exportobjspriteall", "", "",
                    Privileged([console](const CommandArgs& args) { DoCommand_ExportObjSpriteAll(*console, args); }));

    RegisterCommand("savelootsource", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "%s", DEFAULT_SOURCE_MESSAGE);
            // Without an argument the command still adds a source, and the error line is its only
            // report. A typed name is added with zeros for all three numbers.
            loot->AddSource("Goblin", 0, 3, 0);
            return;
        }
        loot->AddSource(ArgText(args[0]), 0, 0, 0);
        ChatReport(*client, "Adding %s as Loot Source.", ArgText(args[0]).c_str());
    }));
    RegisterCommand("updatesource", "", "", Privileged([client, console](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "%s", DEFAULT_SOURCE_MESSAGE);
            return;
        }
        ChatReport(*client, "Updating count for %s.", ArgText(args[0]).c_str());
    }));
    RegisterCommand("resetsource", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "%s", DEFAULT_SOURCE_MESSAGE);
            // The reset is carried out on the default source too, so running the command without
            // an argument does change stored data.
            loot->PerformStringBindedOperation(STATEMENT_RESET_COUNT, "Goblin (level-3)");
            return;
        }
        loot->PerformStringBindedOperation(STATEMENT_RESET_COUNT, ArgText(args[0]));
        ChatReport(*client, "Resetting %s count to 0.", ArgText(args[0]).c_str());
    }));
    RegisterCommand("getnumofsources", "", "", Privileged([client]() { client->GetLootSourceCount(); }));
    RegisterCommand("getsourcecount", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "Missing argument for source name lookup");
            return;
        }
        ChatReport(*client, "Source %s has %d number of kills.", ArgText(args[0]).c_str(),
                   loot->GetSourceCount(ArgText(args[0])));
    }));
    RegisterCommand("getsourcebyindex", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        WithOneInt(*console, args, "Missing argument for source name lookup",
                   "Unable to parse argument for source name lookup", [client, loot](int32_t id) {
                       // The number is a source identifier, not a position in a list: it goes to
                       // the same lookup that names the results of ordersources.
                       ChatReport(*client, "Source Name found: %s", loot->GetSourceNameById(id).c_str());
                   });
    }));
    RegisterCommand("ordersources", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        DoCommand_OrderSources(*client, *console, *loot, args);
    }));
    RegisterCommand("addlootitem", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        DoCommand_AddLootItem(*client, *console, *loot, args);
    }));
    RegisterCommand("getlootitembyname", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        DoCommand_GetLootItemByName(*client, *console, *loot, args);
    }));
    RegisterCommand("getlootcountvianame", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "Missing argument for loot count lookup.");
            return;
        }
        ChatReport(*client, "The amount of distinct loot from this source: %d",
                   loot->GetLootItemsBySourceName(ArgText(args[0])));
    }));
    RegisterCommand("addignoreitem", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "Missing argument for ignored item.");
            return;
        }
        loot->PerformStringBindedOperation(STATEMENT_ADD_IGNORED, ArgText(args[0]));
        ChatReport(*client, "Added %s as an ignored item.", ArgText(args[0]).c_str());
    }));
    RegisterCommand("removedignoreitem", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "Missing argument for removing ignored item.");
            return;
        }
        loot->PerformStringBindedOperation(STATEMENT_REMOVE_IGNORED, ArgText(args[0]));
        ChatReport(*client, "Removed %s as an ignored item.", ArgText(args[0]).c_str());
    }));
    RegisterCommand("clearloottracker", "", "", Privileged([client]() { client->ResetLootTracker(); }));
    RegisterCommand("clearsource", "", "", Privileged([client, console, loot](const CommandArgs& args) {
        if (args.empty()) {
            console->AddMessage(ERROR_LINE, "Missing argument for clear source.");
            return;
        }
        // Two statements run on the same name, first the one that clears the loot and then the
        // count reset that resetsource uses. Running resetsource alone leaves the recorded loot in
        // place.
        loot->PerformStringBindedOperation(STATEMENT_CLEAR_LOOT, ArgText(args[0]));
        loot->PerformStringBindedOperation(STATEMENT_RESET_COUNT, ArgText(args[0]));
        ChatReport(*client, "Resetting tracking for %s.", ArgText(args[0]).c_str());
    }));
    RegisterCommand("listsources", "", "",
                    Privileged([console, loot](const CommandArgs& args) { DoCommand_ListSources(*console, *loot, args); }));

    RegisterCommand("matchopgroup", "", "",
                    Privileged([console](const CommandArgs& args) { DoCommand_MatchOpGroup(*console, args); }));
    RegisterCommand("highlightopgroup_add", "", "", Privileged([client, console](const CommandArgs& args) {
        if (args.size() != 1) {
            console->AddMessage(ERROR_LINE, "Missing arguments. Expected <lt>opgroup string<gt>");
            return;
        }
        // The channel is configured on each run, before the highlight is added, so the command
        // does not depend on an earlier setup. Running it again repeats the same constants.
        highlight::HighlightManager& manager = client->GetWorldEffects().GetHighlightManager();
        // Model outline, model fill, saved.
        manager.ConfigureChannel(highlight::OPGROUP, 0, 0, 3, 128, 0x0045);
        // The text is parsed with false, as matchopgroup parses its pattern, so that command can
        // be used to see how a string typed here will be read.
        manager.AddOpGroupHighlight(OpGroup::Create(ArgText(args[0]), false), 0, false);
    }));
    RegisterCommand("tint", "", "",
                    Privileged([client, console](const CommandArgs& args) { DoCommand_Tint(*client, *console, args); }));
}

}  // namespace tvk::quellmark
