/*
 * Starts the client on the shared graphics application and runs a loop that clears the screen. The
 * worker pool is made before the base class initialises. OnMainInit reads an optional frame limit,
 * which MainDraw checks against its own count of drawn frames to end the run.
 */
#include "quellclient/client_app.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "hal/render/context/render_context.h"
#include "hal/task/task_runner.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"
#include "math/vector/vector4.h"

namespace tvk::quellclient {

namespace {
constexpr unsigned MAX_SHARED_POOL_THREADS = 4;
}  // namespace

bool ClientApp::MainInit(const SystemInitParams& params) {
    // An existing pool is kept, whatever its size.
    if (!ThreadPoolSingleton::Exists()) {
        // hardware_concurrency may return 0 when the count is unknown, so 0 gives 1 worker, 2
        // gives 2 and 16 gives 4.
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        ThreadPoolSingleton::Create(std::min(hardware, MAX_SHARED_POOL_THREADS));
    }
    return GraphicsApp::MainInit(params);
}

void ClientApp::RenderContextInit(render::RenderContextDesc& desc) const {
    desc.m_ColourBufferBits = 24;
    desc.m_DepthBufferBits = 16;
    desc.m_DeferredContext = false;
}

bool ClientApp::OnMainInit(const SystemInitParams& params) {
    ProcessArguments(params);
    const std::string maxFrames = params.GetParameter(MAX_FRAMES_OPTION);
    if (!maxFrames.empty()) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(maxFrames.c_str(), &end, 10);
        // The whole text must be a number: "abc" leaves end at the start and "12x" stops at the x.
        // Zero is refused because m_maxFrames uses it for no limit.
        if (end == maxFrames.c_str() || *end != '\0' || value == 0 || value > UINT32_MAX) {
            LOG_ERROR("Ignoring %s '%s': not a positive frame count", MAX_FRAMES_OPTION, maxFrames.c_str());
        } else {
            m_maxFrames = static_cast<uint32_t>(value);
        }
    }
    // A rejected option does not stop startup; the limit stays off.
    return true;
}

// The game logic arrives with the client core.
void ClientApp::MainLogic(bool /*lastTickOfFrame*/) {}

void ClientApp::Update(float dt) {
    GraphicsApp::Update(dt);
    // The client owns the process's task runner: without this, task responses
    // would never be delivered and finished tasks never retired.
    getTaskRunner().Service();
}

void ClientApp::MainDraw(float /*dt*/) {
    const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    GetDefaultRenderContext()->ClearRenderTargets(&black, 1);
    ++m_framesDrawn;
    // The count already includes this frame, so a limit of 3 stops during the third draw.
    if (m_maxFrames != 0 && m_framesDrawn >= m_maxFrames) {
        LOG_INFO("Stopping after %u frames", m_framesDrawn);
        SetAppRunning(false);
    }
}

}  // namespace tvk::quellclient
