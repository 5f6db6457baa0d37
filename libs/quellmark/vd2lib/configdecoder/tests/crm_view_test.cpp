// Web-content views and downloaded sprites against the test world's web
// server: the description and its images over HTTP, the children a view
// builds, its action's payload, address and click bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/http_sprite_data.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark::vd2lib {
namespace {

// A 3 x 2 opaque red PNG.
std::string RedPng() {
    // Colour type 6 is red, green, blue and alpha in a PNG, so the 3 x 2 pixels need 6 times 4, or
    // 24, samples.
    cachegen::PngFixture png;
    png.width = 3;
    png.height = 2;
    png.colourType = 6;
    for (int i = 0; i < 6; ++i) png.samples.insert(png.samples.end(), {255, 0, 0, 255});
    const std::vector<uint8_t> bytes = cachegen::EncodePngFixture(png);
    return std::string(bytes.begin(), bytes.end());
}

// Wraps the members in the outer "message" object, so each test writes only the parts it is about.
std::string Message(const std::string& members) { return "{\"message\":{" + members + "}}"; }

// Each test gets its own web server with two images and one page that is no image, plus a view of
// 200 x 100. That size turns the fractions of a description into round pixel numbers.
struct WebViewTest : ::testing::Test {
    WebViewTest() {
        m_world.SetWebContent("a.png", "image/png", RedPng());
        m_world.SetWebContent("b.png", "image/png", RedPng());
        m_world.SetWebContent("page.html", "text/html", "<html>not an image</html>");
        m_view.m_type = IfType::CRMVIEW;
        m_view.m_renderWidth = 200;
        m_view.m_renderHeight = 100;
    }
    // Both sprite caches are static members of IfType and outlive a test. Without the reset, the
    // exact cache sizes checked below would depend on which tests ran before.
    ~WebViewTest() override {
        IfType::m_httpSpriteCacheRaw.Reset();
        IfType::m_httpSpriteCacheProcessed.Reset();
    }
    // A description of two images and one label, with an action.
    std::string TwoImagesAndALabel() const {
        // A placement is x, y, width and height as fractions of the view. The %item% and %name%
        // marks in the endpoint are filled from the members of the same names beside it.
        return Message("\"images\":[{\"src\":\"" + m_world.WebContentUrl("a.png") +
                       "\",\"placement\":[0.5,0.25,0.5,0.5]},{\"src\":\"" + m_world.WebContentUrl("b.png") +
                       "\",\"placement\":[0,0,0.25,0.25]}],"
                       "\"labels\":[{\"text\":\"Buy now\",\"font\":2,\"align_x\":\"right\",\"align_y\":\"centre\","
                       "\"placement\":[0,0.5,1,0.5]}],"
                       "\"behaviour\":{\"endpoint\":\"https://127.0.0.1/shop?item=%item%&who=%name%\",\"item\":42,"
                       "\"name\":\"a b/c&d\",\"clickbounds\":[0.25,0.25,0.5,0.5]}");
    }
    // ServiceCRMView returns true on the call that builds the children. The description and its
    // images arrive over HTTP, so the view has to be serviced repeatedly until then.
    bool ServiceUntilBuilt() {
        return test::WaitFor([this] { return m_view.ServiceCRMView(); });
    }

