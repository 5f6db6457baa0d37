#pragma once
// What the game loop tells the server of the player's input: the pointer's
// movement, a click, the keys typed and the camera keys' angles. Each report
// remembers what it last sent (position, click and key times, the camera
// keys' timer), so the next one is sent as the difference. Logic thread only.
#include <cstdint>

namespace tvk::quellmark {

class Client;
class GameSession;

class InputReports {
public:
    InputReports(Client& client, GameSession& session) : m_client(client), m_session(session) {}

    // The pointer's samples since the last report in one message of about
    // 245 bytes at most; the samples it had no room for stay queued.
    void ReportMouseMovement();
    // The click clamped to the interface area, with the time since the last.
    void ReportClick(int32_t uiWidth, int32_t uiHeight);
    // The tick's key events, sharing the tick's one time.
    void ReportKeys();
    // The camera's angles, at most once every 20 ticks after a camera key.
    void ReportCamera();

private:
    Client& m_client;
    GameSession& m_session;
    int32_t m_lastSentMouseX = -1;
    int32_t m_lastSentMouseY = -1;
    int64_t m_lastClickTimeMillis = 0;
    int64_t m_lastKeyTimeMillis = 0;
    int32_t m_cameraKeyTimer = 0;
    bool m_cameraKeysUsed = false;
};

}  // namespace tvk::quellmark
