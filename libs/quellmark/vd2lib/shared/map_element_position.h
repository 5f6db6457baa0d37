#pragma once
// Where a world-map element is: its map-element type id (-1 for none), the
// real tile of the location it stands for (null for elements of the area
// data) and the tile of the map it is drawn at. Element scripts get it as
// their hook argument.
#include <cstdint>

#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark::vd2lib::worldmap {

struct MapElementPosition {
    int32_t m_typeId = -1;
    CoordGrid m_source = CoordGrid::CoordGridNull;
    CoordGrid m_map = CoordGrid::CoordGridNull;

    bool operator==(const MapElementPosition& o) const {
        return m_typeId == o.m_typeId && m_source == o.m_source && m_map == o.m_map;
    }
};

}  // namespace tvk::quellmark::vd2lib::worldmap
