/*
 * Collects the classic path's work for the next flip in the logic render state: draw entries,
 * model uploads and removals, and texture offsets. Triangles and models pass through
 * BeginSubmission, which puts pending projection settings ahead of them, then through Append,
 * which enforces the list's limit. An entry's place in the list is what ties it to its projection.
 */
#include <algorithm>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark {

#define TVK_ASSERT_LOGIC_THREAD() \
    TVK_ASSERT_MSG(IsLogicThread(), "%s", "QuellRenderCore_LogicThread::Instance().IsLogicThread()")

void QuellRenderCore_LogicThread_Common::SetZoom(int zoom, int zoom2) {
    // Only the two zooms change; the other settings stay as last given. Of several changes between
    // two submissions, only the last is sent.
    m_pendingUISceneSettings.zoom = zoom;
    m_pendingUISceneSettings.zoom2 = zoom2;
    m_uiSceneSettingsPending = true;
}

void QuellRenderCore_LogicThread_Common::AddUISceneSettings(const UISceneSettings& settings) {
    m_pendingUISceneSettings = settings;
    m_uiSceneSettingsPending = true;
}

QuellRenderCore_LogicThread_JavaStyle& QuellRenderCore_LogicThread_JavaStyle::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_Impl::GetCore() != nullptr, "The render core does not exist");
    return *QuellRenderCore_Impl::GetCore();
}

bool QuellRenderCore_LogicThread_JavaStyle::Append(const Renderable& renderable) {
    std::vector<Renderable>& list = m_pRenderStateJava->m_renderables;
    // Settings entries count towards the limit too.
    if (list.size() >= RenderState::MAX_RENDERABLES) {
        if (!m_dropLogged) {
            LOG_WARN("classic draw list full at %zu entries: dropping what follows", list.size());
            m_dropLogged = true;
        }
        return false;
    }
    list.push_back(renderable);
    return true;
}

bool QuellRenderCore_LogicThread_JavaStyle::BeginSubmission() {
    TVK_ASSERT_LOGIC_THREAD();
    if (m_uiSceneSettingsPending) {
        // Keep them pending when they did not fit, so they are not lost for
        // the entries of a later frame.
        if (!Append(Renderable::SceneSettings(m_pendingUISceneSettings))) return false;
        // Cleared only once the settings are in the list. With one slot free they take it, and the
        // caller's own Append then drops the entry.
        m_uiSceneSettingsPending = false;
    }
    return true;
}

void QuellRenderCore_LogicThread_JavaStyle::RenderTriangle(const int16_t (&values)[24]) {
    if (!BeginSubmission()) return;
    TriangleRenderable triangle;
    for (int i = 0; i < 3; ++i) {
        // Eight values a vertex, so vertex 2 starts at values[16]. The sixth packs two bytes:
        // 0x8003 gives flags 3 and opacity 128.
        const int16_t* v = &values[i * 8];
        TriangleVertexData& out = triangle.vertices[i];
        out.x = v[0];
        out.y = v[1];
        out.z = v[2];
        out.atlasCell = uint16_t(v[3]);
        out.colour = uint16_t(v[4]);
        out.flags = uint8_t(uint16_t(v[5]) & 0xFF);
        out.opacity = uint8_t(uint16_t(v[5]) >> 8);
        out.u = v[6];
        out.v = v[7];
    }
    Append(Renderable::Triangle(triangle));
}

void QuellRenderCore_LogicThread_JavaStyle::UploadModel(const Model::Source& model) {
    TVK_ASSERT_LOGIC_THREAD();
    std::vector<std::pair<int, Model>>& list = m_pRenderStateJava->m_uploadedModels;
    // The model is initialised inside the list, so the built one need not be moved there.
    list.emplace_back(model.id, Model());
    list.back().second.Init(model);
}

void QuellRenderCore_LogicThread_JavaStyle::DestroyModel(int id) {
    TVK_ASSERT_LOGIC_THREAD();
    // Uploads and removals are kept in separate lists, so the order between an upload and a
    // removal of one id is not recorded.
    m_pRenderStateJava->m_destroyedModels.push_back(id);
}

void QuellRenderCore_LogicThread_JavaStyle::ModelLitWorldRender(const ModelRenderable& model) {
    if (!BeginSubmission()) return;
    Append(Renderable::Model(model));
}

void QuellRenderCore_LogicThread_JavaStyle::SetTextureOffsets(const int32_t* xOffsets, const int32_t* yOffsets,
                                                              int count) {
    TVK_ASSERT_LOGIC_THREAD();
    RenderState& state = *m_pRenderStateJava;
    TVK_ASSERT_MSG(count <= int(std::size(state.m_textureXOffsets)), "%s",
                   "numTextures <= (int)m_pRenderStateJava->m_textureXOffsets.size()");
    // Bounds both copies: a negative count copies nothing, and offsets from count onwards keep
    // their earlier values.
    count = std::clamp(count, 0, int(std::size(state.m_textureXOffsets)));
    std::copy(xOffsets, xOffsets + count, state.m_textureXOffsets);
    std::copy(yOffsets, yOffsets + count, state.m_textureYOffsets);
}

}  // namespace tvk::quellmark
