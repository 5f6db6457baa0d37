/*
 * Keeps the sky colour as a timed transition and hands its current value to the toolkit, if one is
 * set, whenever RenderSkybox runs.
 */
#include "quellclient/scene/skybox.h"

#include "logger/logger.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark {

bool Skybox::m_verbose = false;

void Skybox::SetSkyboxColour(int32_t r, int32_t g, int32_t b, int64_t nowNs) {
    m_colour.SetValue(FromRgb(r, g, b), TRANSITION_MS, ToMs(nowNs));
}

bool Skybox::IsNewColour(int32_t r, int32_t g, int32_t b) const { return !IsEqual(m_colour.GetTarget(), FromRgb(r, g, b)); }

void Skybox::RenderSkybox(int64_t nowNs) {
    const math::Vector4T<float> colour = m_colour.GetValue(ToMs(nowNs));
    if (m_verbose)
        LOG_INFO("Current Skybox Colour: red: %i green: %i blue: %i ", int(colour.x), int(colour.y), int(colour.z));
    if (m_toolkit != nullptr) m_toolkit->SetSkyboxColour(colour);
}

void Skybox::DrawSkybox(bool show) {
    if (!show) {
        // Assigning a plain colour replaces the transition, so a running fade ends here; rendering
        // straight afterwards passes the black on before the toolkit is told to hide.
        m_colour = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f);
        RenderSkybox(0);
    }
    m_shown = show;
    if (m_toolkit != nullptr) m_toolkit->ShowSkybox(show);
}

}  // namespace tvk::quellmark
