/*
 * Gives the optional hooks of drawables and their elements empty bodies, so a derived class
 * overrides just the ones it needs.
 */
#include "graphics/marrow7/renderer/drawable.h"

namespace tvk::graphics {

void DrawableElement::Render(MW7Core&, const render::DrawCallState&, const SceneViewData&, RenderPassType,
                             EffectManager&) {}

void Drawable::BinTriangles(const SceneViewData&, void*) {}

void Drawable::GetTransformedTriangle(unsigned, math::Vector3T<float> (&)[3]) const {}

void Drawable::RenderDebug(RenderPassType, DrawableElement&) {}

}  // namespace tvk::graphics
