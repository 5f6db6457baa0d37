/*
 * Serves the version-7 options out of the logic render state and turns loaded texture definitions
 * into materials, through one shared source and one manager made over it.
 */
#include "quellmark/quellrendercore/logic_thread_heptar.h"

#include "core/assert.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark {

QuellRenderCore_LogicThread_Heptar& QuellRenderCore_LogicThread_Heptar::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_Impl::GetCore() != nullptr, "The render core does not exist");
    return *QuellRenderCore_Impl::GetCore();
}

// Looked up afresh on each call because a flip swaps the two render states: a reference kept
// across one would edit options the render thread is reading.
RenderState::HeptarOptions& QuellRenderCore_LogicThread_Heptar::Options() {
    return m_pRenderStateJava->m_heptarOptions;
}

const RenderState::HeptarOptions& QuellRenderCore_LogicThread_Heptar::Options() const {
    return m_pRenderStateJava->m_heptarOptions;
}

void QuellRenderCore_LogicThread_Heptar::SetMaterials(torvik3::Cask& textures) {
    TVK_ASSERT_MSG(IsLogicThread(), "%s", "QuellRenderCore_LogicThread::Instance().IsLogicThread()");
    mrp.LoadMaterials(textures);
    // Later calls refill the source the manager was initialised with, so only the tick below is
    // repeated.
    if (!m_materialManagerForCombining) {
        m_materialManagerForCombining = std::make_unique<graphics::MaterialManager>();
        m_materialManagerForCombining->Initialise(&mrp);
    }
    // Reads every material the first time the source says ready.
    m_materialManagerForCombining->MainLogic();
}

}  // namespace tvk::quellmark
