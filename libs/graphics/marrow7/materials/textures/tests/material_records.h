#pragma once
// Test helper: materials made from records written by our own encoder, in
// either layout, with a caller's edit of the record's fields.
#include <gtest/gtest.h>

#include <functional>

#include "bytepacking/packet_view.h"
#include "cachegen/material_record_encoder.h"
#include "graphics/marrow7/materials/material.h"

namespace tvk::test {

inline graphics::Material FromRecord(int32_t id, const cachegen::Bytes& bytes) {
    graphics::MaterialRaw raw;
    PacketView view(bytes.data(), bytes.size());
    EXPECT_TRUE(raw.Decode(id, view));
    graphics::Material material;
    material.Initialise(id, raw);
    return material;
}

inline graphics::Material Newer(int32_t id, const std::function<void(cachegen::NewerMaterialRecord&)>& edit) {
    cachegen::NewerMaterialRecord record;
    edit(record);
    return FromRecord(id, cachegen::EncodeNewerMaterialRecord(record));
}

inline graphics::Material Older(int32_t id, const std::function<void(cachegen::OlderMaterialRecord&)>& edit) {
    cachegen::OlderMaterialRecord record;
    edit(record);
    return FromRecord(id, cachegen::EncodeOlderMaterialRecord(record));
}

}  // namespace tvk::test
