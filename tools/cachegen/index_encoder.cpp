/*
 * Serialises an index column by column: after a short header, one property is written for the
 * whole list of groups before the next begins, and the files' ids and name hashes follow in the
 * same way. PutId picks the width of ids and of the group count from the format, and Put does the
 * byte work. GroupOfFiles builds entries that EncodeIndex can take, while EncodeMasterIndex packs
 * its records in an uncompressed container.
 */
#include "cachegen/index_encoder.h"

#include "core/assert.h"
#include "quellmark/torvik3/core/utils/cp1252_tools.h"

namespace tvk::cachegen {

namespace {

// Writes the low bytes of v, highest first: 0x1234 in 2 bytes gives 12 34.
void Put(Bytes& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// Format 7 writes ids of 0x8000 and more in 4 bytes with the top bit set.
void PutId(Bytes& out, uint8_t format, uint32_t v) {
    if (format >= 7 && v >= 0x8000) {
        // The top bit marks the 4-byte form: 0x9000 becomes 80 00 90 00, while 0x7000 stays 70 00.
        Put(out, v | 0x80000000u, 4);
    } else {
        TVK_ASSERT(v <= 0xFFFF);
        Put(out, v, 2);
    }
}

}  // namespace

Bytes EncodeIndex(const IndexLayout& layout) {
    Bytes out;
    Put(out, layout.format, 1);
    if (layout.format >= 6) Put(out, uint32_t(layout.version), 4);
    Put(out, layout.names ? 1 : 0, 1);
    PutId(out, layout.format, uint32_t(layout.groups.size()));
    int32_t previous = 0;
    for (const IndexGroup& g : layout.groups) {
        // Ids are stored as gaps, so groups 3, 5 and 9 give 3, 2 and 4, which is why the groups
        // must be in ascending order.
        PutId(out, layout.format, uint32_t(g.id - previous));
        previous = g.id;
    }
    if (layout.names) {
        for (const IndexGroup& g : layout.groups) Put(out, uint32_t(g.nameHash), 4);
    }
    for (const IndexGroup& g : layout.groups) Put(out, g.crc, 4);
    for (const IndexGroup& g : layout.groups) Put(out, uint32_t(g.version), 4);
    for (const IndexGroup& g : layout.groups) Put(out, g.files.size(), 2);
    for (const IndexGroup& g : layout.groups) {
        int32_t last = 0;
        for (const IndexFile& f : g.files) {
            PutId(out, layout.format, uint32_t(f.id - last));
            last = f.id;
        }
    }
    if (layout.names) {
        for (const IndexGroup& g : layout.groups) {
            for (const IndexFile& f : g.files) Put(out, uint32_t(f.nameHash), 4);
        }
    }
    return out;
}

Bytes EncodeMasterIndex(const std::vector<MasterEntry>& archives) {
    Bytes data;
    for (const MasterEntry& a : archives) {
        Put(data, a.crc, 4);
        Put(data, uint32_t(a.version), 4);
    }
    return EncodeContainer(Compression::NONE, data);
}

int32_t NameHash(const std::string& name) {
    return quellmark::core::stringtools::general::CP1252Tools::ComputeLowerCp1252HashFromUtf8(name.c_str());
}

IndexGroup GroupOfFiles(int32_t id, const Bytes& container, size_t fileCount) {
    IndexGroup group;
    group.id = id;
    group.crc = Crc32(container);
    group.files.clear();
    for (size_t f = 0; f < fileCount; ++f) group.files.push_back({int32_t(f), 0});
    return group;
}

}  // namespace tvk::cachegen
