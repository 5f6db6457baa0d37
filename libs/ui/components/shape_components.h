#pragma once
// The two shape kinds: a line across the component's rectangle (its end
// point drawn, so it is one pixel wider and higher than its size) and a
// filled or outlined rectangle, both in the component's colour.
#include <cstdint>

#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component.h"

namespace tvk::ui {

class Line : public Component {
public:
    using Pool = MakeSharedPool<Line, 64>;
    ComponentType GetType() const override { return ComponentType::LINE; }
    // g1 stroke width, g4 colour, g1 flip.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    int32_t GetVisibleWidth() const override { return GetCurrentWidth() + 1; }
    int32_t GetVisibleHeight() const override { return GetCurrentHeight() + 1; }
    uint32_t GetLineStrokeWidth() const { return m_strokeWidth; }
    bool GetLineFlipDiagonal() const { return m_flipDiagonal; }

private:
    uint32_t m_strokeWidth = 0;
    bool m_flipDiagonal = false;
};

class Rectangle : public Component {
public:
    using Pool = MakeSharedPool<Rectangle, 1024>;
    ComponentType GetType() const override { return ComponentType::RECTANGLE; }
    // g4 colour, g1 fill, g1 transparency.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool GetRectangleFill() const { return m_fill; }

private:
    bool m_fill = false;
};

}  // namespace tvk::ui
