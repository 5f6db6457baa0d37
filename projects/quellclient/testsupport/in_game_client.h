#pragma once
// A real client object in the game (main state 30) with its connection's
// session begun, on a test clock: server messages queued as the reader
// thread queues them are applied by the client's own game loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::test {

class InGameClientTest : public ::testing::Test {
protected:
    using Client = quellmark::Client;
    using ServerConnection = quellmark::ServerConnection;
    using Bytes = std::vector<uint8_t>;

    static inline int64_t s_nowMs = 0;
    static uint64_t TestClock() { return static_cast<uint64_t>(s_nowMs) * 1000000ull; }

    void SetUp() override {
        s_nowMs = 100000;
        SystemTimer::SetTimeSourceForTesting(&TestClock);
        quellmark::core::SafeTime::ResetForTesting();
        // The tile under the mouse is the scene's, kept across clients: a
        // test before this one may have left the mouse over its ground.
        using quellmark::dash3d::world;
        world::m_mouseoverGroundX = world::m_mouseoverGroundY = world::m_mouseoverGroundZ = -1;
        // So are the map builder's ground heights and tile settings: a test
        // that built a real area leaves its hills under the next one's
        // player and camera. Zeroed, and the build-only arrays freed, they
        // are as before any build.
        quellmark::ClientBuildGround::Init();
        quellmark::ClientBuildGround::Quit();
        m_app = std::make_unique<QuellClient>();
        StartSession();
    }
    void TearDown() override {
        m_app.reset();
        SystemTimer::SetTimeSourceForTesting(nullptr);
        quellmark::core::SafeTime::ResetForTesting();
    }
    void StartSession() {
        connection().BeginGameSession({1, 2, 3, 4});
        client().GetMainStates().SetMainState(quellmark::STATE_GAME);
        client().ResetIdleTimeRemaining();
    }
    Client& client() { return m_app->GetClient(); }
    ServerConnection& connection() { return client().GetGameSession().GetOrCreateConnection(); }
    static quellmark::shared::ServerMessage Message(int32_t type, const Bytes& payload) {
        return quellmark::shared::ServerMessage(type, quellmark::core::SuperPacket(payload.data(), payload.size()));
    }
    void Queue(int32_t type, const Bytes& payload) { connection().QueueServerMessage(Message(type, payload)); }
    // Through the dispatcher alone, without the rest of a tick (the entity
    // logic would move on what the message set).
    bool Dispatch(int32_t type, const Bytes& payload) {
        quellmark::shared::ServerMessage message = Message(type, payload);
        return quellmark::messages::DispatchServerMessage(client(), message);
    }
    // Queued, then one tick of the game loop.
    void Send(int32_t type, const Bytes& payload) {
        Queue(type, payload);
        client().GameLoop();
    }

    std::unique_ptr<QuellClient> m_app;
};

}  // namespace tvk::test
