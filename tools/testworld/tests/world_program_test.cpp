// The test world program as tests and the run command use it: its ports,
// its configuration document, its log, and how it ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "file_test_folder.h"
#include "test_world.h"
#include "testworld/assets/asset_server.h"
#include "testworld/assets/loopback_listener.h"
#include "testworld/program_options.h"
#include "wait_for.h"

extern char** environ;

namespace {

using tvk::test::TestWorld;

// One GET over a plain socket: the whole answer, head and body.
std::string Get(uint16_t port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) answer.append(buffer, size_t(n));
    }
    ::close(fd);
    return answer;
}

bool Gone(pid_t pid) {
    // Reparented children are reaped by someone else; a zombie counts as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(TestWorldProgram, ServesTheConfigurationDocumentPointingAtItsOwnPorts) {
    TestWorld world("");
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const TestWorld::Ports& ports = world.GetPorts();
    EXPECT_EQ(ports.asset, 40000 + ports.worldId);
    // Above the numbers kept for worlds asked for by number.
    EXPECT_GE(ports.worldId, 1000);
    EXPECT_LE(ports.worldId, 9999);
    EXPECT_EQ(ports.configUri, "http://127.0.0.1:" + std::to_string(ports.http) + "/jav_config.ws");

    const std::string answer = Get(ports.http, "/jav_config.ws?binaryType=1");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
    EXPECT_NE(body.find("\ncodebase=http://127.0.0.1:" + std::to_string(ports.http) + "/\n"), std::string::npos);
    EXPECT_NE(body.find("\nparam=12=" + std::to_string(ports.worldId) + "\n"), std::string::npos);
    EXPECT_NE(body.find("\nparam=15=4\n"), std::string::npos);
    EXPECT_EQ(Get(ports.http, "/nothing").rfind("HTTP/1.1 404", 0), 0u);

    EXPECT_EQ(world.Stop(), 0);
    const std::string log = world.Log();
    EXPECT_NE(log.find("testworld: http GET /jav_config.ws?binaryType=1 -> 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("testworld: http GET /nothing -> 404 "), std::string::npos) << log;
    EXPECT_NE(log.find("testworld: stopping on signal 15"), std::string::npos) << log;
}

TEST(TestWorldProgram, ServesTheNewerStoreFromItsStoreFolder) {
    tvk::test::TempFolder dir;
    tvk::cachegen::FixtureSource source;
    std::string error;
    ASSERT_TRUE(tvk::cachegen::ReadFixtureSource(R"({"archives": [{"id": 1, "groups": [
        {"id": 3, "compression": "gzip", "files": [{"id": 0, "text": "three"}, {"id": 2, "text": "more"}]}]}]})",
                                                 "", source, error))
        << error;
    const tvk::cachegen::Fixture fixture = tvk::cachegen::BuildFixture(source);
    ASSERT_TRUE(tvk::cachegen::WriteFixture(fixture, dir / "out", error)) << error;
    ASSERT_TRUE(fixture.store.count({255, 255}) && fixture.store.count({255, 1}));
    TestWorld world(dir / "out/served", {"--store-fixture", dir / "out/store"});
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    EXPECT_NE(world.GetPorts().store, 0);
    const std::string answer = Get(world.GetPorts().http, "/ms?m=0&a=1&k=930&g=3&c=0&v=0");
    EXPECT_NE(answer.find("Content-Type: application/octet-stream\r\n"), std::string::npos) << answer;
    const tvk::cachegen::Bytes& group = fixture.store.at({1, 3});
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), std::string(group.begin(), group.end()));
    EXPECT_EQ(Get(world.GetPorts().http, "/ms?m=0&a=1&k=930&g=4&c=0&v=0").rfind("HTTP/1.1 404", 0), 0u);
}

