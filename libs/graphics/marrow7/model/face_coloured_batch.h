#pragma once
// What geometry and billboard batches hold alike: a packed HSL colour per
// face, and the edits a model makes to those colours.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "math/colour/marrow_colour.h"
#include "tvl/containers/array.h"

namespace tvk::graphics {

class FaceColouredBatch {
public:
    // Every face of colour `from` takes `to`.
    void RecolourSingle(uint16_t from, uint16_t to) {
        for (uint16_t& hsl : m_faceHSL)
            if (hsl == from) hsl = to;
    }
    // Pair by pair, up to the shorter list.
    void Recolour(const Array<uint16_t>& from, const Array<uint16_t>& to) {
        const size_t n = std::min(from.size(), to.size());
        for (size_t k = 0; k < n; ++k) RecolourSingle(from[k], to[k]);
    }
    void AmbientAdjust(uint16_t value) {
        for (uint16_t& hsl : m_faceHSL) hsl = math::MarrowColour::HSLAdjustAmbient(hsl, value);
    }
    void TintAdjust(int8_t hue, int8_t saturation, int8_t lightness, uint8_t weight) {
        for (uint16_t& hsl : m_faceHSL) hsl = math::MarrowColour::HSLAdjustTint(hsl, hue, saturation, lightness, weight);
    }

protected:
    std::vector<uint16_t> m_faceHSL;
};

}  // namespace tvk::graphics
