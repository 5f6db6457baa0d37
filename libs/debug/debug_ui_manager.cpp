/*
 * Runs the Dear ImGui frame cycle on the logic thread and keeps the list of elements that draw
 * into it. Input callbacks queue events and answer with the want-capture flags; NotifyFrameStart
 * applies the queue and opens a frame; MainDraw lets the elements draw, closes the frame and draws
 * it or hands it over. MainDraw needs a NotifyFrameStart before it. m_mutex guards the element
 * lists and is not held while elements run their logic or drawing.
 */
#include "debug/debug_ui_manager.h"

#include <algorithm>

#include "core/assert.h"
#include "debug/debug_ui_element.h"
#include "hal/input/input.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::debug {

DebugUIManager::DebugUIManager() {
    m_pendingDrawData.Clear();
    m_renderDrawData.Clear();
    m_retiredDrawData.Clear();
    m_context = ImGui::CreateContext();
    TVK_ASSERT_MSG(m_context != nullptr, "initOk");
    ImGuiIO& io = ImGui::GetIO();
    // Otherwise the windows' places would be kept in, and read back from, a
    // file in the working folder.
    io.IniFilename = nullptr;
    // Frames can open before the render thread has made the font's texture.
    io.Fonts->Build();
    InstallKeyMap(io);
    RegisterCallbacks();
}

DebugUIManager::~DebugUIManager() {
    // Owned elements go first; any still listed afterwards belong to other code, which has to
    // destroy them before the manager.
    FlushOwnedUIElements();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        TVK_ASSERT_MSG(m_uiElements.empty(), "m_uiElements.empty()");
    }
    // The input service lets go of the handler before the handler loses its callbacks, all while
    // the function members still exist.
    UnregisterInputHandler();
    UnregisterCallbacks();
    FreeLists(m_pendingDrawData.CmdLists, m_pendingDrawData.CmdListsCount);
    FreeLists(m_renderDrawData.CmdLists, m_renderDrawData.CmdListsCount);
    FreeLists(m_retiredDrawData.CmdLists, m_retiredDrawData.CmdListsCount);
    m_vertexBuffer.Destroy();
    m_indexBuffer.Destroy();
    m_vertexDeclaration.Destroy();
    m_fontTexture.reset();
    m_shader.reset();
    ImGui::DestroyContext(m_context);
}

void DebugUIManager::RegisterCallbacks() {
    ImGuiInputQueue* queue = &m_inputQueue;
    // The inner lambda copies which and down, so it can outlive this function. The position is
    // queued before the button, so that the click lands where the event happened.
    auto button = [this, queue](int which, bool down) {
        return [this, queue, which, down](float x, float y) {
            queue->AddMousePos(x, y);
            queue->AddMouseButton(which, down);
            return MouseResult();
        };
    };
    m_lMouseDown = button(0, true);
    m_rMouseDown = button(1, true);
    m_mMouseDown = button(2, true);
    m_lMouseUp = button(0, false);
    m_rMouseUp = button(1, false);
    m_mMouseUp = button(2, false);
    m_mouseMove = [this, queue](float x, float y) {
        queue->AddMousePos(x, y);
        return MouseResult();
    };
    m_mouseWheel = [this, queue](float x, float y, float horizontal, float vertical) {
        queue->AddMousePos(x, y);
        queue->AddMouseWheel(horizontal, vertical);
        return MouseResult();
    };
    m_keyChar = [this, queue](int c) {
        queue->AddCharacter(unsigned(c));
        return KeyboardResult();
    };
    m_keyDown = [this, queue](int code) {
        queue->AddKey(KeyToImGuiKey(code), true);
        return KeyboardResult();
    };
    m_keyUp = [this, queue](int code) {
        queue->AddKey(KeyToImGuiKey(code), false);
        return KeyboardResult();
    };
    // Only the first touch stands for the mouse.
    auto touchButton = [this, queue](bool down) {
        return [this, queue, down](uint64_t index, float x, float y) {
            if (index == 0) {
                queue->AddMousePos(x, y);
                queue->AddMouseButton(0, down);
            }
            return MouseResult();
        };
    };
    m_touchDown = touchButton(true);
    m_touchUp = touchButton(false);
    // A cancelled touch counts as a release, or the button would stay down.
    m_touchCancel = touchButton(false);
    m_touchMove = [this, queue](uint64_t index, float x, float y) {
        if (index == 0) queue->AddMousePos(x, y);
        return MouseResult();
    };
    // The handler gets the addresses of members, and UnregisterCallbacks passes the same addresses
    // to take them out again, so the two lists must match.
    m_inputHandler.RegisterLMouseDown(&m_lMouseDown);
    m_inputHandler.RegisterRMouseDown(&m_rMouseDown);
    m_inputHandler.RegisterMMouseDown(&m_mMouseDown);
    m_inputHandler.RegisterLMouseUp(&m_lMouseUp);
    m_inputHandler.RegisterRMouseUp(&m_rMouseUp);
    m_inputHandler.RegisterMMouseUp(&m_mMouseUp);
    m_inputHandler.RegisterMouseMove(&m_mouseMove);
    m_inputHandler.RegisterMouseWheel(&m_mouseWheel);
    m_inputHandler.RegisterKeyChar(&m_keyChar);
    m_inputHandler.RegisterKeyDown(&m_keyDown);
    m_inputHandler.RegisterKeyUp(&m_keyUp);
    m_inputHandler.RegisterTouchDown(&m_touchDown);
    m_inputHandler.RegisterTouchMove(&m_touchMove);
    m_inputHandler.RegisterTouchUp(&m_touchUp);
    m_inputHandler.RegisterTouchCanceled(&m_touchCancel);
}

