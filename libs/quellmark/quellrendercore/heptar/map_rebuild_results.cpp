/*
 * Frees a rebuild result and the references its squares hold; null does nothing.
 */
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"

#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"

namespace tvk::quellmark::heptar {

void MapRebuildHandler::DeleteRebuildResults(MapRebuildResults* results) { delete results; }

}  // namespace tvk::quellmark::heptar
