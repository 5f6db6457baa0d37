// The world the client plays on, remembered in the device options.
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"

namespace tvk::quellmark {

void Client::SetWorldId(int32_t id) {
    m_settings.m_worldId = id;
    if (m_computerSettings.m_deviceOptions) m_computerSettings.m_deviceOptions->SetLastWorldId(id);
}

int32_t Client::GetDefaultWorldId() const { return m_computerSettings.m_deviceOptions ? m_computerSettings.m_deviceOptions->GetDefaultWorldId() : -1; }

}  // namespace tvk::quellmark
