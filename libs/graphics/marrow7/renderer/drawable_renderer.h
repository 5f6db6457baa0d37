#pragma once
// The base of the renderers the core owns and drawable elements draw
// through (model batches, billboards, terrain, water, ...).
namespace tvk::graphics {

class DrawableRenderer {
public:
    DrawableRenderer() = default;
    virtual ~DrawableRenderer() = default;
    DrawableRenderer(const DrawableRenderer&) = delete;
    DrawableRenderer& operator=(const DrawableRenderer&) = delete;
};

}  // namespace tvk::graphics
