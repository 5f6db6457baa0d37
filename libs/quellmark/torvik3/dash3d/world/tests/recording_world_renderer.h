/*
 * Stands in for the scene's renderer and turns each ground, square and model call into a
 * RecordedCall. The world renderer hands out a model renderer that writes to the same vector, so
 * the order between grounds and models is kept. A test renders a scene, then reads the list whole
 * through Calls or one kind at a time through Of.
 */
#pragma once
// A world renderer for tests and benchmarks that draws nothing and records
// every ground, square and model call the scene makes, in order.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/world_renderer.h"
#include "quellmark/torvik3/dash3d/world/ground.h"

namespace tvk::quellmark::dash3d::test {

// One record serves all four kinds. Fields that a kind does not use keep their zero defaults, so
// the kind has to be checked before they are read.
struct RecordedCall {
    enum Kind { QUICK_GROUND, GROUND, SQUARE, MODEL } kind = QUICK_GROUND;
    explicit RecordedCall(Kind k) : kind(k) {}
    int32_t level = 0, x = 0, z = 0;  // tiles for grounds; fine corner for squares; camera-relative for models
    int32_t y = 0;
    int32_t edgeMask = 0, outlineWidth = 0, colour = 0, alpha = 0;
    long long typeCode = 0;
    int32_t angle = 0;
    bool overlayPass = false;
    RenderableOverlay overlay;
};

class RecordingModelRenderer final : public ModelLitRenderer<SoftwarePix3D> {
public:
    // The vector is held by reference and must outlive this renderer. The base gets a null
    // pointer, as nothing is rasterised here.
    explicit RecordingModelRenderer(std::vector<RecordedCall>& calls) : ModelLitRenderer(nullptr), m_calls(calls) {}
    // Direct object draws leave no record; only WorldRender does.
    void ObjRender(ModelLit&, int, int, int, int, int, int, int) override {}
    void ObjRenderOrthog(ModelLit&, int, int, int, int, int, int, int, int) override {}
    void WorldRender(ModelSource&, int yaw, int, int, int, int, int relX, int relY, int relZ, long long typeCode,
                     int, RenderableOverlay&& overlay, bool overlayPass) override {
        RecordedCall c{RecordedCall::MODEL};
        c.x = relX, c.y = relY, c.z = relZ, c.typeCode = typeCode, c.angle = yaw, c.overlayPass = overlayPass;
        // A named rvalue reference is an lvalue, so this copies the overlay and leaves the
        // caller's object as it was.
        c.overlay = overlay;
        m_calls.push_back(c);
    }
    void UploadModel(ModelLit&) override {}
    void DestroyModel(ModelLit&) override {}

private:
    std::vector<RecordedCall>& m_calls;
};

class RecordingWorldRenderer final : public WorldRenderer<SoftwarePix3D> {
public:
    RecordingWorldRenderer() : m_models(std::make_unique<RecordingModelRenderer>(m_calls)) {}
    SoftwarePix3D* GetPix3D() override { return nullptr; }
    ModelLitRenderer<SoftwarePix3D>* GetModelLitRenderer() override { return m_models.get(); }
    // Of the four corner colours only the north-east one is kept, enough to tell tiles apart.
    void RenderQuickGround(const world&, int level, int, int, int, int, int x, int z, int, int, int, int colourNE,
                           int, int) override {
        RecordedCall c{RecordedCall::QUICK_GROUND};
        c.level = level, c.x = x, c.z = z, c.colour = colourNE;
        m_calls.push_back(c);
    }
    void RenderGround(const world&, const Ground&, int level, int, int, int, int, int x, int z) override {
        RecordedCall c{RecordedCall::GROUND};
        c.level = level, c.x = x, c.z = z;
        m_calls.push_back(c);
    }
    void RenderSquareOverGround(const world&, int level, int, int, int, int, int fineX, int fineZ, int edgeMask,
                                int outlineWidth, int colour, int alpha) override {
        RecordedCall c{RecordedCall::SQUARE};
        c.level = level, c.x = fineX, c.z = fineZ, c.edgeMask = edgeMask, c.outlineWidth = outlineWidth;
        c.colour = colour, c.alpha = alpha;
        m_calls.push_back(c);
    }

    // The reference is not const, so a test can clear the list between frames.
    std::vector<RecordedCall>& Calls() { return m_calls; }
    // The calls of one kind, in order.
    std::vector<RecordedCall> Of(RecordedCall::Kind kind) const {
        // Returns copies, which stay valid after the list is cleared or grows.
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : m_calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }

private:
    // Must be declared before m_models, which is built with a reference to it. For the same reason
    // the renderer has to stay where it was built.
    std::vector<RecordedCall> m_calls;
    std::unique_ptr<RecordingModelRenderer> m_models;
};

}  // namespace tvk::quellmark::dash3d::test
