/*
 * Defines the shared label-size records and looks one up by its key, 0 to 2; FromSize answers any
 * other key with NULL_SIZE, so callers need no range check.
 */
#include "quellmark/vd2lib/worldmap/map_text_label.h"

namespace tvk::quellmark::vd2lib::worldmap {

const MapLabelSize MapLabelSize::SMALL{0, 4};
const MapLabelSize MapLabelSize::MEDIUM{1, 2};
const MapLabelSize MapLabelSize::LARGE{2, 0};
const MapLabelSize MapLabelSize::NULL_SIZE{-1, -1};

const MapLabelSize& MapLabelSize::FromSize(int32_t size) {
    switch (size) {
        case 0: return SMALL;
        case 1: return MEDIUM;
        case 2: return LARGE;
        default: return NULL_SIZE;
    }
}

}  // namespace tvk::quellmark::vd2lib::worldmap
