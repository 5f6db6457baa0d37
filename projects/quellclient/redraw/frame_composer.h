#pragma once
// What one game-shell pass draws into the frame target by main state: the
// title screen or its loading box, the world switcher, the map build's and
// the connection's message boxes, and the in-game draw. The client presents
// the frame; this decides what is in it.
#include <cstdint>
#include <string>

#include "quellmark/torvik3/core/datastructure/rolling_average_counter.h"

namespace tvk::quellmark {

class Client;
namespace graphics {
class Pix2D;
}

class FrameComposer {
public:
    explicit FrameComposer(Client& client) : m_client(client) {}
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    // What the frame shows by main state, into the frame target.
    void ComposeFrame(bool fullRedraw);
    void MessageBox(const std::string& text, bool flush);
    const std::string& GetLastMessageBoxText() const { return m_lastMessageBoxText; }
    // Where frames are drawn: the pixel toolkit's drawer unless one is set.
    void SetFrameTarget(graphics::Pix2D* target) { m_frameTarget = target; }
    graphics::Pix2D* GetFrameTarget() const;
    // The in-game draw: the top-level interface (the scene inside its game
    // view component), then the click feedback and the open minimenu on top;
    // the ambient sounds of the elapsed ticks are consumed.
    void GameDraw();
    // How far the logic thread is into its next tick (0 to 1), for the
    // draw's tweening; the game shell hands it to each pass.
    void SetTickFraction(float fraction) { m_tickFraction = fraction; }
    float GetTickFraction() const { return m_tickFraction; }
    // How long presenting a frame takes, in ns (the client times it).
    void AddFlipTime(int64_t ns) { m_flipTime.AddSample(ns); }
    const datastructure::RollingAverageCounter& GetFlipTime() const { return m_flipTime; }
    // Seconds since the last call (0 at the first), for frame-timed work.
    float TakeFrameTimeStep();

private:
    Client& m_client;
    graphics::Pix2D* m_frameTarget = nullptr;
    std::string m_lastMessageBoxText;
    float m_tickFraction = 0.0f;
    datastructure::RollingAverageCounter m_flipTime{15};
    uint64_t m_lastFrameTimeNS = 0;
};

}  // namespace tvk::quellmark
