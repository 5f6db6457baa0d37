/*
 * Reads the sample limit from the current render device on every call, so nothing is cached from
 * one device to the next.
 */
#include "quellmark/vd2lib/shared/client_constants.h"

#include "hal/render/device/render_device.h"

namespace tvk::quellmark {

int32_t ClientConstants::GetMaxAntialisingLevel() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device == nullptr ? 0 : MaxAntialisingLevelFor(device->GetDeviceCaps().m_MaxSamples);
}

}  // namespace tvk::quellmark
