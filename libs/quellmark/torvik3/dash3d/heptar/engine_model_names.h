#pragma once
// The engine's model types that the operations' code works on, by their
// short names. For the operations' own source files only: a header others
// include would carry the names into the whole namespace.
#include "graphics/marrow7/model/model.h"

namespace tvk::quellmark::dash3d {

using ::tvk::graphics::GeometryBatch;
using ::tvk::graphics::GeometryBatchInstance;
using ::tvk::graphics::GeometryBatchInstancePtr;
using ::tvk::graphics::Model;
using ::tvk::graphics::ModelCopyType;

}  // namespace tvk::quellmark::dash3d
