#pragma once
// A model source of the version-7 path for renderer tests: it hands out a
// copy of one lit version-7 model over an empty engine model, and counts
// how often it was asked.
#include <cstdint>
#include <optional>

#include "graphics/marrow7/model/model.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"

namespace tvk::quellmark::dash3d::test {

class HeptarSource : public ModelSource {
public:
    explicit HeptarSource(bool dynamic = false, std::optional<uint64_t> uniqueId = std::nullopt)
        : m_uniqueId(uniqueId) {
        ModelHeptarUnlit unlit(tvk::make_shared<::tvk::graphics::Model>(), dynamic);
        m_lit = unlit.Light(64, 768, -50, -10, -50);
    }
    shared_ptr<ModelLit> GetTempModel(int) override {
        ++m_requests;
        return m_lit;
    }
    bool IsLit() const override { return true; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }
    bool GetUniqueID(uint64_t& id) const override {
        if (!m_uniqueId) return false;
        id = *m_uniqueId;
        return true;
    }

    std::optional<uint64_t> m_uniqueId;
    shared_ptr<ModelLit> m_lit;
    int m_requests = 0;
};

}  // namespace tvk::quellmark::dash3d::test
