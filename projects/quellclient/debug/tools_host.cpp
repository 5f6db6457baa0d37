/*
 * Builds the tools once in the constructor and then, on each Draw, takes the counted requests,
 * applies them to the windows, copies the client's console lines into the mirror console and
 * paints shapes first and panels over them. The font, the helpers and the tweak tree are shared by
 * the panels, so the constructor and destructor orders matter. A null font turns off the text
 * panels alone. The slot at the end decides which frames have a host at all, and makes a new one
 * when the core changes.
 */
#include "quellclient/debug/tools_host.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/tweak_window.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/primitive/debugbasic/debug_primitive_renderer_basic.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "logger/logger.h"
#include "hal/time/frame_time.h"
#include "quellclient/debug/engine_console_feed.h"
#include "quellclient/debug/tools_requests.h"
#include "console/window/console_ui.h"
#include "tweaky/dropdown_group.h"
#include "tweaky/settings_bar.h"
#include "tweaky/tweaky.h"

namespace tvk::quellmark {

namespace {

// Any id will do: the font never meets the store's records.
constexpr uint32_t kFontId = 0;

::tvk::render::DrawCallState BackBufferState(::tvk::graphics::MW7Core& core) {
    ::tvk::render::DrawCallState state;
    ::tvk::render::OutputMergerState& output = state.GetOutputMergerState();
    ::tvk::render::Viewport viewport;
    // Interface units, the same extents DrawPanels clips to, whereas DrawPrimitives uses back
    // buffer pixels for its flat shapes.
    viewport.m_Width = int(core.GetInterfaceWidth());
    viewport.m_Height = int(core.GetInterfaceHeight());
    output.SetViewports(&viewport, 1);
    output.SetRenderTargets(::tvk::graphics::MW7Core::GetRenderContext().GetBackBuffer());
    return state;
}

}  // namespace

ToolsHost::ToolsHost(::tvk::graphics::MW7Core& core, ::tvk::input::Input& input, const Filename& userFolder,
                     const std::string& fontPath)
    : m_core(core), m_input(input), m_settingsPath((userFolder / SETTINGS_FILE).c_str()) {
    // The flag set here tells the destructor whether the collector is its own to destroy; one
    // found already registered outlives the host.
    if (DebugPrimitiveCollectorBasic::GetCollector("") == nullptr) {
        DebugPrimitiveCollectorBasic::Config config;
        DebugPrimitiveCollectorBasic::CreateCollector("", config);
        m_ownsCollector = true;
    }
    // When an instance exists already, m_primitiveRenderer stays null. DrawPrimitives therefore
    // goes through InstancePtr and not through the member.
    if (DebugPrimitiveRendererBasic::InstancePtr() == nullptr) {
        DebugPrimitiveCollectorBasic::Config config;
        m_primitiveRenderer = std::make_unique<DebugPrimitiveRendererBasic>(config);
    }
    // Has to come before the overlay and the tweak tree are set up, since both are handed m_font
    // below.
    LoadFont(fontPath);
    // The host's console knows no command: every line typed in the window
    // runs in the client's console. Completion is the client console's
    // business, on the other thread: it is not asked for.
    m_mirror.SetServerCommandHandler([](StringView line, bool, bool completion) {
        if (!completion) EngineConsoleFeed::Instance().SendTypedLine(line);
    });

    m_overlay = std::make_unique<DebugOverlay>(m_input, m_core, m_helpers, false);
    m_overlay->AddDefaultSections();
    if (m_font) m_overlay->Init(m_font);

    m_tweaky = tvk::make_shared<::tvk::tweak::Tweaky>(&m_core, &m_helpers, &m_input);
    m_tweaky->SetFont(m_font);
    m_tweaky->SetAttached(false);
    m_pages = tvk::make_shared<::tvk::tweak::DropdownGroup>(PAGE_GROUP_NAME, m_settingsPath);
    m_tweaky->Add(m_pages);
    // The pages are registered before the settings load at the end, so the group is already filled
    // when LoadOnLaunch runs. GetSettings may give null, and then nothing is loaded.
    m_core.GetEffectManager().InitialiseTweakVars(*m_pages);
    m_core.GetParticleManager().RegisterTweaks(*m_pages);
    m_overlay->RegisterTweakVars(*m_pages);
    if (const shared_ptr<::tvk::tweak::Settings>& settings = m_pages->GetSettings()) settings->LoadOnLaunch();

    // The handler is given the addresses of these functions, so they are kept as members; locals
    // would dangle once the constructor returns.
    m_onKeyDown = [this](int key) { return ForwardKey(&::tvk::tweak::Tweaky::HandleKeyDown, key); };
    m_onKeyUp = [this](int key) { return ForwardKey(&::tvk::tweak::Tweaky::HandleKeyUp, key); };
    m_onKeyChar = [this](int key) { return ForwardKey(&::tvk::tweak::Tweaky::HandleChar, key); };
    m_keysHandler.RegisterKeyDown(&m_onKeyDown);
    m_keysHandler.RegisterKeyUp(&m_onKeyUp);
    m_keysHandler.RegisterKeyChar(&m_onKeyChar);
    m_input.RegisterInputHandler(KEYS_HANDLER_NAME, &m_keysHandler);
    LOG_INFO("Version-7 tools host made: %zu tweak pages, %zu overlay sections%s", m_pages->GetPages().size(),
             m_overlay->GetSections().size(), m_font ? "" : ", no font");
}

ToolsHost::~ToolsHost() {
    // The input service would keep the window's handler active after it is
    // gone (leaving the version-7 renderer with the window open).
    if (m_consoleUI) m_input.DeselectInputHandler("2console");
    // Both windows go before the things they were built on: the mirror console, the font and the
    // tweak tree. With m_window null, ForwardKey refuses a key before it looks at m_tweaky.
    m_consoleUI.reset();
    m_window.reset();
    m_keysHandler.Reset();
    m_input.UnregisterInputHandler(KEYS_HANDLER_NAME);
    m_tweaky.reset();
    m_pages.reset();
    m_overlay.reset();
    m_primitiveRenderer.reset();
    // Last, after the renderer that draws from it.
    if (m_ownsCollector) DebugPrimitiveCollectorBasic::DestroyCollector("");
}

// Leaves m_font null on either failure, an empty read or a face that cannot be opened. A missing
// file needs no test of its own: the stream yields no bytes and ends in the empty case.
void ToolsHost::LoadFont(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        LOG_ERROR("The tools' font %s could not be read: the tools draw no text", path.c_str());
        return;
    }
    ::tvk::graphics::SpriteAtlasManager& atlases = m_core.GetTextureManager().GetSpriteAtlasManager();
    // No store behind it: the manager only measures the face (and starts
    // the vector loader); the font is made from the bytes in hand.
    m_fonts = std::make_unique<::tvk::graphics::FontManager>(&atlases, nullptr, nullptr, nullptr, nullptr);
    const std::vector<shared_ptr<Packet>> faces {tvk::make_shared<Packet>(bytes)};
    // A vector record: type 2, the face's index 0 among `faces`, the size.
    const std::vector<unsigned char> record {2, 0, 0, 0, 0, FONT_PIXEL_SIZE};
    // The metrics have to be loaded under kFontId before the next statement looks them up by the
    // same id. Index 0 in the record and faces[0] below name the same packet.
    m_fonts->LoadMetricsRecord(kFontId, tvk::make_shared<Packet>(record), &faces);
    m_font = ::tvk::graphics::FontManager::CreateVectorFont(atlases, m_fonts->GetFontMetricsFromID(int32_t(kFontId)),
                                                     faces[0], ::tvk::graphics::SpriteAtlasManager::NullSpriteAtlas);
    if (!m_font) LOG_ERROR("The tools' font %s is not a face FreeType opens: the tools draw no text", path.c_str());
}

