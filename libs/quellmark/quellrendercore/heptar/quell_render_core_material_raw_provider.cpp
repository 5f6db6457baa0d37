/*
 * Translates classic texture definitions into engine material records and decodes those records on
 * request. LoadMaterials may be called repeatedly: each pass fills slots that are still empty, and
 * the ready flag goes up once no file is left loading. From then on the records are no longer
 * replaced, which is what lets GetMaterialRaw read them without a lock.
 */
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "graphics/graphicutils/texture_wrap_mode.h"
#include "graphics/marrow7/materials/material_raw.h"
#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark {
heptar::QuellRenderCore_MaterialRawProvider mrp;
}

namespace tvk::quellmark::heptar {

namespace {

constexpr uint16_t NO_IMAGE = 0xFFFF;
// Classic scroll speeds in texels per tick to the engine's speed unit.
constexpr float SPEED_SCALE = 0.390625f;
constexpr uint8_t ALPHA_TEST_THRESHOLD = 129;

}  // namespace

bool QuellRenderCore_MaterialRawProvider::EncodeMaterial(Packet& out, PacketView in) {
    in.g2();
    const bool opaque = in.g1() == 1;
    const uint32_t layers = in.g1();
    const uint16_t image = in.g2();
    in.g4();
    // Each layer after the first adds eight bytes, so three layers skip 16 here, while none or one
    // skips nothing.
    for (uint32_t i = 1; i < layers; ++i) {
        in.g4();
        in.g4();
    }
    const uint8_t direction = in.g1();
    const uint8_t speed = in.g1();
    // One check covers all the reads above. It comes before out is written, so a failed slot stays
    // empty.
    if (!in.Ok()) return false;

    uint8_t animation = 0;
    int sign = 0;
    // Odd directions give animation 2 and even ones animation 1, the sign telling the two of a
    // pair apart. Any other value leaves the sign at 0, so the speed becomes 0 too.
    switch (direction) {
        case 1: animation = 2, sign = -1; break;
        case 2: animation = 1, sign = -1; break;
        case 3: animation = 2, sign = 1; break;
        case 4: animation = 1, sign = 1; break;
        default: break;
    }
    const bool hasImage = image != NO_IMAGE;
    // The exact count of bytes written below: 23 with an image when opaque, one more for the alpha
    // threshold, four fewer without an image. A change to the fields must change it too.
    out = Packet(uint64_t((opaque ? 23 : 24) - (hasImage ? 0 : 4)));
    out.p1(0);  // the older layout
    out.p1(1);  // size code 1: 128 texels
    out.p1(0);
    out.p4(hasImage ? 1 : 0);
    if (hasImage) out.p4(image);
    const uint8_t repeat = uint8_t(graphicutils::TextureWrapMode::REPEAT.GetID());
    out.p1(uint8_t(repeat | repeat << 3));
    out.p4(12);  // shadow caster and receiver
    out.p1(0);
    out.p1(1);  // blend mode NORMAL
    out.p1(opaque ? 0 : 1);
    if (!opaque) out.p1(ALPHA_TEST_THRESHOLD);
    out.p1(animation);
    // Direction 1 at speed 2 gives -0.78125 before packing.
    out.p2(uint16_t(graphics::MaterialRaw::AnimationSpeedPackValue(float(sign * int(speed)) * SPEED_SCALE)));
    out.p1(0);
    out.SetPos(0);
    return true;
}

void QuellRenderCore_MaterialRawProvider::LoadMaterials(torvik3::Cask& archive) {
    if (m_ready.load() || archive.GetIndexIsLoaded() != torvik3::StatusReady()) return;
    const int limit = archive.GetFileIdLimit(0);
    // A limit of 100 makes 101 slots; the loop tries ids 0 to 99 and the last slot stays empty. A
    // negative limit counts as 0.
    m_materials.resize(size_t(limit < 0 ? 0 : limit) + 1);
    bool complete = true;
    for (size_t id = 0; id + 1 < m_materials.size(); ++id) {
        if (m_materials[id].GetSize() != 0) continue;
        torvik3::CaskPacketPtr file;
        const torvik3::CaskStatus status = archive.GetFile(file, 0, torvik3::CaskFileId(id));
        if (status == torvik3::StatusNotLoaded()) {
            // Only a file still loading holds readiness back; one that failed or is cut short
            // leaves its slot empty and does not block the rest.
            complete = false;
            continue;
        }
        if (status != torvik3::StatusReady() || !file) continue;
        const PacketView definition(file->GetDataPtr() + file->GetPos(), file->GetSize() - file->GetPos());
        // A definition cut short gets no material rather than a wrong one.
        if (!EncodeMaterial(m_materials[id], definition))
            LOG_WARN("QuellRenderCore_MaterialRawProvider: texture %d is cut short", int(id));
    }
    // Set after the last write to m_materials, because readers test this flag before they touch
    // the records.
    if (complete) m_ready.store(true);
}

int32_t QuellRenderCore_MaterialRawProvider::GetMaximumMaterialRawId() { return int32_t(m_materials.size()); }

bool QuellRenderCore_MaterialRawProvider::GetMaterialRaw(graphics::MaterialRaw& out, uint32_t id) {
    TVK_ASSERT_MSG(m_ready.load(), "Use of QuellRenderCore_MaterialRawProvider before initialization");
    TVK_ASSERT_MSG(id < m_materials.size(), "Invalid material id %d", int(id));
    // An empty slot means the id has no usable definition.
    if (id >= m_materials.size() || m_materials[id].GetSize() == 0) return false;
    Packet& packet = m_materials[id];
    packet.SetPos(0);
    PacketView view(packet);
    return out.Decode(int32_t(id), view);
}

const CaskArchiveSettings* QuellRenderCore_MaterialRawProvider::GetMaterialsArchiveSettings() const {
    TVK_ASSERT_MSG(m_materialsArchiveSettings != nullptr, "m_materialsArchiveSettings != nullptr");
    return m_materialsArchiveSettings;
}

}  // namespace tvk::quellmark::heptar
