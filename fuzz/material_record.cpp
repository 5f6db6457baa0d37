// A material record of either layout. Whatever the bytes, decoding refuses
// them or leaves every mode set and a material can be made from the record.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/material_raw.h"

TVK_FUZZ_TARGET(material_record) {
    tvk::PacketView view(data, size);
    tvk::graphics::MaterialRaw raw;
    const bool loaded = raw.Decode(3, view);
    FUZZ_CHECK(loaded == raw.m_loaded);
    if (!loaded) return 0;
    FUZZ_CHECK(raw.m_alphaMode && raw.m_blendMode && raw.m_hideFacesMode && raw.m_wrapU && raw.m_wrapV);
    FUZZ_CHECK(view.GetPos() <= size);
    tvk::graphics::Material material;
    material.Initialise(3, raw);
    FUZZ_CHECK(material.IsValid() && material.GetAlphaMode() != nullptr);
    return 0;
}
