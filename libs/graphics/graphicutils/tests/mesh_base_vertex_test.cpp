// Every index builder adds its base vertex to every index it writes, in
// both index widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/graphicutils/createprimitive/create_capsule.h"
#include "graphics/graphicutils/createprimitive/create_cone.h"
#include "graphics/graphicutils/createprimitive/create_cube.h"
#include "graphics/graphicutils/createprimitive/create_cylinder.h"
#include "graphics/graphicutils/createprimitive/create_sphere.h"

namespace tvk::graphicutils {
namespace {

// Each row of a table of index builders carries a label for failure messages, the index count that
// sizes the output, and a callable with its mesh arguments already fixed. Builders fills the table
// for one index width, and ExpectEveryIndexRaised runs each row twice, with base 0 and base 100,
// and compares the two outputs index by index.
template <class Index>
struct Builder {
    const char* name;
    unsigned count;
    std::function<void(Index*, Index)> build;
};

// The segment numbers inside a lambda must repeat those given to the count function beside it,
// since that count is the size of the buffer the lambda writes into.
template <class Index>
std::vector<Builder<Index>> Builders() {
    return {
        {"capsule tris", GetCapsuleTriListIndexCount(8, 4),
         [](Index* out, Index base) { CreateCapsuleTriListIndices<Index>(out, base, 8, 4); }},
        {"capsule lines", GetCapsuleLineListIndexCount(8, 4),
         [](Index* out, Index base) { CreateCapsuleLineListIndices<Index>(out, base, 8, 4); }},
        {"cone tris", GetConeTriListIndexCount(10),
         [](Index* out, Index base) { CreateConeTriListIndices<Index>(out, base, 10, false); }},
        {"cone lines", GetConeLineListIndexCount(10),
         [](Index* out, Index base) { CreateConeLineListIndices<Index>(out, base, 10); }},
        {"cylinder tris", GetCylinderTriListIndexCount(10),
         [](Index* out, Index base) { CreateCylinderTriListIndices<Index>(out, base, 10, true); }},
        {"cylinder lines", GetCylinderLineListIndexCount(10),
         [](Index* out, Index base) { CreateCylinderLineListIndices<Index>(out, base, 10); }},
        {"sphere tris", GetSphereTriListIndexCount(8, 5),
         [](Index* out, Index base) { CreateSphereTriListIndices<Index>(out, base, 8, 5, false); }},
        {"sphere lines", GetSphereLineListIndexCount(8, 5),
         [](Index* out, Index base) { CreateSphereLineListIndices<Index>(out, base, 8, 5); }},
        {"cube tris", CUBE_SHARED_TRI_LIST_INDEX_COUNT,
         [](Index* out, Index base) { CreateCubeSharedTriListIndices<Index>(out, base, true); }},
        {"cube lines", CUBE_SHARED_LINE_LIST_INDEX_COUNT,
         [](Index* out, Index base) { CreateCubeSharedLineListIndices<Index>(out, base); }},
    };
}

template <class Index>
void ExpectEveryIndexRaised() {
    for (const Builder<Index>& b : Builders<Index>()) {
        SCOPED_TRACE(b.name);
        // Both vectors start zeroed, so an index the builder leaves unwritten also fails: it stays
        // 0 in both, where 100 is expected in raised.
        std::vector<Index> plain(b.count), raised(b.count);
        b.build(plain.data(), 0);
        b.build(raised.data(), 100);
        // With uint16_t the sum is computed as int, so the cast brings it back to the width the
        // builder wrote.
        for (size_t i = 0; i < b.count; ++i) EXPECT_EQ(raised[i], Index(plain[i] + 100)) << i;
    }
}

TEST(MeshIndexBuilders, BaseVertexRaisesEveryIndex) {
    ExpectEveryIndexRaised<uint16_t>();
    ExpectEveryIndexRaised<uint32_t>();
}

}  // namespace
}  // namespace tvk::graphicutils
