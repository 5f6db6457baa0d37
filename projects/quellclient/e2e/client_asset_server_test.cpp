// The client program started as a user starts it while its asset server is
// down: the world it is given names asset ports where nothing listens, so
// every connection attempt of the download thread is refused. The rounds of
// attempts, and the lines each says, must come once per step of the
// back-off (250 ms, then 500, 1000, 2000 ...), not four times a second for
// as long as the server stays away.
#include "client_program.h"

#include <string>

namespace {

using namespace tvk::e2e;

using ClientAssetServer = ClientProgramTest;

// A world id whose two asset ports (40000 + id and 50000 + id, where the
// client looks for its asset server) are free on loopback now.
int FreeWorldId() {
    for (int id = 9000; id < 9999; ++id) {
        const auto bindable = [](int port) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(uint16_t(port));
            const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            if (fd >= 0) ::close(fd);
            return ok;
        };
        if (bindable(40000 + id) && bindable(50000 + id)) return id;
    }
    return -1;
}

TEST_F(ClientAssetServer, WhileTheAssetServerIsDownItsRefusalsAreTriedAgainOncePerStepOfTheBackOff) {
    const int id = FreeWorldId();
    ASSERT_GT(id, 0);
    tvk::test::TestWorld world(BuildFixture(RunDescription()), {"--param", "12=" + std::to_string(id)});
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    const std::string primary = ":" + std::to_string(40000 + id) + " failed with";
    const std::string secondary = ":" + std::to_string(50000 + id) + " failed with";
    ASSERT_TRUE(tvk::test::WaitFor([&] { return ClientOutput().find(primary) != std::string::npos; }, 60s))
        << ClientOutput();
    // Rounds begin 0, 250, 750, 1750 and 3750 ms after the first; in 4 s
    // the old fixed pause of 250 ms made 16. A loaded machine only puts
    // them later: no more than six by then holds at any speed, and the
    // fourth is waited for (the attempts go on), however late it comes.
    std::this_thread::sleep_for(4s);
    EXPECT_LE(Occurrences(ClientOutput(), primary), 6u) << ClientOutput();
    EXPECT_TRUE(tvk::test::WaitFor([&] { return Occurrences(ClientOutput(), primary) >= 4; }, 60s, 20ms))
        << ClientOutput();
    const std::string output = ClientOutput();
    const size_t rounds = Occurrences(output, primary);
    // Each round tries both ports once.
    EXPECT_LE(Occurrences(output, secondary), rounds) << output;
    EXPECT_GE(Occurrences(output, secondary) + 1, rounds) << output;
}

}  // namespace
