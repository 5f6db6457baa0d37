/*
 * Registers the atlas and settings texture slots first, then lets the derived renderer make its
 * vertex declarations.
 */
#include "graphics/marrow7/batchrender/atlas_batch_renderer.h"

#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::graphics {

bool AtlasBatchRenderer::Initialise(MW7Core& core) {
    RegisterAtlasSlots(core.GetPSTextureSlotManager(), m_atlasSlot, m_atlasSettingsSlot);
    return CreateRenderingResources();
}

}  // namespace tvk::graphics
