#pragma once
// What the client's input handling remembers between events: where the last
// press and release of the first pointer landed (interface coordinates) and
// where a game-screen drag started, the wheel's rotation this tick, and the
// script-set switch that lets the middle button drag the camera. (Whether the
// staff keys apply is the login's staff level, Client::IsPlayerAdmin.)
#include <cstdint>

#include "quellclient/input/client_input_handler.h"

namespace tvk::quellmark {

class InputState {
public:
    int32_t GetWheelRotation() const { return m_wheelRotation; }
    // The wheel's turn this tick is taken from the scripts.
    void ClearWheelRotation() { m_wheelRotation = 0; }
    void SetWheelRotationForTesting(int32_t notches) { m_wheelRotation = notches; }
    // Input reported at that time (ms) counts for the idle period, unless
    // later input already did.
    void NoteInputTime(int64_t ms) {
        if (ms > m_lastInputTimeMillis) m_lastInputTimeMillis = ms;
    }
    // The script-set switch that lets the middle button drag the camera.
    bool GetMiddleButtonCamera() const { return m_middleButtonCamera; }
    void SetMiddleButtonCamera(bool on) { m_middleButtonCamera = on; }
    // The anti-drag switch scripts and the developer console set.
    bool GetAntiDrag() const { return m_antiDrag; }
    void SetAntiDrag(bool on) { m_antiDrag = on; }
    // Where the last press and release of the first pointer landed, in
    // interface coordinates, and where a game-screen drag started.
    void SetPressPosition(int32_t x, int32_t y) { m_pressPosition = {x, y}; }
    void SetReleasePosition(int32_t x, int32_t y) { m_releasePosition = {x, y}; }
    void SetGameScreenDragAnchor(int32_t x, int32_t y) { m_gameScreenDragAnchor = {x, y}; }
    ClientInputHandler::Position GetPressPosition() const { return m_pressPosition; }
    ClientInputHandler::Position GetReleasePosition() const { return m_releasePosition; }
    ClientInputHandler::Position GetGameScreenDragAnchor() const { return m_gameScreenDragAnchor; }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    int32_t m_wheelRotation = 0;
    bool m_middleButtonCamera = false;
    bool m_antiDrag = false;
    ClientInputHandler::Position m_pressPosition;
    ClientInputHandler::Position m_releasePosition;
    ClientInputHandler::Position m_gameScreenDragAnchor;
    // When the player last gave input (ms), for the idle period.
    int64_t m_lastInputTimeMillis = 0;
};

}  // namespace tvk::quellmark
