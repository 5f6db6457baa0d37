// killtest: kills a process writing to each of the client's stores, again and
// again, and checks after every kill that the store still holds everything
// it reported committed, unharmed.
//
//   killtest [--store settings|blob|disk|classic|all] [--kills N] [--window MS] [--seed S] [--keep]
//
// A round starts a child (this program again, in child mode) that writes to
// the store without pause and prints "<key> <version>" for each write the
// store has reported committed. The child is killed with SIGKILL at a random
// moment: mostly a little after its first report, now and then while it is
// still opening the store. Another child then reopens the store and checks
// every reported value: a checker of its own, as the parent must never hold
// the store (nor the running-copy lock, which would send the next writer to
// a second copy's files). Everything runs under a temporary HOME, removed at the end
// unless --keep is given. The exit status is 1 if any value was lost or
// garbled or a store had to be thrown away.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "killtest/kill_stores.h"

namespace {

using namespace tvk::killtest;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<std::string> stores = StoreNames();
    int kills = 100;
    int windowMs = 400;
    uint32_t seed = 1;
    bool keep = false;
};

// "<key> <version>" and nothing else: the library's own log lines on stdout
// never count as reports.
bool ParseReport(const std::string& line, uint32_t& key, uint32_t& version) {
    char* end = nullptr;
    const char* p = line.c_str();
    if (*p < '0' || *p > '9') return false;
    key = uint32_t(std::strtoul(p, &end, 10));
    if (*end != ' ' || end[1] < '0' || end[1] > '9') return false;
    version = uint32_t(std::strtoul(end + 1, &end, 10));
    return *end == '\0';
}

struct Round {
    uint64_t reports = 0;
    bool sawReport = false;
};

// One child from start to kill; its complete report lines go into committed.
Round RunRound(const std::string& store, const std::string& folder, uint32_t firstVersion, uint32_t seed,
               int killAfterMs, bool beforeFirstReport, std::map<uint32_t, uint32_t>& committed) {
    Round round;
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const std::string first = std::to_string(firstVersion);
    const std::string seedText = std::to_string(seed);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/proc/self/exe", "killtest", "--child", store.c_str(), folder.c_str(), first.c_str(),
              seedText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const auto started = Clock::now();
    Clock::time_point killAt = beforeFirstReport ? started + std::chrono::milliseconds(killAfterMs)
                                                 : started + std::chrono::seconds(20);  // no report at all: give up
    bool killed = false;
    std::string pending;
    for (;;) {
        const auto now = Clock::now();
        if (!killed && now >= killAt) {
            kill(pid, SIGKILL);
            killed = true;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int wait = killed ? 1000 : int(std::chrono::duration_cast<std::chrono::milliseconds>(killAt - now).count()) + 1;
        if (poll(&p, 1, wait) <= 0) continue;
        char buffer[65536];
        const ssize_t got = read(fds[0], buffer, sizeof(buffer));
        if (got <= 0) break;
        pending.append(buffer, size_t(got));
        size_t start = 0;
        for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
            uint32_t key = 0;
            uint32_t version = 0;
            if (!ParseReport(pending.substr(start, nl - start), key, version)) continue;
            uint32_t& last = committed[key];
            if (version > last) last = version;
            ++round.reports;
            if (!round.sawReport && !beforeFirstReport) killAt = Clock::now() + std::chrono::milliseconds(killAfterMs);
            round.sawReport = true;
        }
        pending.erase(0, start);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        std::fprintf(stderr, "killtest: the %s child ended by itself (status %d)\n", store.c_str(), status);
    }
    return round;
}

// Runs a program of this kind in a child and returns its standard output.
std::string RunChildFor(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[65536];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof(buffer))) > 0;) out.append(buffer, size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// The check's findings come back as "checked <n> lost <n> garbled <n>
// resets <n>" and "example <text>" lines among whatever the store logs.
CheckResult RunCheck(const std::string& name, const std::string& folder,
                     const std::map<uint32_t, uint32_t>& committed) {
    const std::string list = folder + ".committed";
    FILE* f = std::fopen(list.c_str(), "w");
    for (const auto& [key, version] : committed) std::fprintf(f, "%u %u\n", key, version);
    std::fclose(f);
    const std::string out = RunChildFor({"killtest", "--check", name, folder, list});
    CheckResult result;
    bool answered = false;
    size_t start = 0;
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string line = out.substr(start, nl - start);
        unsigned long long c = 0, l = 0, g = 0, r = 0;
        if (std::sscanf(line.c_str(), "checked %llu lost %llu garbled %llu resets %llu", &c, &l, &g, &r) == 4) {
            result.checked = c;
            result.lost = l;
            result.garbled = g;
            result.resets = r;
            answered = true;
        } else if (line.rfind("example ", 0) == 0) {
            result.examples.push_back(line.substr(8));
        }
    }
    if (!answered) {
        ++result.resets;
        result.examples.push_back("the checker did not finish");
    }
    return result;
}

