#pragma once
// The classic engine's sine and cosine tables: 2048 angle units to a turn,
// values in 16.16 fixed point, with conversions of an angle to degrees and
// radians. The tables stay zero until Init.
#include <cstdint>

namespace tvk::quellmark::util {

class LegacyTrigTables {
public:
    static constexpr int SIZE = 2048;
    // Radians to angle units (1024 / pi).
    static constexpr double TRIG_ANGLEREVERSEFACTOR = 325.94932345220167;

    static void Init();
    static float ToDegrees(int angle);
    static float ToRadians(int angle);

    static int SINTAB[SIZE];
    static int COSTAB[SIZE];
};

}  // namespace tvk::quellmark::util
