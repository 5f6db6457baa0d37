/*
 * Binds the first colour texture of the occlusion targets to the module's slot at each draw that
 * uses it, and answers from the device's capabilities whether the effect and its higher mode can
 * run.
 */
#include "graphics/marrow7/effects/ssao/ssao_effect.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/gpu_vendor.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/targets/render_targets.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

SSAOEffect::SSAOEffect(MW7Core& core) : SlotTextureEffect(core, TEXTURE_SLOT_ID) {}

bool SSAOEffect::IsSupported() const {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    return caps.m_GLVerMajor >= 3 && caps.m_HalfFloatTextures && caps.m_FloatTextures;
}

int SSAOEffect::GetHighestSupporedMode() {
    const render::RenderDevice& device = render::RenderDevice::Instance();
    const bool offsets = device.GetDeviceCaps().m_MaxTextureOffset >= 4;
    // Both conditions are needed for mode 2: an ARM GPU with a large enough offset still gets 1.
    return offsets && device.GetGPUVendor() != hardware::GPU_VENDOR_ARM ? 2 : 1;
}

void SSAOEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    // Locking the weak pointer keeps the targets alive until the bind is done, even if their owner
    // drops them.
    const shared_ptr<render::RenderTargets> ssaoRT = m_ssaoRT.lock();
    TVK_ASSERT_MSG(ssaoRT.get() != nullptr, "No valid SSAO render target required for SSAO effect");
    // Also guards the index 0 below, which needs at least one colour target.
    if (ssaoRT == nullptr || !ssaoRT->HasColourTargets()) return;
    static const HashedString ssaoMap("uSSAOMap");
    BindSlotTexture(state, shader, ssaoMap, ssaoRT->GetColourTargetTextures()[0], false);
}

}  // namespace tvk::graphics
