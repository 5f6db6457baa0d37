/*
 * Creates the shared managers once and tears them down in a fixed order, starting with the
 * vertex-array cache, whose cleanup depends on whether a usable render context remains.
 */
#include "hal/render/resources/global_resources.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_array_object.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_stage.h"
#include "hal/render/shaders/shader_program_manager.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {

void CreateGlobalResources(const ResourceConfig& config) {
    TVK_ASSERT(this_thread::IsMainThread());
    // The pointer from new is not kept here; each manager is reached through InstancePtr
    // afterwards. The check lets a second call pass without replacing managers already in use.
    if (!VertexShaderManager::InstancePtr()) new VertexShaderManager(config.m_VertexShaderCount);
    if (!PixelShaderManager::InstancePtr()) new PixelShaderManager(config.m_PixelShaderCount);
    if (!ComputeShaderManager::InstancePtr()) new ComputeShaderManager(config.m_ComputeShaderCount);
    if (!ShaderProgramManager::InstancePtr()) new ShaderProgramManager(config.m_ShaderProgramCount);
    if (!VertexDeclarationManager::InstancePtr()) new VertexDeclarationManager(config.m_VertexDeclarationCount);
    if (!VAOManager::InstancePtr()) new VAOManager();
}

void DestroyGlobalResources() {
    TVK_ASSERT(this_thread::IsMainThread());
    if (VAOManager* vaoManager = VAOManager::InstancePtr()) {
        // The cached OpenGL objects go while their context still exists.
        RenderDevice* device = RenderDevice::InstancePtr();
        // Deleting OpenGL objects needs a live context, so a missing device, a missing primary
        // context or a state other than ready leads to abandoning them instead.
        if (device != nullptr && device->GetPrimaryRenderContext() != nullptr &&
            device->GetReadyState() == RenderContextReadyState::STATE_READY) {
            vaoManager->DestroyRenderingResources();
        } else {
            vaoManager->AbandonRenderingResources();
        }
        // Runs after either branch, because both still need the manager.
        VAOManager::Destroy();
    }
    VertexDeclarationManager::Destroy();
    ShaderProgramManager::Destroy();
    PixelShaderManager::Destroy();
    ComputeShaderManager::Destroy();
    VertexShaderManager::Destroy();
}

}  // namespace tvk::render
