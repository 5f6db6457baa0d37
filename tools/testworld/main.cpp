// testworld: the project's loopback peer for tests and for the run command.
//
//   testworld [<option> <value>]...     (testworld --help lists them)
//
// Serves the configuration document over HTTP, the classic asset protocol
// from a cachegen output's served folder, the newer store's protocol from its
// store folder, and the scripted game server, on loopback ports the system
// chooses (tools/testworld/README.md says what each serves and how each
// fault misbehaves). Once listening it writes its ports as one JSON line to
// the ports file (written whole, then renamed into place) or to stdout. Every
// request is logged as one line on stderr.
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

#include "testworld/program_options.h"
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

int Usage(const std::string& why) {
    std::fprintf(stderr, "testworld: %s\n%s", why.c_str(), tvk::testworld::ProgramUsage().c_str());
    return 2;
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

}  // namespace

int main(int argc, char** argv) {
    // Ends with the process that started it, tests and run command alike.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;

    tvk::testworld::ProgramSettings settings;
    std::string why;
    switch (tvk::testworld::ReadProgramOptions(argc, argv, settings, why)) {
        case tvk::testworld::ProgramRequest::HELP:
            std::fputs(tvk::testworld::ProgramUsage().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case tvk::testworld::ProgramRequest::BAD:
            return Usage(why);
        case tvk::testworld::ProgramRequest::RUN:
            break;
    }

    tvk::cachegen::StoredContainers stored;
    std::string error;
    if (!settings.fixture.empty() && !tvk::cachegen::ReadServedFolder(settings.fixture, stored, error)) {
        Log("cannot serve the fixture: " + error);
        return 1;
    }

    tvk::cachegen::StoredContainers store;
    if (!settings.storeFixture.empty() && !tvk::cachegen::ReadServedFolder(settings.storeFixture, store, error)) {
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
    if (settings.configFault != nullptr && !(world.*settings.configFault->apply)()) {
        Log(std::string("cannot set up the configuration fault ") + settings.configFault->name);
        return 1;
    }
    world.Assets().SetFault(settings.fault);
    world.Store().ServeStored(store);
    for (const auto& [archive, group] : settings.withheld) {
        world.Assets().Withhold(uint8_t(archive), uint16_t(group));
        world.Store().Withhold(uint8_t(archive), group);
    }
    for (const auto& [number, value] : settings.parameters) world.SetParameter(int(number), value);
    // A login then goes where the client looks for it: the world's one
    // port, shared with the assets.
    std::unique_ptr<tvk::testworld::SharedPortFront> front;
    if (settings.worldScript) {
        std::shared_ptr<tvk::testworld::FixtureMap> map;
        if (!settings.worldMap.empty()) {
            using tvk::testworld::WorldScript;
            map = std::make_shared<tvk::testworld::FixtureMap>(WorldScript::BASE_X, WorldScript::BASE_Z);
            if (!map->AddSquaresFromFile(settings.worldMap, error)) {
                Log("cannot read the world's map: " + error);
                return 1;
            }
        }
        const std::shared_ptr<tvk::testworld::NpcWander> wanderer = tvk::testworld::WorldScript::InstallForEveryLogin(
            world.Game(), settings.worldPassword, map, int32_t(settings.worldTick), settings.wandererShift,
            uint8_t(settings.worldStaff));
        if (wanderer) {
            tvk::testworld::GameServer* const game = &world.Game();
            world.SetWandererControl([wanderer, game](const std::string& order) {
                return tvk::testworld::WorldScript::WandererOrder(*game, *wanderer, order);
            });
        }
        // The world's own port and two more, one for each world of the
        // list a login can reach.
        front = std::make_unique<tvk::testworld::SharedPortFront>(
            world.Assets().Port(), world.Game().Port(), tvk::testworld::World::kRunWorldPorts,
            uint16_t(settings.steadyWorldId));
        if (!front->IsListening()) {
            Log("cannot listen on a world port on loopback");
            return 1;
        }
        const uint16_t worldId = uint16_t(front->Port() - tvk::testworld::World::kAssetPortBase);
        world.SetParameter(12, std::to_string(worldId));
        world.SetWorldList(tvk::testworld::World::RunWorlds(worldId, front->Count()));
    }
    if (settings.worldListRefused && !world.RefuseWorldList()) {
        Log("cannot set up a world-list address that refuses connections");
        return 1;
    }
    world.FailWorldList(int(settings.worldListFailures));
    if (settings.loginFault != nullptr) {
        world.Game().SetFaultReply(settings.loginFault->packetType, settings.loginFault->reply());
    }
    Log("serving " + std::to_string(stored.size()) + " containers; " + world.PortsJson());
    if (!WritePorts(settings.portsFile, world.PortsJson())) {
        Log("cannot write the ports to " + (settings.portsFile.empty() ? std::string("stdout") : settings.portsFile));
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
    if (!settings.portsFile.empty()) std::remove(settings.portsFile.c_str());
    return 0;
}
