/*
 * Builds string pool files by chaining writer calls: the type word, then for the two known types a
 * count and the entries, then the pool bytes. StringPoolBytes can make that pool, but the offsets
 * into it are the caller's to work out.
 */
#include "cachegen/string_pool_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

std::vector<uint8_t> EncodeDenseStringPool(const std::vector<int32_t>& offsets, const std::vector<uint8_t>& pool) {
    ConfigRecordWriter w;
    w.P4(1).P4(uint32_t(offsets.size()));
    for (const int32_t offset : offsets) w.P4(uint32_t(offset));
    return w.Raw(pool).Finish(false);
}

std::vector<uint8_t> EncodeSparseStringPool(const std::vector<std::pair<int32_t, int32_t>>& entries,
                                            const std::vector<uint8_t>& pool) {
    ConfigRecordWriter w;
    w.P4(2).P4(uint32_t(entries.size()));
    // Pairs go out in the order given; nothing sorts them, so the caller must pass ascending ids.
    for (const auto& [id, offset] : entries) w.P4(uint32_t(id)).P4(uint32_t(offset));
    return w.Raw(pool).Finish(false);
}

std::vector<uint8_t> EncodeStringPoolOfType(uint32_t type, const std::vector<uint8_t>& rest) {
    ConfigRecordWriter w;
    return w.P4(type).Raw(rest).Finish(false);
}

std::vector<uint8_t> StringPoolBytes(const std::vector<std::string>& strings) {
    std::vector<uint8_t> pool;
    for (const std::string& s : strings) {
        // {"ab", "c"} becomes 61 62 00 63 00, with the strings at offsets 0 and 3.
        pool.insert(pool.end(), s.begin(), s.end());
        pool.push_back(0);
    }
    return pool;
}

}  // namespace tvk::cachegen
