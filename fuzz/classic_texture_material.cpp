// A classic texture definition turned into the engine's material record on
// the classic path. Whatever the bytes, the definition is refused or the
// record has its fixed size and decodes as an older-layout material.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/materials/material_raw.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"

TVK_FUZZ_TARGET(classic_texture_material) {
    tvk::Packet record;
    if (!tvk::quellmark::heptar::QuellRenderCore_MaterialRawProvider::EncodeMaterial(record,
                                                                                  tvk::PacketView(data, size)))
        return 0;
    // 23 bytes opaque, 24 with its alpha-test threshold; four fewer without
    // an image.
    const uint64_t bytes = record.GetSize();
    FUZZ_CHECK(bytes == 19 || bytes == 20 || bytes == 23 || bytes == 24);
    tvk::PacketView view(record);
    tvk::graphics::MaterialRaw raw;
    FUZZ_CHECK(raw.Decode(1, view));
    FUZZ_CHECK(!raw.m_mw7 && raw.m_size == 128 && raw.m_shadowCaster && raw.m_shadowReceiver);
    FUZZ_CHECK(raw.m_hasDiffuseMap == (bytes >= 23));
    return 0;
}
