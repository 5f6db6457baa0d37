#pragma once
// The classic world scene's camera of the frame being drawn: the 16.16 sines
// and cosines of its pitch (x) and yaw (y) from the shared tables. Mouse
// picking turns the mouse ray back by them.
#include <cstdint>

namespace tvk::quellmark::dash3d {

class world {
public:
    static int32_t m_cameraSinX;
    static int32_t m_cameraCosX;
    static int32_t m_cameraSinY;
    static int32_t m_cameraCosY;
};

}  // namespace tvk::quellmark::dash3d
