/*
 * Lets objects tell the primary render context whether they are alive or dead while commands are
 * deferred. An object either reports its death through MarkAsDead before destruction or is
 * switched to a keep-alive method; the destructor asserts that the first kind did report.
 */
#include "hal/render/resources/render_resource.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"

namespace tvk::render {

namespace {
RenderDevice* DeferringDevice() {
    // Null covers both no device and one that does not defer, so callers need a single test.
    RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->ShouldDefer() ? device : nullptr;
}
}  // namespace

RenderResource::RenderResource() {
    if (RenderDevice::InstancePtr() == nullptr) {
        // No context could be told of a death, so the object is exempt from the destructor's
        // check.
        DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
    }
}

RenderResource::~RenderResource() {
    if (IsMarkAsDeadEnabled() && DeferringDevice() != nullptr) {
        TVK_ASSERT_MSG(m_markAsDeadCalled,
                       "MarkAsDead() was not called on object implementing RenderResource. This must be called "
                       "manually on destruction.");
    }
}

void RenderResource::DisableMarkAsDead(RenderResourceLivenessMethod livenessMethod) {
    TVK_ASSERT(livenessMethod != RenderResourceLivenessMethod::MARK_AS_DEAD);
    if (RenderDevice* device = DeferringDevice()) {
        device->GetPrimaryRenderContext()->AddAliveObject(this);
    }
    m_livenessMethod = livenessMethod;
}

void RenderResource::MarkAsDead() const {
    if (!IsMarkAsDeadEnabled()) {
        return;
    }
    if (RenderDevice* device = DeferringDevice()) {
        // Set only while deferring, the same condition under which the destructor looks at it.
        m_markAsDeadCalled = true;
        device->GetPrimaryRenderContext()->AddDeadObject(this);
    }
}

void RenderResource::UndoMarkAsDead() const {
    if (!IsMarkAsDeadEnabled()) {
        return;
    }
    RenderDevice* device = RenderDevice::InstancePtr();
    if (device != nullptr && device->IsDeferredRendering()) {
        m_markAsDeadCalled = false;
        device->GetPrimaryRenderContext()->RemoveDeadObject(this);
    }
}

}  // namespace tvk::render
