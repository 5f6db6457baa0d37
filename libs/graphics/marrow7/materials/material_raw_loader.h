#pragma once
// Reading every material record of a source once it is ready: the source
// interface, the archive-backed source (group 0, one file per material id)
// and the loader that fills one record per id plus a trailing default one.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/materials/material_raw.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
}  // namespace tvk

namespace tvk::graphics {

class MaterialRawProvider {
public:
    virtual ~MaterialRawProvider() = default;
    virtual bool IsReady() = 0;
    // One past the highest material id; -1 or 0 when there are none yet.
    virtual int32_t GetMaximumMaterialRawId() = 0;
    // True when the record was fetched and decoded into `out`.
    virtual bool GetMaterialRaw(MaterialRaw& out, uint32_t id) = 0;
    virtual const CaskArchiveSettings* GetMaterialsArchiveSettings() const = 0;
};

class MW7MaterialRawProvider : public MaterialRawProvider {
public:
    MW7MaterialRawProvider(CaskResourceProvider* resourceProvider, const CaskArchiveSettings* materialsArchive);

    bool IsReady() override;
    int32_t GetMaximumMaterialRawId() override;
    bool GetMaterialRaw(MaterialRaw& out, uint32_t id) override;
    const CaskArchiveSettings* GetMaterialsArchiveSettings() const override { return m_materialsArchive; }

private:
    CaskResourceProvider* m_resourceProvider;
    const CaskArchiveSettings* m_materialsArchive;
};

class MaterialRawLoader {
public:
    void Initialise(MaterialRawProvider* provider) { m_provider = provider; }
    // One step; true when every record has been read (or there are none).
    bool MainLogic();
    void Destruct();

    uint32_t GetDecodedCount() const { return m_decodedCount; }
    uint32_t GetMaterialCount() const { return m_materialCount; }
    const std::vector<MaterialRaw>& GetRecords() const { return m_records; }
    const MaterialRaw& GetDefaultRecord() const { return m_defaultRecord; }

protected:
    MaterialRawProvider* m_provider = nullptr;
    uint32_t m_decodedCount = 0;
    uint32_t m_materialCount = 0;
    std::vector<MaterialRaw> m_records;
    MaterialRaw m_defaultRecord;
};

}  // namespace tvk::graphics
