/*
 * Moves the grading and bloom settings through time and decides when two configurations can share
 * a program. SetColourRemap records the two ends of a cross-fade, and DoTransition, called with
 * the current time, works out the blended remaps between them. The blend always fits into three
 * slots, filled from the front, which CountColourMappings relies on and through it the comparison
 * of configurations.
 */
#include <algorithm>

#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/post_process_manager.h"

namespace tvk::postprocess {

const ColourCorrectionConfig::Remaps ColourCorrectionConfig::COLOURREMAP_DEFAULT{};

void ColourCorrectionConfig::SetColourRemap(const Remaps& remaps, int64_t durationMs, uint64_t nowMs) {
    if (durationMs < 1) {
        m_to = remaps;
        m_current = remaps;
        return;
    }
    if (remaps == m_current) return;
    // The fade starts from the current blend, not from the last goal, so a change made halfway
    // through another fade does not jump.
    m_from = m_current;
    m_transitionStart = nowMs;
    m_to = remaps;
    m_transitionEnd = nowMs + uint64_t(durationMs);
    m_fromIsDefault = m_from == COLOURREMAP_DEFAULT;
    m_toIsDefault = m_to == COLOURREMAP_DEFAULT;
}

void ColourCorrectionConfig::DoTransition(uint64_t nowMs) {
    if (m_transitionEnd < nowMs) {
        m_current = m_to;
        return;
    }
    const uint64_t span = m_transitionEnd - m_transitionStart;
    // An empty span counts as finished, which avoids dividing by zero. The subtraction is
    // unsigned, so nowMs must not lie before the start.
    const float t = span != 0 ? float(nowMs - m_transitionStart) / float(span) : 1.0f;
    // Fading to nothing keeps the old tables and lowers their weights: 0.8 at t = 0.25 becomes
    // 0.6. The ids are cleared only once the end has passed.
    if (m_toIsDefault) {
        m_current = m_from;
        for (Remapping& r : m_current) r.weight *= 1.0f - t;
        return;
    }
    if (m_fromIsDefault) {
        m_current = m_to;
        for (Remapping& r : m_current) r.weight *= t;
        return;
    }
    std::array<Remapping, 6> merged{};
    int n = 0;
    for (const Remapping& r : m_from) {
        if (r.id >= 0) merged[n++] = {r.id, r.weight * (1.0f - t)};
    }
    for (const Remapping& r : m_to) {
        if (r.id < 0) continue;
        bool added = false;
        // A table on both sides takes one slot with its weights added. From {1: 1.0} to {1: 0.5,
        // 2: 0.5} at t = 0.5 gives 0.75 for table 1 and 0.25 for table 2.
        for (int j = 0; j < 3 && j < n; ++j) {
            if (merged[j].id == r.id) {
                merged[j].weight += r.weight * t;
                added = true;
                break;
            }
        }
        if (!added) merged[n++] = {r.id, r.weight * t};
    }
    if (n <= 3) {
        for (int j = 0; j < 3; ++j) m_current[j] = j < n ? merged[j] : Remapping();
        return;
    }
    float total = 0.0f;
    for (int j = 0; j < n; ++j) total += merged[j].weight;
    std::stable_sort(merged.begin(), merged.end(), [](const Remapping& a, const Remapping& b) { return a.weight > b.weight; });
    const float top = merged[0].weight + merged[1].weight + merged[2].weight;
    // The three heaviest are scaled up to keep the total: 0.4, 0.3, 0.2 and 0.1 become about
    // 0.444, 0.333 and 0.222.
    for (int j = 0; j < 3; ++j) m_current[j] = {merged[j].id, top > 0.0f ? merged[j].weight * total / top : 0.0f};
}

int ColourCorrectionConfig::CountColourMappings() const {
    if (m_current[2].id >= 0) return 3;
    if (m_current[1].id >= 0) return 2;
    return 1;
}

void ColourCorrectionConfig::Reset() {
    for (auto& texture : m_textures) texture.reset();
}

void ColourGradingBloomEffectConfig::DoTransition(uint64_t nowMs) {
    m_colourCorrection.DoTransition(nowMs);
    // The plain fields are overwritten on each call, so a lasting change has to go into the
    // transitionable beside them.
    m_brightPassLumThreshold = m_brightPassLumThresholdT.GetValue(nowMs);
    m_brightPassMaxWhiteLum = m_brightPassMaxWhiteLumT.GetValue(nowMs);
    m_bloomScale = m_bloomScaleT.GetValue(nowMs);
}

void ColourGradingBloomEffectConfig::SetBloomQuality(BloomQuality quality) {
    m_bloomQualityLevel = quality;
    struct Row { int kawase, dual, source, passes; };
    static constexpr Row kRows[3] = {{3, 1, 0, 2}, {4, 2, 0, 3}, {5, 3, -1, 3}};
    if (quality < 0 || quality > 2) return;
    const Row& row = kRows[quality];
    m_kawaseKernelSize = row.kawase;
    m_dualFilteringKernelSize = row.dual;
    m_bloomSourceLevel = row.source;
    m_gaussianPasses = row.passes;
}

// Compares how many remaps are in use, not their ids or weights, so a fade changes the result only
// when the count changes.
bool ColourGradingBloomEffectConfig::operator==(const ColourGradingBloomEffectConfig& o) const {
    return m_bloomEnabled == o.m_bloomEnabled && m_toneMappingEnabled == o.m_toneMappingEnabled &&
           m_outputSRGB == o.m_outputSRGB && m_toneMapOperator == o.m_toneMapOperator &&
           m_colourCorrection.m_enabled == o.m_colourCorrection.m_enabled &&
           m_colourCorrection.CountColourMappings() == o.m_colourCorrection.CountColourMappings() &&
           m_colourCorrection.m_volumeTextures == o.m_colourCorrection.m_volumeTextures;
}

}  // namespace tvk::postprocess
