#include "quellclient/loading/qmrk_loading_script.h"

#include <memory>

#include "logger/logger.h"
#include "quellclient/loading/qmrk_loading_assets.h"

namespace tvk {

namespace {

using namespace qmrk_loading;

constexpr int32_t WHITE = int32_t(0xFFFFFFFFu);
constexpr int32_t BLACK = int32_t(0xFF000000u);
constexpr int32_t NO_COLOUR = 0;  // alpha 0: not drawn
constexpr int32_t LEVEL = 255;

// The emblem's time line runs in steps of 150/11 ms.
constexpr uint32_t AnimStep(uint32_t k) { return k * 150u / 11u; }
// The spinner's twelve dots share its 2000 ms cycle.
constexpr uint32_t SpinStep(uint32_t k) { return k * 2000u / 12u; }

void Decode(LoadingScreenAnimation& animation, size_t index, const uint8_t* bytes, size_t size) {
    animation.DecodePng(index, bytes, size);
}

SpriteLayer* AddSprite(LoadingScreenAnimation& animation, int32_t image, int32_t x, int32_t y, int32_t alpha,
                       int32_t flip, bool visible) {
    return animation.AddLayer(std::make_unique<SpriteLayer>(SpriteData{image, x, y, 0, 0, -1, -1, alpha, flip, visible}));
}

ChildAnimLayer* AddChild(LoadingScreenAnimation& parent, LoadingScreenAnimation& child, int32_t x, int32_t y,
                         bool visible) {
    return parent.AddLayer(std::make_unique<ChildAnimLayer>(ChildAnimData{&child, x, y, visible}));
}

TextLayer* AddText(LoadingScreenAnimation& animation, int32_t x, int32_t y, bool visible) {
    return animation.AddLayer(std::make_unique<TextLayer>(TextData{x, y, 400, 45, WHITE, BLACK, 1, 1, visible}));
}

RectLayer* AddRect(LoadingScreenAnimation& animation, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t fill, int32_t border, bool visible) {
    return animation.AddLayer(
        std::make_unique<RectLayer>(RectData{x, y, width, height, fill, border, LEVEL, visible ? 1 : 0}));
}

// One outline piece: picture, flip and the piece's top-left corner.
struct Piece {
    int32_t image;
    int32_t flip;
    int32_t x;
    int32_t y;
};

// The first pieces run down the emblem's left stroke to its foot; the rest
// go round the bottom and up the right side back to the top, where piece 0
// closes the outline.
const Piece kFixedPieces[10] = {
    {0, 3, 200, 14}, {1, 0, 190, 17}, {1, 0, 174, 49}, {1, 0, 158, 81},  {1, 0, 142, 113},
    {1, 0, 126, 145}, {1, 0, 110, 177}, {1, 0, 94, 209}, {0, 0, 79, 233}, {2, 0, 51, 231},
};

struct PathPoint {
    int32_t x;
    int32_t y;
};
const PathPoint kReturnPath[] = {{66, 246}, {150, 258}, {236, 246}, {262, 236}, {282, 140}, {270, 40}, {222, 24}};
constexpr int FIRST_TRACED_PIECE = 10;
constexpr int PIECE_COUNT = 68;

Piece TracedPiece(int index) {
    // Spread the remaining pieces evenly over the path's segments.
    constexpr int segments = int(sizeof(kReturnPath) / sizeof(kReturnPath[0])) - 1;
    constexpr int count = PIECE_COUNT - FIRST_TRACED_PIECE;
    const int along = (index - FIRST_TRACED_PIECE) * segments * 1000 / count;
    const int segment = along / 1000, part = along % 1000;
    const PathPoint a = kReturnPath[segment], b = kReturnPath[segment + 1];
    const int32_t x = a.x + (b.x - a.x) * part / 1000, y = a.y + (b.y - a.y) * part / 1000;
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx > 2 * (dy < 0 ? -dy : dy)) return {4, 0, x - 16, y - 3};             // across
    if (dy < 0 && -dy > 2 * (dx < 0 ? -dx : dx)) return {1, 2, x - 11, y - 16};  // up the right side
    if (dy < 0) return {3, 2, x - 15, y - 9};                                   // a bend up
    return {2, 1, x - 15, y - 9};                                               // a bend down
}

}  // namespace

