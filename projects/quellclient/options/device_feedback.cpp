// The device's answers to the feedback options: haptic vibration graded by
// the strength option, and a brightness change carried to the toolkit, the
// colour table, the textures, the object sprites and a built map.
#include "quellclient/options/device_feedback.h"

#include "hal/haptics/haptics.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

int32_t DeviceFeedback::HapticPresetFor(int32_t preset, int32_t strength) {
    if (preset < hal::Haptics::IMPACT_LIGHT || preset > hal::Haptics::IMPACT_HEAVY) return preset;
    const int32_t graded = hal::Haptics::IMPACT_LIGHT + strength;
    return preset < graded ? graded : preset;
}

int32_t DeviceFeedback::Vibrate(int32_t preset) {
    const int32_t used = HapticPresetFor(preset, m_client.GetComputerSettings().GetHapticFeedbackStrength());
    m_quellClient.QueueMainThreadEvent(
        [used](BaseApp*) { hal::Haptics::Instance().Vibrate(static_cast<hal::Haptics::Preset>(used)); });
    return used;
}

bool DeviceFeedback::OnBrightnessChanged(float gamma) {
    graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit();
    const float current = toolkit != nullptr ? toolkit->GetGamma() : m_appliedGamma;
    if (current == gamma) return false;
    if (toolkit != nullptr) toolkit->SetGamma(gamma);
    m_appliedGamma = gamma;
    dash3d::Pix3D::InitColourTable(gamma);
    if (const shared_ptr<dash3d::TextureProvider>& textures = dash3d::Pix3D::GetTextures()) textures->SetGamma(gamma);
    configdecoder::ObjType::ResetSpriteCache();
    ++m_brightnessChanges;
    if (m_client.GetBuildArea().IsMapBuilt()) m_client.GetBuildArea().RebuildMap();
    return true;
}

}  // namespace tvk::quellmark
