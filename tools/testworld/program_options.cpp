/*
 * One table of options serves both the command-line reader and the usage text. The reader finds
 * each argument's entry by name and hands the argument after it to the entry's function, which
 * checks it and writes it into the settings; a false from that function ends the reading with a
 * reason. Named faults are looked up in tables of their own, and the settings keep pointers into
 * those tables, which last as long as the program. The same tables supply the kinds that the usage
 * text lists.
 */
#include "testworld/program_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "testworld/world_script.h"

namespace tvk::testworld {

namespace {

using LoginPhaseProt = quellmark::shared::LoginPhaseProt;

constexpr uint8_t kMessageReply = 29;  // the login reply whose message length follows
// A reply that needs an argument is wrapped in a lambda; without captures it still converts to the
// plain function pointer the struct holds.
const LoginFault kLoginFaultTable[] = {
    {"silent", LoginPhaseProt::LOGIN, &GameServer::Reply::Stall},
    {"stated-length", LoginPhaseProt::LOGIN, [] { return GameServer::Reply::StatedLengthThenNothing(kMessageReply); }},
    {"garbage", LoginPhaseProt::LOGIN, &GameServer::Reply::Garbage},
    {"silent-reconnection", LoginPhaseProt::RECONNECTION, &GameServer::Reply::Stall},
};

const ConfigFault kConfigFaultTable[] = {
    {"silent", &World::MakeConfigSilent},
};

template <class Fault>
std::vector<std::string> NamesOf(std::span<const Fault> faults) {
    std::vector<std::string> names;
    for (const Fault& fault : faults) names.push_back(fault.name);
    return names;
}

// The result points into the static table behind the span, not into the span passed by value, so
// the settings may keep it. An unknown name gives null, which the options turn into a refusal.
template <class Fault>
const Fault* Find(std::span<const Fault> faults, const std::string& name) {
    for (const Fault& fault : faults) {
        if (name == fault.name) return &fault;
    }
    return nullptr;
}

// Reads the whole text as one decimal number and leaves out untouched when it fails. strtoul stops
// at the first character it cannot use, so for "12x" end points at the x and the text is refused.
// Empty text would leave end on the terminator and pass as 0, hence its own check.
bool Number(const std::string& text, uint32_t& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v > 0xFFFFFFFFul) return false;
    out = uint32_t(v);
    return true;
}

// A bare "fail" stores the largest count accepted, 2147483647, which serves as "all". "fail:3"
// stores 3, while "fail:0" is refused.
bool ReadWorldListFault(const std::string& text, ProgramSettings& settings) {
    if (text == "refuse") {
        settings.worldListRefused = true;
        return true;
    }
    if (text == "fail") {
        settings.worldListFailures = 0x7FFFFFFF;
        return true;
    }
    // rfind from position 0 can match only at the start, so this is a prefix test; substr(5) is
    // then what follows the colon.
    return text.rfind("fail:", 0) == 0 && Number(text.substr(5), settings.worldListFailures) &&
           settings.worldListFailures >= 1 && settings.worldListFailures <= 0x7FFFFFFF;
}

// Splits at up to two colons: for a kind followed by ":2:5", after becomes 2 and count 5. A part
// that is left out keeps the value the plan already had, but one that is present and empty is
// refused by Number.
bool ReadFault(const std::string& text, ProgramSettings& settings) {
    AssetServer::FaultPlan& plan = settings.fault;
    const size_t first = text.find(':');
    if (!AssetServer::ParseFault(text.substr(0, first), plan.kind)) return false;
    if (first == std::string::npos) return true;
    const size_t second = text.find(':', first + 1);
    // Without a second colon, second is npos and the length comes out huge; substr cuts it at the
    // end of the text, so the rest is read as after.
    if (!Number(text.substr(first + 1, second - first - 1), plan.after)) return false;
    return second == std::string::npos || Number(text.substr(second + 1), plan.count);
}

// "3/300" appends the pair (3, 300), so repeating the option adds to the list. The slash is tested
// first because npos + 1 wraps to 0, and the second substr would then read the whole text as the
// group.
bool ReadWithhold(const std::string& value, ProgramSettings& settings) {
    const size_t slash = value.find('/');
    uint32_t archive = 0, group = 0;
    if (slash == std::string::npos || !Number(value.substr(0, slash), archive) ||
        !Number(value.substr(slash + 1), group) || archive > 255 || group > 65535) {
        return false;
    }
    settings.withheld.emplace_back(archive, group);
    return true;
}

// Splits at the first equals sign, so the value may hold more of them: "5=a=b" gives 5 and "a=b".
// An empty value is accepted, and a repeated number is appended, not replaced.
bool ReadParameter(const std::string& value, ProgramSettings& settings) {
    const size_t equals = value.find('=');
    uint32_t number = 0;
    if (equals == std::string::npos || !Number(value.substr(0, equals), number) || number > 1000) return false;
    settings.parameters.emplace_back(number, value.substr(equals + 1));
    return true;
}

bool ReadWandererShift(const std::string& value, ProgramSettings& settings) {
    int dx = 0, dz = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "2,-3" converts two items and passes, "2,-3x" converts
    // three and "2" only one, so both are refused.
    if (std::sscanf(value.c_str(), "%d,%d%c", &dx, &dz, &rest) != 2 || dx < -8 || dx > 8 || dz < -8 || dz > 8) {
        return false;
    }
    settings.wandererShift = {dx, dz};
    return true;
}

// The usage text follows the order of these entries. An entry's function may store a value before
// refusing it, so the settings are meant for use only after every option was accepted.
const ProgramOption kOptionTable[] = {
    {"--fixture", "<served-folder>", "serves the classic asset protocol from a cachegen output's served folder",
     [](const std::string& v, ProgramSettings& s) {
         s.fixture = v;
         return true;
     }},
    {"--store-fixture", "<store-folder>", "serves the newer store's protocol (TCP, and \"/ms?\" over HTTP) from it",
     [](const std::string& v, ProgramSettings& s) {
         s.storeFixture = v;
         return true;
     }},
    {"--ports-file", "<path>", "writes the ports as one JSON line there (whole, then renamed) instead of to stdout",
     [](const std::string& v, ProgramSettings& s) {
         s.portsFile = v;
         return true;
     }},
    {"--fault", "<kind>[:<after>[:<count>]]",
     "asset responses misbehave after <after> right responses, for <count> (default 1)", &ReadFault,
     &AssetServer::FaultNames},
    {"--delay-ms", "<n>", "how long the delay fault waits",
     [](const std::string& v, ProgramSettings& s) {
         uint32_t ms = 0;
         if (!Number(v, ms)) return false;
         s.fault.delayMs = int(ms);
         return true;
     }},
    {"--withhold", "<archive>/<group>",
     "never answers that group, on either asset server, until a GET of /release?<archive>/<group> (repeatable)",
     &ReadWithhold},
    {"--param", "<number>=<value>", "sets a numbered parameter of the served document (repeatable)", &ReadParameter},
    {"--world-script", "on", "lets every login with the world's password in, any user name, to the world script",
     [](const std::string& v, ProgramSettings& s) {
         // Any value but "on" is refused, so "--world-script off" ends the reading instead of
         // switching the script off.
         s.worldScript = v == "on";
         return s.worldScript;
     }},
    {"--world-password", "<password>", "another password for the world script (\"quellmark\" by default)",
     [](const std::string& v, ProgramSettings& s) {
         s.worldPassword = v;
         return !v.empty();
     }},
    {"--world-map", "<description>", "makes the world live over the squares of a fixture description",
     [](const std::string& v, ProgramSettings& s) {
         s.worldMap = v;
         return true;
     }},
    {"--world-tick", "<ms>", "the live world's tick, 1 to 60000 ms (600 by default)",
     [](const std::string& v, ProgramSettings& s) {
         return Number(v, s.worldTick) && s.worldTick >= 1 && s.worldTick <= 60000;
     }},
    {"--wanderer-shift", "<dx>,<dz>", "moves the wanderer's loop by whole tiles (-8 to 8 each)", &ReadWandererShift},
    {"--world-staff", "<level>", "every login gets that staff level (0 to 3)",
     [](const std::string& v, ProgramSettings& s) { return Number(v, s.worldStaff) && s.worldStaff <= 3; }},
    {"--world-id", "<n>",
     "with the world script, its worlds are numbered from n (1 to 997) on where their ports (40000 + n on) are "
     "free, else from the first free block after n below 1000, the same from run to run",
     [](const std::string& v, ProgramSettings& s) {
         return Number(v, s.steadyWorldId) && s.steadyWorldId >= 1 &&
                s.steadyWorldId + World::kRunWorldPorts - 1 <= World::kLastSteadyWorldId;
     }},
    {"--config-fault", "<kind>", "the configuration address misbehaves",
     [](const std::string& v, ProgramSettings& s) {
         s.configFault = Find(kConfigFaults, v);
         return s.configFault != nullptr;
     },
     [] { return NamesOf(kConfigFaults); }},
    {"--world-list-fault", "<kind>[:<count>]",
     "the world list's next <count> requests (default all) are answered 500 (fail), or its address refuses every "
     "connection (refuse)",
     &ReadWorldListFault, [] { return std::vector<std::string>{"fail", "refuse"}; }},
    {"--login-fault", "<kind>", "every login that gets in is answered with a reply the client cannot use",
     [](const std::string& v, ProgramSettings& s) {
         s.loginFault = Find(kLoginFaults, v);
         return s.loginFault != nullptr;
     },
     [] { return NamesOf(kLoginFaults); }},
};

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

// A const at namespace scope is local to its file by default; the extern declarations in the
// header make these spans visible elsewhere, while the tables behind them stay private.
const std::span<const LoginFault> kLoginFaults(kLoginFaultTable);
const std::span<const ConfigFault> kConfigFaults(kConfigFaultTable);
const std::span<const ProgramOption> kProgramOptions(kOptionTable);

// These two defaults follow the world script's constants, but the usage text above spells them out
// by hand, so a change there must be made in the text as well.
ProgramSettings::ProgramSettings()
    : worldPassword(WorldScript::PASSWORD), worldTick(uint32_t(WorldScript::TICK_MS)) {}

// Options apply from left to right, and what was stored before a HELP or BAD stays in settings. A
// repeated option overwrites its earlier value unless its function appends. why is written only
// for BAD.
ProgramRequest ReadProgramOptions(int argc, const char* const* argv, ProgramSettings& settings, std::string& why) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (IsHelp(arg)) return ProgramRequest::HELP;
        const ProgramOption* option = nullptr;
        for (const ProgramOption& o : kProgramOptions) {
            if (arg == o.name) option = &o;
        }
        if (option == nullptr) {
            why = "unknown option " + arg;
            return ProgramRequest::BAD;
        }
        if (i + 1 >= argc) {
            why = "missing value after " + arg;
            return ProgramRequest::BAD;
        }
        // The argument after an option is its value whatever it looks like: "--fixture --help"
        // names a folder "--help" and prints no help. The increment here makes the loop go on
        // behind the value.
        const std::string value = argv[++i];
        if (!option->apply(value, settings)) {
            why = "bad " + arg + " \"" + value + "\"";
            return ProgramRequest::BAD;
        }
    }
    return ProgramRequest::RUN;
}

std::string ProgramUsage() {
    std::string lines;
    for (const ProgramOption& o : kProgramOptions) {
        // Starting from a std::string makes each + join text; two char pointers could not be
        // added.
        lines += std::string("  ") + o.name + " " + o.value + "\n      " + o.what;
        if (o.kinds != nullptr) {
            const std::vector<std::string> kinds = o.kinds();
            lines += "; kinds:";
            for (size_t k = 0; k < kinds.size(); ++k) lines += (k == 0 ? " " : ", ") + kinds[k];
        }
        lines += "\n";
    }
    return "usage: testworld [<option> <value>]...\n       testworld --help\n" + lines +
           "  --help, -h\n      prints this and ends\n";
}

}  // namespace tvk::testworld
