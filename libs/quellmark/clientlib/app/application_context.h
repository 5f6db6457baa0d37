#pragma once
// The client's view of the device it runs on: its folders (as a path
// provider), the open on-screen input form, the account-service wrapper,
// device preferences, URL opening and whether the application is suspended.
// The desktop context keeps no device preferences: every read gives the
// default.
#include <memory>
#include <string>

#include "quellmark/clientlib/cache/path_provider.h"
#include "quellmark/clientlib/input/input_form.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class Steam;
}

namespace tvk::quellmark {

namespace auth {
class AuthLibWrapper;
}

class ApplicationContext : public torvik3::PathProvider {
public:
    // Names under which device preferences are stored.
    static const std::string MEMBERS_PREFERENCE_KEY;
    static const std::string DISPLAYNAME_KEY;
    static const std::string AUTHENTICATOR_HASH;
    static const std::string IOS_DATA_DOWNLOAD_PROMPT_ACCEPTED;
    static const std::string UIDFileName;

    ApplicationContext();
    ~ApplicationContext() override;
    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;

    // Both the local storage path; the arguments are not used.
    Filename GetCacheLocation(const std::string& game, const std::string& subfolder, int storeId) override;
    Filename GetHomeDirectory() override;
    // The local storage path / "random.dat".
    Filename GetUIDLocation(int storeId) override;

    virtual void InitAuthLibWrapper(const std::string& authBaseUrl, const std::string& extra,
                                    const std::string& storeAuthUrl, const std::string& storeUrl,
                                    const std::string& accountWebBaseUrl) = 0;
    virtual std::string GetLocalStoragePath() = 0;
    virtual shared_ptr<input::InputForm> CreateInputForm(input::InputFormType type) = 0;
    virtual bool OpenURL(const std::string& url, bool external) = 0;

    // After the player's consent: the wrapper's analytics, attribution and
    // notification services, when there is a wrapper.
    void InitServices();

    void SuspendApplication() { m_suspended = true; }
    void ResumeApplication() { m_suspended = false; }
    bool IsApplicationSuspended() const { return m_suspended; }

    void SetActiveInputForm(const shared_ptr<input::InputForm>& form) { m_activeInputForm = form; }
    const shared_ptr<input::InputForm>& GetActiveInputForm() const { return m_activeInputForm; }
    void CloseActiveInputForm();

    // Adds the membership flag "m" (1 when the device says members, else 0)
    // unless url already has one.
    std::string ConfigureJavUrl(const std::string& url) const;
    virtual bool LoadPreferenceFromDevice(const std::string& key, bool defaultValue) const;
    virtual std::string LoadPreferenceFromDevice(const std::string& key, const std::string& defaultValue) const;
    virtual int LoadPreferenceFromDevice(const std::string& key, int defaultValue) const;
    // The desktop keeps nothing: stores and removals do nothing.
    virtual void StorePreferenceOnDevice(const std::string&, const std::string&) {}
    virtual void StorePreferenceOnDevice(const std::string&, int) {}
    virtual void RemovePreferenceFromDevice(const std::string&) {}
    // The first-run data-download prompt; the desktop never asks.
    virtual bool HasAcceptedDataDownloadPrompt() const { return true; }
    virtual void AcceptDataDownloadPrompt() {}
    // The platform's store page and minimising the application: nothing on
    // the desktop.
    virtual void OpenStorePage() {}
    virtual void Minimise() {}
    // Told when the game starts or stops running (the title screen is up).
    virtual void SetGameRunning(bool) {}
    // Both go to the account-service wrapper, when there is one.
    void SendAttributionEvent(const std::string& event);
    void SendAnalyticsEvent(const std::string& event);
    virtual float GetScreenRatio() const { return 0.0f; }

    // Owned.
    void SetAuthLibWrapper(std::unique_ptr<auth::AuthLibWrapper> wrapper);
    auth::AuthLibWrapper* GetAuthLibWrapper() const { return m_authLibWrapper.get(); }

    // The account-service wrappers of the desktop have no review prompt, so
    // there is nothing to show.
    void ShowReviewPrompt() {}
    void ShowSoftwareLicence() {}
    int GetScreenRenderOffset() const { return 0; }

private:
    shared_ptr<input::InputForm> m_activeInputForm;
    std::unique_ptr<auth::AuthLibWrapper> m_authLibWrapper;
    bool m_suspended = false;
};

// The desktop: home is the user folder, local storage the cache folder,
// public storage the user's data folder.
class DesktopApplicationContext : public ApplicationContext {
public:
    // `steam` is the application object's store-integration pointer, which
    // may stay empty; it must outlive the context.
    explicit DesktopApplicationContext(std::unique_ptr<Steam>& steam);

    Filename GetHomeDirectory() override;
    Filename GetPublicStorage() override;
    // The cache folder, taken on first call.
    std::string GetLocalStoragePath() override;
    // The store wrapper when a store client runs, else the desktop one.
    void InitAuthLibWrapper(const std::string& authBaseUrl, const std::string& extra, const std::string& storeAuthUrl,
                            const std::string& storeUrl, const std::string& accountWebBaseUrl) override;
    shared_ptr<input::InputForm> CreateInputForm(input::InputFormType type) override;
    // The platform's browser (the store overlay's for an internal link when
    // a store client runs).
    bool OpenURL(const std::string& url, bool external) override;

private:
    std::string m_localStoragePath;
    std::unique_ptr<Steam>& m_steam;
};

}  // namespace tvk::quellmark
