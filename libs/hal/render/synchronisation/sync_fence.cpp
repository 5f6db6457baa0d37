#include "hal/render/synchronisation/sync_fence.h"

#include <GL/glew.h>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/window/display_connection.h"
#include "logger/logger.h"

namespace tvk::render {
namespace {

// The handle of a "fence" on a device without fence support.
GLsync FakeFence() { return reinterpret_cast<GLsync>(uintptr_t(1)); }

bool HasSyncFences() {
    RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->GetDeviceCaps().m_SyncFenceObjectsSync;
}

// A fence OpenGL no longer knows is expected in one case: the window was
// destroyed under its context (or the display went) since the last look.
// Asked only then, before a warning: a round trip to the server.
bool LostSinceTheLastLook() {
    return display_connection::CheckServerGone() || display_connection::CheckWindowDestroyed();
}

}  // namespace

std::atomic<uint32_t> SyncFence::m_count{0};

SyncFence& SyncFence::operator=(SyncFence&& other) noexcept {
    if (this != &other) {
        Destroy();
        m_GLSync = other.m_GLSync;
        other.m_GLSync = nullptr;
    }
    return *this;
}

std::atomic<uint32_t> SyncFence::m_failCreates{0};

bool SyncFence::ConsumeCreateFailure() {
    uint32_t count = m_failCreates.load();
    while (count != 0 && !m_failCreates.compare_exchange_weak(count, count - 1)) {
    }
    return count != 0;
}

bool SyncFence::Create() {
    TVK_ASSERT(m_GLSync == nullptr);
    if (m_GLSync != nullptr) return true;
    if (ConsumeCreateFailure()) return false;
    // Without a display nothing more is drawn: a fence there would flush
    // work the driver can no longer rasterise.
    if (IsGLContextLost()) return false;
    if (HasSyncFences()) {
        const uint32_t totalInstances = m_count.fetch_add(1);
        TVK_ASSERT_MSG(totalInstances <= 512,
                       "Excessive SyncFences have been created - this will not work on all platforms.");
        m_GLSync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        TVK_CHECK_GL_ERROR("glFenceSync");
        if (m_GLSync == nullptr) {
            // No fence lives: its place in the count goes back.
            m_count.fetch_sub(1);
            return false;
        }
    } else {
        m_GLSync = FakeFence();
    }
    glFlush();
    TVK_CHECK_GL_ERROR("glFlush");
    return true;
}

// Once the window is destroyed or the display lost nothing more is drawn
// and no GPU work is left to order: a fence is then waited on, polled and
// deleted without its calls, and says nothing.
uint32_t SyncFence::WaitClient(double timeoutMs) {
    if (IsGLContextLost()) return GL_WAIT_FAILED;
    if (!HasSyncFences()) {
        glFinish();
        TVK_CHECK_GL_ERROR("glFinish");
        return GL_CONDITION_SATISFIED;
    }
    TVK_ASSERT(m_GLSync != nullptr);
    if (m_GLSync == nullptr) return GL_WAIT_FAILED;
    // Said once a process: a stop can leave many programs with such a fence.
    if (!glIsSync(m_GLSync)) {
        if (LostSinceTheLastLook()) return GL_WAIT_FAILED;
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "%s called on invalid sync fence", "WaitClient");
    }
    const GLenum status = glClientWaitSync(m_GLSync, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(timeoutMs * 1000000.0));
    TVK_CHECK_GL_ERROR("glClientWaitSync");
    return status;
}

void SyncFence::WaitServer() {
    if (IsGLContextLost()) return;
    if (!HasSyncFences()) {
        glFlush();
        TVK_CHECK_GL_ERROR("glFlush");
        return;
    }
    TVK_ASSERT(m_GLSync != nullptr);
    if (m_GLSync == nullptr) return;
    // Said once a process: a stop can leave many programs with such a fence.
    if (!glIsSync(m_GLSync)) {
        if (LostSinceTheLastLook()) return;
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "%s called on invalid sync fence", "WaitServer");
    }
    glWaitSync(m_GLSync, 0, GL_TIMEOUT_IGNORED);
    TVK_CHECK_GL_ERROR("glWaitSync");
}

bool SyncFence::HasBeenNotified() {
    // Signalled as far as anyone will know: a caller polling it must not
    // wait for ever.
    if (IsGLContextLost()) return true;
    RenderDevice* device = RenderDevice::InstancePtr();
    if (device == nullptr || !device->GetDeviceCaps().m_SyncFenceObjectsAsync) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Attempting to use %s without async sync fence support",
                     "HasBeenNotified");
        return true;
    }
    if (m_GLSync == nullptr) {
        TVK_LOG(logger::LOGLEVEL_ERROR, "Call Create() before calling HasBeenNotified() on a SyncFence");
        TVK_ASSERT(m_GLSync != nullptr);
        return false;
    }
    GLint status = -1;
    glGetSynciv(m_GLSync, GL_SYNC_STATUS, sizeof(status), nullptr, &status);
    TVK_CHECK_GL_ERROR("glGetSynciv");
    if (status == GL_SIGNALED) return true;
    if (glIsSync(m_GLSync)) return false;
    if (!LostSinceTheLastLook()) TVK_LOG(logger::LOGLEVEL_WARN, "Checking HasBeenNotified on an invalid SyncFence");
    return true;
}

void SyncFence::ReleaseNativeResources() {
    if (m_GLSync != nullptr && m_GLSync != FakeFence() && HasSyncFences()) {
        m_count.fetch_sub(1);
        if (!IsGLContextLost() && glIsSync(m_GLSync)) {
            glDeleteSync(m_GLSync);
            TVK_CHECK_GL_ERROR("glDeleteSync");
        }
    }
    m_GLSync = nullptr;
}

}  // namespace tvk::render
