#pragma once
// What the render core asks of the version-7 path's logic-side model
// renderer, which lives above it: when the render resources go, the records
// it made for the render side go too (the renderer installs itself with the
// logic-thread facade).
namespace tvk::quellmark {

class HeptarModelRendererResources {
public:
    virtual void DestroyResources() = 0;

protected:
    ~HeptarModelRendererResources() = default;
};

}  // namespace tvk::quellmark
