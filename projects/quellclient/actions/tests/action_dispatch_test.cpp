// Carrying out a chosen entry: the request reaches the dispatcher as the
// minimenu stored it, and every op but the component target verb ends
// target mode.
#include "quellclient/actions/action_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "recording_client.h"

namespace tvk::quellmark::actions {
namespace {

using minimenu::Minimenu;
using minimenu::MinimenuSubject;
using minimenu::MinimenuSubjType;

class ActionDispatchTest : public tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        ActionDispatch::SetWatcher([this](const ActionRequest& request) { seen.push_back(request); });
    }
    void TearDown() override {
        ActionDispatch::SetWatcher({});
        RecordingClientTest::TearDown();
    }
    std::vector<ActionRequest> seen;
};

TEST_F(ActionDispatchTest, TheRequestArrivesAsStoredWithItsOffset) {
    const MinimenuSubject subject = MinimenuSubject::CreateSubject("<col=ffff00>Guard", MinimenuSubjType::NPC, 77, 0, -1);
    client().DoAction(12, 34, 2010, 101, "Attack", subject, 5, 6, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 12);
    EXPECT_EQ(seen[0].z, 34);
    EXPECT_EQ(seen[0].r, 2010);
    EXPECT_EQ(seen[0].t, 101);
    EXPECT_EQ(seen[0].verb, "Attack");
    EXPECT_EQ(seen[0].subject.name, "<col=ffff00>Guard");
    EXPECT_EQ(seen[0].subject.typecode, 77);
    EXPECT_EQ(seen[0].mouseX, 5);
    EXPECT_EQ(seen[0].mouseY, 6);
}

TEST_F(ActionDispatchTest, OnlyTheComponentTargetVerbKeepsTargetMode) {
    struct Case {
        int32_t r;
        bool stays;
    };
    const Case kCases[] = {{25, true}, {2025, true}, {8, false}, {58, false}, {23, false}, {1006, false}};
    Minimenu& menu = client().GetMinimenu();
    for (const Case& c : kCases) {
        menu.EnterTargetMode(-1, -1, Minimenu::TARGET_NPC, 9);
        client().DoAction(0, 0, c.r, 0, "", MinimenuSubject(), -1, -1, nullptr);
        EXPECT_EQ(menu.GetTargetMode(), c.stays) << c.r;
        EXPECT_EQ(menu.GetTargetLinkObject(), c.stays ? 9 : -1) << c.r;
        menu.EndTargetMode();
    }
}

}  // namespace
}  // namespace tvk::quellmark::actions
