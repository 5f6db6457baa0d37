#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hal/network/host_resolution.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::network {
namespace {

using namespace std::chrono_literals;

using test::WaitFor;

// Names of this process's threads that start with prefix.
std::vector<std::string> ThreadsNamed(const std::string& prefix) {
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            char name[64] = {};
            if (std::fgets(name, sizeof(name), file) != nullptr) {
                std::string text(name);
                if (!text.empty() && text.back() == '\n') {
                    text.pop_back();
                }
                if (text.rfind(prefix, 0) == 0) {
                    names.push_back(text);
                }
            }
            std::fclose(file);
        }
    }
    closedir(tasks);
    return names;
}

TEST(HostResolution, GetStartsALookupAndAnswersOnceItIsDone) {
    auto resolver = tvk::make_shared<HostResolution>();
    std::vector<IPAddress> out;
    EXPECT_FALSE(resolver->IsRunning("localhost"));
    EXPECT_FALSE(resolver->Get(out, "localhost"));  // new host: never answered at once
    EXPECT_TRUE(resolver->IsRunning("localhost"));
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(WaitFor([&] { return resolver->Get(out, "localhost"); }));
    ASSERT_FALSE(out.empty());
    bool sawLoopback = false;
    for (const IPAddress& ip : out) {
        sawLoopback |= ip.asString() == "127.0.0.1" || ip.asString() == "::1";
    }
    EXPECT_TRUE(sawLoopback);
    // Each address once, although the resolver lists it per socket type.
    for (size_t i = 0; i < out.size(); ++i) {
        for (size_t j = i + 1; j < out.size(); ++j) {
            EXPECT_NE(out[i], out[j]);
        }
    }
    resolver->Shutdown();
}

TEST(HostResolution, FailedLookupStaysFailed) {
    test::LogCapture log;
    auto resolver = tvk::make_shared<HostResolution>();
    std::vector<IPAddress> out(1);  // a finished lookup replaces this; a running one leaves it
    // The empty label makes the name invalid, so the lookup fails without
    // asking any name server.
    EXPECT_FALSE(resolver->Get(out, "no-such..host"));
    ASSERT_TRUE(WaitFor([&] {
        resolver->Get(out, "no-such..host");
        return out.empty();
    }));
    EXPECT_FALSE(resolver->Get(out, "no-such..host"));
    EXPECT_TRUE(log.Contains("Failed to DNS lookup no-such..host"));
    resolver->Shutdown();
}

TEST(HostResolution, ThreadsAreNamedAndEndOnShutdown) {
    auto resolver = tvk::make_shared<HostResolution>();
    std::vector<IPAddress> out;
    resolver->Get(out, "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return resolver->Get(out, "127.0.0.1"); }));
    EXPECT_GE(resolver->GetRunningThreads(), 1);
    EXPECT_LE(resolver->GetRunningThreads(), HostResolution::MAX_THREADS);
    const std::vector<std::string> names = ThreadsNamed("Host Resolver ");
    ASSERT_FALSE(names.empty());
    // Under load the repeated Get calls may start more than one slot, and any
    // of them may be the one that answered first, so only the naming is certain.
    for (const std::string& name : names) {
        const int slot = std::atoi(name.c_str() + std::strlen("Host Resolver "));
        EXPECT_TRUE(slot >= 0 && slot < HostResolution::MAX_THREADS) << name;
    }

    weak_ptr<HostResolution> watch = resolver;
    resolver->Shutdown();
    resolver.reset();
    // The threads held the resolver; it goes once the last one has ended.
    EXPECT_TRUE(WaitFor([&] { return watch.expired(); }));
    EXPECT_TRUE(WaitFor([&] { return ThreadsNamed("Host Resolver ").empty(); }));
}

TEST(HostResolution, NoThreadsStartAfterShutdown) {
    auto resolver = tvk::make_shared<HostResolution>();
    resolver->Shutdown();
    std::vector<IPAddress> out;
    EXPECT_FALSE(resolver->Get(out, "127.0.0.1"));
    EXPECT_TRUE(resolver->IsRunning("127.0.0.1"));
    EXPECT_EQ(resolver->GetRunningThreads(), 0);
    usleep(20000);
    EXPECT_FALSE(resolver->Get(out, "127.0.0.1"));
}

TEST(HostResolution, IdleThreadsRetireByWallTimeWhileTheProcessSleeps) {
    // The process does next to no work while it waits here, so a thread timed
    // by processor time would take many times its idle period to retire.
    auto resolver = tvk::make_shared<HostResolution>(200ms);
    std::vector<IPAddress> out;
    resolver->Get(out, "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return resolver->Get(out, "127.0.0.1"); }));
    EXPECT_TRUE(WaitFor([&] { return resolver->GetRunningThreads() == 0; }, 5s, 50ms));

    // A retired pool starts again for the next host.
    EXPECT_FALSE(resolver->Get(out, "localhost"));
    EXPECT_TRUE(WaitFor([&] { return resolver->Get(out, "localhost"); }));

    // Dropped without Shutdown: the retiring threads release it.
    weak_ptr<HostResolution> watch = resolver;
    resolver.reset();
    EXPECT_TRUE(WaitFor([&] { return watch.expired(); }));
}

TEST(HostResolution, ManyHostsUseAtMostEightThreads) {
    auto resolver = tvk::make_shared<HostResolution>();
    std::vector<IPAddress> out;
    int most = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string host = "127.0.0." + std::to_string(i + 1);
        resolver->Get(out, host.c_str());
        most = std::max(most, resolver->GetRunningThreads());
    }
    for (int i = 0; i < 40; ++i) {
        const std::string host = "127.0.0." + std::to_string(i + 1);
        ASSERT_TRUE(WaitFor([&] { return resolver->Get(out, host.c_str()); })) << host;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].asString(), host);
        most = std::max(most, resolver->GetRunningThreads());
    }
    EXPECT_LE(most, HostResolution::MAX_THREADS);
    EXPECT_LE(ThreadsNamed("Host Resolver ").size(), static_cast<size_t>(HostResolution::MAX_THREADS));
    resolver->Shutdown();
}

}  // namespace
}  // namespace tvk::network
