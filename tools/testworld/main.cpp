// testworld: the project's loopback peer for tests and for the run command.
//
//   testworld [--fixture <served-folder>] [--store-fixture <store-folder>] [--ports-file <path>]
//             [--fault <kind>[:<after>[:<count>]]] [--delay-ms <n>]
//             [--withhold <archive>/<group>]... [--param <number>=<value>]...
//             [--world-script on] [--world-password <password>]
//             [--world-map <description>] [--world-tick <ms>] [--wanderer-shift <dx>,<dz>]
//             [--world-staff <level>] [--config-fault silent] [--login-fault <kind>]
//
// Serves the configuration document over HTTP and the classic asset protocol
// from a cachegen output's served folder (and the newer store's protocol, over
// TCP and as "/ms?" over HTTP, from its store folder), on loopback ports the system
// chooses. Once listening it writes its ports as one JSON line to the ports
// file (written whole, then renamed into place) or to stdout. Every request is
// logged as one line on stderr. --fault makes asset responses misbehave
// (none, delay, cut, bad-crc, wrong-size, unsolicited, close-mid-block,
// stall) after <after> right responses, for <count> responses (default 1).
// --withhold (repeatable) never answers one group of either store, so loading
// waits on it.
// --param (repeatable) sets a numbered parameter of the served document.
// --world-script on lets every login with the password "quellmark" (or the
// one --world-password gives; any user name) into the world script's world,
// and refuses other passwords. --world-map makes that world live over the
// map squares of a fixture description (the run command's): game-view
// walks step along the route the client's route finder gives, one step a
// tick (--world-tick, 600 ms by default), an NPC wanders a loop, chat is
// echoed and examines are answered. --wanderer-shift moves the NPC's loop
// by whole tiles (a picture of it must then differ). --world-staff gives
// every login of the world that staff level (0 to 3; 2 or more opens the
// client's staff commands and keys); the world logs every developer
// command a logged-in client sends ("player cheats \"<text>\""). On the web port,
// "/wanderer?hold" stops the NPC on its loop's first tile ("wanderer holds
// at <x>, <z>"), "/wanderer?walk" lets it walk on, "/wanderer?hit" strikes
// it (a hitmark and a head bar) and points the hint arrow at it,
// "/varp?<id>=<value>" sets a player variable, "/ann?merge" has the player
// Ann carry the location beside her ("/ann?carry" a crate, seen only while
// she carries it), and "/runclientscript?<id>" has the client run a client
// script.
// --config-fault silent makes the configuration address (the ports'
// "configURI") a port that takes the connection and never answers.
// --login-fault answers every login (with the world script: one that gets
// in) with a reply the client cannot use: "silent" nothing at all,
// "stated-length" a message reply stating 65 535 bytes and then nothing,
// "garbage" 512 bytes of noise; "silent-reconnection" lets logins in and
// answers every reconnection with nothing. "/drop" on the web port ends the
// game connection, as a lost connection does.
// Exits cleanly on SIGTERM, SIGINT or SIGHUP, and when its parent dies.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "testworld/shared_port_front.h"
#include "testworld/world.h"
#include "testworld/world_script.h"

namespace {

std::mutex g_logLock;

void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_logLock);
    std::fprintf(stderr, "testworld: %s\n", line.c_str());
    std::fflush(stderr);
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "testworld: %s\nusage: testworld [--fixture <served-folder>] [--store-fixture <store-folder>]\n"
                 "                 [--ports-file <path>] "
                 "[--fault <kind>[:<after>[:<count>]]] [--delay-ms <n>] [--withhold <archive>/<group>]...\n"
                 "                 [--param <number>=<value>]... [--world-script on]\n"
                 "                 [--world-password <password>] [--world-map <description>]\n"
                 "                 [--world-tick <ms>] [--wanderer-shift <dx>,<dz>] [--world-staff <level>]\n"
                 "                 [--config-fault silent] [--login-fault <kind>]\n",
                 why);
    return 2;
}

bool Number(const std::string& text, uint32_t& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v > 0xFFFFFFFFul) return false;
    out = uint32_t(v);
    return true;
}

bool ParseFault(const std::string& text, tvk::testworld::AssetServer::FaultPlan& plan) {
    const size_t first = text.find(':');
    if (!tvk::testworld::AssetServer::ParseFault(text.substr(0, first), plan.kind)) return false;
    if (first == std::string::npos) return true;
    const size_t second = text.find(':', first + 1);
    if (!Number(text.substr(first + 1, second - first - 1), plan.after)) return false;
    return second == std::string::npos || Number(text.substr(second + 1), plan.count);
}

