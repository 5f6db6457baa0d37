#pragma once
// Further checks of the highlight registry on a manager of its own:
// channel looks deciding the active channel, keys that come and go, types
// above the channel table, and the loaded squares of a map build. The
// client's own highlights are not touched.
#include <string>
#include <vector>

namespace tvk::quellmark::highlight {

// The failed checks' descriptions; empty when every check holds.
std::vector<std::string> RunHighlightSelfTest();

}  // namespace tvk::quellmark::highlight
