#pragma once
// The options of the testworld program, as one table that both reads them
// and writes the usage text, with the kinds of each fault option taken from
// the table of those kinds (the asset server's faults, the login faults and
// the configuration faults below), so that what is accepted is what is said.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "testworld/assets/asset_server.h"
#include "testworld/game_server.h"
#include "testworld/world.h"

namespace tvk::testworld {

// The --login-fault kinds: which login packets they answer, and with what.
struct LoginFault {
    const char* name;
    uint8_t packetType;  // LoginPhaseProt::LOGIN or RECONNECTION
    GameServer::Reply (*reply)();
};
extern const std::span<const LoginFault> kLoginFaults;

// The --config-fault kinds: what each makes of the configuration address;
// false when the world cannot set it up.
struct ConfigFault {
    const char* name;
    bool (World::*apply)();
};
extern const std::span<const ConfigFault> kConfigFaults;

// What the options ask for.
struct ProgramSettings {
    std::string fixture, storeFixture, portsFile;
    AssetServer::FaultPlan fault;
    std::vector<std::pair<uint32_t, uint32_t>> withheld;          // archive, group
    std::vector<std::pair<uint32_t, std::string>> parameters;     // number, value
    bool worldScript = false;
    std::string worldPassword;
    std::string worldMap;
    uint32_t worldTick = 0;
    std::pair<int32_t, int32_t> wandererShift = {0, 0};
    uint32_t worldStaff = 0;
    uint32_t steadyWorldId = 0;  // 0: the world's ids follow the ports it is given
    const ConfigFault* configFault = nullptr;
    bool worldListRefused = false;
    uint32_t worldListFailures = 0;  // the world list's next requests answered 500
    const LoginFault* loginFault = nullptr;

    ProgramSettings();
};

// One option: its name, the form of its value, what it does, and for a
// fault option the names of its kinds.
struct ProgramOption {
    const char* name;
    const char* value;
    const char* what;
    bool (*apply)(const std::string& value, ProgramSettings& settings);
    std::vector<std::string> (*kinds)() = nullptr;
};
extern const std::span<const ProgramOption> kProgramOptions;

enum class ProgramRequest { RUN, HELP, BAD };
// argv as main has it. BAD says what was wrong in why.
ProgramRequest ReadProgramOptions(int argc, const char* const* argv, ProgramSettings& settings, std::string& why);
// The synopsis and a line for every option, with the kinds of each fault option.
std::string ProgramUsage();

}  // namespace tvk::testworld
