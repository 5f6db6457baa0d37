#pragma once
// The settings kept on this computer rather than with the account: the
// device options store (made by the client's MainInit, null before), the
// remembered authenticator pass codes (made by its Init), whether a successful login keeps its
// username for the next start, the window placement the app thread reports,
// held until the logic thread's next tick hands it to the store, and the
// one folder request for the screenshot folder.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "quellclient/folderbrowser/folder_selection.h"
#include "quellclient/options/device_options.h"
#include "quellclient/passcodes/totp_pass_codes.h"

namespace tvk::quellmark {

class ComputerSettings {
public:
    // The remembered authenticator pass codes; made by Init, null before.
    TotpPassCodes* GetTotpPassCodes() const { return m_totpPassCodes.get(); }
    // The settings of this computer; made by MainInit, null before.
    option::DeviceOptions* GetDeviceOptions() const { return m_deviceOptions.get(); }
    // Whether a successful login keeps its username for the next start.
    bool GetRememberUsername() const { return m_rememberUsername; }
    void SetRememberUsername(bool remember) { m_rememberUsername = remember; }
    // The device option; 0 (light) without device options.
    int32_t GetHapticFeedbackStrength() const {
        return m_deviceOptions ? int32_t(m_deviceOptions->GetHapticFeedbackStrength()) : 0;
    }
    void SetHapticFeedbackStrength(int32_t strength) {
        if (m_deviceOptions) m_deviceOptions->SetHapticFeedbackStrength(hal::Haptics::ImpactStrength(strength));
    }
    void SetTotpPassCodes(std::unique_ptr<TotpPassCodes> codes) { m_totpPassCodes = std::move(codes); }
    void SetDeviceOptions(std::unique_ptr<option::DeviceOptions> options) { m_deviceOptions = std::move(options); }

    // Any thread: the newest placement replaces one not yet handed over.
    void PostWindowSavedPosition(const WindowSavedPosition& record) {
        std::lock_guard<std::mutex> lock(m_windowPositionLock);
        m_pendingWindowPosition = record;
    }
    // Logic thread, every tick: a posted placement goes to the device
    // options (dropped without them), then their tick runs.
    void MainLogic() {
        std::optional<WindowSavedPosition> record;
        {
            std::lock_guard<std::mutex> lock(m_windowPositionLock);
            record.swap(m_pendingWindowPosition);
        }
        if (!m_deviceOptions) return;
        if (record) m_deviceOptions->SetWindowSavedPosition(*record);
        m_deviceOptions->MainLogic();
    }

    // Starts the folder chooser for the screenshot folder, unless a request
    // is held already.
    void RequestScreenshotFolder() {
        if (!m_folderRequest) m_folderRequest = FolderSelection::RequestFolderPath();
    }
    bool HasFolderRequest() const { return m_folderRequest != nullptr; }
    // Every game tick: a chosen folder becomes the screenshot folder, and a
    // request that is no longer pending is dropped.
    void ServiceFolderRequest() {
        if (!m_folderRequest) return;
        const int32_t status = m_folderRequest->status.load();
        if (status == FolderSelection::PENDING) return;
        if (status == FolderSelection::CHOSEN && m_deviceOptions) m_deviceOptions->SetScreenshotPath(m_folderRequest->path);
        m_folderRequest.reset();
    }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;

    std::unique_ptr<TotpPassCodes> m_totpPassCodes;
    std::unique_ptr<option::DeviceOptions> m_deviceOptions;
    bool m_rememberUsername = false;
    std::mutex m_windowPositionLock;
    std::optional<WindowSavedPosition> m_pendingWindowPosition;
    std::shared_ptr<FolderSelection::FolderSelectionRequest> m_folderRequest;
};

}  // namespace tvk::quellmark