int CheckMain(const std::string& name, const std::string& folder, const std::string& list) {
    Store* store = FindStore(name);
    if (store == nullptr) return 2;
    std::map<uint32_t, uint32_t> committed;
    FILE* f = std::fopen(list.c_str(), "r");
    if (f == nullptr) return 2;
    for (unsigned key = 0, version = 0; std::fscanf(f, "%u %u", &key, &version) == 2;) committed[key] = version;
    std::fclose(f);
    const CheckResult result = store->Check(folder, committed);
    std::printf("\nchecked %llu lost %llu garbled %llu resets %llu\n",
                static_cast<unsigned long long>(result.checked), static_cast<unsigned long long>(result.lost),
                static_cast<unsigned long long>(result.garbled), static_cast<unsigned long long>(result.resets));
    for (const std::string& e : result.examples) std::printf("example %s\n", e.c_str());
    std::fflush(stdout);
    return 0;
}

int RunStore(const std::string& name, const std::string& base, const Options& options) {
    const std::string folder = base + "/" + name;
    std::filesystem::create_directories(folder);
    std::mt19937 random(options.seed * 7919u + uint32_t(std::hash<std::string>{}(name)));
    std::map<uint32_t, uint32_t> committed;
    CheckResult total;
    uint64_t reports = 0;
    int silent = 0;
    const auto started = Clock::now();
    for (int round = 0; round < options.kills; ++round) {
        // A version range of its own for every round: what a killed child
        // wrote but never reported can never look newer than the next one.
        const uint32_t firstVersion = 1 + uint32_t(round) * 4000000u;
        const bool early = random() % 5 == 0;
        const int killAfter = early ? int(random() % 60) : int(random() % uint32_t(options.windowMs + 1));
        const Round r = RunRound(name, folder, firstVersion, random(), killAfter, early, committed);
        reports += r.reports;
        if (!early && !r.sawReport) ++silent;
        CheckResult result = RunCheck(name, folder, committed);
        total.checked += result.checked;
        total.lost += result.lost;
        total.garbled += result.garbled;
        total.resets += result.resets;
        for (const std::string& e : result.examples) {
            if (total.examples.size() < 10) total.examples.push_back("round " + std::to_string(round) + ": " + e);
        }
        // A store that had to be thrown away starts again empty; count it once.
        if (result.resets != 0) committed.clear();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%-8s %d kills in %.0f s: %llu writes reported committed, %zu keys, %llu checks; "
                "lost %llu, garbled %llu, store thrown away %llu\n",
                name.c_str(), options.kills, seconds, static_cast<unsigned long long>(reports), committed.size(),
                static_cast<unsigned long long>(total.checked), static_cast<unsigned long long>(total.lost),
                static_cast<unsigned long long>(total.garbled), static_cast<unsigned long long>(total.resets));
    for (const std::string& e : total.examples) std::printf("    %s\n", e.c_str());
    if (silent != 0) std::printf("    %d rounds had no report in 20 s\n", silent);
    std::fflush(stdout);
    return total.lost + total.garbled + total.resets != 0 || silent != 0 ? 1 : 0;
}

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: killtest [--store settings|blob|disk|classic|all] [--kills N] [--window MS] [--seed S] "
                 "[--keep]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0) {
        Store* store = FindStore(argv[2]);
        if (store == nullptr) return 2;
        store->RunChild(argv[3], uint32_t(std::strtoul(argv[4], nullptr, 10)),
                        uint32_t(std::strtoul(argv[5], nullptr, 10)));
    }
    if (argc == 5 && std::strcmp(argv[1], "--check") == 0) return CheckMain(argv[2], argv[3], argv[4]);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--store" && hasValue) {
            const std::string value = argv[++i];
            if (value != "all") {
                if (FindStore(value) == nullptr) Usage();
                options.stores = {value};
            }
        } else if (arg == "--kills" && hasValue) {
            options.kills = std::atoi(argv[++i]);
        } else if (arg == "--window" && hasValue) {
            options.windowMs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seed" && hasValue) {
            options.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--keep") {
            options.keep = true;
        } else {
            Usage();
        }
    }
    char base[] = "/tmp/killtest-XXXXXX";
    if (mkdtemp(base) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    // Before anything reads it: the settings store lives under HOME, and the
    // children inherit it.
    setenv("HOME", base, 1);
    int status = 0;
    for (const std::string& name : options.stores) status |= RunStore(name, base, options);
    if (options.keep) {
        std::printf("files kept in %s\n", base);
    } else {
        std::filesystem::remove_all(base);
    }
    return status;
}
