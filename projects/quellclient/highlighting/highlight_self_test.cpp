/*
 * Runs a fixed sequence of checks on one private manager and returns the text of each that does
 * not hold, so a single run can report several failures. The steps share that manager's state: the
 * NPC channels are filled, switched off and emptied before the type, map build and look checks
 * run. Reordering the steps changes what later ones see.
 */
#include "quellclient/highlighting/highlight_self_test.h"

#include "quellclient/highlighting/highlight_manager.h"

namespace tvk::quellmark::highlight {

std::vector<std::string> RunHighlightSelfTest() {
    std::vector<std::string> failures;
    auto check = [&failures](bool holds, const char* what) {
        if (!holds) failures.emplace_back(what);
    };
    HighlightManager m;
    // Model outline, model fill and tile fill, width 1, alpha 128.
    for (const int32_t channel : {5, 6, 7}) m.ConfigureChannel(NPC, channel, 0, 1, 128, 0x000D);
    for (const int32_t channel : {5, 6, 7}) m.AddNPCHighlight(123, 456, channel);
    check(m.IsNPCHighlighted(123, 456, 5) && m.IsNPCHighlighted(123, 456, 6) && m.IsNPCHighlighted(123, 456, 7),
          "an NPC is in every channel it was added to");
    check(m.GetNPCActiveChannel(123, 456) == 5, "the lowest channel with a look is active");
    m.RemoveNPCHighlight(123, 456, 5);
    check(m.GetNPCActiveChannel(123, 456) == 6, "removing the active channel shows the next");
    m.ConfigureChannel(NPC, 6, 0, 0, 0, 0);
    check(m.GetNPCActiveChannel(123, 456) == 7, "a channel without a look is skipped");
    m.ConfigureChannel(NPC, 7, 0, 0, 0, 0);
    check(m.GetNPCActiveChannel(123, 456) == -1 && m.GetHighlightCount(NPC) == 1,
          "a key without a look stays highlighted");
    // Channel 5 was taken off above, so these two remove the last channels that hold the key.
    m.RemoveNPCHighlight(123, 456, 6);
    m.RemoveNPCHighlight(123, 456, 7);
    check(m.GetHighlightCount(NPC) == 0, "the last channel removed erases the key");

    m.AddNPCTypeHighlight(17, 40, true);
    check(m.GetHighlightCount(NPCTYPE) == 0, "a type channel above the table is ignored");

    m.AddTileHighlight(vd2lib::CoordGrid(0, 6500, 64), 3, false, true);
    m.OnMapRebuild(6400, 0, 104, 104);
    check(m.GetHighlightCount(TILE) == 1, "a build inside an instanced region keeps its highlights");
    m.OnMapRebuild(3200, 3200, 104, 104);
    check(m.GetHighlightCount(TILE) == 0, "a build outside instanced regions drops them");
    // The build's origin is its lowest corner: 3200 / 64 is square 50, and the last tile 3200 +
    // 103 = 3303 falls in square 51.
    int32_t squares = 0;
    m.ForEachLoadedMapSquare([&squares](const vd2lib::CoordMapSquare& square) {
        squares += square.GetX() >= 50 && square.GetX() <= 51 && square.GetZ() >= 50 && square.GetZ() <= 51;
    });
    check(squares == 4, "a build at 3200, 3200 loads squares 50 and 51 each way");

    dash3d::EntityHighlight look;
    // The tile bits 0x0002 and 0x0008 gain their model counterparts 0x0001 and 0x0004; the tile
    // bits and 0x0040 stay, which gives 0x004F.
    look.m_flags = 0x004A;
    look.TransferTileOptionsToModel();
    check(look.m_flags == 0x004F, "tile options become model options");
    return failures;
}

}  // namespace tvk::quellmark::highlight
