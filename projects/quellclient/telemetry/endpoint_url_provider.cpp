/*
 * Looks for the placeholder first, so a template without one passes with neither a login nor a
 * host check. Otherwise the account must be known and the host accepted before out is written.
 */
#include "quellclient/telemetry/endpoint_url_provider.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

bool EndpointURLProvider::GetEndpointURL(std::string& out, const std::string& base) const {
    const size_t at = base.find(USER_ID_PLACEHOLDER);
    if (at == std::string::npos) {
        out = base;
        return true;
    }
    const int64_t accountId = m_client.GetAccountData().GetAccountId();
    if (accountId == -1) {
        LOG_ERROR("ClientCRMView data provider - Not logged in");
        return false;
    }
    // The account identifier goes only to the game's own services.
    if (!javapal::RadiZeved::IsTrustedHost(base)) {
        LOG_ERROR("ClientCRMView data provider - %s is not a trusted host for the account identifier",
                  javapal::RadiZeved::ParseUrlHost(base).c_str());
        return false;
    }
    // Printed as unsigned, so an identifier with its top bit set shows no minus sign. The text
    // after the first placeholder is copied as it stands, later placeholders included.
    out = base.substr(0, at) + std::to_string(static_cast<uint64_t>(accountId)) +
          base.substr(at + std::char_traits<char>::length(USER_ID_PLACEHOLDER));
    return true;
}

}  // namespace tvk::quellmark
