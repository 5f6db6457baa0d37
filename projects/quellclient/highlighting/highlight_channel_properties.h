#pragma once
// The look of one highlight channel and its rank among highlights that
// compete for one tile's object stack (the lowest priority wins). Scene
// objects copy the look; NPCs, players and ground objects point at it.
#include <cstdint>

#include "quellmark/torvik3/dash3d/world/entity_highlight.h"

namespace tvk::quellmark {

struct HighlightChannelProperties {
    dash3d::EntityHighlight m_properties;
    uint8_t m_priority = 255;

    // The channel draws a model or a tile highlight.
    bool IsEnabled() const { return m_properties.HasModelHighlight() || m_properties.HasTileHighlight(); }
    // The look a scene object takes: a copy of the channel's, or the empty
    // look for none.
    static dash3d::EntityHighlight CreateHighlightData(const HighlightChannelProperties* properties) {
        return properties != nullptr ? properties->m_properties : dash3d::EntityHighlight();
    }
};

}  // namespace tvk::quellmark