bool ToolsHost::IsDebugOverlayShown() const { return m_overlay->GetShow(); }

// False both before the first opening and after a close, because the window object is kept once
// made.
bool ToolsHost::IsEngineConsoleOpen() const { return m_consoleUI != nullptr && m_consoleUI->IsOpen(); }

// Without a font the request is spent and nothing opens. ToggleConsole is called only on a closed
// window, so asking twice leaves it open; the second request merely selects the input handler
// again.
void ToolsHost::OpenEngineConsole() {
    if (!m_font) return;
    if (!m_consoleUI) {
        m_consoleUI = std::make_unique<::tvk::ui::ConsoleUI>(&m_mirror, &m_core, &m_helpers, &m_input,
                                                             shared_ptr<::tvk::tweak::Tweaky>());
        m_consoleUI->SetFont(m_font, m_font);
    }
    if (!m_consoleUI->IsOpen()) m_consoleUI->ToggleConsole();
    m_input.SelectInputHandler("2console");
    LOG_INFO("Engine console opened: %zu lines", m_mirror.GetMessageHistory().size());
}

void ToolsHost::ServeMirrorConsole() {
    EngineConsoleFeed::Printed printed = EngineConsoleFeed::Instance().TakePrinted();
    // The clear goes first because the lines in the same batch were printed after it: a clear
    // followed by "fresh" must leave one line, not none.
    if (printed.cleared) m_mirror.ClearMessageHistory();
    // The text is passed as an argument, never as the format, so a percent sign in a client line
    // is printed as it stands.
    for (const ::tvk::console::Line& line : printed.lines) m_mirror.AddMessage(line.m_type, "%s", line.m_text.c_str());
    // Lines typed in the window are run here; as the mirror has no commands, they fall to the
    // handler set in the constructor, which sends them to the feed.
    m_mirror.RunPendingCommands(FrameTime::GetFrameDelta());
}

