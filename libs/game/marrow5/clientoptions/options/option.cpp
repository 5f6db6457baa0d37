/*
 * Checks device, primary context and ready state in that order, so a missing device gives false
 * and is never dereferenced.
 */
#include "game/marrow5/clientoptions/options/option.h"

#include "hal/render/device/render_device.h"

namespace tvk::game::option {

bool IsRenderDeviceReady() {
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr && device->GetPrimaryRenderContext() != nullptr &&
           device->GetReadyState() == render::RenderContextReadyState::STATE_READY;
}

}  // namespace tvk::game::option
