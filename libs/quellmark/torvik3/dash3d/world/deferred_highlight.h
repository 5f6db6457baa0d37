#pragma once
// Highlights that must show through the scene: recorded by the draw
// traversal and drawn after it, in order, by RenderAlwaysOnTopHighlights.
// The model source and the highlight are not owned: the list is drawn and
// cleared within the frame that recorded it.
#include <cstdint>

#include "quellmark/torvik3/dash3d/world/scene_renderers.h"
#include "quellmark/torvik3/jstring/grid_rect.h"

namespace tvk::quellmark::dash3d {

class world;
class ModelSource;
struct EntityHighlight;

class DeferredHighlight {
public:
    virtual void Render(world& w, SceneRenderer* worldRenderer, SceneModelRenderer* modelLitRenderer, int cameraSinX,
                        int cameraCosX, int cameraSinY, int cameraCosY, int cycle);
    virtual ~DeferredHighlight() = default;
};

// A model's overlay pass, the model at (x, y, z) relative to the camera.
class DeferredModelHighlight final : public DeferredHighlight {
public:
    DeferredModelHighlight(ModelSource* model, int32_t angle, int32_t x, int32_t y, int32_t z, int64_t typeCode,
                           const EntityHighlight* highlight)
        : m_model(model), m_angle(angle), m_x(x), m_y(y), m_z(z), m_typeCode(typeCode), m_highlight(highlight) {}
    void Render(world& w, SceneRenderer* worldRenderer, SceneModelRenderer* modelLitRenderer, int cameraSinX,
                int cameraCosX, int cameraSinY, int cameraCosY, int cycle) override;

    ModelSource* m_model;
    int32_t m_angle;
    int32_t m_x, m_y, m_z;
    int64_t m_typeCode;
    const EntityHighlight* m_highlight;
};

// Whole tiles of a level.
class DeferredGroundGridHighlight final : public DeferredHighlight {
public:
    DeferredGroundGridHighlight(int32_t level, const GridRect& area, const EntityHighlight* highlight)
        : m_level(level), m_area(area), m_highlight(highlight) {}
    void Render(world& w, SceneRenderer* worldRenderer, SceneModelRenderer* modelLitRenderer, int cameraSinX,
                int cameraCosX, int cameraSinY, int cameraCosY, int cycle) override;

    int32_t m_level;
    GridRect m_area;
    const EntityHighlight* m_highlight;
};

// Squares centred on an entity's fine position; only the area's width and
// length count.
class DeferredGroundFineHighlight final : public DeferredHighlight {
public:
    DeferredGroundFineHighlight(int32_t level, int32_t fineX, int32_t fineZ, const GridRect& area,
                                const EntityHighlight* highlight)
        : m_level(level), m_fineX(fineX), m_fineZ(fineZ), m_area(area), m_highlight(highlight) {}
    void Render(world& w, SceneRenderer* worldRenderer, SceneModelRenderer* modelLitRenderer, int cameraSinX,
                int cameraCosX, int cameraSinY, int cameraCosY, int cycle) override;

    int32_t m_level;
    int32_t m_fineX, m_fineZ;
    GridRect m_area;
    const EntityHighlight* m_highlight;
};

}  // namespace tvk::quellmark::dash3d
