/*
 * Writes a flat grid row by row, deriving both position and texture coordinates from the same two
 * fractions.
 */
#include "graphics/graphicutils/createprimitive/create_grid.h"

#include "graphics/graphicutils/createprimitive/vertex_streams.h"

namespace tvk::graphicutils {

void CreateUnitGridVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                            math::Vector2T<float>* texCoords, size_t stride, unsigned rows, unsigned columns) {
    if (GetGridVertexCount(rows, columns) == 0) return;
    detail::VertexStreams out(positions, normals, texCoords, stride);
    for (unsigned i = 0; i <= rows; ++i) {
        // rows, like columns below, is a divisor and must be at least 1.
        const float v = float(i) / float(rows);
        for (unsigned j = 0; j <= columns; ++j) {
            const float u = float(j) / float(columns);
            // z falls as v grows: with 2 rows, v = 0, 0.5, 1 gives z = 1, 0, -1.
            out.Position(math::Vector3T<float>(2.0f * u - 1.0f, 0.0f, 1.0f - 2.0f * v));
            out.Normal(math::Vector3T<float>::UP);
            out.TexCoord(u, v);
            out.Next();
        }
    }
}

}  // namespace tvk::graphicutils
