#pragma once
// The client's view of the device it runs on: the open on-screen input form,
// the account-service wrapper, device preferences and the decoration of the
// configuration URL. The desktop context has no device preferences: every
// read gives false.
#include <memory>
#include <string>

#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

namespace auth {
class AuthLibWrapper;
}
namespace input {
class InputForm;
}

class ApplicationContext {
public:
    // Names under which device preferences are stored.
    static const std::string MEMBERS_PREFERENCE_KEY;
    static const std::string DISPLAYNAME_KEY;
    static const std::string AUTHENTICATOR_HASH;
    static const std::string IOS_DATA_DOWNLOAD_PROMPT_ACCEPTED;
    static const std::string UIDFileName;

    ApplicationContext();
    virtual ~ApplicationContext();
    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;

    void SetActiveInputForm(const shared_ptr<input::InputForm>& form) { m_activeInputForm = form; }
    const shared_ptr<input::InputForm>& GetActiveInputForm() const { return m_activeInputForm; }
    void CloseActiveInputForm();

    // Adds the membership flag "m" (1 when the device says members, else 0)
    // unless url already has one.
    std::string ConfigureJavUrl(const std::string& url) const;
    virtual bool LoadPreferenceFromDevice(const std::string& key, bool defaultValue) const;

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
};

}  // namespace tvk::quellmark
