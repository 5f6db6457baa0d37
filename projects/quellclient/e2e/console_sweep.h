#pragma once
// The staff-only console commands (the administrator, debug and
// experimental families and the staff's test switches) as the client
// program's sweep types them on each path: every line once, with harmless
// arguments; a switch that flips what the sweep needs (the interface, the
// drawing, the world, the sky, the fog) is typed twice so it comes back.
// The commands left out say why. The console's own tests hold that every
// staff-only command is in one list or the other.
namespace tvk::e2e {

constexpr const char* kSweptConsoleLines[] = {
    // Administrator: the commands the game server carries out (the test
    // world records them), then the client's own.
    "give 995 1", "givemany 995", "givecrap", "setstat 0 10", "advancestat 0 10", "getvar 1", "setvar 1 0",
    "tele 0,50,50,10,10", "getcoord", "reboot", "slowreboot", "setvis 0", "idkit", "hop 1",
    "fpson", "fpsoff", "fpslimit 50", "toggleui", "toggleui", "setclantransmit", "showcoord", "showcoord",
    "gimcrown", "ghimcrown", "debugspam", "perfcapture help", "perfcapture start 0 200", "perfcapture stop",
    "clienterror sweep", "vibratepower light", "safearea 0",
    // Debug.
    "gpu", "suspend", "suspend", "models", "models", "ground", "ground", "minimap", "minimap", "world", "world",
    "imguidemo", "clickbox", "clickbox", "aabb", "copydevicetoken", "zbuffer 0", "deeplink_add 5", "deeplink_show",
    "deeplink_clear_index 0",
    // Experimental.
    "testnotify", "getdrawdistance", "setdrawdistance 25", "toggleskybox", "toggleskybox", "setskyboxcolour 10 20 30",
    "defaultskybox", "togglefog", "togglefog", "setfogintensity 0", "setfogdistance 10", "defaultfogsettings",
    "setminimapdotstyle 0 1 0 0 0 255 255 255", "exportobjsprite 1 nosuchfolder", "exportobjspriteall nosuchfolder",
    "savelootsource Goblin", "updatesource Goblin", "resetsource Goblin", "getnumofsources", "getsourcecount Goblin",
    "getsourcebyindex 0", "ordersources 0 10 0", "addlootitem Goblin 995 1", "getlootitembyname Goblin 0",
    "getlootcountvianame Goblin", "addignoreitem Bones", "removedignoreitem Bones", "clearsource Goblin",
    "listsources Goblin", "clearloottracker", "matchopgroup 1|Take 1|Take", "highlightopgroup_add 1|Take",
    "tint 0 100 10 2 50 64",
    // The staff's test switches, and the public family's one for staff.
    "forceloginfailure", "debugvis zbias", "debugvis zbias", "tweak_mw7", "toggleblobshadows_mw7",
    // The console closes itself (the sweep opens it again); the version-7
    // tools come last: over the version-7 frame they stay open.
    "toggleconsole", "tweakpages", "debugoverlay", "engineconsole",
};

struct SkippedConsoleCommand {
    const char* name;
    const char* reason;
};
constexpr SkippedConsoleCommand kSkippedConsoleCommands[] = {
    {"crashtest", "makes the client crash"},
    {"crash", "makes the client crash"},
    {"asserttest", "fails an assertion, which ends the run"},
    {"harderror", "ends the run with a fatal error"},
    {"logout", "quits the game world"},
    {"clientdrop", "drops the game connection, as a lost connection does"},
    {"userenderer", "the sweep's own switch between the paths"},
};

}  // namespace tvk::e2e
