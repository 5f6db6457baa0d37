/*
 * Fetches one image over HTTP and turns it into a texture, driven by repeated calls to Service.
 * Each call does at most a step: start a request, poll it, or turn a finished reply into a
 * texture. A reply passes through MakeTexture and DecodeImageReply, which refuse it before any
 * texture is created. A failure drops the request and sets the time before which no new one
 * starts; a texture, once made, ends all further work.
 */
#include "ui/components/http_sprite_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/assert.h"
#include "graphics/graphicutils/texture_creation.h"
#include "hal/credentials/credential_store.h"
#include "hal/http/http_request.h"
#include "hal/render/textures/texture_2d.h"
#include "image/png_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::ui {

HTTPSpriteData::HTTPSpriteData(int32_t imageNumber) : m_imageID(imageNumber) {}
// An empty m_address marks the numbered kind, so the address given here must not be empty.
HTTPSpriteData::HTTPSpriteData(std::string&& address) : m_address(std::move(address)) {}
// Defined here, where HTTPRequest is a complete type, as the unique_ptr member needs for its
// deletion.
HTTPSpriteData::~HTTPSpriteData() = default;

// Name and password are set or cleared together, so a failed lookup leaves no earlier user behind.
// Service hands them over when it creates a request; one already running keeps what it started
// with.
bool HTTPSpriteData::SetProxyUser(const std::string& userName, const CredentialStore& store) {
    std::string password;
    if (userName.empty() || !store.Lookup(PROXY_CREDENTIAL_SERVICE, userName, password)) {
        m_proxyUserName.clear();
        m_proxyPassword.clear();
        return false;
    }
    m_proxyUserName = userName;
    m_proxyPassword = std::move(password);
    return true;
}

const DataStatus& HTTPSpriteData::Service(StringView baseURL, Clock::time_point now) {
    if (m_texture) return DataStatus::READY;
    if (!m_request) {
        // The time is looked at only after a failure, since m_retryAt has no meaning before the
        // first one.
        if (m_failures > 0 && now < m_retryAt) return DataStatus::NOTLOADED;
        m_request = std::make_unique<http::HTTPRequest>();
        if (!m_proxyUserName.empty()) {
            m_request->SetProxyUserName(m_proxyUserName);
            m_request->SetProxyPassword(m_proxyPassword);
        }
        if (m_address.empty()) {
            TVK_ASSERT_MSG(!baseURL.empty(), "!baseURL.empty()");
            TVK_ASSERT_MSG(m_imageID != -1, "m_imageID != -1");
            char url[1024];
            std::snprintf(url, sizeof(url), "%.*s/img/image_%d.png", int(baseURL.size()), baseURL.data(), m_imageID);
            m_request->Get(url);
        } else {
            TVK_ASSERT_MSG(baseURL.empty(), "baseURL.empty()");
            m_request->Get(m_address);
        }
    }
    if (!m_request->IsRequestComplete()) return DataStatus::NOTLOADED;
    // Only the first failure of a run is logged: the image is asked again
    // after the back-off, and a broken one would otherwise log each frame.
    m_texture = MakeTexture(m_request.get(), m_failures == 0);
    // The finished request is dropped whether or not it gave a texture; after a failure this is
    // what lets a later call start a new one.
    m_request.reset();
    if (!m_texture) {
        // The waits are 30, 60, 120, 240 and 480 s, then 600 s, as 960 exceeds the maximum.
        // Capping the exponent at 10 keeps the shift in range however many failures there are.
        const auto backoff = std::min<Clock::duration>(FIRST_BACKOFF * (int64_t(1) << std::min(m_failures, 10)), MAX_BACKOFF);
        ++m_failures;
        m_retryAt = now + backoff;
    }
    return DataStatus::NOTLOADED;
}

// The 24 bytes are the signature (8), the chunk's length (4) and type (4), the width (4) and the
// height (4). Both outputs are left untouched on false.
bool HTTPSpriteData::ReadPNGSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the first chunk, which must be IHDR: length,
    // type, width, height.
    if (data == nullptr || size < 24 || std::memcmp(data, SIGNATURE, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const auto be32 = [](const uint8_t* p) {
        // Each byte is widened before its shift, as 0x80 or more shifted by 24 would not fit a
        // signed int. The bytes 0, 0, 1, 0 give 256.
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    width = be32(data + 16);
    height = be32(data + 20);
    return true;
}

bool HTTPSpriteData::DecodeImageReply(const std::string& contentType, const uint8_t* data, size_t size,
                                      const std::string& address, RGBAImage& image, bool log) {
    const std::string forLog = http::UrlForLog(address.c_str());
    // An exact match: a type with parameters after it, such as "image/png; x=1", is refused too.
    if (contentType != "image/png") {
        if (log) LOG_ERROR("Received an unsupported content type ('%s') for HTTP image at '%s'", contentType.c_str(),
                  forLog.c_str());
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ReadPNGSize(data, size, width, height)) {
        if (log) LOG_ERROR("Received an image that is not a PNG for HTTP image at '%s'", forLog.c_str());
        return false;
    }
    // Compared unsigned, so a size with its top bit set counts as huge and not as negative.
    if (width > uint32_t(MAX_DIMENSION) || height > uint32_t(MAX_DIMENSION)) {
        if (log) LOG_ERROR("Received an invalid/unsupported size (%dx%d) for HTTP image at '%s'", int32_t(width),
                  int32_t(height), forLog.c_str());
        return false;
    }
    // The decoder gets the same bound, and its result must agree with the size read from the
    // header, so the checked size is also the size of the texture.
    if (!PNGDecoder::LoadFromMemory(image, data, size, PNGBound::Size(MAX_DIMENSION, MAX_DIMENSION)) ||
        !image.IsValid() || uint32_t(image.GetWidth()) != width || uint32_t(image.GetHeight()) != height) {
        if (log) LOG_ERROR("Could not decode the PNG of HTTP image at '%s'", forLog.c_str());
        return false;
    }
    return true;
}

shared_ptr<render::Texture2D> HTTPSpriteData::MakeTextureFromRequest(const http::HTTPRequest* request) {
    return MakeTexture(request, true);
}

// A null request is logged whatever the flag says. A request that has neither failed nor succeeded
// gives an empty result without a log line.
shared_ptr<render::Texture2D> HTTPSpriteData::MakeTexture(const http::HTTPRequest* request, bool log) {
    if (request == nullptr) {
        LOG_ERROR("Attempting to create a texture from a null request");
        TVK_ASSERT_ALWAYS("request != nullptr");
        return {};
    }
    switch (request->GetState()) {
        case http::HTTPRequestState::FAILED:
            if (log) LOG_ERROR("Failed to download image from '%s' over HTTP", http::UrlForLog(request->GetURL().c_str()).c_str());
            return {};
        case http::HTTPRequestState::SUCCEEDED: break;
        default: return {};
    }
    RGBAImage image;
    const std::vector<uint8_t>& body = request->GetData();
    if (!DecodeImageReply(request->GetContentType(), body.data(), body.size(), request->GetURL(), image, log))
        return {};
    return graphicutils::CreateHALTexture2D(uint32_t(image.GetWidth()), uint32_t(image.GetHeight()), image.GetData(),
                                            1, uint32_t(image.GetByteSize()), false, true, false,
                                            render::TextureFormatType::RGBA8, 0);
}

}  // namespace tvk::ui
