#pragma once
// Fills the account identifier into the address template of a web-content
// request in place of its first "%userid%". Only addresses on the client's
// own trusted hosts get the identifier: a template naming any other host
// gives no address.
#include <string>

#include "hal/http/crm_data.h"

namespace tvk::quellmark {

class Client;

class EndpointURLProvider : public http::CRMData::ClientDataProvider {
public:
    static constexpr const char* USER_ID_PLACEHOLDER = "%userid%";

    explicit EndpointURLProvider(const Client& client) : m_client(client) {}
    // A template without the placeholder is given back unchanged. False (out
    // unchanged) before the first login or for a host that is not trusted.
    bool GetEndpointURL(std::string& out, const std::string& base) const override;

private:
    const Client& m_client;
};

}  // namespace tvk::quellmark
