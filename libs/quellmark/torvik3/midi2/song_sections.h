#pragma once
// The byte streams of a packed song, in stored order, and the stream that
// holds the values of each controller number. The converter and the fixture
// encoder both follow this one table.
namespace tvk::quellmark::midi2::song {

enum Section : int {
    OPCODES, DELTAS, CTRL_NUMBERS, SWITCHES, POLY, CHAN_PRESSURE, BEND_HIGH, MOD_HIGH, VOL_HIGH, PAN_HIGH, KEYS,
    ON_VELOCITIES, OTHER_CTRL, OFF_VELOCITIES, MOD_LOW, VOL_LOW, PAN_LOW, PROGRAMS, BEND_LOW, NRPN_HIGH, NRPN_LOW,
    RPN_HIGH, RPN_LOW, TEMPOS, SECTION_COUNT
};

constexpr Section ControllerSection(int controller) {
    switch (controller) {
        case 0: case 32: return PROGRAMS;
        case 64: case 65: case 120: case 121: case 123: return SWITCHES;
        case 1: return MOD_HIGH;
        case 7: return VOL_HIGH;
        case 10: return PAN_HIGH;
        case 33: return MOD_LOW;
        case 39: return VOL_LOW;
        case 42: return PAN_LOW;
        case 99: return NRPN_HIGH;
        case 98: return NRPN_LOW;
        case 101: return RPN_HIGH;
        case 100: return RPN_LOW;
        default: return OTHER_CTRL;
    }
}

}  // namespace tvk::quellmark::midi2::song
