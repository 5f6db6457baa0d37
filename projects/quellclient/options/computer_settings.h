#pragma once
// The settings kept on this computer rather than with the account: the
// device options store, the remembered authenticator pass codes (both made
// by the client's Init, null before), whether a successful login keeps its
// username for the next start, and the haptic feedback strength option.
#include <cstdint>
#include <memory>

#include "quellclient/options/device_options.h"
#include "quellclient/passcodes/totp_pass_codes.h"

namespace tvk::quellmark {

class ComputerSettings {
public:
    // The remembered authenticator pass codes; made by Init, null before.
    TotpPassCodes* GetTotpPassCodes() const { return m_totpPassCodes.get(); }
    // The settings of this computer; made by Init, null before.
    option::DeviceOptions* GetDeviceOptions() const { return m_deviceOptions.get(); }
    // Whether a successful login keeps its username for the next start.
    bool GetRememberUsername() const { return m_rememberUsername; }
    void SetRememberUsername(bool remember) { m_rememberUsername = remember; }
    int32_t GetHapticFeedbackStrength() const { return m_hapticFeedbackStrength; }
    void SetHapticFeedbackStrength(int32_t strength) { m_hapticFeedbackStrength = strength; }
    void SetTotpPassCodes(std::unique_ptr<TotpPassCodes> codes) { m_totpPassCodes = std::move(codes); }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    std::unique_ptr<TotpPassCodes> m_totpPassCodes;
    std::unique_ptr<option::DeviceOptions> m_deviceOptions;
    bool m_rememberUsername = false;
    int32_t m_hapticFeedbackStrength = 0;
};

}  // namespace tvk::quellmark
