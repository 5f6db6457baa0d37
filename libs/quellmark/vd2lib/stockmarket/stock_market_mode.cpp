/*
 * Holds the constant table of market modes and binds a named reference to each of its rows. The
 * references pick rows by position, and each row's id equals its position, so the row order, the
 * ids and the indices have to change together.
 */
#include "quellmark/vd2lib/stockmarket/stock_market_mode.h"

namespace tvk::quellmark::vd2lib {

using namespace constants;

// Neither the name nor the pair of game and variant identifies a row. Rows 3, 8, 9 and 10 share
// one name, and rows 3 and 10 also share game and variant, differing only in flag2 and id. Row 0
// has a null game, which a reader has to check before following the pointer.
const StockMarketMode StockMarketMode::enumArray[ENUM_SIZE] = {
    {"", nullptr, -1, false, false, 0},
    {"stockmarket", &ModeGame::VELDMOOR, MODE_VARIANT_NONE, true, true, 1},
    {"beta-stockmarket0", &ModeGame::VELDMOOR, MODE_VARIANT_BETA, true, true, 2},
    {"stockmarket_quellmark", &ModeGame::QUELLMARK, MODE_VARIANT_NONE, true, true, 3},
    {"stockmarket_quellmark_lastlight", &ModeGame::QUELLMARK, MODE_VARIANT_LASTLIGHT, true, true, 4},
    {"stockmarket_quellmark_seasonal", &ModeGame::QUELLMARK, MODE_VARIANT_SEASONAL, true, true, 5},
    {"stockmarket_quellmark_seasonal", &ModeGame::QUELLMARK, MODE_VARIANT_ALTSEASONAL, true, true, 6},
    {"stockmarket_quellmark_tournament", &ModeGame::QUELLMARK, MODE_VARIANT_TOURNAMENT, true, true, 7},
    {"stockmarket_quellmark", &ModeGame::QUELLMARK, MODE_VARIANT_PVPARENA, true, false, 8},
    {"stockmarket_quellmark", &ModeGame::QUELLMARK, MODE_VARIANT_SPEEDRUN, false, false, 9},
    {"stockmarket_quellmark", &ModeGame::QUELLMARK, MODE_VARIANT_NONE, true, false, 10},
};

const StockMarketMode& StockMarketMode::NONE = enumArray[0];
const StockMarketMode& StockMarketMode::VELDMOOR = enumArray[1];
const StockMarketMode& StockMarketMode::VELDMOOR_BETA0 = enumArray[2];
const StockMarketMode& StockMarketMode::QUELLMARK = enumArray[3];
const StockMarketMode& StockMarketMode::QUELLMARK_LASTLIGHT = enumArray[4];
const StockMarketMode& StockMarketMode::QUELLMARK_SEASONAL = enumArray[5];
const StockMarketMode& StockMarketMode::QUELLMARK_ALTSEASONAL = enumArray[6];
const StockMarketMode& StockMarketMode::QUELLMARK_TOURNAMENT = enumArray[7];
const StockMarketMode& StockMarketMode::QUELLMARK_PVPARENA = enumArray[8];
const StockMarketMode& StockMarketMode::QUELLMARK_SPEEDRUN = enumArray[9];
const StockMarketMode& StockMarketMode::QUELLMARK_NOSAVEMODE = enumArray[10];

}  // namespace tvk::quellmark::vd2lib
