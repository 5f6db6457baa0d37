#pragma once
// Where the classic GPU renderer's uploads come from. The colour table and
// the textures belong to the 3-D core above this library; it installs one
// of these so the renderer can queue them without knowing their owner.
#include <cstdint>
#include <map>

#include "tvl/containers/array.h"

namespace tvk::quellmark::dash3d {

class UploadSource {
public:
    virtual ~UploadSource() = default;
    // The colour table rebuilt for `gamma`: one colour per packed HSL value.
    virtual Array<uint32_t> BuildColourTable(double gamma) = 0;
    // Every built texture's pixels by texture id; empty when there are no
    // textures to give (or no textures at all).
    virtual std::map<int, Array<uint32_t>> GetAllTexturePixels() = 0;
    // How many textures there are; their ids run from 0.
    virtual int GetTextureCount() = 0;
    // The texture's current scroll offset; false for an id without a record.
    virtual bool GetTextureOffset(int id, int32_t& u, int32_t& v) = 0;
};

}  // namespace tvk::quellmark::dash3d
