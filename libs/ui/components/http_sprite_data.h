#pragma once
// One remote PNG image, addressed in full or by number under the host's
// base address ("<base>/img/image_<n>.png"), downloaded once over HTTP and
// turned into a texture. Only "image/png" replies of at most 4096 x 4096
// are taken, and the size is checked from the header before anything is
// decoded. A failed download or refused reply is logged once and asked
// again after a back-off that doubles up to ten minutes. Owned by its
// sprite; one thread drives it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "constants/constants.h"
#include "tvl/memory/shared_ptr.h"
#include "tvl/string/string_view.h"

namespace tvk {
class CredentialStore;
class RGBAImage;
}  // namespace tvk
namespace tvk::http {
class HTTPRequest;
}
namespace tvk::render {
class Texture2D;
}

namespace tvk::ui {

class HTTPSpriteData {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int32_t MAX_DIMENSION = 4096;
    static constexpr std::chrono::seconds FIRST_BACKOFF{30};
    static constexpr std::chrono::seconds MAX_BACKOFF{600};
    // The credential store's service under which a proxy's password is kept.
    static constexpr const char* PROXY_CREDENTIAL_SERVICE = "proxy";

    explicit HTTPSpriteData(int32_t imageNumber);
    explicit HTTPSpriteData(std::string&& address);
    ~HTTPSpriteData();
    HTTPSpriteData(const HTTPSpriteData&) = delete;
    HTTPSpriteData& operator=(const HTTPSpriteData&) = delete;

    // The proxy's user, its password looked up in the store (never logged);
    // false, and no proxy user, when the store has none for it.
    bool SetProxyUser(const std::string& userName, const CredentialStore& store);

    // READY once the texture is loaded (the call that loads it still says
    // NOTLOADED). A numbered image needs a base address, a full address none.
    const DataStatus& Service(StringView baseURL, Clock::time_point now = Clock::now());
    const shared_ptr<render::Texture2D>& GetTexture() const { return m_texture; }
    bool IsBackingOff() const { return !m_texture && m_failures > 0 && !m_request; }
    int32_t GetFailureCount() const { return m_failures; }

    // Empty when the request failed, is still running or its reply is refused
    // (each logged but the last).
    static shared_ptr<render::Texture2D> MakeTextureFromRequest(const http::HTTPRequest* request);
    // The reply's checks and decoding: the content type, the size in the
    // PNG header, then the pixels. False (logged) when refused.
    static bool DecodeImageReply(const std::string& contentType, const uint8_t* data, size_t size,
                                 const std::string& address, RGBAImage& image, bool log = true);
    // The width and height in a PNG's header; false when it is not one.
    static bool ReadPNGSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);

private:
    static shared_ptr<render::Texture2D> MakeTexture(const http::HTTPRequest* request, bool log);

    std::string m_address;
    int32_t m_imageID = -1;
    std::string m_proxyUserName;
    std::string m_proxyPassword;
    std::unique_ptr<http::HTTPRequest> m_request;
    shared_ptr<render::Texture2D> m_texture;
    int32_t m_failures = 0;
    Clock::time_point m_retryAt;
};

}  // namespace tvk::ui
