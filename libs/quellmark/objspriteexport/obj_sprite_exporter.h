#pragma once
// Writes objects' inventory pictures as PNG files "<id>_<name>.png" into a
// folder, at any pixel size, with a black outline and a drop shadow applied
// width / 50 + 1 times. Noted, bought and placeholder forms are skipped.
// Blocks the calling (logic) thread: up to 500 ms of waiting per object
// whose model does not arrive.
#include "hal/file/filename.h"

namespace tvk::quellmark::debug {

class ObjSpriteExporter {
public:
    static constexpr int MODEL_RETRIES = 500;

    // True when a file was written.
    static bool ExportObjSprite(int objectId, int width, int height, const Filename& folder);
    // Every object definition, in id order; the number of files written.
    static int ExportAllObjSprites(int width, int height, const Filename& folder);
};

}  // namespace tvk::quellmark::debug
