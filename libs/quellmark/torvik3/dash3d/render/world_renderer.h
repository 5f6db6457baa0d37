#pragma once
// A rasteriser paired with its model renderer behind one interface, with the
// scene's ground drawing and the highlights laid on the ground.
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/world/scene_renderers.h"

namespace tvk::quellmark::dash3d {

template <class TPix3D>
class WorldRenderer : public SceneRenderer {
public:
    virtual TPix3D* GetPix3D() = 0;
    virtual ModelLitRenderer<TPix3D>* GetModelLitRenderer() = 0;
    SceneModelRenderer* GetSceneModelRenderer() override { return GetModelLitRenderer(); }
};

}  // namespace tvk::quellmark::dash3d
