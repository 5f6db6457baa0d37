#pragma once
// Header and reply helpers of the auth library's requests. The header helpers
// are those of the HTTP layer; the packet decoder reads a reply kept in a
// byte packet.
#include <json/value.h>

#include <string>

#include "hal/http/http_request.h"

namespace tvk::auth::web {

class AuthWebUtils {
public:
    static void ConfigureBasicHeader(http::HTTPRequest& request, const std::string& contentType,
                                     const std::string& accept);
    static void ConfigureBasicAuthHeader(http::HTTPRequest& request, const std::string& authorisation);
    static void ConfigureBasicJsonHeader(http::HTTPRequest& request, const std::string& authorisation);

    // The packet's bytes, code page 1252, parsed as JSON; on a parse error
    // logged and value left null.
    template <class PacketT>
    static bool DecodeJSONResponseFromPacket(Json::Value& value, PacketT& packet) {
        return DecodeJSONResponseFromBytes(value, reinterpret_cast<const char*>(packet.GetDataPtr()),
                                           static_cast<size_t>(packet.GetSize()));
    }

private:
    static bool DecodeJSONResponseFromBytes(Json::Value& value, const char* bytes, size_t size);
};

}  // namespace tvk::auth::web
