// Remote images against the test world's web server over libcurl, made into
// textures on Mesa: the numbered address, a full address, the content-type
// and size checks (the size read from the header before any decoding), a
// failed download logged once and asked again only after the back-off.
#include "ui/components/http_sprite_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/credentials/credential_store.h"
#include "hal/render/textures/texture_2d.h"
#include "image/rgba_image.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::ui {
namespace {

// Colour type 6 is RGBA, so each pixel adds four sample bytes and w * h pixels fill the picture.
// The result is a std::string built from iterators, so zero bytes in the file do not cut the body
// short.
std::string Png(uint32_t w, uint32_t h) {
    cachegen::PngFixture png;
    png.width = w;
    png.height = h;
    png.colourType = 6;
    for (uint32_t i = 0; i < w * h; ++i) png.samples.insert(png.samples.end(), {255, 0, 0, 255});
    const std::vector<uint8_t> bytes = cachegen::EncodePngFixture(png);
    return std::string(bytes.begin(), bytes.end());
}

class HTTPSpriteDataTest : public test::MW7CoreFixture {
protected:
    // gtest builds a fresh fixture for each test, so request counts start from nothing in every
    // test. The callback drops whatever text it is given.
    HTTPSpriteDataTest() : m_world({}, [](const std::string&) {}) {}
    // Services until READY or the request has ended without a texture.
    const DataStatus& Run(HTTPSpriteData& sprite, const std::string& base,
                          HTTPSpriteData::Clock::time_point now = HTTPSpriteData::Clock::now()) {
        // Statuses are told apart by address, here and in the tests. The pointer follows whatever
        // object Service returned, so the reference handed back never refers to a local.
        const DataStatus* status = &DataStatus::NOTLOADED;
        // The back-off is checked after Service, not before: a sprite whose wait has run out must
        // first get the chance to ask again, or the loop would end on the old failure. All passes
        // use the same now, so no time goes by for the sprite within one Run.
        test::WaitFor([&] {
            status = &sprite.Service(StringView(base.data(), base.size()), now);
            return status == &DataStatus::READY || sprite.IsBackingOff();
        });
        return *status;
    }
    testworld::World m_world;
};

TEST_F(HTTPSpriteDataTest, NumberedImageLoadsFromTheBaseAddress) {
    // Width and height differ so that a swap of the two would show in the checks below.
    m_world.SetRemoteImage(12, "image/png", Png(3, 2));
    HTTPSpriteData sprite(12);
    EXPECT_EQ(&Run(sprite, m_world.RemoteImageBaseUrl()), &DataStatus::READY);
    EXPECT_EQ(m_world.RemoteImageRequests(12), 1);
    ASSERT_TRUE(sprite.GetTexture());
    EXPECT_EQ(sprite.GetTexture()->GetDesc().m_Width, 3u);
    EXPECT_EQ(sprite.GetTexture()->GetDesc().m_Height, 2u);
    // Once the texture is there, an empty base address is enough, because nothing more is
    // requested.
    EXPECT_EQ(&sprite.Service(StringView(), HTTPSpriteData::Clock::now()), &DataStatus::READY);
    EXPECT_EQ(m_world.RemoteImageRequests(12), 1);  // once
    // The whole address is given to the constructor, so Run passes no base. This second sprite
    // downloads for itself, which takes the count to 2.
    HTTPSpriteData full(m_world.RemoteImageBaseUrl() + "/img/image_12.png");
    EXPECT_EQ(&Run(full, ""), &DataStatus::READY);
    EXPECT_EQ(m_world.RemoteImageRequests(12), 2);
}

TEST_F(HTTPSpriteDataTest, RefusedRepliesLogWhy) {
    struct Case {
        int32_t number;
        const char* contentType;
        std::string body;
        const char* message;
    };
    // The oversized pictures are one pixel past the limit, once in each direction. The last case
    // keeps 40 bytes: the signature (8) and the header chunk (25) end at 33, so the size is
    // readable and passes, and only the decoding fails.
    const Case cases[] = {
        {1, "text/plain", "hello", "Received an unsupported content type ('text/plain') for HTTP image at"},
        {2, "image/png", Png(4097, 10), "Received an invalid/unsupported size (4097x10) for HTTP image at"},
        {3, "image/png", Png(10, 4097), "Received an invalid/unsupported size (10x4097) for HTTP image at"},
        {4, "image/png", "\x89PNG\r\n\x1a\nnot a png at all", "not a PNG"},
        {5, "image/png", Png(4, 4).substr(0, 40), "Could not decode the PNG"},
    };
    for (const Case& c : cases) {
        m_world.SetRemoteImage(c.number, c.contentType, c.body);
        // A new capture for each case keeps one case's messages out of the next one's count.
        test::LogCapture log;
        HTTPSpriteData sprite(c.number);
        EXPECT_EQ(&Run(sprite, m_world.RemoteImageBaseUrl()), &DataStatus::NOTLOADED) << c.number;
        EXPECT_FALSE(sprite.GetTexture());
        EXPECT_EQ(log.Count(c.message), 1u) << c.number;
    }
    // A 4096 square is within the limit.
    uint32_t w = 0, h = 0;
    // A single row puts the width exactly on the limit while the picture stays small: 4096 passes
    // where 4097 was refused above.
    const std::string edge = Png(4096, 1);
    EXPECT_TRUE(HTTPSpriteData::ReadPNGSize(reinterpret_cast<const uint8_t*>(edge.data()), edge.size(), w, h));
    EXPECT_EQ(w, 4096u);
    RGBAImage image;
    EXPECT_TRUE(HTTPSpriteData::DecodeImageReply("image/png", reinterpret_cast<const uint8_t*>(edge.data()),
                                                 edge.size(), "x", image));
}

TEST_F(HTTPSpriteDataTest, AFailedDownloadIsLoggedOnceAndRetriedAfterTheBackOff) {
    test::LogCapture log;
    HTTPSpriteData sprite(77);  // not served: 404
    // Later times are offsets from this one value, so the test steps through the back-off without
    // sleeping.
    const auto start = HTTPSpriteData::Clock::now();
    EXPECT_EQ(&Run(sprite, m_world.RemoteImageBaseUrl(), start), &DataStatus::NOTLOADED);
    EXPECT_TRUE(sprite.IsBackingOff());
    EXPECT_EQ(m_world.RemoteImageRequests(77), 1);
    // This relies on FIRST_BACKOFF being longer than ten seconds; with a shorter one these calls
    // would start a download from the address x.
    for (int i = 0; i < 5; ++i) sprite.Service(StringView("x", 1), start + std::chrono::seconds(10));
    EXPECT_EQ(m_world.RemoteImageRequests(77), 1);  // still backing off: nothing asked
    // After the back-off it asks again; the second failure is not logged.
    EXPECT_EQ(&Run(sprite, m_world.RemoteImageBaseUrl(), start + HTTPSpriteData::FIRST_BACKOFF),
              &DataStatus::NOTLOADED);
    EXPECT_EQ(m_world.RemoteImageRequests(77), 2);
    EXPECT_EQ(sprite.GetFailureCount(), 2);
    EXPECT_EQ(log.Count("Failed to download image from"), 1u);
    // Served now: the next try after the doubled back-off loads it.
    m_world.SetRemoteImage(77, "image/png", Png(2, 2));
    // The retry failed at start + FIRST_BACKOFF and the wait then doubled, so the next try is due
    // at 1 + 2 = 3 times FIRST_BACKOFF after start.
    EXPECT_EQ(&Run(sprite, m_world.RemoteImageBaseUrl(), start + HTTPSpriteData::FIRST_BACKOFF * 3),
              &DataStatus::READY)
        << sprite.GetFailureCount() << " " << m_world.RemoteImageRequests(77);
}

TEST(HTTPSpriteData, ProxyPasswordComesFromTheCredentialStore) {
    const std::string file = ::testing::TempDir() + "/proxy_credentials.dat";
    // A file left by an earlier run could already hold entries, so it goes before the store is
    // opened.
    std::remove(file.c_str());
    CredentialStore store{Filename(file)};
    ASSERT_TRUE(store.Store(HTTPSpriteData::PROXY_CREDENTIAL_SERVICE, "alice", "s3cret"));
    HTTPSpriteData sprite(1);
    // Only alice was stored under this service name, so the lookup for bob finds no password and
    // is refused. The sprite is never serviced, so no download is involved.
    EXPECT_TRUE(sprite.SetProxyUser("alice", store));
    EXPECT_FALSE(sprite.SetProxyUser("bob", store));
    std::remove(file.c_str());
}

}  // namespace
}  // namespace tvk::ui
