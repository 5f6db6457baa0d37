#pragma once
// The market modes: which market a world trades on, by game and variant.
// A constant table; the client reads nothing of it beyond building it.
#include <cstdint>

#include "constants/constants.h"
#include "quellmark/vd2lib/constants/mode_variant.h"

namespace tvk::quellmark::vd2lib {

class StockMarketMode {
public:
    static constexpr unsigned int ENUM_SIZE = 11;

    const char* name;
    const ModeGame* game;  // null: no game
    constants::ModeVariant variant;
    bool flag1;
    bool flag2;
    int32_t id;

    static const StockMarketMode enumArray[ENUM_SIZE];
    static const StockMarketMode& NONE;
    static const StockMarketMode& VELDMOOR;
    static const StockMarketMode& VELDMOOR_BETA0;
    static const StockMarketMode& QUELLMARK;
    static const StockMarketMode& QUELLMARK_LASTLIGHT;
    static const StockMarketMode& QUELLMARK_SEASONAL;
    static const StockMarketMode& QUELLMARK_ALTSEASONAL;
    static const StockMarketMode& QUELLMARK_TOURNAMENT;
    static const StockMarketMode& QUELLMARK_PVPARENA;
    static const StockMarketMode& QUELLMARK_SPEEDRUN;
    static const StockMarketMode& QUELLMARK_NOSAVEMODE;
};

}  // namespace tvk::quellmark::vd2lib
