/*
 * Sorts locations by id and position and writes them as gaps in variable-length numbers. Both
 * encoders run the same nested loop: the outer one opens a group for an id, the inner one writes
 * its placements, and a 0 closes each group and then the stream.
 */
#include "cachegen/map_loc_encoder.h"

#include <algorithm>
#include <tuple>

namespace tvk::cachegen {

MapLocWriter& MapLocWriter::Smart(int v) {
    if (v < 128) return Byte(v);
    // Adding 32768 sets the top bit that marks two bytes: 200 becomes 80 C8.
    m_bytes.push_back(uint8_t((v + 32768) >> 8));
    m_bytes.push_back(uint8_t(v + 32768));
    return *this;
}

MapLocWriter& MapLocWriter::ExtendedSmart(int v) {
    // A 32767 says that more follows, so an exact 32767 is written with a 0 after it, and 40000 as
    // 32767 and 7233.
    while (v >= 32767) {
        Smart(32767);
        v -= 32767;
    }
    return Smart(v);
}

MapLocWriter& MapLocWriter::Byte(int v) {
    m_bytes.push_back(uint8_t(v));
    return *this;
}

std::vector<uint8_t> EncodeMapLocs(std::vector<MapLoc> locs) {
    auto position = [](const MapLoc& l) { return l.level << 12 | l.x << 6 | l.z; };
    std::sort(locs.begin(), locs.end(), [&](const MapLoc& a, const MapLoc& b) {
        return std::make_tuple(a.id, position(a)) < std::make_tuple(b.id, position(b));
    });
    MapLocWriter w;
    // Starting at -1 makes the gap at least 1 even for id 0, which keeps 0 free as the end mark.
    int id = -1;
    for (size_t i = 0; i < locs.size();) {
        w.ExtendedSmart(locs[i].id - id);
        id = locs[i].id;
        int previous = 0;
        for (; i < locs.size() && locs[i].id == id; ++i) {
            // Positions 64 and 66 give 65 and 3; a repeated position gives 1, not the end mark.
            w.Smart(position(locs[i]) - previous + 1);
            previous = position(locs[i]);
            w.Byte(locs[i].shape << 2 | (locs[i].rotation & 3));
        }
        w.Smart(0);
    }
    w.Smart(0);
    return w.Bytes();
}

std::vector<uint8_t> EncodeEngineMapLocs(std::vector<EngineMapLoc> locs) {
    auto position = [](const MapLoc& l) { return l.level << 12 | l.x << 6 | l.z; };
    std::stable_sort(locs.begin(), locs.end(), [&](const EngineMapLoc& a, const EngineMapLoc& b) {
        return std::make_tuple(a.loc.id, position(a.loc)) < std::make_tuple(b.loc.id, position(b.loc));
    });
    MapLocWriter w;
    int id = -1;
    for (size_t i = 0; i < locs.size();) {
        w.ExtendedSmart(locs[i].loc.id - id);
        id = locs[i].loc.id;
        int previous = 0;
        for (; i < locs.size() && locs[i].loc.id == id; ++i) {
            const EngineMapLoc& l = locs[i];
            w.Smart(position(l.loc) - previous + 1);
            previous = position(l.loc);
            // Shapes below 32 leave bit 7 free: shape 22 with rotation 3 is 91, or 219 with a
            // transform.
            w.Byte(l.loc.shape << 2 | (l.loc.rotation & 3) | (l.hasTransform ? 0x80 : 0));
            if (!l.hasTransform) continue;
            w.Byte(l.transformFlags);
            for (int16_t v : l.transformValues) w.Byte(uint16_t(v) >> 8).Byte(v & 0xFF);
        }
        w.Smart(0);
    }
    w.Smart(0);
    return w.Bytes();
}

}  // namespace tvk::cachegen
