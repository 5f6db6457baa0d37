#pragma once
// The developer tools over the version-7 frame, for staff: the engine's
// tweak pages in a floating window ("tweakpages"), the engine's debug
// overlay at the top right ("debugoverlay") and the debugging shapes engine
// code adds to the unnamed primitive collector, which the host registers
// and draws. Its text is a vector face read from the system's fonts at run
// time (DejaVu Sans); without it the host draws no text panels but still
// draws the shapes. The engine console window ("engineconsole") shows the
// client's console through a console of the host's own, which the
// EngineConsoleFeed keeps in step with it across the threads. It exists while the version-7 renderer is in use
// (ToolsHostSlot makes and drops it) and lives on the render thread: the
// commands reach it through ToolsRequests. Its window and its key handler
// take the pointer and keys before the game while they have them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "console/console.h"
#include "graphics/fonts/font_helpers.h"
#include "hal/file/filename.h"
#include "hal/input/input_handler.h"
#include "quellmark/quellrendercore/render_thread_heptar.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class DebugOverlay;
class DebugPrimitiveRendererBasic;
namespace graphics {
class Font;
class FontManager;
class MW7Core;
}  // namespace graphics
namespace input {
class Input;
}
namespace render {
class RenderContext;
}
namespace ui {
class ConsoleUI;
}
namespace tweak {
class DropdownGroup;
class Tweaky;
class Window;
}  // namespace tweak
}  // namespace tvk

namespace tvk::quellmark {

class ToolsHost {
public:
    using FrameView = QuellRenderCore_RenderThread_Heptar::FrameView;

    static constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr uint8_t FONT_PIXEL_SIZE = 13;
    // The pages' settings file, in the user folder.
    static constexpr const char* SETTINGS_FILE = "tweakpages.txt";
    static constexpr const char* PAGE_GROUP_NAME = "Engine";
    // After the window's "1tweaky", before the engine console's "2console".
    static constexpr const char* KEYS_HANDLER_NAME = "1tweakykeys";
    static constexpr int WINDOW_BORDER = 10;
    static constexpr uint32_t WINDOW_BACKGROUND = 0x20202000;

    // Registers the unnamed collector unless someone has. Reads the font
    // file (a missing or unreadable one is logged once).
    ToolsHost(::tvk::graphics::MW7Core& core, ::tvk::input::Input& input, const Filename& userFolder,
              const std::string& fontPath = FONT_PATH);
    ~ToolsHost();
    ToolsHost(const ToolsHost&) = delete;
    ToolsHost& operator=(const ToolsHost&) = delete;

    // One frame over the back buffer: the requests taken, the collector's
    // shapes with the frame's view (then emptied), the overlay, the window.
    void Draw(::tvk::render::RenderContext& context, const FrameView& view);

    void ToggleTweakPages();
    void ShowDebugOverlay();
    // Opens the window (made on first use) and selects its input handler.
    void OpenEngineConsole();

    bool HasFont() const { return m_font != nullptr; }
    bool IsTweakPagesShown() const { return m_window != nullptr; }
    bool IsDebugOverlayShown() const;
    bool OwnsCollector() const { return m_ownsCollector; }
    bool IsEngineConsoleOpen() const;
    ::tvk::ui::ConsoleUI* GetEngineConsole() const { return m_consoleUI.get(); }
    // The host's console the window shows: the client's lines, as fed.
    ::tvk::console::Console& GetMirrorConsole() { return m_mirror; }
    DebugOverlay& GetDebugOverlay() { return *m_overlay; }
    ::tvk::tweak::DropdownGroup& GetPageGroup() { return *m_pages; }
    ::tvk::tweak::Window* GetWindow() const { return m_window.get(); }
    const shared_ptr<::tvk::tweak::Tweaky>& GetTweaky() const { return m_tweaky; }
    const std::string& GetSettingsPath() const { return m_settingsPath; }

private:
    void LoadFont(const std::string& path);
    void DrawPrimitives(::tvk::render::RenderContext& context, const FrameView& view);
    // The engine console window and the overlay, in one pass of the GUI
    // manager.
    void DrawPanels();
    // The client's lines that came since the last frame, and the lines the
    // window's console queued sent on.
    void ServeMirrorConsole();
    // The tree's keys, only while the window is up and a control of the
    // tree has the focus.
    bool ForwardKey(bool (::tvk::tweak::Tweaky::*handle)(int), int key);

    ::tvk::graphics::MW7Core& m_core;
    ::tvk::input::Input& m_input;
    ::tvk::graphics::FontHelpers m_helpers;
    std::unique_ptr<::tvk::graphics::FontManager> m_fonts;
    shared_ptr<::tvk::graphics::Font> m_font;
    std::unique_ptr<DebugOverlay> m_overlay;
    std::string m_settingsPath;
    shared_ptr<::tvk::tweak::Tweaky> m_tweaky;
    shared_ptr<::tvk::tweak::DropdownGroup> m_pages;
    std::unique_ptr<::tvk::tweak::Window> m_window;
    ::tvk::input::InputHandler m_keysHandler;
    ::tvk::input::InputHandler::KeyFn m_onKeyDown;
    ::tvk::input::InputHandler::KeyFn m_onKeyUp;
    ::tvk::input::InputHandler::KeyFn m_onKeyChar;
    std::unique_ptr<DebugPrimitiveRendererBasic> m_primitiveRenderer;
    ::tvk::console::Console m_mirror;
    std::unique_ptr<::tvk::ui::ConsoleUI> m_consoleUI;
    bool m_ownsCollector = false;
};

// The host's life against the frames the render core paints: made on the
// first version-7 frame, dropped on the first classic one and at shut-down.
// Render thread, the context locked (the render core's tools hook).
class ToolsHostSlot {
public:
    using Factory = std::function<std::unique_ptr<ToolsHost>(::tvk::graphics::MW7Core&)>;

    explicit ToolsHostSlot(Factory factory) : m_factory(std::move(factory)) {}
    void OnFrame(::tvk::render::RenderContext& context, ::tvk::graphics::MW7Core* core, const ToolsHost::FrameView* view);
    void Reset() { m_host.reset(); }
    ToolsHost* Get() const { return m_host.get(); }

private:
    Factory m_factory;
    ::tvk::graphics::MW7Core* m_core = nullptr;
    std::unique_ptr<ToolsHost> m_host;
};

}  // namespace tvk::quellmark
