/*
 * Stands in for the ground half of world rendering: frame preparation and the three ground calls
 * each write one error to the log and return. They read none of their arguments, change no state
 * and report nothing back, so a caller learns of the undrawn ground from the log alone.
 */
#include "quellmark/torvik3/dash3d/render/software_world_renderer.h"

#include "logger/logger.h"

namespace tvk::quellmark::dash3d {

void SoftwareWorldRenderer::PrepareRender(int) { LOG_ERROR("SoftwareWorldRenderer::PrepareRender is not implemented"); }

void SoftwareWorldRenderer::RenderQuickGround(const world&, int, int, int, int, int, int, int, int, int, int, int,
                                              int, int) {
    LOG_ERROR("SoftwareWorldRenderer::RenderQuickGround is not implemented");
}

void SoftwareWorldRenderer::RenderGround(const world&, const Ground&, int, int, int, int, int, int, int) {
    LOG_ERROR("SoftwareWorldRenderer::RenderGround is not implemented");
}

void SoftwareWorldRenderer::RenderSquareOverGround(const world&, int, int, int, int, int, int, int, int, int, int,
                                                   int) {
    LOG_ERROR("SoftwareWorldRenderer::RenderSquareOverGround is not implemented");
}

}  // namespace tvk::quellmark::dash3d
