#pragma once
// The host of Dear ImGui in the client: one process-wide object that owns
// the dependency's context, feeds it the input service's mouse, wheel, key,
// character and touch events (queued, see imgui_input.h), opens and closes
// its frames on the logic thread, keeps the debug windows (DebugUIElement)
// that draw into each frame, and draws the frames with a small back end of
// its own on the render device: the draw data crosses to the render thread
// as a private copy under the manager's mutex and is drawn at the end of the
// interface pass every render frame (debug_ui_render.cpp).
#include <imgui.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "debug/imgui_input.h"
#include "hal/input/input_handler.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/dynamic_buffer.h"
#include "hal/render/resources/vertex_declaration.h"
#include "math/geometry/rect.h"
#include "tvl/functional/singleton.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::input {
class Input;
}
namespace tvk::render {
class RenderContext;
class ShaderProgram;
class Texture;
class Texture2D;
}  // namespace tvk::render

namespace tvk::debug {

class DebugUIElement;

class DebugUIManager : public AutoSingleton<DebugUIManager> {
public:
    static constexpr const char* INPUT_HANDLER_NAME = "0debugui";

    // What the back end last drew, for the record.
    struct RenderRecord {
        uint32_t drawCalls = 0;
        uint32_t skippedCommands = 0;
        const render::Texture* lastTexture = nullptr;
        int32_t lastSamplerIndex = -1;
        math::Rect<unsigned int> lastScissor;
    };

    DebugUIManager();
    ~DebugUIManager();

    // Render thread: the font texture, vertex declaration and program; true
    // when the program exists.
    bool CreateRenderingResources();
    // Render thread: the font texture and vertex declaration alone, which the
    // logic thread's frames need; the program follows with CreateShader, or
    // at the first draw that needs it. Programs take llvmpipe long enough to
    // keep one off a start-up's first frame.
    bool CreateFontAndLayout();
    // Makes the program once; true when it exists.
    bool CreateShader();

    void RegisterInputHandler(input::Input* input);
    void UnregisterInputHandler();

    // Logic thread: the frame cycle.
    void NotifyFrameStart(float timeStep, int width, int height, const math::Rect<int>& safeArea);
    void MainLogic(bool flag);
    // Closes the frame; draws it with a context, else hands it over.
    void MainDraw(render::RenderContext* context, int width, int height);
    // Render thread: takes the newest frame handed over and draws the
    // current one.
    void Render(render::RenderContext* context, int width, int height);
    void RenderImDrawData(render::RenderContext* context, int width, int height, ImDrawData* drawData);
    // Logic thread: a private copy of a finished frame for the render thread.
    void DeferToRenderThread(ImDrawData* drawData);

    void Register(DebugUIElement* element);
    void Unregister(DebugUIElement* element);
    void TransferOwnership(std::unique_ptr<DebugUIElement> element);
    int GetMainMenuHeight() const { return m_mainMenuHeight; }

    bool IsFrameStarted() const { return m_frameStarted; }
    ImGuiContext* GetContext() const { return m_context; }
    const ImGuiInputQueue& GetInputQueue() const { return m_inputQueue; }
    // The want-capture flags of the last frame opened.
    bool WantsMouse() const { return m_wantCaptureMouse; }
    bool WantsKeyboard() const { return m_wantCaptureKeyboard; }
    // The frames held: handed over and not taken, drawn, and retired.
    int GetPendingListCount() const;
    int GetRenderListCount() const;
    bool HasRetiredFrame() const;
    const RenderRecord& GetRenderRecord() const { return m_renderRecord; }
    const render::Texture2D* GetFontTexture() const { return m_fontTexture.get(); }
    const render::ShaderProgram* GetShader() const { return m_shader.get(); }
    input::InputHandler& GetInputHandler() { return m_inputHandler; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    static_assert(sizeof(Vertex) == sizeof(ImDrawVert), "the dependency's vertex is 20 bytes");

    void RegisterCallbacks();
    void UnregisterCallbacks();
    void FlushOwnedUIElements();
    std::vector<DebugUIElement*> ElementsCopy() const;
    static void FreeLists(ImDrawList** lists, int count);
    bool MouseResult() const { return m_wantCaptureMouse; }
    bool KeyboardResult() const { return m_wantCaptureKeyboard; }

    ImDrawData m_pendingDrawData;
    ImDrawData m_renderDrawData;
    ImDrawData m_retiredDrawData;
    input::Input* m_input = nullptr;
    input::InputHandler m_inputHandler;
    input::InputHandler::MouseFn m_lMouseDown, m_rMouseDown, m_mMouseDown;
    input::InputHandler::MouseFn m_lMouseUp, m_rMouseUp, m_mMouseUp;
    input::InputHandler::MouseFn m_mouseMove;
    input::InputHandler::WheelFn m_mouseWheel;
    input::InputHandler::KeyFn m_keyChar, m_keyDown, m_keyUp;
    input::InputHandler::TouchFn m_touchDown, m_touchMove, m_touchUp, m_touchCancel;
    shared_ptr<render::ShaderProgram> m_shader;
    shared_ptr<render::Texture2D> m_fontTexture;
    render::VertexDeclaration m_vertexDeclaration;
    render::DynamicBuffer<render::VertexBuffer> m_vertexBuffer;
    render::DynamicBuffer<render::IndexBuffer> m_indexBuffer;
    mutable std::mutex m_mutex;  // the element lists and the three draw-data records
    std::vector<DebugUIElement*> m_uiElements;
    std::vector<std::unique_ptr<DebugUIElement>> m_ownedUIElements;
    int32_t m_mainMenuHeight = 0;
    bool m_frameStarted = false;
    bool m_showMainMenu = false;
    ImGuiContext* m_context = nullptr;
    ImGuiInputQueue m_inputQueue;
    std::atomic<bool> m_wantCaptureMouse {false};
    std::atomic<bool> m_wantCaptureKeyboard {false};
    RenderRecord m_renderRecord;
};

}  // namespace tvk::debug
