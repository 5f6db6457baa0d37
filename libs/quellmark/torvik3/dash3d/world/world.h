#pragma once
// The classic world scene. So far it holds the scene camera's angles of the
// frame being drawn, as 16.16 sines and cosines of the shared tables: pitch
// (x) and yaw (y). Mouse picking turns the mouse ray back by them.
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
