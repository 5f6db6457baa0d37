#pragma once
// A file of XTEA keys by group: records of five big-endian 32-bit words
// (group id, four key words), ended by a group id of -1 or the end of the
// file.
#include <vector>

#include "hal/file/filename.h"
#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark::torvik3 {

class CaskKey {
public:
    // A file that cannot be read is logged and gives no keys.
    explicit CaskKey(const Filename& file);

    // Four zeros (logged) for a group the file has no key for.
    CaskKeyWords GetKey(CaskGroupId group) const;
    size_t Size() const { return m_keys.size(); }

private:
    std::vector<CaskKeyWords> m_keys;
};

}  // namespace tvk::quellmark::torvik3
