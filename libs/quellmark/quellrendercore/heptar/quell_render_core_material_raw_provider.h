#pragma once
// The version-7 engine's material source on the classic path: every
// classic texture definition becomes a material record of the engine's
// older layout, so a classic texture id is also the engine's material id.
// Filled on the logic thread; read on the render thread once it says ready.
#include <atomic>
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/marrow7/materials/material_raw_loader.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::heptar {

class QuellRenderCore_MaterialRawProvider : public ::tvk::graphics::MaterialRawProvider {
public:
    // Converts every definition not converted yet; ready once a pass met no
    // file still loading. Nothing happens before the archive's index is in.
    void LoadMaterials(torvik3::Cask& archive);

    bool IsReady() override { return m_ready.load(); }
    // One past the highest texture id.
    int32_t GetMaximumMaterialRawId() override;
    // False for an id without a definition.
    bool GetMaterialRaw(::tvk::graphics::MaterialRaw& out, uint32_t id) override;
    // Never set on this path: the engine must not ask.
    const CaskArchiveSettings* GetMaterialsArchiveSettings() const override;

    // The older-layout record of one classic texture definition (the
    // definition's bytes from its start), or false when it is cut short.
    static bool EncodeMaterial(Packet& out, PacketView definition);

private:
    const CaskArchiveSettings* m_materialsArchiveSettings = nullptr;
    std::atomic<bool> m_ready{false};
    std::vector<Packet> m_materials;
};

}  // namespace tvk::quellmark::heptar

namespace tvk::quellmark {
extern heptar::QuellRenderCore_MaterialRawProvider mrp;
}