// The window's existence is the shown state. Hiding destroys the window only; the tree and its
// pages stay in m_tweaky and m_pages for the next opening.
void ToolsHost::ToggleTweakPages() {
    if (m_window) {
        m_window.reset();
        LOG_INFO("Tweak pages hidden");
        return;
    }
    m_window = std::make_unique<::tvk::tweak::Window>(&m_input, &m_core, int(WINDOW_BACKGROUND), m_tweaky, WINDOW_BORDER);
    // The overlay's stack holds the top right, where the window would open.
    m_window->SetPosition(WINDOW_BORDER, WINDOW_BORDER);
    LOG_INFO("Tweak pages shown: %zu pages", m_pages->GetPages().size());
}

// Sets and does not toggle, so a repeated request leaves the overlay shown.
void ToolsHost::ShowDebugOverlay() {
    m_overlay->SetShow(true);
    LOG_INFO("Debug overlay shown: %zu sections", m_overlay->GetSections().size());
}

bool ToolsHost::ForwardKey(bool (::tvk::tweak::Tweaky::*handle)(int), int key) {
    if (!m_window || !m_tweaky->HasInputFocus()) return false;
    return ((*m_tweaky).*handle)(key);
}

void ToolsHost::Draw(::tvk::render::RenderContext& context, const FrameView& view) {
    const ToolsRequests::Pending pending = ToolsRequests::Instance().Take();
    // Toggles are replayed one by one, so their parity decides: two in one frame open and close
    // the window, three from hidden leave it open. Shows and console opens have the same result
    // however often they were asked for.
    for (uint32_t i = 0; i < pending.tweakPageToggles; ++i) ToggleTweakPages();
    if (pending.overlayShows != 0) ShowDebugOverlay();
    // Before the opening below, so the console window starts with the client's lines already in
    // the mirror.
    ServeMirrorConsole();
    if (pending.consoleOpens != 0) OpenEngineConsole();

    DrawPrimitives(context, view);
    m_overlay->MainLogic();
    if (!m_font) return;
    DrawPanels();
    if (m_window) {
        // The helpers are bound to the GUI manager just for this draw. DrawPanels has closed its
        // own pair by now, so the two never nest.
        m_helpers.Initialise(&m_core.GetGUIManager());
        m_window->Draw();
        m_helpers.Shutdown();
    }
}

void ToolsHost::DrawPrimitives(::tvk::render::RenderContext& context, const FrameView& view) {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    DebugPrimitiveRendererBasic* renderer = DebugPrimitiveRendererBasic::InstancePtr();
    // The shapes' programs are made at their first use (on this context).
    if (collector == nullptr || renderer == nullptr || PrimitiveShaderFamily::Acquire() == nullptr) return;
    const ::tvk::render::RenderTargets* backBuffer = context.GetBackBuffer();
    ::tvk::render::Viewport whole;
    whole.m_Width = int(context.GetBackBufferWidth());
    whole.m_Height = int(context.GetBackBufferHeight());
    // Solid shapes use the frame's own camera and viewport, flat ones the whole back buffer.
    renderer->Render3D(context, backBuffer, view.transforms, view.viewport, *collector);
    renderer->Render2D(context, backBuffer, whole, *collector);
    // Only after both passes have read the collector. Without it, shapes added on each frame would
    // pile up.
    collector->Clear();
}

void ToolsHost::DrawPanels() {
    // True implies that m_consoleUI is set, which the calls below rely on.
    const bool console = IsEngineConsoleOpen();
    if (!m_overlay->GetShow() && !console) return;
    ::tvk::graphics::GUIManager& gui = m_core.GetGUIManager();
    ::tvk::graphics::ClippingState clipping(&m_core);
    m_core.SetClippingRectangle(0, 0, int(m_core.GetInterfaceWidth()), int(m_core.GetInterfaceHeight()), true);
    gui.Begin(BackBufferState(m_core));
    m_helpers.Initialise(&gui);
    // The overlay's figures stay readable over the console's panel.
    if (console) {
        m_consoleUI->Update();
        m_consoleUI->Draw(0);
    }
    m_overlay->MainDraw(m_font);
    // Comes once both panels have queued their drawing and before the helpers and the pass are
    // closed, so a single Render serves the two.
    gui.Render(&::tvk::render::BuiltinStates::Instance().m_DefaultSamplerState);
    m_helpers.Shutdown();
    gui.End();
}

void ToolsHostSlot::OnFrame(::tvk::render::RenderContext& context, ::tvk::graphics::MW7Core* core,
                            const ToolsHost::FrameView* view) {
    // Another core (the engine made again) takes a host of its own.
    if (core == nullptr || view == nullptr || core != m_core) {
        if (m_host) LOG_INFO("Version-7 tools host dropped");
        // The old host goes before the factory runs, so its collector and key handler name are
        // free for the next one to register. On the first version-7 frame m_core is still null and
        // differs from core, so this branch merely records it.
        m_host.reset();
        m_core = core;
    }
    if (core == nullptr || view == nullptr) return;
    // A factory that returns null is tried again on the next frame.
    if (!m_host) m_host = m_factory(*core);
    if (m_host) m_host->Draw(context, *view);
}

}  // namespace tvk::quellmark
