/*
 * Fills the sine and cosine tables and converts angles; only the tables depend on Init, not the
 * conversions.
 */
#include "quellmark/torvik3/sound/legacy_trig_tables.h"

#include <cmath>
#include <numbers>

namespace tvk::quellmark::util {

int LegacyTrigTables::SINTAB[SIZE];
int LegacyTrigTables::COSTAB[SIZE];

void LegacyTrigTables::Init() {
    for (int i = 0; i < SIZE; ++i) {
        const double angle = i * (std::numbers::pi / 1024.0);
        SINTAB[i] = int(std::sin(angle) * 65536.0);
        COSTAB[i] = int(std::cos(angle) * 65536.0);
    }
}

float LegacyTrigTables::ToDegrees(int angle) {
    // The mask wraps angles of either sign into one turn: -512 becomes 1536, which is 270 degrees.
    return float(angle & (SIZE - 1)) * 0.17578125f;
}

float LegacyTrigTables::ToRadians(int angle) {
    return float(angle & (SIZE - 1)) * (1.0f / 2048.0f) * 2.0f * std::numbers::pi_v<float>;
}

}  // namespace tvk::quellmark::util
