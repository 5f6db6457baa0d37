#pragma once
// A program started by a test, as a user's shell starts it: with the test's
// own (sealed) environment, a few variables set or taken out of it, and its
// output into a file of the test's.
#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tvk::test {

// A sanitizer's options given to a child ("ASAN_OPTIONS=detect_leaks=0")
// go after this process's own, so the child keeps what the run gave every
// process (where its reports are written, the suppressions, the options a
// loaded machine needs) and the given ones win where they say otherwise.
// Any other entry as it is.
inline std::string WithInheritedSanitizerOptions(const std::string& entry) {
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const std::string prefix = std::string(name) + "=";
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        const char* inherited = getenv(name);
        if (inherited == nullptr || *inherited == '\0') return entry;
        return prefix + inherited + ":" + entry.substr(prefix.size());
    }
    return entry;
}

// The program with this process's environment, each "NAME=value" of
// extraEnv set in it (the last one of a name where it is set twice) and
// each bare "NAME" taken out of it (a user's start without a variable the
// test's own environment holds); a sanitizer's options are added to this
// process's own (WithInheritedSanitizerOptions). Its output and errors go to `output`
// unless it is negative. The child's id, or -1.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int output) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('=')) + "=";
            if (entry.compare(0, name.size(), name) == 0) replaced = true;
        }
        if (!replaced) env.push_back(entry);
    }
    for (size_t i = 0; i < extraEnv.size(); ++i) {
        const std::string& extra = extraEnv[i];
        if (extra.find('=') == std::string::npos) continue;
        const std::string name = extra.substr(0, extra.find('=') + 1);
        bool setLater = false;
        for (size_t j = i + 1; j < extraEnv.size(); ++j) setLater |= extraEnv[j].compare(0, name.size(), name) == 0;
        if (!setLater) env.push_back(WithInheritedSanitizerOptions(extra));
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace tvk::test