TEST(TestWorldProgram, ParametersOfTheDocumentCanBeSetAndAdded) {
    TestWorld world("", {"--param", "25=217.3", "--param", "2=http://store/a=b", "--param", "15=0"});
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const std::string body = Get(world.GetPorts().http, "/jav_config.ws");
    EXPECT_NE(body.find("\nparam=25=217.3\n"), std::string::npos) << body;
    EXPECT_NE(body.find("\nparam=2=http://store/a=b\n"), std::string::npos) << body;
    EXPECT_NE(body.find("\nparam=15=0\n"), std::string::npos) << body;
    EXPECT_EQ(body.find("param=15=4"), std::string::npos) << body;
    EXPECT_EQ(body.find("param=25=216.1"), std::string::npos) << body;
}

TEST(TestWorldProgram, WorldsStartedTogetherShareNoPort) {
    TestWorld a(""), b(""), c("");
    ASSERT_TRUE(a.IsRunning() && b.IsRunning() && c.IsRunning());
    std::set<uint16_t> ports;
    for (const TestWorld* w : {&a, &b, &c}) ports.insert({w->GetPorts().http, w->GetPorts().asset});
    EXPECT_EQ(ports.size(), 6u);
}

TEST(TestWorldProgram, EndsWhenItsParentDies) {
    // A go-between process starts a world and ends without stopping it. The
    // forked side only makes async-signal-safe calls.
    tvk::test::TempFolder folder;
    const std::string ports = folder / "ports.json";
    const std::string program = TestWorld::Program();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t between = fork();
    ASSERT_GE(between, 0);
    if (between == 0) {
        close(pipeFds[0]);
        const pid_t child = fork();
        if (child == 0) {
            execl(program.c_str(), program.c_str(), "--ports-file", ports.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 5000 && access(ports.c_str(), R_OK) != 0; ++i) usleep(1000);
        if (write(pipeFds[1], &child, sizeof(child)) != sizeof(child)) _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    pid_t world = -1;
    ASSERT_EQ(read(pipeFds[0], &world, sizeof(world)), ssize_t(sizeof(world)));
    close(pipeFds[0]);
    int status = 0;
    waitpid(between, &status, 0);
    ASSERT_GT(world, 0);
    EXPECT_TRUE(tvk::test::WaitFor([&] { return Gone(world); }, std::chrono::seconds(5)));
    if (!Gone(world)) kill(world, SIGKILL);
}

// 0 when a connection to port on loopback is taken, else the error.
int ConnectResult(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// The body of an HTTP answer (after the blank line).
std::string Body(const std::string& answer) {
    const size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

// The run's world lists three worlds a login reaches, at 40000 + their
// ids, and a closed one after them, and its document names that list; the
// list's faults answer it with 500 or refuse its connections.
TEST(TestWorldProgram, TheRunsWorldListNamesWorldsALoginReachesAndItsFaultsFailOrRefuse) {
    TestWorld world("", {"--world-script", "on", "--world-list-fault", "fail:2"});
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const TestWorld::Ports& ports = world.GetPorts();
    const std::string document = Get(ports.http, "/jav_config.ws");
    const std::string listUrl = "http://127.0.0.1:" + std::to_string(ports.http) + "/slr.ws?order=LPWM";
    EXPECT_NE(document.find("param=17=" + listUrl + "\n"), std::string::npos) << document;
    EXPECT_NE(document.find("param=12=" + std::to_string(ports.worldId) + "\n"), std::string::npos) << document;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Get(ports.http, "/slr.ws?order=LPWM").rfind("HTTP/1.1 500", 0), 0u);
    const std::string answer = Get(ports.http, "/slr.ws?order=LPWM");
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    const std::string body = Body(answer);
    ASSERT_GE(body.size(), 8u);
    const auto u16 = [&](size_t at) { return int(uint8_t(body[at]) << 8 | uint8_t(body[at + 1])); };
    EXPECT_EQ(u16(4), 4);                // the count
    EXPECT_EQ(u16(6), ports.worldId);    // the world's own first
    EXPECT_GE(ports.worldId, 1000);      // not asked for steady numbers
    for (int id = ports.worldId; id < ports.worldId + 3; ++id)
        EXPECT_EQ(ConnectResult(uint16_t(40000 + id)), 0) << "world " << id << " cannot be reached";

    TestWorld refusing("", {"--world-list-fault", "refuse"});
    ASSERT_TRUE(refusing.IsRunning()) << refusing.Log();
    const std::string refusingDocument = Get(refusing.GetPorts().http, "/jav_config.ws");
    unsigned port = 0;
    const size_t at = refusingDocument.find("param=17=");
    ASSERT_NE(at, std::string::npos) << refusingDocument;
    ASSERT_EQ(std::sscanf(refusingDocument.c_str() + at, "param=17=http://127.0.0.1:%u/slr.ws?order=LPWM", &port), 1);
    EXPECT_NE(port, refusing.GetPorts().http);
    EXPECT_EQ(ConnectResult(uint16_t(port)), ECONNREFUSED);
}

// The run's world list as served, whole.
std::string RunWorldList(const TestWorld& world) { return Body(Get(world.GetPorts().http, "/slr.ws?order=LPWM")); }

std::unique_ptr<TestWorld> SteadyWorld(int firstId) {
    return std::make_unique<TestWorld>("", std::vector<std::string>{"--world-script", "on", "--world-id",
                                                                    std::to_string(firstId)});
}

// Asked for steady numbers, the run's worlds have them again at the next
// run, also when the last run ended with a connection to a world port still
// open (its port then waits in TIME_WAIT); where a port of the block is
// taken, the next block of steady numbers serves.
TEST(TestWorldProgram, TheRunsWorldsKeepTheirNumbersFromRunToRunWhereTheirPortsAreFree) {
    // A block of this test's own whose ports are free now (not the run
    // command's): the first the world takes as asked.
    int id = 101 + 4 * int(getpid() % 200);
    std::unique_ptr<TestWorld> first;
    for (int tries = 0; tries < 20; ++tries, id = id + 4 > 897 ? 101 : id + 4) {
        first = SteadyWorld(id);
        ASSERT_TRUE(first->IsRunning()) << first->Log();
        if (first->GetPorts().worldId == id) break;
    }
    ASSERT_EQ(first->GetPorts().worldId, id) << "no free block of steady numbers";
    const std::string list = RunWorldList(*first);
    ASSERT_GE(list.size(), 8u);
    EXPECT_EQ(int(uint8_t(list[4]) << 8 | uint8_t(list[5])), 4);   // the count
    EXPECT_EQ(int(uint8_t(list[6]) << 8 | uint8_t(list[7])), id);  // the world's own first
    EXPECT_NE(Get(first->GetPorts().http, "/jav_config.ws").find("\nparam=12=" + std::to_string(id) + "\n"),
              std::string::npos);

    // A connection to the world's port open while the run ends: the world
    // closes its end first, so the port is left closing when the client
    // lets go.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(40000 + id));
    ASSERT_EQ(::connect(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // An asset handshake, passed on to the asset server, whose answer says
    // the connection is taken and piped.
    const uint8_t handshake[] = {15, 0, 0, 0, 216};
    ASSERT_EQ(::send(held, handshake, sizeof(handshake), MSG_NOSIGNAL), ssize_t(sizeof(handshake)));
    pollfd answer = {held, POLLIN, 0};
    char byte = 0;
    ASSERT_EQ(::poll(&answer, 1, 10000), 1);
    ASSERT_EQ(::recv(held, &byte, 1, 0), 1);
    EXPECT_EQ(first->Stop(), 0);
    first.reset();
    ASSERT_EQ(::poll(&answer, 1, 10000), 1);
    EXPECT_EQ(::recv(held, &byte, 1, 0), 0);  // the world's end came first
    ::close(held);

    // The next run: the same worlds.
    std::unique_ptr<TestWorld> second = SteadyWorld(id);
    ASSERT_TRUE(second->IsRunning()) << second->Log();
    EXPECT_EQ(second->GetPorts().worldId, id) << second->Log();
    EXPECT_EQ(RunWorldList(*second), list);
    for (int world = id; world < id + 3; ++world)
        EXPECT_EQ(ConnectResult(uint16_t(40000 + world)), 0) << "world " << world << " cannot be reached";
    EXPECT_EQ(second->Stop(), 0);
    second.reset();

    // The block's second port taken: the next steady block, whole. Taken
    // as the world takes its ports (the last connections to it may still
    // be closing); the port lies in the machine's range for outgoing
    // connections, where another program's may hold it as its own end for
    // a moment, so where it cannot be had the next block's serves.
    uint16_t bound = 0;
    int asked = id;
    int taken = -1;
    for (int tries = 0; taken < 0 && tries < 20; ++tries) {
        taken = tvk::testworld::ListenOnLoopback(uint16_t(40000 + asked + 1), bound, true);
        if (taken < 0) asked = asked + 4 > 897 ? 101 : asked + 4;
    }
    ASSERT_GE(taken, 0) << "no block's second port could be taken";
    std::unique_ptr<TestWorld> third = SteadyWorld(asked);
    ASSERT_TRUE(third->IsRunning()) << third->Log();
    const int moved = third->GetPorts().worldId;
    EXPECT_GE(moved, asked + 4);
    EXPECT_LE(moved + 2, 999);
    EXPECT_EQ((moved - asked) % 4, 0) << moved;
    const std::string movedList = RunWorldList(*third);
    ASSERT_GE(movedList.size(), 8u);
    EXPECT_EQ(int(uint8_t(movedList[6]) << 8 | uint8_t(movedList[7])), moved);
    for (int world = moved; world < moved + 3; ++world)
        EXPECT_EQ(ConnectResult(uint16_t(40000 + world)), 0) << "world " << world << " cannot be reached";
    ::close(taken);
}

// The configuration peer that hangs: the configuration address takes the
// connection and the request and sends nothing back, for as long as the
// client waits, while the web port still serves the document; every
// connection it takes is logged.
TEST(TestWorldProgram, ASilentConfigurationAddressTakesTheRequestAndNeverAnswers) {
    TestWorld world("", {"--config-fault", "silent"});
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const TestWorld::Ports& ports = world.GetPorts();
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(ports.configUri.c_str(), "http://127.0.0.1:%u/jav_config.ws", &port), 1) << ports.configUri;
    EXPECT_NE(port, ports.http);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string request = "GET /jav_config.ws?binaryType=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    EXPECT_TRUE(tvk::test::WaitFor(
        [&] { return world.Log().find("testworld: config: connection taken, never answered") != std::string::npos; },
        std::chrono::seconds(30)))
        << world.Log();
    // The request's arrival is said once, however many reads it takes.
    EXPECT_TRUE(tvk::test::WaitFor(
        [&] { return world.Log().find("testworld: config: request read, never answered") != std::string::npos; },
        std::chrono::seconds(30)))
        << world.Log();
    // Neither an answer nor a close comes while the client waits.
    pollfd p = {fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 1500), 0);
    EXPECT_EQ(Get(ports.http, "/jav_config.ws").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    ::close(fd);
    EXPECT_EQ(world.Stop(), 0);
}

// The program run to its end with args: its exit status and what it wrote.
struct Ran {
    int status = -1;
    std::string out, err;
};
Ran RunToEnd(const std::vector<std::string>& args) {
    tvk::test::TempFolder folder;
    const std::string out = folder / "out", err = folder / "err";
    std::vector<std::string> all = {TestWorld::Program()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Ran ran;
    if (spawned != 0) return ran;
    int status = 0;
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ran.out = read(out);
    ran.err = read(err);
    return ran;
}

// Every option, and every kind of each fault option, as the tables that
// read them hold them.
std::vector<std::string> NamesTheUsageMustHold() {
    std::vector<std::string> names = {"--help", "-h"};
    for (const tvk::testworld::ProgramOption& option : tvk::testworld::kProgramOptions) names.push_back(option.name);
    for (const std::string& kind : tvk::testworld::AssetServer::FaultNames()) names.push_back(kind);
    for (const tvk::testworld::LoginFault& kind : tvk::testworld::kLoginFaults) names.push_back(kind.name);
    for (const tvk::testworld::ConfigFault& kind : tvk::testworld::kConfigFaults) names.push_back(kind.name);
    return names;
}

// --help and -h print the usage and end well; a bad option says what was
// wrong and the usage on stderr, and ends with 2. Either way the usage
// names every option and every fault kind.
TEST(TestWorldProgram, HelpPrintsTheUsageWithEveryOptionAndFaultKind) {
    const std::vector<std::string> names = NamesTheUsageMustHold();
    for (const char* help : {"--help", "-h"}) {
        const Ran ran = RunToEnd({"--fixture", "/nowhere", help});
        EXPECT_EQ(ran.status, 0) << help << ran.err;
        EXPECT_EQ(ran.out.rfind("usage: testworld", 0), 0u) << help << ran.out;
        EXPECT_EQ(ran.err, "") << help;
        for (const std::string& name : names) EXPECT_NE(ran.out.find(name), std::string::npos) << help << ": " << name;
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--colour", "red"}, {"--login-fault", "loud"}, {"--config-fault"}}) {
        const Ran ran = RunToEnd(args);
        EXPECT_EQ(ran.status, 2) << args[0];
        EXPECT_EQ(ran.out, "") << args[0];
        EXPECT_EQ(ran.err.rfind("testworld: ", 0), 0u) << ran.err;
        for (const std::string& name : names) EXPECT_NE(ran.err.find(name), std::string::npos) << args[0] << ": " << name;
    }
}

TEST(TestWorldProgram, BadOptionsAndFixturesEndWithAnError) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--fault", "sideways"}, {"--fault", "cut:x"}, {"--colour", "red"}, {"--delay-ms"},
             {"--withhold", "8"}, {"--withhold", "256/1"}, {"--param", "x=1"}, {"--param", "5"},
             {"--world-tick", "0"}, {"--world-tick", "fast"}, {"--config-fault", "slow"},
             {"--login-fault", "loud"}, {"--world-id", "0"}, {"--world-id", "998"}, {"--world-id", "one"}}) {
        TestWorld world("", args);
        EXPECT_FALSE(world.IsRunning()) << args[0];
        EXPECT_NE(world.Log().find("usage: testworld"), std::string::npos) << world.Log();
    }
    tvk::test::TempFolder empty;
    TestWorld world(empty.Path());
    EXPECT_FALSE(world.IsRunning());
    EXPECT_NE(world.Log().find("cannot serve the fixture: \"" + empty.Path() + "\" holds no master index (255/255)"),
              std::string::npos)
        << world.Log();
}

// The live world's map is read when the program starts: a description that
// cannot be read, or whose map does not hold together, stops it.
TEST(TestWorldProgram, AWorldMapThatCannotBeReadEndsWithAnError) {
    tvk::test::TempFolder folder;
    {
        std::ofstream bad(folder / "bad.json");
        bad << R"({"archives": [{"id": 5, "groups": [{"id": 1, "name": "m50_50",
                 "files": [{"id": 0, "map": {"ground": {"default": {"height": {"noise": {"base": 4}}}}}}]}]}]})";
    }
    const std::pair<std::string, std::string> cases[] = {
        {folder / "missing.json", "cannot read the world's map: " + std::string(folder / "missing.json") + ": cannot be read"},
        {folder / "bad.json", "cannot read the world's map: m50_50: \"default\": a noise height needs the ground's \"square\""},
    };
    for (const auto& [path, message] : cases) {
        TestWorld world("", {"--world-script", "on", "--world-map", path});
        EXPECT_FALSE(world.IsRunning()) << path;
        EXPECT_NE(world.Log().find(message), std::string::npos) << world.Log();
    }
}

}  // namespace
