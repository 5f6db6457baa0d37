#pragma once
// The high-score tables' names as the web service knows them, by instance
// (the main table first, then the tables of the special account and world
// modes); made once at start-up, read-only afterwards.
#include <array>
#include <string>

#include "quellclient/hiscores/hiscores_manager.h"

namespace tvk::quellmark {

extern const std::array<std::string, size_t(HiscoresInstance::COUNT)> typeToInstance;

// The instance must be one of the tables (asserted).
void HiscoresInstanceToName(std::string& out, HiscoresInstance instance);

}  // namespace tvk::quellmark
