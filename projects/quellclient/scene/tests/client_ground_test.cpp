/*
 * Fills the static ClientBuild height grids with a slope on level 0 and a flat level 1, then
 * checks the heights Client reads from them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace tvk::quellmark {
namespace {

TEST(ClientGround, EntitiesStandOnTheBuildersGround) {
    auto app = std::make_unique<QuellClient>();
    ClientBuild::Init();
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z) {
            ClientBuild::Write3DArray(ClientBuild::m_groundh, 0, x, z, int32_t(-4 * x));
            ClientBuild::Write3DArray(ClientBuild::m_groundh, 1, x, z, int32_t(-1000));
        }
    const Client& client = app->GetClient();
    // Halfway in x between corner 10 (-40) and corner 11 (-44) gives -42.
    EXPECT_EQ(client.GetAvH(10 * 128 + 64, 5 * 128, 0), -42);
    // 13312 is 104 * 128; the answer is 0, not corner 104's -416.
    EXPECT_EQ(client.GetAvH(13312, 0, 0), 0);
    // The flag on level 1 makes a level 0 query use level 1's heights.
    ClientBuild::Write3DArray(ClientBuild::m_mapl, 1, 10, 5, ClientBuild::MAPL_LINK_BELOW);
    EXPECT_EQ(client.GetAvH(10 * 128 + 64, 5 * 128, 0), -1000);
    ClientBuild::Init();
}

}  // namespace
}  // namespace tvk::quellmark