void DebugUIManager::UnregisterCallbacks() {
    m_inputHandler.UnregisterLMouseDown(&m_lMouseDown);
    m_inputHandler.UnregisterRMouseDown(&m_rMouseDown);
    m_inputHandler.UnregisterMMouseDown(&m_mMouseDown);
    m_inputHandler.UnregisterLMouseUp(&m_lMouseUp);
    m_inputHandler.UnregisterRMouseUp(&m_rMouseUp);
    m_inputHandler.UnregisterMMouseUp(&m_mMouseUp);
    m_inputHandler.UnregisterMouseMove(&m_mouseMove);
    m_inputHandler.UnregisterMouseWheel(&m_mouseWheel);
    m_inputHandler.UnregisterKeyChar(&m_keyChar);
    m_inputHandler.UnregisterKeyDown(&m_keyDown);
    m_inputHandler.UnregisterKeyUp(&m_keyUp);
    m_inputHandler.UnregisterTouchDown(&m_touchDown);
    m_inputHandler.UnregisterTouchMove(&m_touchMove);
    m_inputHandler.UnregisterTouchUp(&m_touchUp);
    m_inputHandler.UnregisterTouchCanceled(&m_touchCancel);
}

void DebugUIManager::RegisterInputHandler(input::Input* input) {
    TVK_ASSERT_MSG(input != nullptr, "inputHAL");
    // The same input again changes nothing; for a different one the handler is first removed from
    // the old input.
    if (input == m_input) return;
    UnregisterInputHandler();
    m_input = input;
    m_input->RegisterInputHandler(INPUT_HANDLER_NAME, &m_inputHandler);
}

void DebugUIManager::UnregisterInputHandler() {
    if (m_input == nullptr) return;
    m_input->UnregisterInputHandler(INPUT_HANDLER_NAME);
    m_input = nullptr;
}

void DebugUIManager::NotifyFrameStart(float timeStep, int width, int height, const math::Rect<int>& safeArea) {
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DeltaTime = timeStep;
    // Only the safe area's origin is used: one that starts at (44, 0) gives a padding of 44 across
    // and 0 down.
    ImGui::GetStyle().DisplaySafeAreaPadding = ImVec2(float(safeArea.x), float(safeArea.y));
    // The input thread's events, in order, before the frame reads them.
    m_inputQueue.Apply(io);
    ImGui::NewFrame();
    // Kept in atomics because the input callbacks read them from the input thread. An event is
    // thus answered with what the last opened frame wanted.
    m_wantCaptureMouse = io.WantCaptureMouse;
    m_wantCaptureKeyboard = io.WantCaptureKeyboard;
    m_frameStarted = true;
}

