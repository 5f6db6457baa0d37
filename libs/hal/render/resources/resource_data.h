#pragma once
// A view of resource data: the bytes, their row and slice pitch and whether
// the view owns (and frees) them. Textures read only the data pointer.
#include <cstdint>

namespace tvk::render {

template <class T>
struct ResourceDataT {
    T* m_pData = nullptr;
    uint32_t m_RowPitch = 0;
    uint32_t m_SlicePitch = 0;
    bool m_OwnsData = false;
};

using TextureLevelData = ResourceDataT<const unsigned char>;

}  // namespace tvk::render
