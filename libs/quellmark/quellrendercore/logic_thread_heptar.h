#pragma once
// The version-7 engine's part of the logic-thread facade: the engine's
// effect and lighting options as the logic thread edits them in its render
// state (they travel to the render thread with every flip), and the
// material manager the model combining sorts materials with, made once the
// classic texture definitions are in.
#include <cstdint>
#include <memory>

#include "graphics/marrow7/materials/material_manager.h"
#include "quellmark/quellrendercore/heptar_model_renderer_resources.h"
#include "quellmark/quellrendercore/logic_thread_common.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark {

class QuellRenderCore_LogicThread_Heptar : public virtual QuellRenderCore_LogicThread_Common {
public:
    // No thread check: the option getters are also the debug panel's.
    static QuellRenderCore_LogicThread_Heptar& Instance();

    // References into the logic render state's options; the Mutable forms
    // mark the tracked value changed.
    const ::tvk::graphics::EffectList& GetEffectList() const { return Options().m_effectList.Get(); }
    ::tvk::graphics::EffectList& GetEffectListMutable() { return Options().m_effectList.GetMutable(); }
    ::tvk::graphics::PostProcessController::Config& GetPostProcessConfig() { return Options().m_postProcessConfig; }
    ::tvk::graphics::SSAOParams& GetSSAOParams() { return Options().m_ssaoParams; }
    ::tvk::graphics::SunlightOptions& GetSunlightOptions() { return Options().m_sunlightOptions; }
    const ::tvk::graphics::SimpleScatteringParams& GetLightScatteringParams() const {
        return Options().m_lightScatteringParams.Get();
    }
    ::tvk::graphics::SimpleScatteringParams& GetLightScatteringParamsMutable() {
        return Options().m_lightScatteringParams.GetMutable();
    }
    const ::tvk::graphics::VolumetricScatteringParams& GetVolumetricScatteringParams() const {
        return Options().m_volumetricScatteringParams.Get();
    }
    ::tvk::graphics::VolumetricScatteringParams& GetVolumetricScatteringParamsMutable() {
        return Options().m_volumetricScatteringParams.GetMutable();
    }
    int32_t& GetEffectTransitionMilliseconds() { return Options().m_effectTransitionMilliseconds; }

    // Logic thread, once the texture archive's definitions are in: fills
    // the engine's material source from them, then makes the material
    // manager over it and ticks it. A call while definitions are still
    // loading converts the others; a later call completes both.
    void SetMaterials(torvik3::Cask& textures);
    // Null until SetMaterials.
    ::tvk::graphics::MaterialManager* GetMaterialManagerForCombining() const { return m_materialManagerForCombining.get(); }

    // The logic-side model renderer whose records go with the resources;
    // null for none.
    void SetModelRendererResources(HeptarModelRendererResources* renderer) { m_modelRenderer = renderer; }
    HeptarModelRendererResources* GetModelRendererResources() const { return m_modelRenderer; }

protected:
    virtual ~QuellRenderCore_LogicThread_Heptar() = default;
    // The model renderer's records and what the logic state still holds of
    // the version-7 engine, before the render side tears the engine down.
    void DestroyHeptarResources() {
        if (m_modelRenderer != nullptr) m_modelRenderer->DestroyResources();
        ReleaseHeptarRecords(GetLogicRenderState());
        m_materialManagerForCombining.reset();
    }

private:
    RenderState::HeptarOptions& Options();
    const RenderState::HeptarOptions& Options() const;

    std::unique_ptr<::tvk::graphics::MaterialManager> m_materialManagerForCombining;
    HeptarModelRendererResources* m_modelRenderer = nullptr;
};

}  // namespace tvk::quellmark
