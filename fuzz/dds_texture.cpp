// A DXT texture record holding a DDS file. Whatever the bytes, the reader
// refuses them or answers runs inside them, as many block bytes as the
// header's shape calls for.
#include "fuzz_registry.h"
#include <cstdint>

#include "graphics/marrow7/materials/textures/texture_file_layouts.h"
#include "texture_layout_check.h"

TVK_FUZZ_TARGET(dds_texture) {
    tvk::graphics::TextureFileLayout layout;
    if (!tvk::graphics::ReadDDSLayout(data, size, layout)) return 0;
    FUZZ_CHECK(layout.m_runs.size() == 1);
    tvk::fuzz::CheckLayoutRuns(data, size, layout);
    return 0;
}
