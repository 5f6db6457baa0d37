#include "hal/render/resources/global_resources.h"

#include "core/assert.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {

// Creation order when the managers exist: vertex-shader, pixel-shader and
// compute-shader managers, program manager, vertex-declaration manager, each
// with its count, then the vertex-array-object manager.
void CreateGlobalResources(const ResourceConfig& config) {
    TVK_ASSERT(this_thread::IsMainThread());
    (void)config;
}

// Destruction order: vertex-array objects, vertex declarations, programs,
// then the pixel-, compute- and vertex-shader managers.
void DestroyGlobalResources() { TVK_ASSERT(this_thread::IsMainThread()); }

}  // namespace tvk::render
