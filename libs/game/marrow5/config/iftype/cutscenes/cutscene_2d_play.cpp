// Drawing one frame of a 2-D cutscene: letterboxed into its rectangle under
// a scissor, images with their animated opacity and transform, the scenes'
// sounds, subtitles over a translucent box, and border lines.
#include <algorithm>
#include <cmath>

#include "audio/sound_instance.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_resources.h"
#include "game/marrow5/config/iftype/cutscenes/global_cutscene_2d_resources.h"
#include "game/marrow5/types/enum_type.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/state/draw_call_state.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"

namespace tvk::game {

using graphics::GUIManager;

namespace {

// Colours are packed as RGBA with alpha in the lowest byte: 0xFF here is opaque, and 0x66 in the
// subtitle box is 102 of 255, or 40 per cent.
constexpr uint32_t kBlack = 0x000000FFu;
constexpr uint32_t kBorder = 0x222222FFu;
constexpr uint32_t kSubtitleBox = 0x00000066u;
constexpr int kSubtitlePadX = 30;
constexpr int kSubtitleBoxAbove = 70;
constexpr int kSubtitleTextAbove = 50;
constexpr int kSubtitleBoxExtraHeight = 40;

bool IsUnitScale(const math::Vector2T<float>& scale) { return scale.x == 1.0f && scale.y == 1.0f; }

}  // namespace

// Fits the design size into the target without changing its aspect and returns the scale with the
// placed rectangle. A 1920 x 1080 design in a 1280 x 960 target gets height min(720, 960) = 720,
// width 1280, a scale of 2/3 and y moved down by 120. In a 1280 x 500 target the height is the
// limit: 500 high, 889 wide, x moved right by 195. The design's width and height must not be zero.
std::pair<math::Vector2T<float>, math::Rect<int>> Cutscene2D::CalculateCutsceneRescaling(
    const math::Rect<int>& target) const {
    math::Rect<int> r = target;
    const float aspect = float(m_width) / float(m_height);
    r.height = math::RoundFloatToInt(std::min(float(r.width) / aspect, float(target.height)));
    r.width = math::RoundFloatToInt(float(r.height) * aspect);
    // Rounding the height up can push the width past the target: at 16:9 a width of 1281 gives
    // height 721, which gives width 1282.
    r.width = std::min(r.width, target.width);
    r.height = std::min(r.height, target.height);
    // Taken from the rounded sizes, so images fill the whole pixels of the rectangle; the two
    // factors can differ very slightly.
    const math::Vector2T<float> scale(float(r.width) / float(m_width), float(r.height) / float(m_height));
    // Centred at every scale: a design drawn at its own size into a taller
    // target sits in the middle like any other.
    r.x = target.x + (target.width - r.width) / 2;
    r.y = target.y + (target.height - r.height) / 2;
    return {scale, r};
}

void Cutscene2D::Play(graphics::MW7Core* core, graphics::FontManager* fontManager,
                      graphics::FontHelpers* fontHelpers, const math::Rect<int>& target, float t,
                      const Cutscene2DResources& resources, const GlobalCutscene2DResources& global) const {
    GUIManager* gui = &core->GetGUIManager();
    const auto [scale, r] = CalculateCutsceneRescaling(target);
    const graphics::ScaleManager& scaleManager = core->GetScaleManager();
    const float subScale = scaleManager.GetSubScaleFactor();

    // Fills the whole target before the clipping narrows to the picture, which is what paints the
    // bars beside or above it.
    gui->AddColouredRectangle(target, kBlack, GUIManager::BLEND_ALPHA);
    {
        graphics::ClippingState clipping(core);
        core->SetClippingRectangle(r.x, r.y, r.width, r.height, true);

        // The conversion rewrites its argument, so it gets a copy; the scenes below still need r
        // in interface coordinates.
        math::Rect<int> screen = r;
        scaleManager.InterfaceToScreenRect(screen, true);
        const int backWidth = int(graphics::MW7Core::GetBackBufferWidth());
        const int backHeight = int(graphics::MW7Core::GetBackBufferHeight());
        // Edges are clamped rather than the size, so a part outside the back buffer is cut off:
        // edges of -50 and 600 become 0 and 600, a width of 600.
        const int left = std::clamp(screen.x, 0, backWidth);
        const int top = std::clamp(screen.y, 0, backHeight);
        const int right = std::clamp(screen.Right(), 0, backWidth);
        const int bottom = std::clamp(screen.Bottom(), 0, backHeight);
        // The scissor's y counts from the bottom of the back buffer. With a height of 720, a top
        // of 100 and a bottom of 600 become y = 120 and height 500.
        float scissor[4] = {float(left), float(backHeight - bottom), float(std::max(0, right - left)),
                            float(std::max(0, bottom - top))};
        if (subScale != 1.0f) {
            for (float& v : scissor) v *= subScale;
        }
        const math::Rect<unsigned int> scissorRect{unsigned(scissor[0]), unsigned(scissor[1]), unsigned(scissor[2]),
                                                   unsigned(scissor[3])};
        render::DrawCallState state;
        // Starts from the state already in use, so the scissor is the one thing changed for the
        // cutscene.
        if (const render::DrawCallState* current = gui->GetCurrentState()) state = *current;
        state.GetOutputMergerState().SetScissorRects(&scissorRect, 1);
        gui->Begin(state);
        for (const Scene& scene : m_scenes) scene.Play(gui, r, scale, t, resources);
        if (global.GetSubtitlesEnabled()) {
            gui->Render(nullptr);
            // A second pass over the scenes puts subtitles after the images of all scenes, so an
            // overlapping scene cannot cover them.
            for (const Scene& scene : m_scenes) {
                scene.DrawSubtitles(gui, fontManager, fontHelpers, r, t, resources, global);
            }
        }
        gui->End();
    }
    // A picture shown at its design size gets no border, even when bars surround it.
    if (!IsUnitScale(scale)) {
        const int k = subScale != 1.0f ? 2 : 1;
        // Lines go just on the sides where a bar remains, and lie inside the picture's own edge.
        if (r.width != target.width) {
            gui->AddColouredRectangle(r.x, r.y, k, r.height, kBorder, GUIManager::BLEND_ALPHA);
            gui->AddColouredRectangle(r.Right() - k, r.y, k, r.height, kBorder, GUIManager::BLEND_ALPHA);
        }
        if (r.height != target.height) {
            gui->AddColouredRectangle(r.x, r.y, r.width, k, kBorder, GUIManager::BLEND_ALPHA);
            gui->AddColouredRectangle(r.x, r.Bottom() - k, r.width, k, kBorder, GUIManager::BLEND_ALPHA);
        }
    }
}

void Cutscene2D::Scene::Play(GUIManager* gui, const math::Rect<int>& rect, const math::Vector2T<float>& scale,
                             float t, const Cutscene2DResources& resources) const {
    if (!IsSceneActive(t)) return;
    // Animation keys count from the scene's start, while t counts from the cutscene's: at t = 12 a
    // scene starting at 10 evaluates its keys at 2.
    const float u = t - m_playbackStart;
    const int32_t count = int32_t(m_images.size());
    for (int32_t order = 0; order < count; ++order) {
        if (m_debugIsolateImageElementIndex != -1 && m_debugIsolateImageElementIndex != order) continue;
        // Walks the list backwards, so the first element is drawn last and ends up on top. The
        // debug index counts in drawing order, so 0 isolates the last element of the list.
        const Cutscene2DImageElement& element = m_images[size_t(count - 1 - order)];
        // Loading refused opacities outside [0, 1]; interpolation stays
        // within the keys, so clamping only guards the rounding.
        const float opacity = std::clamp(element.opacity.Eval(u), 0.0f, 1.0f);
        // The conversion truncates: 0.5 gives 127, and anything below 1/255 gives 0. Such an image
        // is skipped before its sprite is looked up, so a sprite not loaded because it is
        // invisible is not reported missing.
        const uint32_t alpha = uint32_t(int32_t(opacity * 255.0f)) & 0xFFu;
        if (alpha == 0) continue;
        const shared_ptr<graphics::SpriteAtlasReference>& sprite = resources.GetSprite(element.spriteId);
        if (!sprite || !sprite->IsReady() || !sprite->GetSpriteAtlas()) {
            if (resources.FirstMissingReport(false, element.spriteId)) {
                LOG_WARN("Could not retrieve sprite resource %d at %.2f for scene %s", element.spriteId, double(t),
                         m_name.c_str());
            }
            continue;
        }
        // The position names the image's centre in design units. At scale 2/3, position (960, 540)
        // and size 480 x 270 become (640, 360) and 320 x 180; taking off half the size puts the
        // corner at (480, 270), before the rectangle's own offset is added.
        math::Vector2T<float> p = element.position.Eval(u);
        const math::Vector2T<float> s = element.scale.Eval(u);
        math::Vector2T<float> size(float(element.width) * s.x, float(element.height) * s.y);
        const float rotation = math::Deg2Rad(element.rotation.Eval(u));
        p = p * scale;
        size = size * scale;
        p -= size * 0.5f;
        p += math::Vector2T<float>(float(rect.x), float(rect.y));
        const math::Rect<float>& uv = sprite->GetRenderMapping().m_uvRect;
        gui->AddElementPrecise(p.x, p.y, p.x + size.x, p.y + size.y, 0xFFFFFF00u | alpha, uv,
                               sprite->GetSpriteAtlas()->GetHALTexture().get(), GUIManager::BLEND_ALPHA, rotation,
                               GUIManager::CENTRE, GUIManager::CENTRE);
    }
    for (size_t i = m_audio.size(); i-- > 0;) {
        const Cutscene2DAudioElement& element = m_audio[i];
        // The window must equal the registered one exactly; both come from these same two fields,
        // so comparing floats works.
        audio::SoundInstance* sound = resources.GetSound(element.soundId, m_playbackStart, m_playbackEnd);
        if (sound == nullptr) {
            if (resources.FirstMissingReport(true, element.soundId)) {
                LOG_WARN("Could not retrieve sound resource %d at %.2f for scene %s", element.soundId, double(t),
                         m_name.c_str());
            }
            continue;
        }
        // Once per scene: a sound that has played out is not begun again.
        if (!sound->IsStarted()) sound->Start();
    }
}

void Cutscene2D::Scene::DrawSubtitles(GUIManager* gui, graphics::FontManager* fontManager,
                                      graphics::FontHelpers* fontHelpers, const math::Rect<int>& rect, float t,
                                      const Cutscene2DResources& resources,
                                      const GlobalCutscene2DResources& global) const {
    if (!IsSceneActive(t)) return;
    for (const Cutscene2DSubtitleElement& element : m_subtitles) {
        // Subtitle times are cutscene times, unlike animation keys. The end is exclusive, so of
        // two lines meeting at 4.0 just the second shows at 4.0.
        if (!(element.playbackStart <= t && t < element.playbackEnd)) continue;
        // The source may still be downloading: no subtitle until it is here.
        const shared_ptr<EnumType>& source = resources.GetSubtitleDataSource();
        if (!source) continue;
        const VarValue& value = source->GetOutputString(element.textId);
        if (!value.IsString()) continue;
        const std::string& text = value.GetString();
        const std::optional<int32_t> fontId = global.GetSubtitleFont(0);
        const shared_ptr<graphics::Font>& font =
            fontManager->GetFont(fontId ? *fontId : -1, graphics::SpriteAtlasManager::NullSpriteAtlas);
        if (!font) continue;
        graphics::TextProperties properties(font);
        properties.SetAlignment(graphics::FontAlign::CENTRE, graphics::FontAlign::CENTRE);
        properties.SetShadowColour(kBlack);
        const int h = graphics::FontHelpers::PredictHeightAndLines(text, rect.width, properties).first;
        const int w = graphics::FontHelpers::PredictWidthMultiLine(text, rect.width, properties.GetFontMetrics(),
                                                                   properties.GetFlags());
        // With a bottom of 720 and a text height of 40, top is 680: the box spans 610 to 690 and
        // the text area 630 to 670, leaving 20 above and below. The box ends 30 above the
        // picture's bottom whatever the text height, so longer text grows upwards.
        const int top = rect.Bottom() - h;
        gui->AddColouredRectangle(rect.x + (rect.width - w) / 2 - kSubtitlePadX, top - kSubtitleBoxAbove,
                                  w + 2 * kSubtitlePadX, h + kSubtitleBoxExtraHeight, kSubtitleBox,
                                  GUIManager::BLEND_ALPHA);
        fontHelpers->DrawStringMultiline(text, rect.x, top - kSubtitleTextAbove, rect.width, rect.Bottom() - top,
                                         nullptr, properties);
    }
}

}  // namespace tvk::game
