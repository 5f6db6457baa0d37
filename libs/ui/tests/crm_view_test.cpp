// Remote content views against the test world's web server: the typed part
// of the definition, the description and its image through libcurl, the
// picture of its image and label on Mesa against its golden PNG, clicks
// inside the action's bounds (edges inclusive), server-trigger payloads and
// the action's address (placeholders form-encoded, only https on a trusted
// host), and the request errors.
#include "ui/components/crm_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::ui {
namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 80;

// Gives the view its data provider and counts its error reports. The provider is a member, so the
// pointer handed out stays valid as long as the view does.
class TestView : public CRMView {
public:
    const http::CRMData::ClientDataProvider* GetClientDataProvider() override { return &m_provider; }
    void OnRequestError() override { ++m_errors; }
    http::CRMData::ClientDataProvider m_provider;
    int m_errors = 0;
};

// The typed part: enabled, fonts, request name, mode, names, target ids.
Packet TypedPart(const std::vector<int32_t>& fonts, const std::string& request,
                 const std::vector<std::string>& names, const std::vector<int32_t>& ids) {
    // The fields must be written in the order the decoder reads them, and each list is preceded by
    // its length. Names and ids have separate lengths, which lets a test make them disagree.
    Packet p(4096);
    p.p1(1);
    p.p2(fonts.size());
    for (int32_t f : fonts) p.p4(f);
    p.pStringUTF8ToCP1252(request, false);
    p.p1(2);
    p.p2(names.size());
    for (const std::string& n : names) p.pStringUTF8ToCP1252(n, false);
    p.p2(ids.size());
    for (int32_t id : ids) p.p4(id);
    // The length has to be taken before the rewind, which sets the position to 0. The returned
    // packet then ends at the last byte written, not at the 4096 of the buffer.
    const uint64_t size = p.GetPos();
    p.SetPos(0);
    return Packet(p.GetDataPtr(), size);
}

// One opaque colour throughout, so scaling 4x4 up to 40x40 pixels leaves the colour unchanged and
// a test can compare a pixel exactly. Colour type 6 is RGBA, so 16 pixels need 64 samples.
std::string RedPng() {
    cachegen::PngFixture png;
    png.width = 4;
    png.height = 4;
    png.colourType = 6;
    for (int i = 0; i < 16; ++i) png.samples.insert(png.samples.end(), {255, 0, 0, 255});
    const std::vector<uint8_t> bytes = cachegen::EncodePngFixture(png);
    return std::string(bytes.begin(), bytes.end());
}

// Takes raw JSON members without their outer braces and escapes nothing; callers escape their own
// quotes.
std::string Message(const std::string& members) { return "{\"message\":{" + members + "}}"; }

// Searching backwards from position 0 can match only at the very start. The slash after the host
// is part of the match, so a longer host name beginning with the same digits does not pass.
bool TrustLoopbackOnly(const std::string& url) { return url.rfind("https://127.0.0.1/", 0) == 0; }

class CRMViewTest : public test::SansSpriteFontFixture {
protected:
    CRMViewTest() : m_world({}, [](const std::string&) {}) {}
    void SetUp() override {
        SansSpriteFontFixture::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be checked again
        // here.
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_helpers.Initialise(&m_core->GetGUIManager());
        m_world.SetRemoteImage(3, "image/png", RedPng());
        m_view = make_shared<TestView>();
        m_view->SetCurrentWidth(kWidth);
        m_view->SetCurrentHeight(kHeight);
        m_deps.m_core = m_core.get();
        m_deps.m_fontManager = m_fonts.get();
        m_deps.m_fontHelpers = &m_helpers;
        // The hook is static and shared by all views, so TearDown clears it, even after a skip, to
        // keep it from reaching other tests.
        CRMView::m_isTrustedHost = &TrustLoopbackOnly;
    }
    void TearDown() override {
        CRMView::m_isTrustedHost = nullptr;
        if (!IsSkipped()) m_core->GetGUIManager().RemoveCurrentTexture(m_core->GetGUIManager().GetCurrentTexture());
        // The view holds image textures, so it is released before the base fixture's tear-down.
        m_view.reset();
        SansSpriteFontFixture::TearDown();
    }
    // Serves the description, decodes the view naming it and waits for it.
    void Load(const std::string& description, const std::vector<std::string>& names = {},
              const std::vector<int32_t>& ids = {}) {
        m_world.SetWebContent("msg", "application/json", description);
        Packet typed = TypedPart({int32_t(kSheetGroup)}, m_world.WebContentUrl("msg"), names, ids);
        ASSERT_TRUE(m_view->DecodeTypedComponentProperties(typed, 0));
        // No address is passed here, so the view fetches the request name decoded just before.
        ASSERT_TRUE(m_view->Setup("", -1));
        // The view advances when its logic runs, so each poll runs one update with the pointer
        // outside and no click. The wait also ends in the failure states 3 and 4, so a test that
        // cares checks the state itself.
        ASSERT_TRUE(test::WaitFor([&] {
            Click(-1, -1, false);
            return m_view->GetState() >= 2;
        }));
    }
    void Click(float x, float y, bool clicked = true) {
        m_deps.m_mouse.m_x = x;
        m_deps.m_mouse.m_y = y;
        // The view is placed at 0, 0, so pointer positions equal positions within the view.
        m_view->MainLogic(m_deps, 0, 0, clicked, false, false, false);
    }
    // Placements are left, top, width and height. The label gets 0.05 * 160 = 8, 0.1 * 80 = 8, 64
    // wide and 40 high, so it ends at x = 72, clear of the image at 80.
    std::string ImageAndLabel(const std::string& behaviour) const {
        return Message("\"images\":[{\"src\":\"" + m_world.RemoteImageBaseUrl() +
                       "/img/image_3.png\",\"placement\":[0.5,0.25,0.25,0.5]}],"
                       "\"labels\":[{\"text\":\"Buy\",\"font\":0,\"align_x\":\"left\",\"align_y\":\"top\","
                       "\"placement\":[0.05,0.1,0.4,0.5]}],\"behaviour\":{" +
                       behaviour + "}");
    }