    testworld::World m_world{{}, nullptr};
    // The view is handed the address of this provider, so it is declared before m_view and
    // destroyed after it.
    http::CRMData::ClientDataProvider m_provider;
    IfType m_view{5 << 16};
};

TEST_F(WebViewTest, ImagesBecomeGraphicChildrenAndLabelsTextChildrenAfterThem) {
    m_world.SetWebContent("view.json", "application/json", TwoImagesAndALabel());
    m_view.InitialiseCRM(m_world.WebContentUrl("view.json"), &m_provider);
    ASSERT_NE(m_view.GetCRMViewHandler(), nullptr);
    // The description names fonts by its own numbers; this maps its font 2 to font 495. It has to
    // happen before the build, which writes the mapped id into the label.
    m_view.GetCRMViewHandler()->AssignFont(2, 495);
    ASSERT_TRUE(ServiceUntilBuilt());
    EXPECT_TRUE(m_view.GetCRMViewHandler()->HasSuccessfulResponse());
    EXPECT_TRUE(m_view.m_noClickThrough);

    ASSERT_EQ(m_view.m_children.size(), 3u);
    // Children follow the order images, then labels, and their sub ids are their positions in that
    // order. Each one carries the id of the view both as its own id and as its layer.
    const int32_t types[] = {IfType::GRAPHIC, IfType::GRAPHIC, IfType::TEXT};
    for (int32_t i = 0; i < 3; ++i) {
        const IfType& child = *m_view.m_children[size_t(i)];
        EXPECT_EQ(child.m_subId, i);
        EXPECT_EQ(child.m_type, types[i]);
        EXPECT_EQ(child.m_id, m_view.m_id);
        EXPECT_EQ(child.m_layer, m_view.m_id);
        EXPECT_TRUE(child.m_if3);
    }
    const IfType& first = *m_view.m_children[0];
    // The first image has placement [0.5, 0.25, 0.5, 0.5] in a 200 x 100 view: x is 0.5 * 200 =
    // 100, y is 0.25 * 100 = 25, the width is 100 and the height 50.
    EXPECT_EQ(first.m_x, 100);
    EXPECT_EQ(first.m_y, 25);
    EXPECT_EQ(first.m_width, 100);
    EXPECT_EQ(first.m_height, 50);
    const IfType& label = *m_view.m_children[2];
    EXPECT_EQ(label.m_text, "Buy now");
    EXPECT_EQ(label.m_font, 495);
    // "right" becomes 2 and "centre" becomes 1. The label's y below is 0.5 * 100 = 50.
    EXPECT_EQ(label.m_textXAlign, 2);
    EXPECT_EQ(label.m_textYAlign, 1);
    EXPECT_EQ(label.m_y, 50);

    // The images came with the description: shown at once, from the cache.
    bool ready = false;
    const shared_ptr<graphics::Pix32> sprite = m_view.m_children[0]->GetGraphic(false, ready);
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(ready);
    EXPECT_EQ(sprite->m_width, 3);
    EXPECT_EQ(sprite->m_height, 2);
    // Both files have identical bytes, yet there are two entries, because the cache goes by
    // address and not by content.
    EXPECT_EQ(IfType::m_httpSpriteCacheRaw.size(), 2u);

    // Nothing changed since: no new build.
    EXPECT_FALSE(m_view.ServiceCRMView());
}

TEST_F(WebViewTest, TheActionAddressGetsItsPayloadEncodedAndOnlyOnTrustedHttpsHosts) {
    m_world.SetWebContent("view.json", "application/json", TwoImagesAndALabel());
    m_view.InitialiseCRM(m_world.WebContentUrl("view.json"), &m_provider);
    ASSERT_TRUE(ServiceUntilBuilt());
    const CRMViewHandler& handler = *m_view.GetCRMViewHandler();
    // The number 42 goes in as it is, while the text "a b/c&d" is percent-encoded: the space
    // becomes %20, the slash %2F and the ampersand %26. Left raw, the ampersand would start a new
    // query parameter.
    EXPECT_EQ(handler.GetEndpointURL(), "https://127.0.0.1/shop?item=42&who=a%20b%2Fc%26d");

    struct Case {
        std::string endpoint;
        std::string expected;
    };
    const Case cases[] = {
        {"https://127.0.0.1/go?n=%n%", "https://127.0.0.1/go?n=7"},
        {"http://127.0.0.1/go?n=%n%", ""},        // not encrypted
        {"https://example.com/go?n=%n%", ""},     // not one of ours
        {"https://127.0.0.1.example.com/", ""},   // ours only as a prefix
        {"https://example.com@evil.test/", ""},   // a user part proves nothing
    };
    // Each description is given as text, so no download is needed. A refused address still leaves
    // a handler in place; only GetEndpointURL answers with an empty string, and callers have to
    // expect that.
    for (const Case& c : cases) {
        IfType view(0);
        view.m_type = IfType::CRMVIEW;
        view.InitialiseCRMFromJSON(Message("\"behaviour\":{\"endpoint\":\"" + c.endpoint + "\",\"n\":7}"));
        ASSERT_NE(view.GetCRMViewHandler(), nullptr);
        EXPECT_EQ(view.GetCRMViewHandler()->GetEndpointURL(), c.expected) << c.endpoint;
    }
}

TEST_F(WebViewTest, ClickBoundsAreFractionsOfTheRenderedSize) {
    m_view.InitialiseCRMFromJSON(
        Message("\"behaviour\":{\"endpoint\":\"https://127.0.0.1/a\",\"clickbounds\":[0.25,0.25,0.5,0.5]}"));
    // (50, 25) to (150, 75) inside a 200 x 100 view placed at (10, 10).
    struct Case {
        int x, y;
        bool inside;
    };
    // With the view at (10, 10) the bounds run from x = 10 + 50 = 60 up to 160 and from y = 10 +
    // 25 = 35 up to 85. The first edge is inside and the far edge is not, so (159, 84) hits while
    // 160 or 85 misses.
    const Case cases[] = {{60, 35, true}, {59, 35, false}, {60, 34, false}, {159, 84, true}, {160, 84, false},
                          {159, 85, false}};
    for (const Case& c : cases) EXPECT_EQ(m_view.IsInsideCRMClickBounds(c.x, c.y, 10, 10), c.inside) << c.x << "," << c.y;
    EXPECT_TRUE(m_view.ServiceCRMView());  // a description given as text is built at the next service
    // The service above counts as a build although the description has no images or labels, so
    // true does not promise any children.
    EXPECT_TRUE(m_view.m_children.empty());
}

TEST_F(WebViewTest, PayloadTakesUpToThreeIntegersAndSkipsTheUserId) {
    m_view.InitialiseCRMFromJSON(Message(
        "\"behaviour\":{\"endpoint\":\"https://127.0.0.1/a\",\"a\":11,\"b\":22,\"user_id\":\"someone\"}"));
    // This reference is used only until the next description is set. The checks after that fetch
    // the handler again, since a new description may bring a new handler.
    CRMViewHandler& handler = *m_view.GetCRMViewHandler();
    // The user id is text, which would make the payload invalid under another name, as the last
    // case here shows. Success with it present proves that it is skipped and takes none of the
    // three slots.
    EXPECT_TRUE(handler.GeneratePayloadData());
    EXPECT_EQ(handler.GetPayload(0), 11);
    EXPECT_EQ(handler.GetPayload(1), 22);
    // Slot 2 is in range but was given no value, while 3 and -1 are out of range. All of them read
    // as 0, so a caller cannot tell an unused slot from a payload of 0.
    EXPECT_EQ(handler.GetPayload(2), 0);
    EXPECT_EQ(handler.GetPayload(3), 0);
    EXPECT_EQ(handler.GetPayload(-1), 0);

    test::LogCapture log;
    m_view.InitialiseCRMFromJSON(
        Message("\"behaviour\":{\"endpoint\":\"https://127.0.0.1/a\",\"a\":1,\"b\":2,\"c\":3,\"d\":4}"));
    // Four integers are one too many: the payload is refused as a whole instead of being cut to
    // the first three.
    EXPECT_FALSE(m_view.GetCRMViewHandler()->GeneratePayloadData());
    EXPECT_TRUE(log.Contains(
        "Could not generate server trigger payload for CRMView - expected up to 3 payload names but received 4"));

    m_view.InitialiseCRMFromJSON(Message("\"behaviour\":{\"endpoint\":\"https://127.0.0.1/a\",\"name\":\"x\"}"));
    EXPECT_FALSE(m_view.GetCRMViewHandler()->GeneratePayloadData());
    EXPECT_TRUE(
        log.Contains("Could not generate server trigger payload for CRMView - invalid payload type for 'name'"));
}

TEST_F(WebViewTest, ServerTargetsAreLookedUpByTheActionsTarget) {
    m_view.InitialiseCRMFromJSON(Message("\"behaviour\":{\"endpoint\":\"https://127.0.0.1/claim\"}"));
    CRMViewHandler& handler = *m_view.GetCRMViewHandler();
    test::LogCapture log;
    // Two different failures give -1, and only the log tells them apart: no target assigned at
    // all, as here, and targets assigned but none for this endpoint, as in the next step.
    EXPECT_EQ(handler.GetServerTarget(), -1);
    EXPECT_TRUE(log.Contains("No server targets set for CRMView component - use cc_setcrm_servertargets"));
    handler.AssignServerTarget("https://127.0.0.1/other", 3);
    EXPECT_EQ(handler.GetServerTarget(), -1);
    EXPECT_TRUE(log.Contains("Server target ID not found for string https://127.0.0.1/claim"));
    // The lookup key is the endpoint text of the action, so the match comes only once that same
    // string has been assigned.
    handler.AssignServerTarget("https://127.0.0.1/claim", 9);
    EXPECT_EQ(handler.GetServerTarget(), 9);
    // A font number that was never assigned reads as 0, unlike a missing server target, which is
    // -1.
    EXPECT_EQ(handler.GetFontID(4), 0);
}

TEST_F(WebViewTest, OnlyWebContentViewsTakeAView) {
    // On a component of another type the description is ignored, so no handler exists. Servicing
    // and hit tests must cope with that and answer false.
    IfType graphic(0);
    graphic.m_type = IfType::GRAPHIC;
    graphic.InitialiseCRMFromJSON(Message("\"behaviour\":{\"endpoint\":\"https://127.0.0.1/a\"}"));
    EXPECT_EQ(graphic.GetCRMViewHandler(), nullptr);
    EXPECT_FALSE(graphic.ServiceCRMView());
    EXPECT_FALSE(graphic.IsInsideCRMClickBounds(0, 0, 0, 0));
    // A view whose request cannot start drops its handler.
    m_view.InitialiseCRM("", &m_provider);
    EXPECT_EQ(m_view.GetCRMViewHandler(), nullptr);
}

TEST_F(WebViewTest, AnAddressOnAComponentIsDownloadedOnceAndProcessedPerSettings) {
    IfType c(0);
    c.m_httpGraphicUrl = m_world.WebContentUrl("a.png");
    // The first call starts the download and returns at once with no sprite. The wait below
    // repeats the same call until the reply is in, as a caller drawing each frame would.
    EXPECT_EQ(c.GetRawDownloadedGraphic(), NULL_GRAPHIC);  // started
    ASSERT_TRUE(test::WaitFor([&c] { return bool(c.GetRawDownloadedGraphic()); }));
    const shared_ptr<graphics::Pix32> raw = c.GetRawDownloadedGraphic();
    EXPECT_EQ(IfType::m_httpSpriteCacheRaw.size(), 1u);

    c.m_hFlip = true;
    const shared_ptr<graphics::Pix32> flipped = c.GetHttpGraphic();
    ASSERT_TRUE(flipped);
    // Flipping must produce a separate sprite, because the raw one is shared by every component
    // that uses the address.
    EXPECT_NE(flipped.get(), raw.get());
    // The key of a processed sprite is the address followed by its settings, here "0100" with only
    // m_hFlip set. The same picture under other settings thus gets an entry of its own.
    EXPECT_TRUE(IfType::m_httpSpriteCacheProcessed.Find(c.m_httpGraphicUrl + "0100"));
    EXPECT_EQ(c.GetHttpGraphic().get(), flipped.get());
    bool ready = false;
    // The general lookup has to return the processed download as well, and report it as ready,
    // when the component has an address.
    EXPECT_EQ(c.GetGraphic(false, ready).get(), flipped.get());
    EXPECT_TRUE(ready);
    IfType::ResetCache();  // leaves the downloads
    EXPECT_EQ(IfType::m_httpSpriteCacheRaw.size(), 1u);
}

TEST_F(WebViewTest, AReplyThatIsNotAPngIsMissingAndLogged) {
    test::LogCapture log;
    HttpSpriteData page(m_world.WebContentUrl("page.html"));
    const DataStatus* status = nullptr;
    // Service returns a reference to one of the shared DataStatus objects, so statuses are
    // compared by address. The pointer keeps the result of the last poll for the check after the
    // wait.
    ASSERT_TRUE(test::WaitFor([&] {
        status = &page.Service();
        return status != &DataStatus::NOTLOADED;
    }));
    EXPECT_EQ(status, &DataStatus::MISSING);
    EXPECT_FALSE(page.GetSprite());
    // The logged address ends at /webcontent, so the expected text needs only the port of this
    // run.
    EXPECT_TRUE(log.Contains("Unable to load HTTP image received from 'http://127.0.0.1:" +
                             std::to_string(m_world.HttpPort()) + "/webcontent'"));
    EXPECT_EQ(&page.Service(), &DataStatus::MISSING);  // the request is gone; still missing

    HttpSpriteData image(m_world.WebContentUrl("b.png"));
    ASSERT_TRUE(test::WaitFor([&] { return &image.Service() != &DataStatus::NOTLOADED; }));
    EXPECT_EQ(&image.Service(), &DataStatus::READY);
    ASSERT_TRUE(image.GetSprite());
}

// A reply is held to a sprite's largest side before it is decoded: at it a
// sprite; one pixel past, or 8 KB for 256 MiB, missing with the decoder's one
// warning.
TEST_F(WebViewTest, AReplyPastASpritesLargestSideIsRefusedAtItsHeader) {
    constexpr int side = int(HttpSpriteData::MAX_DIMENSION);
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        const DataStatus* status;
    };
    // The largest case has 8192 * 8192 = 67,108,864 pixels, which is 256 MiB at four bytes each.
    // The two cases at side + 1 test width and height separately, since a check of only one would
    // let the other through.
    const Case cases[] = {
        {"at.png", cachegen::EncodeBlankPng(side, 1, 0, 1), &DataStatus::READY},
        {"wider.png", cachegen::EncodeBlankPng(side + 1, 1, 0, 1), &DataStatus::MISSING},
        {"taller.png", cachegen::EncodeBlankPng(1, side + 1, 0, 1), &DataStatus::MISSING},
        {"huge.png", cachegen::EncodeBlankPng(8192, 8192, 0, 1), &DataStatus::MISSING},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.empty()) << c.name;
        m_world.SetWebContent(c.name, "image/png", std::string(c.png.begin(), c.png.end()));
        // A new capture for each case starts the counts at zero, so a warning from one case cannot
        // be counted in the next.
        test::LogCapture log;
        HttpSpriteData sprite(m_world.WebContentUrl(c.name));
        ASSERT_TRUE(test::WaitFor([&] { return &sprite.Service() != &DataStatus::NOTLOADED; })) << c.name;
        EXPECT_EQ(&sprite.Service(), c.status) << c.name;
        EXPECT_EQ(bool(sprite.GetSprite()), c.status == &DataStatus::READY) << c.name;
        // Warnings and errors are added up, so a refused picture must give exactly one line of
        // either kind, and an accepted one none.
        EXPECT_EQ(log.Count("[WARN]") + log.Count("[ERROR]"), c.status == &DataStatus::READY ? 0u : 1u) << c.name;
        EXPECT_EQ(log.Count("refused"), c.status == &DataStatus::READY ? 0u : 1u) << c.name;
    }
}

