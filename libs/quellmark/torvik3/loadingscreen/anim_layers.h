#pragma once
// The layers of a loading-screen animation: a sprite, a rectangle, the
// script's loading text, or a nested animation. Each keeps its current data,
// which key frames change, and its initial data, which Reset restores.
#include <cstdint>

namespace tvk::quellmark::graphics {
class Pix2D;
}

namespace tvk {

class LoadingScreenAnimation;

class AnimLayer {
public:
    virtual ~AnimLayer() = default;
    // Draws the layer of `animation` with the animation's origin at (x, y).
    virtual void Render(quellmark::graphics::Pix2D& canvas, const LoadingScreenAnimation& animation, int x,
                        int y) const = 0;
    virtual void Reset() = 0;
};

template <class Data>
class AnimLayerWithData : public AnimLayer {
public:
    explicit AnimLayerWithData(const Data& initial) : m_data(initial), m_initial(initial) {}
    void Reset() override { m_data = m_initial; }

    Data m_data;
    Data m_initial;
};

struct SpriteData {
    int32_t sprite = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t width = -1;  // -1: the whole sprite
    int32_t height = -1;
    int32_t alpha = 255;  // 0 draws nothing
    int32_t flip = 0;     // SpriteFlip
    bool visible = true;
};

class SpriteLayer final : public AnimLayerWithData<SpriteData> {
public:
    using AnimLayerWithData::AnimLayerWithData;
    void Render(quellmark::graphics::Pix2D& canvas, const LoadingScreenAnimation& animation, int x,
                int y) const override;
};

struct RectData {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t fillColour = 0;    // ARGB; alpha 0 draws no fill
    int32_t borderColour = 0;  // ARGB; alpha 0 draws no border
    int32_t enable = 1;        // both enable values non-zero, or nothing is drawn
    int32_t visible = 1;
};

class RectLayer final : public AnimLayerWithData<RectData> {
public:
    using AnimLayerWithData::AnimLayerWithData;
    void Render(quellmark::graphics::Pix2D& canvas, const LoadingScreenAnimation& animation, int x,
                int y) const override;
};

struct TextData {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colour = 0xFFFFFF;
    int32_t shadowColour = -1;        // -1: no shadow
    int32_t horizontalAlignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int32_t verticalAlignment = 0;    // 0 top, 1 centre, 2 bottom, 3 spread
    bool visible = true;
};

class TextLayer final : public AnimLayerWithData<TextData> {
public:
    using AnimLayerWithData::AnimLayerWithData;
    void Render(quellmark::graphics::Pix2D& canvas, const LoadingScreenAnimation& animation, int x,
                int y) const override;
};

struct ChildAnimData {
    LoadingScreenAnimation* animation = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    bool visible = false;
};

class ChildAnimLayer final : public AnimLayerWithData<ChildAnimData> {
public:
    ChildAnimLayer() : AnimLayerWithData(ChildAnimData{}) {}
    using AnimLayerWithData::AnimLayerWithData;
    void Render(quellmark::graphics::Pix2D& canvas, const LoadingScreenAnimation& animation, int x,
                int y) const override;
    // Also resets the child animation.
    void Reset() override;
};

}  // namespace tvk