    testworld::World m_world;
    graphics::FontHelpers m_helpers;
    shared_ptr<TestView> m_view;
    ComponentDependencies m_deps;
};

TEST_F(CRMViewTest, TypedPartReadsFontsNamesAndTargets) {
    Packet typed = TypedPart({7, 8}, "promo", {"shop", "bank", "shop"}, {11, 12, 13});
    TestView view;
    ASSERT_TRUE(view.DecodeTypedComponentProperties(typed, 0));
    EXPECT_TRUE(view.IsEnabled());
    EXPECT_EQ(view.GetFonts(), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(view.GetRequestName(), "promo");
    EXPECT_EQ(int32_t(view.GetHideOnErrorMode()), 2);
    EXPECT_EQ(view.GetServerTarget("shop"), 11);  // the first keeps its id
    EXPECT_EQ(view.GetServerTarget("bank"), 12);
    // One name with two ids: the lengths must agree or the decoding fails.
    Packet tooMany = TypedPart({}, "x", {"a"}, {1, 2});
    test::LogCapture log;
    EXPECT_FALSE(TestView().DecodeTypedComponentProperties(tooMany, 0));
    Packet cut = TypedPart({1}, "x", {"a"}, {1});
    // Two bytes short, so the packet ends inside the last id.
    Packet shorter(cut.GetDataPtr(), cut.GetSize() - 2);
    EXPECT_FALSE(TestView().DecodeTypedComponentProperties(shorter, 0));
}

TEST_F(CRMViewTest, ImageAndLabelDrawAsTheGoldenShows) {
    Load(ImageAndLabel("\"endpoint\":\"https://127.0.0.1/shop\""));
    ASSERT_EQ(m_view->GetState(), 2);
    ASSERT_EQ(m_view->GetImageTextures().size(), 1u);
    ASSERT_TRUE(m_view->GetImageTextures()[0]);
    EXPECT_EQ(m_world.RemoteImageRequests(3), 1);
    EXPECT_EQ(m_view->m_errors, 0);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    // The projection matches the picture size, so one interface unit is one pixel.
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    gui.Begin(PictureState(math::Vector4T<float>(0.1f, 0.1f, 0.3f, 1.0f), kWidth, kHeight));
    m_view->MainDraw(m_deps, 0, 0, 0.02f);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    // The image fills (80, 20)-(120, 60).
    EXPECT_EQ(PixelAt(picture, 100, 40), 0xFFFF0000u);
    // Two pixels beyond the left edge, then two beyond the bottom one.
    EXPECT_NE(PixelAt(picture, 78, 40), 0xFFFF0000u);
    EXPECT_NE(PixelAt(picture, 100, 62), 0xFFFF0000u);
    test::GoldenTolerance within;
    within.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)),
                                            int(kWidth), int(kHeight),
                                            std::string(TVK_GOLDEN_DIR) + "/crm_view.png", within),
              "");
    m_core->OnEndFrame();
}

TEST_F(CRMViewTest, ClickInsideTheBoundsPreparesTheServerTrigger) {
    Load(ImageAndLabel("\"endpoint\":\"shop\",\"user_id\":\"u1\",\"a\":5,\"b\":6,\"c\":7,"
                       "\"clickbounds\":[0.25,0.25,0.5,0.5]"),
         {"shop"}, {77});
    // The endpoint is no address but a name from the typed part, which resolves to the id paired
    // with it.
    EXPECT_EQ(m_view->GetServerTriggerID(), 77);
    Click(20, 20);  // outside: (40, 20)-(120, 60)
    EXPECT_FALSE(m_view->WasClickedThisUpdate());
    EXPECT_FALSE(m_view->IsPayloadReady());
    Click(120, 60);  // the far corner counts as inside
    EXPECT_TRUE(m_view->WasClickedThisUpdate());
    EXPECT_TRUE(m_view->IsPayloadReady());
    // The numeric members fill the payload in order; user_id is a string and takes no place in it.
    EXPECT_EQ(m_view->GetPayload(), (std::array<int32_t, 3>{5, 6, 7}));
    // Inside the bounds but not pressed: the click flag describes this update alone and is cleared
    // again.
    Click(60, 30, false);
    EXPECT_FALSE(m_view->WasClickedThisUpdate());
    m_view->SetEnabled(false);
    Click(60, 30);
    EXPECT_FALSE(m_view->WasClickedThisUpdate());
}

