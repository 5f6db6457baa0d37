#pragma once
// What one game-shell pass draws into the frame target by main state: the
// title screen or its loading box, the world switcher, the map build's and
// the connection's message boxes, and the in-game draw. The client presents
// the frame; this decides what is in it.
#include <string>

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

private:
    Client& m_client;
    graphics::Pix2D* m_frameTarget = nullptr;
    std::string m_lastMessageBoxText;
};

}  // namespace tvk::quellmark
