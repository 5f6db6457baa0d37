#pragma once
// "test_highlights": the developer's check, inside the running client, of a
// highlight manager of its own in all nine categories: adds, queries,
// removes and channel looks, and the rule that an entity held in several
// channels shows the lowest enabled one. A failed check is reported through
// the assertion presenter and ends the run; the client's own highlights and
// files are never touched (no channel saves).
#include "quellclient/highlighting/highlight_manager.h"

namespace tvk::quellmark::highlight {

class HighlightManagerTest {
public:
    // True when every check held; the first failed check stops the run.
    static bool RunTests();

    static bool TestAddAndQueryNPCHighlight(HighlightManager& manager);
    static bool TestAddAndQueryLocHighlight(HighlightManager& manager);
    static bool TestAddAndQueryObjHighlight(HighlightManager& manager);
    static bool TestAddAndQueryPlayerHighlight(HighlightManager& manager);
    static bool TestAddAndQueryTileHighlight(HighlightManager& manager);
    static bool TestAddAndQueryNPCTypeHighlight(HighlightManager& manager);
    static bool TestAddAndQueryObjTypeHighlight(HighlightManager& manager);
    static bool TestAddAndQueryLocTypeHighlight(HighlightManager& manager);
    static bool TestAddAndQueryOpGroupHighlight(HighlightManager& manager);

    // Model outline, model fill, tile fill: the looks of channels 5, 6, 7.
    static void ConfigureChannels(HighlightManager& manager, HighlightCategory category);
    static void DisableChannel(HighlightManager& manager, HighlightCategory category, int32_t channel);
};

}  // namespace tvk::quellmark::highlight
