/*
 * Stores the service addresses and the context pointer that the platform wrappers read through
 * protected getters; the strings are taken by value and moved in, sparing a second copy.
 */
#include "hal/platform/auth/auth_lib_wrapper.h"

#include <utility>

namespace tvk::quellmark::auth {

AuthLibWrapper::AuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                               std::string storeUrl, std::string accountWebBaseUrl)
    : m_authBaseUrl(std::move(authBaseUrl)),
      m_extra(std::move(extra)),
      m_storeUrl(std::move(storeUrl)),
      m_accountWebBaseUrl(std::move(accountWebBaseUrl)),
      m_context(context) {}

AuthLibWrapper::~AuthLibWrapper() = default;

}  // namespace tvk::quellmark::auth