TEST_F(CRMViewTest, PayloadProblemsLeaveNoTriggerReady) {
    struct Case {
        std::string payload;
        const char* message;
    };
    // Four names are one over the limit, and a string other than user_id cannot be a payload
    // value.
    const Case cases[] = {
        {"\"a\":1,\"b\":2,\"c\":3,\"d\":4",
         "Could not generate server trigger payload for CRMView - expected up to 3 payload names but received 4"},
        {"\"a\":1,\"who\":\"x\"", "Could not generate server trigger payload for CRMView - invalid payload type for 'who'"},
    };
    for (const Case& c : cases) {
        m_view = make_shared<TestView>();
        m_view->SetCurrentWidth(kWidth);
        m_view->SetCurrentHeight(kHeight);
        Load(ImageAndLabel("\"endpoint\":\"shop\"," + c.payload), {"shop"}, {77});
        // Capturing starts after Load, so the count covers the click alone.
        test::LogCapture log;
        // Without clickbounds a click at 10, 10 counts. It is still recorded as a click when the
        // payload fails, so the two results must be read separately.
        Click(10, 10);
        EXPECT_TRUE(m_view->WasClickedThisUpdate());
        EXPECT_FALSE(m_view->IsPayloadReady());
        EXPECT_EQ(log.Count(c.message), 1u);
    }
}

TEST_F(CRMViewTest, ActionAddressesAreEncodedAndHeldToTrustedHttps) {
    struct Case {
        std::string behaviour;
        std::string url;  // empty: refused
    };
    // Only the first %player% is replaced; the second stays as text, and a member without a
    // placeholder is ignored. The %host% case passes because trust is judged on the finished
    // address.
    const Case cases[] = {
        {"\"endpoint\":\"https://127.0.0.1/p?who=%player%&n=%count%&again=%player%\",\"player\":\"abc\",\"count\":7,"
         "\"unused\":1",
         "https://127.0.0.1/p?who=abc&n=7&again=%player%"},
        {"\"endpoint\":\"https://127.0.0.1/p?who=%player%\",\"player\":\"a b/c&d@evil.example\"",
         "https://127.0.0.1/p?who=a+b%2Fc%26d%40evil.example"},
        {"\"endpoint\":\"http://127.0.0.1/p\"", ""},
        {"\"endpoint\":\"https://evil.example/p\"", ""},
        {"\"endpoint\":\"https://%host%/p\",\"host\":\"127.0.0.1\"", "https://127.0.0.1/p"},
    };
    for (const Case& c : cases) {
        m_view = make_shared<TestView>();
        Load(ImageAndLabel(c.behaviour));
        test::LogCapture log;
        EXPECT_EQ(m_view->BuildActionURL(), c.url) << c.behaviour;
        // A refusal logs exactly once and an accepted address logs nothing.
        EXPECT_EQ(log.Count("not https on a trusted host"), c.url.empty() ? 1u : 0u);
    }
    CRMView::m_isTrustedHost = nullptr;  // nothing installed: nothing trusted
    // The view still holds the last case, whose address was accepted a moment ago, so the empty
    // result comes from the cleared hook.
    EXPECT_EQ(m_view->BuildActionURL(), "");
}

TEST_F(CRMViewTest, FailedImagesStillCompleteAndReportOnce) {
    Load(Message("\"images\":[{\"src\":\"" + m_world.RemoteImageBaseUrl() +
                 "/img/image_404.png\"}],\"behaviour\":{\"endpoint\":\"shop\"}"),
         {"shop"}, {5});
    // State 4 is a description that arrived with an image that did not; the view still completes
    // and takes clicks.
    EXPECT_EQ(m_view->GetState(), 4);
    EXPECT_TRUE(m_view->RequestsComplete());
    EXPECT_EQ(m_view->m_errors, 1);
    Click(1, 1);
    // Further updates do not report the same error again.
    EXPECT_EQ(m_view->m_errors, 1);
    EXPECT_TRUE(m_view->WasClickedThisUpdate());
    m_world.SetWebContent("missing", "text/plain", "");
    auto failing = make_shared<TestView>();
    // This view has no typed part, so the address comes through Setup.
    ASSERT_TRUE(failing->Setup(m_world.WebContentUrl("nothing-here"), -1));
    ASSERT_TRUE(test::WaitFor([&] {
        failing->MainLogic(m_deps, 0, 0, false, false, false, false);
        return failing->GetState() >= 2;
    }));
    // State 3 means the description itself could not be fetched.
    EXPECT_EQ(failing->GetState(), 3);
    EXPECT_EQ(failing->m_errors, 1);
}

}  // namespace
}  // namespace tvk::ui
