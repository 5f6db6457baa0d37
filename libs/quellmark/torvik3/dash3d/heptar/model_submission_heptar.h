#pragma once
// One version-7 model instance as the logic thread resolved it, shared by
// the logic-side renderer (for its change tests) and the render side. A
// record that has been sent is never edited; an update sends a new one.
#include <cstdint>

#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/heptar/operation_buffer.h"
#include "quellmark/torvik3/dash3d/world/entity_highlight.h"

namespace tvk {

struct RenderState::ModelSubmissionHeptar {
    // The edits as resolved; a removal carries none.
    quellmark::dash3d::OperationBuffer m_operations;
    // Empty in a submission that removes its key.
    quellmark::dash3d::ResolvedModel m_model;
    // Kind in the top four bits over a 60-bit identity; -1 resets the map.
    int64_t m_key = 0;
    long long m_typeCode = 0;
    // Fine world units; y stored negated (the classic y grows downward).
    int32_t m_x = 0, m_y = 0, m_z = 0;
    int32_t m_yaw = 0;
    int32_t m_drawLevel = 0;
    bool m_dynamic = false;
    quellmark::dash3d::EntityHighlight m_highlight;
};

}  // namespace tvk