bool WritePorts(const std::string& path, const std::string& json) {
    if (path.empty()) {
        std::printf("%s\n", json.c_str());
        return std::fflush(stdout) == 0;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) return false;
    const bool written = std::fprintf(f, "%s\n", json.c_str()) > 0;
    if (std::fclose(f) != 0 || !written) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The --login-fault kinds: which login packets they answer, and with what.
struct LoginFault {
    const char* name;
    uint8_t packetType;  // LoginPhaseProt::LOGIN or RECONNECTION
    tvk::testworld::GameServer::Reply (*reply)();
};
constexpr uint8_t kMessageReply = 29;  // the login reply whose message length follows
const LoginFault kLoginFaults[] = {
    {"silent", tvk::quellmark::shared::LoginPhaseProt::LOGIN, &tvk::testworld::GameServer::Reply::Stall},
    {"stated-length", tvk::quellmark::shared::LoginPhaseProt::LOGIN,
     [] { return tvk::testworld::GameServer::Reply::StatedLengthThenNothing(kMessageReply); }},
    {"garbage", tvk::quellmark::shared::LoginPhaseProt::LOGIN, &tvk::testworld::GameServer::Reply::Garbage},
    {"silent-reconnection", tvk::quellmark::shared::LoginPhaseProt::RECONNECTION,
     &tvk::testworld::GameServer::Reply::Stall},
};

}  // namespace

