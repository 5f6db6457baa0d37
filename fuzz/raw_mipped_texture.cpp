// A raw mipped texture record. The first byte is the harness's: bit 0 reads
// it as a cube map. Whatever the bytes, the reader refuses them or answers
// runs inside them that add up to the size its shape calls for.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "graphics/marrow7/materials/textures/texture_file_layouts.h"
#include "texture_layout_check.h"

TVK_FUZZ_TARGET(raw_mipped_texture) {
    tvk::fuzz::FuzzInput input(data, size);
    const bool cube = (input.Byte() & 1) != 0;
    const std::string_view rest = input.Rest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(rest.data());
    tvk::graphics::TextureFileLayout layout;
    if (!tvk::graphics::ReadRawMippedLayout(bytes, rest.size(), cube, layout)) return 0;
    uint64_t texels = 0;
    for (uint32_t i = 0; i < layout.m_mipCount; ++i) {
        texels += uint64_t(std::max(1u, layout.m_width >> i)) * std::max(1u, layout.m_height >> i);
    }
    FUZZ_CHECK(layout.m_byteCount == texels * 4 * (cube ? 6 : 1));
    tvk::fuzz::CheckLayoutRuns(bytes, rest.size(), layout);
    return 0;
}
