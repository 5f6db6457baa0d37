#pragma once
// The classic records read the engine's database index files: one format,
// one reader.
#include "game/marrow5/types/db_table_index.h"

namespace tvk::quellmark {

using DBTableIndex = game::DBTableIndex;

}  // namespace tvk::quellmark
