#pragma once
// Every material of the materials archive by id, read once the archive is
// ready and fixed from then on. An id without a valid material (or any id
// before loading) gives the default material. One thread drives it.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/material_raw_loader.h"

namespace tvk::graphics {

class MaterialManager : public MaterialRawLoader {
public:
    void Initialise(MaterialRawProvider* provider) { MaterialRawLoader::Initialise(provider); }
    // Once per core tick: loads everything on the first tick the source is ready.
    void MainLogic();
    bool MaterialsReady() const { return !m_materials.empty(); }
    const Material& GetMaterial(int32_t id) const;
    bool IsValidMaterial(int32_t id) const;
    const Material& GetDefaultMaterial() const { return m_defaultMaterial; }
    // Releases the decoded records; the materials stay.
    void Destroy() { Destruct(); }
    uint32_t GetMaterialCount() const { return m_loadedCount; }
    uint32_t GetMaximumMaterialID() const { return m_maximumMaterialID; }

private:
    uint32_t m_loadedCount = 0;
    uint32_t m_maximumMaterialID = 0;
    Material m_defaultMaterial;
    std::vector<Material> m_materials;
};

}  // namespace tvk::graphics
