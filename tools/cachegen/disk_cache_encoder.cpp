#include "cachegen/disk_cache_encoder.h"

#include <algorithm>

namespace tvk::cachegen {

namespace {
void Put(Bytes& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

Bytes SectorChain(uint8_t archive, uint16_t group, const Bytes& data, uint32_t firstSector) {
    Bytes out;
    const size_t sectors = data.empty() ? 1 : (data.size() + 511) / 512;
    for (size_t part = 0; part < sectors; ++part) {
        const bool last = part + 1 == sectors;
        Put(out, group, 2);
        Put(out, uint32_t(part), 2);
        Put(out, last ? 0 : firstSector + uint32_t(part) + 1, 3);
        Put(out, archive, 1);
        const size_t from = part * 512;
        const size_t n = std::min<size_t>(512, data.size() - from);
        out.insert(out.end(), data.begin() + long(from), data.begin() + long(from + n));
        out.insert(out.end(), 512 - n, 0);
    }
    return out;
}

Bytes DataFileImage(const std::vector<Bytes>& chains) {
    Bytes out(520, 0);
    for (const Bytes& c : chains) out.insert(out.end(), c.begin(), c.end());
    return out;
}

Bytes IndexEntry(uint32_t size, uint32_t sector) {
    Bytes out;
    Put(out, size, 3);
    Put(out, sector, 3);
    return out;
}

}  // namespace tvk::cachegen