TEST_F(WebViewTest, AddressesThatAreNotWebAddressesAreNeverFetched) {
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x.png", "/tmp/x.png"}) {
        HttpSpriteData sprite(url);
        // The status is already MISSING at the first Service, with no wait, so these addresses are
        // turned down without a request.
        EXPECT_EQ(&sprite.Service(), &DataStatus::MISSING) << url;
    }
    test::LogCapture log;
    http::HTTPRequest running;
    m_world.SetWebContent("slow.png", "image/png", RedPng());
    running.Get(m_world.WebContentUrl("slow.png"));
    // The server is local and the reply may already be in by now. The check on an unfinished
    // request therefore runs only while the request is still waiting; otherwise it is skipped.
    if (running.GetState() == http::HTTPRequestState::WAITING) {
        HttpSpriteData early(running);
        EXPECT_TRUE(log.Contains("Passed an incomplete HTTPRequest to HttpSpriteData"));
        EXPECT_EQ(&early.Service(), &DataStatus::MISSING);
    }
    ASSERT_TRUE(test::WaitFor([&] { return running.IsRequestComplete(); }));
    // The same request is accepted once complete, and the sprite is ready at the first Service
    // because nothing is left to download.
    HttpSpriteData finished(running);
    EXPECT_EQ(&finished.Service(), &DataStatus::READY);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
