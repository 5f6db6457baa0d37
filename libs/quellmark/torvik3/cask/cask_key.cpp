/*
 * Turns a key file into a table indexed by group id, once, in the constructor; GetKey then only
 * indexes that table. Records are collected first and stored afterwards, so the table can be sized
 * by the highest group id accepted.
 */
#include "quellmark/torvik3/cask/cask_key.h"

#include "hal/file/file.h"
#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::torvik3 {

CaskKey::CaskKey(const Filename& file) {
    Error error;
    File in(file, File::READONLY_OPEN_MODE, &error);
    if (!in.isopen()) {
        LOG_ERROR("Error while reading CaskKey: %s", error.GetErrorString().c_str());
        return;
    }
    std::vector<uint8_t> bytes;
    const int64_t length = in.length();
    if (length > 0) {
        bytes.resize(size_t(length));
        bytes.resize(in.read(bytes.data(), bytes.size()));
    }
    size_t pos = 0;
    // -1 also when fewer than four bytes remain.
    auto readInt = [&]() -> int32_t {
        if (pos + 4 > bytes.size()) return -1;
        const uint32_t v = uint32_t(bytes[pos]) << 24 | uint32_t(bytes[pos + 1]) << 16 | uint32_t(bytes[pos + 2]) << 8 |
                           bytes[pos + 3];
        pos += 4;
        return int32_t(v);
    };
    struct Record {
        int32_t group;
        CaskKeyWords key;
    };
    std::vector<Record> records;
    int32_t highest = -1;
    for (;;) {
        const int32_t group = readInt();
        if (group == -1) break;
        // Braced initialisers run left to right, so the four reads take the key words in file
        // order.
        Record r{group, {readInt(), readInt(), readInt(), readInt()}};
        if (group < 0 || uint32_t(group) >= Cask::MAX_GROUP_TABLE) {
            LOG_WARN("CaskKey: ignoring the key of group %d", group);
            continue;
        }
        highest = std::max(highest, group);
        records.push_back(r);
    }
    m_keys.assign(size_t(highest + 1), CaskKeyWords{0, 0, 0, 0});
    // A later record for the same group wins. Keys for groups 2 and 5 make six slots, and 0, 1, 3
    // and 4 stay zero.
    for (const Record& r : records) m_keys[size_t(r.group)] = r.key;
}

CaskKeyWords CaskKey::GetKey(CaskGroupId group) const {
    // Only ids past the end of the table, or negative, are logged; a gap inside it returns its
    // zeros silently.
    if (uint32_t(group) >= m_keys.size()) {
        LOG_ERROR("TinyKey not found for %i", group);
        return {0, 0, 0, 0};
    }
    return m_keys[size_t(group)];
}

}  // namespace tvk::quellmark::torvik3
