/*
 * Clears each pass effect in place; modes, ids and options stay set.
 */
#include "graphics/marrow7/materials/render_material.h"

namespace tvk::graphics {

void RenderMaterial::DestroyRenderingResources() {
    for (RenderPassEffect& effect : m_passEffects) effect.Clear();
}

}  // namespace tvk::graphics
