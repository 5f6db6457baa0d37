#pragma once
// Where the overlay's graphs and bars put their rectangles: the GUI manager,
// and, while a list is installed, that list too. The manager hands nothing
// back, so a frame's shapes are noted here to be replayed elsewhere
// (`OverlayFrameRecord`). Made from the GUI manager wherever one is expected;
// cheap to pass by value.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/gui/gui_manager.h"
#include "math/geometry/rect.h"

namespace tvk {

// One shape of a frame as the GUI manager was given it.
struct OverlayShape {
    enum Kind : uint8_t { RECTANGLE, GLYPH, TEXT_LINE } kind;
    int32_t x, y, width, height;
    uint32_t colour;
    graphics::GUIManager::BlendMode blend;
    math::Rect<float> uv;
    const render::Texture* texture;
};

class OverlayDraw {
public:
    // Implicit: a GUI manager is an overlay draw that notes nothing.
    OverlayDraw(graphics::GUIManager& gui, std::vector<OverlayShape>* record = nullptr)  // NOLINT
        : m_gui(&gui), m_record(record) {}

    void AddColouredRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                              graphics::GUIManager::BlendMode blend) const {
        if (m_record != nullptr)
            m_record->push_back({OverlayShape::RECTANGLE, x, y, width, height, colour, blend, {}, nullptr});
        m_gui->AddColouredRectangle(x, y, width, height, colour, blend);
    }
    graphics::GUIManager& GetGUIManager() const { return *m_gui; }

private:
    graphics::GUIManager* m_gui;
    std::vector<OverlayShape>* m_record;
};

}  // namespace tvk
