/*
 * Launches a helper program as a child process, learns its listening ports from a JSON file, and
 * offers HTTP requests, log reading and shutdown on top. The constructor makes a private temporary
 * folder, spawns the child and polls until the ports file parses; a failure along the way leaves
 * the ports at zero, which is how callers detect it. The process id is positive only while there
 * is a child still to be reaped, and both the shutdown and the destructor rely on that.
 */
#include "test_world.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <json/reader.h>
#include <json/value.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "file_test_folder.h"

extern char** environ;

namespace tvk::test {

namespace {

// A file that is missing or cannot be opened reads as empty text, which the port parser then
// rejects.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ParsePorts(const std::string& text, TestWorld::Ports& out) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) return false;
    // Nothing is written to out until every required key has passed, so a rejected text leaves the
    // caller's ports at zero. The store and game ports are optional and become 0 when absent.
    if (!root["http"].isUInt() || !root["asset"].isUInt() || !root["worldId"].isInt() ||
        !root["configURI"].isString()) {
        return false;
    }
    out.http = uint16_t(root["http"].asUInt());
    out.asset = uint16_t(root["asset"].asUInt());
    out.store = root["store"].isUInt() ? uint16_t(root["store"].asUInt()) : 0;
    out.game = root["game"].isUInt() ? uint16_t(root["game"].asUInt()) : 0;
    out.worldId = root["worldId"].asInt();
    out.configUri = root["configURI"].asString();
    return true;
}

}  // namespace

std::string TestWorld::Program() {
    const char* given = std::getenv("TVK_TESTWORLD");
    return given != nullptr && *given != 0 ? given : TVK_TESTWORLD_PROGRAM;
}

TestWorld::TestWorld(const std::string& servedFolder, const std::vector<std::string>& extraArgs) {
    std::string pattern = tvk::test::TemporaryFilesFolder() + "/tvk_testworld_XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards. On
    // failure m_folder stays empty, and Log and the destructor skip the files.
    if (mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    const std::string portsFile = m_folder + "/ports.json";
    const std::string logFile = m_folder + "/testworld.log";
    std::vector<std::string> args = {Program(), "--ports-file", portsFile};
    if (!servedFolder.empty()) args.insert(args.end(), {"--fixture", servedFolder});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers refer to the strings inside args, so args must be complete by now and must
    // outlive the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        // A ports file that is only half written fails to parse and is tried again on the next
        // round, 2 ms later.
        if (access(portsFile.c_str(), R_OK) == 0 && ParsePorts(ReadAll(portsFile), m_ports)) return;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child has been reaped here, so its id may be reused; clearing it keeps Stop from
            // signalling an unrelated process.
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TestWorld::~TestWorld() {
    // The child must end before its files are removed, and rmdir only takes an empty folder.
    Stop();
    if (!m_folder.empty()) {
        std::remove((m_folder + "/testworld.log").c_str());
        std::remove((m_folder + "/ports.json").c_str());
        rmdir(m_folder.c_str());
    }
}

std::string TestWorld::Log() const { return m_folder.empty() ? std::string() : ReadAll(m_folder + "/testworld.log"); }

int TestWorld::Stop() {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(m_pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait may block. The status then reports a signal
            // rather than an exit, which gives -1 below; a child that exits with 3 gives 3.
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TestWorld::HttpGet(const std::string& path) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_ports.http);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        // Connection: close asks the server to hang up after its reply, which ends the recv loop
        // with 0; no Content-Length is parsed.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), 0) == ssize_t(request.size())) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) reply.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace tvk::test
