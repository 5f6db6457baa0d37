#pragma once
// The client's main states and the per-tick loop: entering a state (what
// opens and closes with it), the work every tick does whatever the state,
// the state's own tick, and the functions scheduled on the logic tick.
#include <cstdint>

#include "quellclient/client/main_state.h"
#include "quellclient/client/scheduled_functions.h"

namespace tvk::quellmark {

class Client;

class MainStates {
public:
    explicit MainStates(Client& client) : m_client(client) {}

    // Entering a state again does nothing. Entering one outside a session
    // clears the staff level.
    void SetMainState(MainState state);
    // The states a game session lives through: the map build, the game and
    // the reconnection after a lost connection.
    static bool IsSessionState(MainState state) {
        return state == STATE_MAP_BUILD || state == STATE_GAME || state == STATE_RECONNECT;
    }
    MainState GetMainState() const { return m_mainState; }
    // Logic thread, once a tick from the game shell.
    void Tick();
    // Logic thread. The client cannot go on (its asset store cannot be set
    // up): its ticks do nothing from now on, and the application is asked to
    // stop in the order of a close, the process then ending with `exitCode`.
    // Without an application (a tool driving the client alone) nothing owns
    // a render thread, and the process ends now (process_end.h).
    void EndProcess(int32_t exitCode);
    bool IsEnding() const { return m_ending; }
    // Whether the render device was ready at this tick's start.
    bool IsRenderDeviceReady() const { return !m_renderDeviceNotReady; }
    ScheduledFunctions& GetScheduledFunctions() { return m_scheduledFunctions; }

private:
    Client& m_client;
    MainState m_mainState = STATE_LOADING;
    bool m_renderDeviceNotReady = false;
    bool m_ending = false;
    ScheduledFunctions m_scheduledFunctions;
};

}  // namespace tvk::quellmark
