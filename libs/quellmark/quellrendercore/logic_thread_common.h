#pragma once
// The logic thread's common state, shared by the parts of the logic-thread
// facade (the classic path, the version-7 engine) through a virtual base:
// the render state it writes, its thread id and the pending scene settings.
#include <atomic>
#include <cstdint>

#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/quellrendercore/renderable.h"

namespace tvk::quellmark {

// The logic thread's common state.
class QuellRenderCore_LogicThread_Common {
public:
    void SetThreadID();
    bool IsLogicThread() const;

    // Logic-thread requests, written into the logic render state. The window
    // requests set their bit in the change mask; those compared with the
    // window as it will be set none when nothing would change.
    void SetUsingHeptar(bool using7);
    void SetCameraPos(int x, int y, int z, int pitch, int yaw, int level);
    void SetClientSize(int width, int height);
    void SetResizable(bool resizable);
    void SetWindowTopmost(bool topmost);
    void SetMinClientSize(int width, int height);
    void SetFullScreen(bool fullScreen);
    void SetWindowPos(int x, int y);
    void SetAntialiasingSampleLevel(int level);

    // What the last flip wrote into the logic render state.
    int64_t GetLastNumVYRRenderables() const { return m_pRenderStateJava->m_lastNumVYRRenderables; }
    int64_t GetLastModelLitVYRTotal() const { return m_pRenderStateJava->m_lastModelLitVYRTotal; }
    bool WasRenderContextReady() const { return m_pRenderStateJava->m_wasRenderContextReady; }

    RenderState& GetLogicRenderState() { return *m_pRenderStateJava; }

    // The projection for the classic triangles and models submitted next:
    // both mark the settings pending, and the next submission sends them
    // ahead of itself once.
    void SetZoom(int zoom, int zoom2);
    void AddUISceneSettings(const UISceneSettings& settings);
    const UISceneSettings& GetPendingUISceneSettings() const { return m_pendingUISceneSettings; }
    bool AreUISceneSettingsPending() const { return m_uiSceneSettingsPending; }

protected:
    RenderState* m_pRenderStateJava = nullptr;
    std::atomic<uint64_t> m_logicThreadId{0};
    UISceneSettings m_pendingUISceneSettings;
    bool m_uiSceneSettingsPending = false;
};

}  // namespace tvk::quellmark
