#pragma once
// The check the stored-texture targets share: every run lies inside the
// input, the runs add up to the layout's byte count, and copying them into
// a buffer of that count stays inside it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "graphics/marrow7/materials/textures/texture_file_layouts.h"

namespace tvk::fuzz {

inline void CheckLayoutRuns(const uint8_t* bytes, size_t size, const graphics::TextureFileLayout& layout) {
    FUZZ_CHECK(layout.m_width >= 1 && layout.m_height >= 1 && layout.m_mipCount >= 1);
    FUZZ_CHECK(layout.m_width <= graphics::MAX_STORED_TEXTURE_SIDE &&
               layout.m_height <= graphics::MAX_STORED_TEXTURE_SIDE);
    uint64_t total = 0;
    for (const graphics::TextureFileLayout::Run& run : layout.m_runs) {
        FUZZ_CHECK(run.m_offset <= size && run.m_length <= size - run.m_offset);
        total += run.m_length;
    }
    FUZZ_CHECK(total == layout.m_byteCount && total <= size);
    std::vector<uint8_t> out(total);
    graphics::CopyLayoutRuns(bytes, layout, out.data());
}

}  // namespace tvk::fuzz
