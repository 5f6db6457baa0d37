/*
 * Turns the reply of a web request into a sprite, either at once from a finished request or over
 * repeated calls to Service(). Both routes end in Examine(), which maps the request's state to a
 * status and fills m_sprite when a PNG decodes. From then on the outcome is carried by the two
 * members alone: a sprite means READY, neither sprite nor request means MISSING.
 */
#include "quellmark/vd2lib/configdecoder/http_sprite_data.h"

#include "hal/http/crm_data.h"
#include "logger/logger.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"

namespace tvk::quellmark::vd2lib {

HttpSpriteData::HttpSpriteData(const std::string& url) : m_request(std::make_unique<http::HTTPRequest>()) {
    // The address may come from a script or a downloaded description: only
    // web addresses are fetched, never a file or another scheme.
    if (!url.empty() && http::IsWebURL(url)) m_request->Get(url);
}

HttpSpriteData::HttpSpriteData(std::unique_ptr<http::HTTPRequest>&& request) : m_request(std::move(request)) {}

HttpSpriteData::HttpSpriteData(const http::HTTPRequest& request) {
    // m_request stays null in this constructor, so a running request could never be picked up
    // later and Service() answers MISSING.
    if (request.GetState() == http::HTTPRequestState::WAITING) {
        LOG_WARN("Passed an incomplete HTTPRequest to HttpSpriteData");
        return;
    }
    Examine(request);
}

HttpSpriteData::~HttpSpriteData() = default;

const DataStatus& HttpSpriteData::Examine(const http::HTTPRequest& request) {
    switch (request.GetState()) {
        case http::HTTPRequestState::SUCCEEDED:
            // The type must match exactly; any other text skips decoding and ends in MISSING, like
            // a failed decode.
            if (request.GetContentType() == "image/png") {
                GamePacket packet(request.GetData());
                m_sprite =
                    javapal::Pix32Tools::createPix32FromPNGData(packet, PNGBound::Size(MAX_DIMENSION, MAX_DIMENSION));
            }
            if (m_sprite) return DataStatus::READY;
            LOG_DEBUG("Unable to load HTTP image received from '%s'", http::UrlForLog(request.GetURL().c_str()).c_str());
            return DataStatus::MISSING;
        case http::HTTPRequestState::NOTSENT:
        case http::HTTPRequestState::FAILED:
            return DataStatus::MISSING;
        case http::HTTPRequestState::WAITING:
            break;
    }
    return DataStatus::NOTLOADED;
}

const DataStatus& HttpSpriteData::Service() {
    if (m_sprite) return DataStatus::READY;
    if (!m_request) return DataStatus::MISSING;
    const DataStatus& status = Examine(*m_request);
    // Statuses are compared by address. Dropping the request is what keeps a MISSING answer stable
    // on later calls.
    if (&status != &DataStatus::NOTLOADED) m_request.reset();
    return status;
}

}  // namespace tvk::quellmark::vd2lib