int main(int argc, char** argv) {
    // Ends with the process that started it, tests and run command alike.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;

    std::string fixture, storeFixture, portsFile;
    tvk::testworld::AssetServer::FaultPlan fault;
    std::vector<std::pair<uint32_t, uint32_t>> withheld;
    std::vector<std::pair<uint32_t, std::string>> parameters;
    bool worldScript = false;
    std::string worldPassword = tvk::testworld::WorldScript::PASSWORD;
    std::string worldMap;
    uint32_t worldTick = uint32_t(tvk::testworld::WorldScript::TICK_MS);
    std::pair<int32_t, int32_t> wandererShift = {0, 0};
    uint32_t worldStaff = 0;
    bool silentConfig = false;
    const LoginFault* loginFault = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--fixture") {
            fixture = value;
        } else if (arg == "--store-fixture") {
            storeFixture = value;
        } else if (arg == "--ports-file") {
            portsFile = value;
        } else if (arg == "--fault") {
            if (!ParseFault(value, fault)) return Usage(("bad fault \"" + value + "\"").c_str());
        } else if (arg == "--withhold") {
            const size_t slash = value.find('/');
            uint32_t archive = 0, group = 0;
            if (slash == std::string::npos || !Number(value.substr(0, slash), archive) ||
                !Number(value.substr(slash + 1), group) || archive > 255 || group > 65535) {
                return Usage(("bad --withhold \"" + value + "\"").c_str());
            }
            withheld.emplace_back(archive, group);
        } else if (arg == "--param") {
            const size_t equals = value.find('=');
            uint32_t number = 0;
            if (equals == std::string::npos || !Number(value.substr(0, equals), number) || number > 1000) {
                return Usage(("bad --param \"" + value + "\"").c_str());
            }
            parameters.emplace_back(number, value.substr(equals + 1));
        } else if (arg == "--world-script") {
            if (value != "on") return Usage(("bad --world-script \"" + value + "\"").c_str());
            worldScript = true;
        } else if (arg == "--world-password") {
            if (value.empty()) return Usage("empty --world-password");
            worldPassword = value;
        } else if (arg == "--world-map") {
            worldMap = value;
        } else if (arg == "--wanderer-shift") {
            int dx = 0, dz = 0;
            char rest = 0;
            if (std::sscanf(value.c_str(), "%d,%d%c", &dx, &dz, &rest) != 2 || dx < -8 || dx > 8 || dz < -8 || dz > 8)
                return Usage(("bad --wanderer-shift \"" + value + "\"").c_str());
            wandererShift = {dx, dz};
        } else if (arg == "--world-staff") {
            if (!Number(value, worldStaff) || worldStaff > 3) return Usage(("bad --world-staff \"" + value + "\"").c_str());
        } else if (arg == "--world-tick") {
            if (!Number(value, worldTick) || worldTick < 1 || worldTick > 60000) return Usage("bad --world-tick");
        } else if (arg == "--config-fault") {
            if (value != "silent") return Usage(("bad --config-fault \"" + value + "\"").c_str());
            silentConfig = true;
        } else if (arg == "--login-fault") {
            loginFault = nullptr;
            for (const LoginFault& kind : kLoginFaults) {
                if (value == kind.name) loginFault = &kind;
            }
            if (loginFault == nullptr) return Usage(("bad --login-fault \"" + value + "\"").c_str());
        } else if (arg == "--delay-ms") {
            uint32_t ms = 0;
            if (!Number(value, ms)) return Usage("bad --delay-ms");
            fault.delayMs = int(ms);
        } else {
            return Usage(("unknown option " + arg).c_str());
        }
    }

    tvk::cachegen::StoredContainers stored;
    std::string error;
    if (!fixture.empty() && !tvk::cachegen::ReadServedFolder(fixture, stored, error)) {
        Log("cannot serve the fixture: " + error);
        return 1;
    }

    tvk::cachegen::StoredContainers store;
    if (!storeFixture.empty() && !tvk::cachegen::ReadServedFolder(storeFixture, store, error)) {
        Log("cannot serve the store fixture: " + error);
        return 1;
    }

    // The signals are taken by sigtimedwait below, so every thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    tvk::testworld::World world(stored, Log);
    if (!world.IsRunning()) {
        Log("cannot listen on loopback");
        return 1;
    }
    if (silentConfig && !world.MakeConfigSilent()) {
        Log("cannot listen for the silent configuration address on loopback");
        return 1;
    }
    world.Assets().SetFault(fault);
    world.Store().ServeStored(store);
    for (const auto& [archive, group] : withheld) {
        world.Assets().Withhold(uint8_t(archive), uint16_t(group));
        world.Store().Withhold(uint8_t(archive), group);
    }
    for (const auto& [number, value] : parameters) world.SetParameter(int(number), value);
    // A login then goes where the client looks for it: the world's one
    // port, shared with the assets.
    std::unique_ptr<tvk::testworld::SharedPortFront> front;
    if (worldScript) {
        std::shared_ptr<tvk::testworld::FixtureMap> map;
        if (!worldMap.empty()) {
            using tvk::testworld::WorldScript;
            map = std::make_shared<tvk::testworld::FixtureMap>(WorldScript::BASE_X, WorldScript::BASE_Z);
            if (!map->AddSquaresFromFile(worldMap, error)) {
                Log("cannot read the world's map: " + error);
                return 1;
            }
        }
        const std::shared_ptr<tvk::testworld::NpcWander> wanderer = tvk::testworld::WorldScript::InstallForEveryLogin(
            world.Game(), worldPassword, map, int32_t(worldTick), wandererShift, uint8_t(worldStaff));
        if (wanderer) {
            tvk::testworld::GameServer* const game = &world.Game();
            world.SetWandererControl([wanderer, game](const std::string& order) {
                return tvk::testworld::WorldScript::WandererOrder(*game, *wanderer, order);
            });
        }
        front = std::make_unique<tvk::testworld::SharedPortFront>(world.Assets().Port(), world.Game().Port());
        if (!front->IsListening()) {
            Log("cannot listen on a world port on loopback");
            return 1;
        }
        world.SetParameter(12, std::to_string(int(front->Port()) - tvk::testworld::World::kAssetPortBase));
    }
    if (loginFault != nullptr) world.Game().SetFaultReply(loginFault->packetType, loginFault->reply());
    Log("serving " + std::to_string(stored.size()) + " containers; " + world.PortsJson());
    if (!WritePorts(portsFile, world.PortsJson())) {
        Log("cannot write the ports to " + (portsFile.empty() ? std::string("stdout") : portsFile));
        return 1;
    }

    for (;;) {
        const timespec pause = {0, 200 * 1000 * 1000};
        const int signal = sigtimedwait(&stopSignals, nullptr, &pause);
        if (signal > 0) {
            Log("stopping on signal " + std::to_string(signal));
            break;
        }
        if (getppid() != parent) {
            Log("stopping: the parent process is gone");
            break;
        }
    }
    if (!portsFile.empty()) std::remove(portsFile.c_str());
    return 0;
}
