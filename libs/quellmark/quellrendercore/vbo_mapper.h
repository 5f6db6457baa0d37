#pragma once
// Writes into a vertex buffer: through the buffer's own mapping where the
// device maps buffers, else through a shadow copy in memory that is sent
// whole at the unmap. One buffer is written at a time.
#include <cstdint>

#include "hal/render/utils/render_types.h"
#include "tvl/containers/array.h"

namespace tvk::render {
class VertexBuffer;
}

namespace tvk::quellmark {

class VBOMapper {
public:
    // Mapping as the render device's capabilities say.
    VBOMapper();
    explicit VBOMapper(bool mappingSupported) : m_mappingSupported(mappingSupported) {}

    // Where to write the buffer's bytes; null when the mapping fails.
    uint8_t* Map(render::VertexBuffer& buffer, render::LockType lockType, uint32_t offset, uint32_t size,
                 uint32_t flags);
    void Unmap(render::VertexBuffer& buffer);

    bool IsMappingSupported() const { return m_mappingSupported; }
    bool IsInUse() const { return m_inUse; }

private:
    Array<uint8_t> m_shadow;
    bool m_inUse = false;
    bool m_mappingSupported = false;
};

}  // namespace tvk::quellmark
