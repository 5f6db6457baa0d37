// The client's own minimenu: the game options that shape it reach it.
#include <gtest/gtest.h>

#include "quellclient/client/client.h"
#include "quellclient/options/game_options.h"
#include "recording_client.h"

namespace tvk::quellmark::minimenu {
namespace {

class MinimenuClientTest : public tvk::test::RecordingClientTest {};

TEST_F(MinimenuClientTest, GameOptionsSetTheHeaderAndTheStartRow) {
    Minimenu& menu = client().GetMinimenu();
    option::GameOptions& options = client().GetGameOptions();
    EXPECT_EQ(menu.GetHeaderLines(), 1);
    EXPECT_EQ(menu.GetStartHoverIndex(), 0);
    // Option 12 switches the header and option 13 sets the start row. Both reach the menu as soon
    // as the value is set, without a reset or a draw in between.
    ASSERT_TRUE(options.GetScriptOption(12)->SetValue(0));
    EXPECT_EQ(menu.GetHeaderLines(), 0);
    EXPECT_EQ(menu.GetTopPadding(), 1);
    EXPECT_EQ(menu.GetBottomPadding(), 2);
    ASSERT_TRUE(options.GetScriptOption(13)->SetValue(3));
    EXPECT_EQ(menu.GetStartHoverIndex(), 3);
    // The header also decides the top padding: 1 without it, 3 with it.
    ASSERT_TRUE(options.GetScriptOption(12)->SetValue(1));
    EXPECT_EQ(menu.GetTopPadding(), 3);
}

TEST_F(MinimenuClientTest, AMovedBuildAreaMovesTheMenusGroundEntries) {
    Minimenu& menu = client().GetMinimenu();
    menu.ResetMinimenu();
    menu.AddEntry("Walk here", MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, 0, 0, -1), MinimenuOps::OP_WALK,
                  false, 0, 40, 40, 0);
    // The move is subtracted, so the entry still means the same ground: 40 - 8 = 32 and 40 - (-8)
    // = 48. Index 0 is Cancel, which leaves the walk entry at 1.
    client().GetBuildArea().MoveClientContents(8, -8);
    EXPECT_EQ(menu.GetEntry(1).X(), 32);
    EXPECT_EQ(menu.GetEntry(1).Z(), 48);
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
