#pragma once
// A model source that is only carried by the scene: it has no model to draw.
#include "quellmark/torvik3/dash3d/model/model_source.h"

namespace tvk::quellmark::dash3d::test {

class Payload : public ModelSource {
public:
    shared_ptr<ModelLit> GetTempModel(int) override { return {}; }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return true; }
    bool IsClientLocAnim() const override { return false; }
};

inline shared_ptr<ModelSource> PayloadModel() { return make_shared<Payload>(); }

}  // namespace tvk::quellmark::dash3d::test
