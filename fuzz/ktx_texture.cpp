// An ETC texture record of one or six KTX files. Whatever the bytes, the
// reader refuses them or answers one run per level of every face, inside
// the bytes, each as long as its level's blocks.
#include "fuzz_registry.h"
#include <cstdint>

#include "graphics/marrow7/materials/textures/texture_file_layouts.h"
#include "texture_layout_check.h"

TVK_FUZZ_TARGET(ktx_texture) {
    tvk::graphics::TextureFileLayout layout;
    if (!tvk::graphics::ReadKTXLayout(data, size, layout)) return 0;
    FUZZ_CHECK(layout.m_runs.size() % layout.m_mipCount == 0);
    const size_t faces = layout.m_runs.size() / layout.m_mipCount;
    FUZZ_CHECK(faces == 1 || faces == 6);
    for (size_t i = 0; i < layout.m_runs.size(); ++i) {
        const uint32_t level = uint32_t(i % layout.m_mipCount);
        const uint64_t blocks = uint64_t((std::max(1u, layout.m_width >> level) + 3) / 4) *
                                ((std::max(1u, layout.m_height >> level) + 3) / 4);
        FUZZ_CHECK(layout.m_runs[i].m_length == blocks * 16);
    }
    tvk::fuzz::CheckLayoutRuns(data, size, layout);
    return 0;
}