// A snapshot, so that LogicDebug or DrawDebug can register another element without meeting a held
// lock or growing the vector being walked. A newcomer is first called from the next snapshot on.
std::vector<DebugUIElement*> DebugUIManager::ElementsCopy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uiElements;
}

void DebugUIManager::MainLogic(bool flag) {
    for (DebugUIElement* element : ElementsCopy()) element->LogicDebug(flag);
}

void DebugUIManager::MainDraw(render::RenderContext* context, int width, int height) {
    TVK_ASSERT_MSG(m_frameStarted, "m_frameStarted");
    // Dear ImGui must not render a frame that was not opened.
    if (!m_frameStarted) return;
    ImGui::SetCurrentContext(m_context);
    const std::vector<DebugUIElement*> elements = ElementsCopy();
    if (m_showMainMenu && ImGui::BeginMainMenuBar()) {
        for (DebugUIElement* element : elements) element->DrawDebugMainMenu();
        // Measured before EndMainMenuBar, while the bar is still the current window; the last
        // value stays when no bar is drawn.
        m_mainMenuHeight = int32_t(ImGui::GetWindowHeight());
        ImGui::EndMainMenuBar();
    }
    for (DebugUIElement* element : elements) element->DrawDebug();
    ImGui::Render();
    ImDrawData* drawData = ImGui::GetDrawData();
    // With a context the frame is drawn at once; without one it has to be copied, as Dear ImGui
    // reuses its draw data for the next frame.
    if (context != nullptr) {
        RenderImDrawData(context, width, height, drawData);
    } else {
        DeferToRenderThread(drawData);
    }
    m_frameStarted = false;
}

void DebugUIManager::Register(DebugUIElement* element) {
    TVK_ASSERT_MSG(element != nullptr, "element");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        TVK_ASSERT_MSG(std::find(m_uiElements.begin(), m_uiElements.end(), element) == m_uiElements.end(),
                       "eastl::find(m_uiElements.begin(), m_uiElements.end(), element) == m_uiElements.end()");
        m_uiElements.push_back(element);
    }
    // Called after the lock is released, as std::mutex is not recursive and an override may call
    // the manager. From the base constructor the base version runs, because the derived part does
    // not exist yet.
    element->NotifyDebugRegistration(true);
}

void DebugUIManager::Unregister(DebugUIElement* element) {
    TVK_ASSERT_MSG(element != nullptr, "element");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An element the manager owns does not leave this way but through FlushOwnedUIElements.
        TVK_ASSERT_MSG(std::none_of(m_ownedUIElements.begin(), m_ownedUIElements.end(),
                                    [element](const std::unique_ptr<DebugUIElement>& owned) {
                                        return owned.get() == element;
                                    }),
                       "eastl::find(m_ownedUIElements.begin(), m_ownedUIElements.end(), element, ownedMatchFn) == "
                       "m_ownedUIElements.end()");
        const auto match = std::find(m_uiElements.begin(), m_uiElements.end(), element);
        TVK_ASSERT_MSG(match != m_uiElements.end(), "matchIt != m_uiElements.end()");
        // Erasing keeps the others in registration order, which is also the order they draw in.
        if (match != m_uiElements.end()) m_uiElements.erase(match);
    }
    element->NotifyDebugRegistration(false);
}

void DebugUIManager::TransferOwnership(std::unique_ptr<DebugUIElement> element) {
    TVK_ASSERT_MSG(element != nullptr, "element");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Adds ownership only: the element is expected in m_uiElements already, where its constructor
    // put it, and the flush checks for that.
    m_ownedUIElements.push_back(std::move(element));
}

void DebugUIManager::FlushOwnedUIElements() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::unique_ptr<DebugUIElement>& element : m_ownedUIElements) {
        // Marked first, so its destructor does not come back for the lock.
        element->NotifyDebugRegistration(false);
        const auto match = std::find(m_uiElements.begin(), m_uiElements.end(), element.get());
        TVK_ASSERT_MSG(match != m_uiElements.end(), "matchIt != m_uiElements.end()");
        if (match != m_uiElements.end()) m_uiElements.erase(match);
    }
    // The elements are destroyed with the lock held, so their destructors must not call a manager
    // method that takes it.
    m_ownedUIElements.clear();
}

}  // namespace tvk::debug
