/*
 * Moves the animations of a loading screen on by a clock or by the loading progress, hands
 * triggers to them and draws the one that the root layer points at. The vector here owns the
 * animations while the root layer holds plain pointers to them, so the two must change together. A
 * trigger raised by a key frame comes back into the broadcast, which counts how deep it is nested.
 */
#include "quellmark/torvik3/loadingscreen/loading_screen_script.h"

#include "logger/logger.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"

namespace tvk {

// Both pointers are cleared before the animations they may point at are freed; after that Render
// draws nothing.
void LoadingScreenScript::DestroyResources() {
    m_rootLayer.m_data.animation = nullptr;
    m_rootLayer.m_initial.animation = nullptr;
    m_animations.clear();
    m_font.reset();
}

void LoadingScreenScript::Advance(unsigned progress) {
    AdvanceAt(uint64_t(quellmark::core::SafeTime::CurrentTimeMillis()), progress);
}

void LoadingScreenScript::AdvanceAt(uint64_t nowMillis, unsigned progress) {
    // Zero marks that no call came yet. A clock set back adds nothing and the highest time seen is
    // kept, so 5040, 4000, 5100 gives steps of 0 and then 60.
    const uint64_t elapsed = m_lastAdvanceTime == 0 || nowMillis <= m_lastAdvanceTime ? 0 : nowMillis - m_lastAdvanceTime;
    if (nowMillis > m_lastAdvanceTime) m_lastAdvanceTime = nowMillis;
    const uint32_t step = elapsed > UINT32_MAX ? UINT32_MAX : uint32_t(elapsed);
    for (const auto& animation : m_animations) animation->Advance(step, progress);
}

void LoadingScreenScript::Render(quellmark::graphics::Pix2D& canvas, int x, int y) {
    if (m_rootLayer.m_data.animation == nullptr) return;
    m_rootLayer.Render(canvas, *m_rootLayer.m_data.animation, x, y);
}

void LoadingScreenScript::SetLoadingText(const std::string& text) {
    m_loadingText = text;
}

void LoadingScreenScript::BroadcastTrigger(const char* name) {
    if (m_triggerDepth >= MAX_TRIGGER_DEPTH) {
        LOG_WARN("Loading screen trigger \"%s\" nested too deep; dropped", name);
        return;
    }
    ++m_triggerDepth;
    const std::string trigger(name);
    for (const auto& animation : m_animations) animation->OnTrigger(trigger);
    --m_triggerDepth;
}

bool LoadingScreenScript::CreateFont(const uint8_t* fontBytes, size_t fontLength, const uint8_t* metricsBytes,
                                     size_t metricsLength) {
    quellmark::GamePacket sprites(fontBytes, fontLength);
    quellmark::GamePacket metrics(metricsBytes, metricsLength);
    m_font = quellmark::graphics::pixloader::MakepixfontGeneric(sprites, metrics);
    return bool(m_font);
}

LoadingScreenAnimation& LoadingScreenScript::AddAnimation(uint32_t duration, bool progressDriven, int32_t endMode) {
    m_animations.push_back(std::make_unique<LoadingScreenAnimation>(*this, duration, progressDriven, endMode));
    return *m_animations.back();
}

}  // namespace tvk
