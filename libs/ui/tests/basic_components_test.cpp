// The basic component kinds: their typed parts from our encoder's bytes,
// the button's and check box's interaction states and values (a release
// outside told to the host, disabling mid-press, check-box placement), the
// trimmed sprite's placement, and a picture on Mesa of a line, rectangles,
// a text, trimmed and tinted sprites, a button and a check box with their
// labels in the sans sprite font, against its golden PNG.
#include <gtest/gtest.h>

#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "ui/components/button.h"
#include "ui/components/check.h"
#include "ui/components/drag_state.h"
#include "ui/components/shape_components.h"
#include "ui/components/sprite_component.h"
#include "ui/components/text_component.h"
#include "ui/tests/test_host.h"

namespace tvk::ui {
namespace {

// Size of the drawn picture, used for the projection, the render state and the golden comparison
// alike, so changing it means a new golden image.
constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 120;

using test::TestHost;

// Joins hand-written header bytes to encoded sub-records, since a button's or check box's typed
// part holds a sprite and a text after its own fields.
cachegen::Bytes Concat(std::initializer_list<cachegen::Bytes> parts) {
    cachegen::Bytes out;
    for (const cachegen::Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Only the id is set; the other fields keep the record's defaults. The version must be the one
// later given to the decoder, as it is passed to the encoder as well.
cachegen::Bytes SpriteBytes(int32_t id, int32_t version) {
    cachegen::UISpriteRecord r;
    r.spriteId = id;
    cachegen::Bytes out;
    cachegen::AppendUISprite(out, r, version);
    return out;
}
// Takes a transparency, not an alpha: 0 here is decoded as a fully opaque 255.
cachegen::Bytes TextBytes(const std::string& text, int32_t font, uint32_t rgb, uint8_t transparency, int32_t version) {
    cachegen::UITextRecord r;
    r.text = text;
    r.fontId = font;
    r.rgb = rgb;
    r.transparency = transparency;
    cachegen::Bytes out;
    cachegen::AppendUIText(out, r, version);
    return out;
}

// Feeds each kind the bytes of its typed part alone and reads the fields back through the getters.
// The hand-written bytes fix the field order, so a reordered read in a decoder shows up as a wrong
// value.
TEST(BasicComponents, TypedPartsDecode) {
    Line line;
    Packet linePart(cachegen::Bytes{3, 0, 0x12, 0x34, 0x56, 1});
    ASSERT_TRUE(line.DecodeTypedComponentProperties(linePart, 9));
    EXPECT_EQ(line.GetLineStrokeWidth(), 3u);
    EXPECT_EQ(line.GetRGB(), 0x123456u);
    EXPECT_TRUE(line.GetLineFlipDiagonal());
    line.SetCurrentWidth(10);
    // A line's visible extent is one more than its size, since both end pixels are drawn: 10 gives
    // 11, and the height that was not set still gives 1.
    EXPECT_EQ(line.GetVisibleWidth(), 11);
    EXPECT_EQ(line.GetVisibleHeight(), 1);

    Rectangle rect;
    Packet rectPart(cachegen::Bytes{0, 0xAA, 0xBB, 0xCC, 1, 55});
    ASSERT_TRUE(rect.DecodeTypedComponentProperties(rectPart, 9));
    EXPECT_EQ(rect.GetRGB(), 0xAABBCCu);
    EXPECT_TRUE(rect.GetRectangleFill());
    // The last byte is a transparency: 255 - 55 = 200.
    EXPECT_EQ(rect.GetAlpha(), 200);

    Text text;
    Packet textPart(TextBytes("hi", 4, 0xFF0000, 0, 9));
    ASSERT_TRUE(text.DecodeTypedComponentProperties(textPart, 9));
    EXPECT_EQ(text.GetRGB(), 0xFF0000u);  // the colour moves into the component
    EXPECT_EQ(text.GetAlpha(), 255);
    // The text data is left white, so the colour is not applied a second time on top of the
    // component's tint.
    EXPECT_EQ(text.GetTextData().GetTextColour(), 0xFFFFFFu);

    // Button: enabled, toggle, trigger 2, model, link text, margin, transparency, rgb, sprite, text.
    Button button;
    Packet buttonPart(Concat({{1, 1, 2, 0, 1, 4, 5, 6, 7, 0, 0, 0x11, 0x22, 0x33}, SpriteBytes(50, 9),
                              TextBytes("Go", 4, 0xFFFFFF, 0, 9)}));
    ASSERT_TRUE(button.DecodeTypedComponentProperties(buttonPart, 9));
    EXPECT_EQ(button.GetButtonElement().GetBehaviour(), ButtonElement::BEHAVIOUR_TOGGLE);
    EXPECT_EQ(button.GetButtonElement().GetTrigger(), ButtonElement::TRIGGER_RELEASE);
    // The bytes 4, 5, 6, 7 go to margin type 0 alone; type 1 keeps its default.
    EXPECT_EQ(button.GetMargin(MarginType(0)), Margin(4, 5, 6, 7));
    EXPECT_EQ(button.GetMargin(MarginType(1)), Margin());
    EXPECT_EQ(button.GetRGB(), 0x112233u);
    EXPECT_EQ(button.GetSpriteData().GetSpriteID(), 50);
    EXPECT_EQ(button.GetTextData().GetTextString(), "Go");
    // The part ends after the trigger byte. Decoding must report the failure, not carry on with
    // defaults for the rest.
    Packet cut(cachegen::Bytes{1, 1, 2});
    EXPECT_FALSE(Button().DecodeTypedComponentProperties(cut, 9));

    Check check;
    // The second byte is the checked flag and the fourth the box size of 16.
    Packet checkPart(Concat({{1, 1, 2, 16, 0, 0, 0, 0, 0}, SpriteBytes(51, 9), TextBytes("Box", 4, 0xFFFFFF, 0, 9)}));
    ASSERT_TRUE(check.DecodeTypedComponentProperties(checkPart, 9));
    EXPECT_TRUE(check.IsChecked());
    EXPECT_FALSE(check.HasRecentValueChange());  // set, not changed
    EXPECT_EQ(check.GetCheckBoxVisualSize(), 16);
}

// Walks one button through several presses by calling MainLogic by hand. The trailing flags give
// the press in this update, the button being held, and the pointer being over the component. The
// steps build on each other, because the element's animation time carries over from one to the
// next.
TEST(BasicComponents, ButtonStatesAndTheHost) {
    TestHost host;
    ComponentDependencies deps;
    deps.m_interfaceManager = &host;
    auto button = make_shared<Button>();
    button->SetCurrentWidth(40);
    button->SetCurrentHeight(20);
    button->GetButtonElement().SetBehaviour(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_RELEASE);
    // Pressed over it, released outside: the host hears of it, the value stays.
    button->MainLogic(deps, 0, 0, true, true, true, false);
    EXPECT_EQ(button->GetInteractionState(), 1);
    EXPECT_FALSE(button->HasInteractionInProgress());  // pressed in this very update
    // A small step of the animation clock is enough to make the press count as in progress.
    button->GetButtonElement().UpdateAnimations(0.01f);
    EXPECT_TRUE(button->HasInteractionInProgress());
    button->MainLogic(deps, 0, 0, false, false, false, false);
    // Comparing the whole list also proves that the host was told exactly once.
    EXPECT_EQ(host.m_releasedOutside, std::vector<Component*>{button.get()});
    EXPECT_FALSE(button->HasRecentValueChange());
    // A press and release over it: a value change, handled, then idle.
    button->GetButtonElement().FinishTransitions();
    // A release-trigger element ignores a press while an earlier one is still animating, so the
    // transitions had to be finished before this press could be taken.
    button->MainLogic(deps, 0, 0, true, true, true, false);
    button->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_TRUE(button->HasRecentValueChange());
    // The change stays pending until its handler acknowledges it. That moves the state to 3 for
    // the moment, and the next logic update brings it back to 0.
    button->NotifyRecentValueChangeHandled();
    EXPECT_EQ(button->GetInteractionState(), 3);
    button->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(button->GetInteractionState(), 0);
    // Disabling mid-press clears it at once.
    button->GetButtonElement().UpdateAnimations(1.0f);
    // Two updates are needed however long they are: the first stops at the fully pressed point,
    // and only the second runs the press to its end. Without it the next press would be ignored.
    button->GetButtonElement().UpdateAnimations(1.0f);
    button->MainLogic(deps, 0, 0, true, true, true, false);
    EXPECT_TRUE(button->GetButtonElement().IsPressed());
    // Both layers must be cleared: the component's interaction state and the element's own pressed
    // flag. No further logic update runs before the checks.
    button->SetEnabled(false);
    EXPECT_EQ(button->GetInteractionState(), 0);
    EXPECT_FALSE(button->GetButtonElement().IsPressed());
    // NotifyInteracted on an idle press-trigger button activates it.
    Button plain;
    plain.SetCurrentWidth(10);
    plain.SetCurrentHeight(10);
    EXPECT_TRUE(plain.NotifyInteracted());
    EXPECT_TRUE(plain.HasRecentValueChange());
}

TEST(BasicComponents, CheckBoxPlacementAndValues) {
    Check check;
    check.SetCurrentWidth(100);
    check.SetCurrentHeight(24);
    EXPECT_EQ(check.GetCheckBoxVisualSize(), 24);  // box size 0: the height
    // An explicit box size of 16 now replaces the height as the size, and the second byte leaves
    // the box unchecked.
    Packet part(Concat({{1, 0, 2, 16, 0, 0, 0, 0, 0}, SpriteBytes(51, 9), TextBytes("Box", 4, 0xFFFFFF, 0, 9)}));
    ASSERT_TRUE(check.DecodeTypedComponentProperties(part, 9));
    // The outputs start at values that differ from the expected ones, so each check proves that
    // the call wrote them.
    int32_t start = 0, width = 0;
    graphics::FontAlign align = graphics::FontAlign::LEFT_TOP;
    check.GetLabelPlacement(10, start, width, align);
    EXPECT_TRUE(check.IsBoxAtLeft());
    // The label begins after the 16 wide box and a gap of 5, so 21 past the x of 10 that was
    // passed in.
    EXPECT_EQ(start, 10 + 21);
    // What is left of the width of 100 after those 21.
    EXPECT_EQ(width, 79);
    EXPECT_EQ(align, graphics::FontAlign::RIGHT_BOTTOM);
    // A press over it toggles and is a value change; an idle box is not toggled by NotifyInteracted.
    EXPECT_FALSE(check.NotifyInteracted());
    // The refused call must also leave the value alone.
    EXPECT_FALSE(check.IsChecked());
    check.MainLogic({}, 0, 0, true, true, true, false);
    EXPECT_TRUE(check.IsChecked());
    EXPECT_TRUE(check.HasRecentValueChange());
    // The old value is kept beside the new one, so whoever handles the change can see both.
    EXPECT_EQ(check.GetCurrentValue(), 1);
    EXPECT_EQ(check.GetPreviousValue(), 0);
    // With a value change pending the same call now succeeds, where it was refused on the idle
    // box.
    EXPECT_TRUE(check.NotifyInteracted());
    // Setting the value from code drops the pending change, so it is not reported as if the user
    // had made it.
    check.SetChecked(false);
    EXPECT_FALSE(check.HasRecentValueChange());
}

TEST(BasicComponents, TrimmedSpritesPlaceOrScaleOrSkip) {
    // w and h are the size to draw at, sw and sh the texels left after trimming, drawn the
    // expected return value, and at the expected rectangle relative to the sprite's corner.
    struct Case {
        int32_t w, h, sw, sh;
        bool drawn;
        math::Rect<int> at;
    };
    const int32_t trims[4] = {2, 2, 2, 2};
    // The full sprite is 2 + 20 + 2 = 24 a side. Drawn at 24 it keeps its scale and sits at 2, 2;
    // drawn at 48 everything doubles, so the trim becomes 4 and the texels cover 40.
    const Case cases[] = {
        {24, 24, 20, 20, true, {2, 2, 20, 20}},
        {48, 48, 20, 20, true, {4, 4, 40, 40}},
        {24, 24, 0, 20, false, {}},  // no texels across: skipped, not a division by zero
        {24, 24, 20, 0, false, {}},
    };
    for (const Case& c : cases) {
        math::Rect<int> at;
        EXPECT_EQ(Sprite::PlaceTrimmed(c.w, c.h, trims, c.sw, c.sh, at), c.drawn) << c.w;
        // The rectangle has meaning only when the call returns true, so it is not looked at for
        // skipped sprites.
        if (c.drawn) {
            EXPECT_EQ(at.x, c.at.x);
            EXPECT_EQ(at.y, c.at.y);
            EXPECT_EQ(at.width, c.at.width);
            EXPECT_EQ(at.height, c.at.height);
        }
    }
}

// Wires a graphics core, sprite font and test host into one set of dependencies, so a test can
// call a component's draw directly without an interface around it.
class BasicComponentsDrawTest : public tvk::test::SansSpriteFontFixture {
protected:
    void SetUp() override {
        SansSpriteFontFixture::SetUp();
        // The base may skip the test, and a skip does not stop this function by itself. Returning
        // here keeps the code below from using a core that may not be there.
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_helpers.Initialise(&m_core->GetGUIManager());
        // The dependencies hold plain pointers to objects owned by the fixture, so they are good
        // only as long as the fixture is.
        m_deps.m_core = m_core.get();
        m_deps.m_fontManager = m_fonts.get();
        m_deps.m_fontHelpers = &m_helpers;
        m_deps.m_interfaceManager = &m_host;
    }
    void TearDown() override {
        // Guarded by the same skip check as SetUp, since this too goes through the core.
        if (!IsSkipped()) m_core->GetGUIManager().RemoveCurrentTexture(m_core->GetGUIManager().GetCurrentTexture());
        // Cleared before the base tears down; left alone, the member would hold the references
        // until the fixture object itself is destroyed.
        m_references.clear();
        SansSpriteFontFixture::TearDown();
    }
    // A runtime sprite: w x h texels of colour inside transparent trims.
    void Give(SpriteData& sprite, int32_t id, int32_t w, int32_t h, const int32_t trims[4], uint32_t rgba) {
        // The colour is 0xRRGGBBAA and is unpacked from the top byte down, giving R, G, B, A in
        // memory. Only the w x h inner texels are supplied; the trims are passed as numbers.
        std::vector<uint8_t> pixels;
        for (int32_t i = 0; i < w * h; ++i)
            pixels.insert(pixels.end(), {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)});
        auto reference = m_core->GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
            pixels.data(), w, h, 1, trims, graphics::SpriteAtlasManager::NullSpriteAtlas);
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
        // sprite that has no image.
        ASSERT_TRUE(reference && reference->IsReady());
        sprite.SetSpriteID(id);
        sprite.SetSpriteAtlasReference(reference->GetSpriteHash(), reference);
        // Keeps the sprite's reference alive through the drawing, until TearDown.
        m_references.push_back(reference);
    }
    // A template so that one helper serves every kind drawn here, whatever its concrete type.
    template <class T>
    void Size(T& c, int32_t w, int32_t h) {
        c.SetCurrentWidth(w);
        c.SetCurrentHeight(h);
    }
    graphics::FontHelpers m_helpers;
    TestHost m_host;
    // Filled in SetUp and passed to every draw. Changes made to m_host during a test are seen
    // through it, as it holds the host's address.
    ComponentDependencies m_deps;
    std::vector<shared_ptr<graphics::SpriteAtlasReference>> m_references;
};

TEST_F(BasicComponentsDrawTest, KindsDrawAsTheGoldenShows) {
    const int32_t noTrims[4] = {0, 0, 0, 0};
    const int32_t trims[4] = {2, 2, 2, 2};
    Line line;
    Packet linePart(cachegen::Bytes{1, 0, 0xFF, 0xFF, 0x00, 0});
    ASSERT_TRUE(line.DecodeTypedComponentProperties(linePart, 9));
    Size(line, 40, 20);
    Rectangle filled, outline;
    // The two rectangles differ in colour and in the fifth byte, the fill flag: 1 here and 0 for
    // the outline.
    Packet filledPart(cachegen::Bytes{0, 0x00, 0x80, 0xFF, 1, 0});
    Packet outlinePart(cachegen::Bytes{0, 0xFF, 0xFF, 0xFF, 0, 0});
    ASSERT_TRUE(filled.DecodeTypedComponentProperties(filledPart, 9));
    ASSERT_TRUE(outline.DecodeTypedComponentProperties(outlinePart, 9));
    Size(filled, 30, 20);
    Size(outline, 30, 20);
    Text text;
    // The font id is the fixture's sheet group, so the text is drawn from the font that SetUp
    // loaded.
    Packet textPart(TextBytes("Hello", int32_t(kSheetGroup), 0xFFFF00, 0, 9));
    ASSERT_TRUE(text.DecodeTypedComponentProperties(textPart, 9));
    Size(text, 80, 16);
    Sprite trimmed, black;
    Size(trimmed, 24, 24);
    Size(black, 16, 16);
    Give(trimmed.GetSpriteData(), 10, 20, 20, trims, 0x00FF00FF);
    Give(black.GetSpriteData(), 11, 16, 16, noTrims, 0xFF8000FF);
    black.SetRGB(0);  // a black tint draws untinted
    Button button;
    Size(button, 60, 20);
    // All eight bands have the same colour, so the picture does not depend on which visual state
    // the button is in.
    Give(button.GetSpriteData(), 12, 8, 64, noTrims, 0x606060FF);  // eight bands
    button.GetTextData().SetTextFontID(int32_t(kSheetGroup));
    button.GetTextData().SetTextString("Go");
    Check check;
    Size(check, 100, 16);
    Give(check.GetSpriteData(), 13, 8, 64, noTrims, 0xC0C0C0FF);
    check.GetTextData().SetTextFontID(int32_t(kSheetGroup));
    check.GetTextData().SetTextString("Tick");

    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    // The projection has the size of the picture, so one unit is one pixel and the coordinates
    // below can be compared directly with the sampled positions.
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    // The background is dark grey and not black, so a sprite wrongly tinted black would still
    // stand out from an area where nothing was drawn.
    gui.Begin(PictureState(math::Vector4T<float>(0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1.0f), kWidth, kHeight));
    line.MainDraw(m_deps, 5, 5, 0.0f);
    filled.MainDraw(m_deps, 50, 5, 0.0f);
    outline.MainDraw(m_deps, 90, 5, 0.0f);
    text.MainDraw(m_deps, 5, 35, 0.0f);
    // The status is returned by reference to a shared object, so it is compared by address.
    EXPECT_EQ(&trimmed.DrawSprite(m_deps, 100, 35), &DataStatus::READY);
    EXPECT_EQ(&black.DrawSprite(m_deps, 140, 35), &DataStatus::READY);
    button.MainDraw(m_deps, 5, 65, 0.02f);
    check.MainDraw(m_deps, 80, 65, 0.02f);
    gui.End();
    // Read after End has closed the batch and before OnEndFrame closes the frame.
    const std::vector<uint32_t> picture = Picture();
    // The trimmed sprite covers (102, 37)-(122, 57) only.
    EXPECT_EQ(PixelAt(picture, 103, 38), 0xFF00FF00u);
    // Sampled pixels read as 0xAARRGGBB. This one and the one before lie just inside opposite
    // corners of the drawn texels; the next two lie just outside and must show the background,
    // which proves that the trim is left empty.
    EXPECT_EQ(PixelAt(picture, 121, 56), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(picture, 101, 36), 0xFF222222u);
    EXPECT_EQ(PixelAt(picture, 123, 58), 0xFF222222u);
    // The middle of the 16 x 16 sprite at 140, 35. Multiplying by the black tint would have made
    // it black.
    EXPECT_EQ(PixelAt(picture, 148, 43), 0xFFFF8000u);  // untinted
    EXPECT_EQ(PixelAt(picture, 60, 15), 0xFF0080FFu);   // filled
    EXPECT_EQ(PixelAt(picture, 90, 15), 0xFFFFFFFFu);   // the outline's left side
    EXPECT_EQ(PixelAt(picture, 105, 15), 0xFF222222u);  // not filled
    EXPECT_EQ(PixelAt(picture, 7, 80), 0xFF606060u);    // the button's normal band
    tvk::test::GoldenTolerance within;
    // Allows small rounding differences in the golden comparison, while the pixels sampled above
    // must match exactly.
    within.channelTolerance = 2;
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(tvk::test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)),
                                            int(kWidth), int(kHeight),
                                            std::string(TVK_GOLDEN_DIR) + "/basic_components.png", within),
              "");
    m_core->OnEndFrame();
}

// The draw finds the drag record through the host in the dependencies. It needs all three parts
// set: a living component, this button as the target, and the moved flag.
TEST_F(BasicComponentsDrawTest, DraggedButtonsDrawAtHalfAlpha) {
    auto button = make_shared<Button>();
    Size(*button, 40, 20);
    const int32_t noTrims[4] = {0, 0, 0, 0};
    Give(button->GetSpriteData(), 12, 8, 64, noTrims, 0xFFFFFFFF);
    // Kept in a local for the whole test, because a drag no longer counts once its component is
    // gone.
    auto owner = make_shared<Button>();
    m_host.m_drag.SetComponent(owner, shared_ptr<Interface>());
    m_host.m_drag.SetTarget(button);
    m_host.m_drag.SetBeenDragged(true);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), kWidth, kHeight));
    button->MainDraw(m_deps, 10, 10, 0.0f);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    // White at half alpha over black gives about 127 in each channel; the mask picks out blue, the
    // lowest byte.
    EXPECT_NEAR(int(PixelAt(picture, 20, 20) & 0xFF), 0x7F, 2);
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