void QmrkLoadingScript::CreateResources() {
    DestroyResources();
    LoadingScreenAnimation& root = AddAnimation(1, false, 1);
    LoadingScreenAnimation& anim = AddAnimation(3000, false, 1);
    LoadingScreenAnimation& spinner = AddAnimation(2000, false, 0);
    LoadingScreenAnimation& bar = AddAnimation(1000, true, 1);
    Create_root_Resources(root);
    Create_anim_Resources(anim);
    Create_spinner_Resources(spinner);
    Create_bar_Resources(bar);
    if (!CreateFont(font_ns::font_sprite, font_ns::font_sprite_size, font_ns::font_metrics,
                    font_ns::font_metrics_size)) {
        LOG_ERROR("Loading screen font does not decode");
    }
    m_rootLayer.m_data = {&root, 0, 0, true};
    m_rootLayer.m_initial = m_rootLayer.m_data;
    m_rootLayer.Reset();
}

void QmrkLoadingScript::Create_root_Resources(LoadingScreenAnimation& root) {
    Decode(root, 0, root_ns::x_imgdata, root_ns::x_imgdata_size);
    const auto& animations = m_animations;
    ChildAnimLayer* emblem = AddChild(root, *animations[ANIM], 224, 0, true);
    ChildAnimLayer* spinner = AddChild(root, *animations[SPINNER], 354, 280, false);
    SpriteLayer* errorMark = AddSprite(root, 0, 354, 280, 255, 0, false);
    ChildAnimLayer* bar = AddChild(root, *animations[BAR], 134, 360, true);
    TextLayer* text = AddText(root, 190, 140, false);
    AddRect(root, 0, 0, 765, 503, NO_COLOUR, BLACK, false);

    root.AddTriggerKeyframe("BgLoaded", Keyframe::SetBool(&emblem->m_data.visible, false));
    root.AddTriggerKeyframe("Error", Keyframe::SetBool(&emblem->m_data.visible, false));
    root.AddTriggerKeyframe("Error", Keyframe::SetBool(&spinner->m_data.visible, false));
    root.AddTriggerKeyframe("Error", Keyframe::SetBool(&errorMark->m_data.visible, true));
    root.AddTriggerKeyframe("Error", Keyframe::SetBool(&bar->m_data.visible, false));
    root.AddTriggerKeyframe("Error", Keyframe::SetBool(&text->m_data.visible, true));
    root.AddTriggerKeyframe("showspin", Keyframe::SetBool(&spinner->m_data.visible, true));
    root.Reset();
}

