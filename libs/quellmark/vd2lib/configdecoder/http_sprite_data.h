#pragma once
// One PNG image fetched over HTTP and turned into a sprite, for components
// that show an image by its web address. Owner thread only: the owner calls
// Service() on later loops until it reports READY or MISSING.
#include <cstdint>
#include <memory>
#include <string>

#include "constants/constants.h"
#include "hal/http/http_request.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::graphics {
class Pix32;
}

namespace tvk::quellmark::vd2lib {

class HttpSpriteData {
public:
    // The largest side of a sprite fetched over HTTP, as the interface's own
    // HTTP sprites take: a reply claiming more is refused at its header.
    static constexpr uint32_t MAX_DIMENSION = 4096;

    // Starts a GET of url. An empty address, or one that is not an http or
    // https address, is never fetched and services as MISSING.
    explicit HttpSpriteData(const std::string& url);
    // Takes over a running (or finished) request.
    explicit HttpSpriteData(std::unique_ptr<http::HTTPRequest>&& request);
    // Takes the result of a finished request at once; a running one is
    // logged and leaves no sprite.
    explicit HttpSpriteData(const http::HTTPRequest& request);
    ~HttpSpriteData();
    HttpSpriteData(const HttpSpriteData&) = delete;
    HttpSpriteData& operator=(const HttpSpriteData&) = delete;

    // READY with a sprite, NOTLOADED while the request runs, MISSING when it
    // failed or its reply was not a PNG image. The request is released once
    // the outcome is known.
    const DataStatus& Service();
    const shared_ptr<graphics::Pix32>& GetSprite() const { return m_sprite; }

private:
    const DataStatus& Examine(const http::HTTPRequest& request);

    std::unique_ptr<http::HTTPRequest> m_request;
    shared_ptr<graphics::Pix32> m_sprite;
};

}  // namespace tvk::quellmark::vd2lib
