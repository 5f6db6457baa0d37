// The automation link's incoming frames: the input is a run of frames as the
// server sends them (a 16-bit big-endian length, then the body: a type byte
// and its payload), handed to the link's frame handler with the console and
// the test runner features on, so metadata and scripts reach the runner too.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz_input.h"
#include "testframework/orrery/orrery_connection.h"
#include "testframework/test_runner.h"
#include "testframework/test_vm.h"

namespace tvk::testframework {

struct OrreryConnectionFuzzAccess {
    static void Enable(OrreryConnection& link, uint8_t flags) { link.m_testConfigurationFlags = flags; }
    static void Handle(OrreryConnection& link, const std::vector<uint8_t>& body) { link.HandleFrame(body); }
};

}  // namespace tvk::testframework

namespace {

using tvk::testframework::OrreryConnection;
using tvk::testframework::OrreryConnectionFuzzAccess;

struct World {
    tvk::console::Console console;
    tvk::testframework::TestVM vm{&console};
    int commands = 0;
};

// A fresh runner for every input: scripts and tests from one input must not
// pile up over a long run.
void NewRunner(World& world) {
    if (tvk::testframework::TestRunner::InstancePtr() != nullptr) tvk::testframework::TestRunner::Destroy();
    auto* runner = new tvk::testframework::TestRunner();
    runner->SetVM(&world.vm);
    // A folder that cannot be made: named results files are refused or fail
    // to open, and nothing is written while fuzzing.
    runner->SetResultsFolder("/proc/tvk-fuzz-no-results");
}

}  // namespace

TVK_FUZZ_TARGET(orrery_frames) {
    static World world;
    NewRunner(world);
    tvk::fuzz::FuzzInput input(data, size);
    OrreryConnection link;
    OrreryConnectionFuzzAccess::Enable(
        link, input.Byte() & (OrreryConnection::ENABLE_TEST_RUNNER | OrreryConnection::ENABLE_CONSOLE));
    link.SetupConsoleHandling(&world.console, [](const char*) { ++world.commands; });
    while (!input.Empty()) {
        const size_t length = input.U16();
        const std::string_view body = input.Bytes(length);
        OrreryConnectionFuzzAccess::Handle(link, std::vector<uint8_t>(body.begin(), body.end()));
    }
    return 0;
}