void QmrkLoadingScript::Create_anim_Resources(LoadingScreenAnimation& anim) {
    Decode(anim, 0, anim_ns::bend1_imgdata, anim_ns::bend1_imgdata_size);
    Decode(anim, 1, anim_ns::ne32_imgdata, anim_ns::ne32_imgdata_size);
    Decode(anim, 2, anim_ns::bend2_imgdata, anim_ns::bend2_imgdata_size);
    Decode(anim, 3, anim_ns::bend2b_imgdata, anim_ns::bend2b_imgdata_size);
    Decode(anim, 4, anim_ns::we32_imgdata, anim_ns::we32_imgdata_size);
    Decode(anim, 5, anim_ns::fill_imgdata, anim_ns::fill_imgdata_size);

    for (int j = 0; j < PIECE_COUNT; ++j) {
        const Piece p = j < FIRST_TRACED_PIECE ? kFixedPieces[j] : TracedPiece(j);
        SpriteLayer* layer = AddSprite(anim, p.image, p.x, p.y, 255, p.flip, false);
        // Piece j is drawn at step j - 1; piece 0 last, closing the outline.
        const uint32_t step = j == 0 ? PIECE_COUNT - 1 : uint32_t(j - 1);
        anim.AddKeyframe(AnimStep(step), Keyframe::SetBool(&layer->m_data.visible, true));
    }
    SpriteLayer* fill = AddSprite(anim, 5, 19, 17, 255, 0, false);
    anim.AddKeyframe(AnimStep(68), Keyframe::SetBool(&fill->m_data.visible, true));
    anim.AddKeyframe(AnimStep(68), Keyframe::Trigger("showspin"));
    // The fill pulses between alpha 200 and 255 for as long as it shows.
    anim.AddKeyframe(AnimStep(70), Keyframe::Tween(&fill->m_data.alpha, 255, AnimStep(140)));
    anim.AddKeyframe(AnimStep(140), Keyframe::Tween(&fill->m_data.alpha, 200, AnimStep(210)));
    anim.AddKeyframe(AnimStep(210), Keyframe::Jump(AnimStep(70)));
    // Past the spinner's cue, so an error never brings the spinner up.
    anim.AddTriggerKeyframe("Error", Keyframe::Jump(AnimStep(70)));
    anim.Reset();
}

void QmrkLoadingScript::Create_spinner_Resources(LoadingScreenAnimation& spinner) {
    Decode(spinner, 0, spinner_ns::SpinBg_imgdata, spinner_ns::SpinBg_imgdata_size);
    Decode(spinner, 1, spinner_ns::Spin1_imgdata, spinner_ns::Spin1_imgdata_size);
    Decode(spinner, 2, spinner_ns::Spin2_imgdata, spinner_ns::Spin2_imgdata_size);
    Decode(spinner, 3, spinner_ns::Spin3_imgdata, spinner_ns::Spin3_imgdata_size);

    // The ring's quarter picture flipped four ways.
    const int32_t backgroundFlips[4] = {0, 1, 3, 2};
    for (int32_t flip : backgroundFlips) AddSprite(spinner, 0, 0, 0, 255, flip, true);

    // Dot k lights at step k, holds a step and fades over the next; the
    // three dot pictures flipped four ways go once round the ring.
    struct Dot {
        int32_t image;
        int32_t flip;
    };
    const Dot dots[12] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1},
                          {1, 3}, {2, 3}, {3, 3}, {3, 2}, {2, 2}, {1, 2}};
    for (uint32_t k = 0; k < 12; ++k) {
        // The last dot starts lit: its light carries over from the previous cycle.
        const bool carried = k == 11;
        SpriteLayer* layer = AddSprite(spinner, dots[k].image, 0, 0, carried ? 255 : 0, dots[k].flip, true);
        spinner.AddKeyframe(SpinStep(k), Keyframe::Tween(&layer->m_data.alpha, 255, SpinStep(k + 1)));
        const uint32_t fadeOut = carried ? 1 : k + 2;
        spinner.AddKeyframe(SpinStep(fadeOut), Keyframe::Tween(&layer->m_data.alpha, 0, SpinStep(fadeOut + 1)));
    }
    spinner.Reset();
}

void QmrkLoadingScript::Create_bar_Resources(LoadingScreenAnimation& bar) {
    RectLayer* fill = AddRect(bar, 2, 2, 10, 50, int32_t(0xFF800000u), NO_COLOUR, true);
    bar.AddKeyframe(0, Keyframe::Tween(&fill->m_data.width, 500, 1000));
    AddRect(bar, 1, 1, 500, 50, NO_COLOUR, int32_t(0xFFC0C0C0u), true);
    AddRect(bar, 0, 0, 502, 52, NO_COLOUR, BLACK, true);
    AddText(bar, 50, 5, true);
    bar.Reset();
}

}  // namespace tvk
