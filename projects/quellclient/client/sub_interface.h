#pragma once
// One interface group open on a layer component of another: the group, the
// type the server gave it (types 0 and 3 are the modal ones a modal close
// removes) and a mark that only a resynchronisation of the tree uses.
#include <cstdint>

namespace tvk::quellmark {

struct SubInterface {
    int32_t m_interface = -1;
    int32_t m_type = 0;
    bool m_resyncMark = false;
};

}  // namespace tvk::quellmark
