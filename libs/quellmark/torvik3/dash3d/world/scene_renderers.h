#pragma once
// The renderers the classic scene traversal draws through: the software
// rasteriser's world renderer and model renderer interfaces.
namespace tvk::quellmark::dash3d {

class SoftwarePix3D;
template <class TPix3D>
class WorldRenderer;
template <class TPix3D>
class ModelLitRenderer;

using SceneRenderer = WorldRenderer<SoftwarePix3D>;
using SceneModelRenderer = ModelLitRenderer<SoftwarePix3D>;

}  // namespace tvk::quellmark::dash3d
