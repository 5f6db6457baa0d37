#pragma once
// The base of everything the classic scene draws as a model: its height above
// the origin and the stored model's id (group << 16 | file; -2 for a model
// combined from several parts).
#include <cstdint>

#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class ModelLit;

class ModelSource {
public:
    virtual ~ModelSource() = default;
    virtual shared_ptr<ModelLit> GetTempModel(int cycle) = 0;
    virtual bool IsLit() const = 0;
    virtual bool IsUnlit() const = 0;
    virtual bool IsClientLocAnim() const = 0;
    virtual bool GetUniqueID(uint64_t&) const { return false; }

    int32_t m_height = 1000;
    int32_t m_modelId = -1;
};

// A model source owned by one scene entity, with a process-wide unique id.
class UniqueModelSource : public ModelSource {
public:
    UniqueModelSource();
    bool GetUniqueID(uint64_t& id) const override {
        id = m_uniqueId;
        return true;
    }

    uint64_t m_uniqueId;
};

}  // namespace tvk::quellmark::dash3d
