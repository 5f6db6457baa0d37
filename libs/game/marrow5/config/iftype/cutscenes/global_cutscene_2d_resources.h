#pragma once
// Settings every 2-D cutscene shares, set by whoever owns the manager:
// whether subtitles are drawn and the font of each subtitle style.
#include <cstdint>
#include <optional>

#include "tvl/containers/resource_list.h"

namespace tvk::game {

class GlobalCutscene2DResources {
public:
    bool GetSubtitlesEnabled() const { return m_subtitlesEnabled; }
    void SetSubtitlesEnabled(bool enabled) { m_subtitlesEnabled = enabled; }
    std::optional<int32_t> GetSubtitleFont(uint8_t style) const {
        const auto it = m_subtitleFonts.find(style);
        if (it == m_subtitleFonts.end()) return std::nullopt;
        return it->second;
    }
    void SetSubtitleFont(uint8_t style, int32_t fontId) { m_subtitleFonts[style] = fontId; }

private:
    bool m_subtitlesEnabled = true;
    SortedVectorMap<uint8_t, int32_t> m_subtitleFonts;
};

}  // namespace tvk::game
