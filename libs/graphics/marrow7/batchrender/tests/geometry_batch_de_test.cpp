// Geometry elements come from a pool of 4096 per process; a frame that
// gathers more warns once it runs out and still gets every element it asks
// for, and each element goes back where it came from.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

TEST(GeometryBatchElementPool, TheElementPastThePoolWarnsAndIsStillMade) {
    std::vector<GeometryBatch_DE*> elements;
    {
        test::LogCapture log;
        for (unsigned i = 0; i < 4096; ++i)
            elements.push_back(GeometryBatch_DE::Create(math::OBB(), 0u, float(i), nullptr, nullptr, 0u, nullptr));
        EXPECT_FALSE(log.Contains("requires more entries in pool"));
        GeometryBatch_DE* extra = GeometryBatch_DE::Create(math::OBB(), 7u, 1.5f, nullptr, nullptr, 3u, nullptr);
        EXPECT_TRUE(log.Contains("Create requires more entries in pool, size: 4096"));
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->GetLodLevel(), 3u);
        EXPECT_EQ(extra->GetValue(), 1.5f);
        elements.push_back(extra);
    }
    EXPECT_EQ(GeometryBatch_DE::GetPoolSize(), 4096u);
    for (GeometryBatch_DE* e : elements) e->Release();
    EXPECT_EQ(GeometryBatch_DE::GetPoolSize(), 0u);

    test::LogCapture log;
    GeometryBatch_DE* again = GeometryBatch_DE::Create(math::OBB(), 0u, 0.0f, nullptr, nullptr, 0u, nullptr);
    EXPECT_FALSE(log.Contains("requires more entries in pool"));
    EXPECT_EQ(GeometryBatch_DE::GetPoolSize(), 1u);
    again->Release();
}

}  // namespace
}  // namespace tvk::graphics
