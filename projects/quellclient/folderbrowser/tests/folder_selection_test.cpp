// The folder chooser against a desktop portal on a private session bus: a
// chosen folder, a cancelled one, no bus at all, and the chosen folder
// becoming the screenshot folder on the next game tick.
#include "quellclient/folderbrowser/folder_selection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "client_home.h"
#include "quellclient/options/computer_settings.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "session_bus.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

using Request = FolderSelection::FolderSelectionRequest;

// The path may be read once this returns true with CHOSEN: the status is written after the path,
// and the atomic load makes that earlier write visible to this thread.
bool Settled(const std::shared_ptr<Request>& request) {
    return tvk::test::WaitFor([&] { return request->status.load() != FolderSelection::PENDING; });
}

TEST(FolderSelection, TheChosenFolderComesBackAsAPath) {
    // Declared before the portal so that it is destroyed after it; the portal never outlives its
    // bus.
    tvk::test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Ok());
    tvk::test::PortalPeer portal(tvk::test::PortalPeer::Answer::CHOOSE, "file:///srv/my%20shots");
    // Without this wait the request could reach a bus that has no portal yet, which ends as
    // CANCELLED, as the next test shows.
    ASSERT_TRUE(portal.WaitReady());
    const std::shared_ptr<Request> request = FolderSelection::RequestFolderPath();
    ASSERT_TRUE(Settled(request));
    EXPECT_EQ(request->status.load(), FolderSelection::CHOSEN);
    EXPECT_EQ(request->path, "/srv/my shots");
    EXPECT_TRUE(portal.AskedForDirectory());
    EXPECT_EQ(portal.LastTitle(), "Choose the screenshot folder");
}

// Each block has its own bus, gone before the next block starts, so no portal from one case can
// answer another. The status alone does not tell these causes apart.
TEST(FolderSelection, CancelledAndUnreachableChoosersEndCancelled) {
    {
        tvk::test::PrivateSessionBus bus;
        ASSERT_TRUE(bus.Ok());
        tvk::test::PortalPeer portal(tvk::test::PortalPeer::Answer::CANCEL);
        ASSERT_TRUE(portal.WaitReady());
        const std::shared_ptr<Request> request = FolderSelection::RequestFolderPath();
        ASSERT_TRUE(Settled(request));
        EXPECT_EQ(request->status.load(), FolderSelection::CANCELLED);
        // One request seen by the portal shows that the cancellation was its answer and not a
        // failure to reach it.
        EXPECT_EQ(portal.Requests(), 1);
    }
    {
        // A bus without a portal.
        tvk::test::PrivateSessionBus bus;
        ASSERT_TRUE(bus.Ok());
        const std::shared_ptr<Request> request = FolderSelection::RequestFolderPath();
        ASSERT_TRUE(Settled(request));
        EXPECT_EQ(request->status.load(), FolderSelection::CANCELLED);
    }
    {
        // The address is overwritten after the bus object exists, so the request finds the
        // unreachable path whatever was set before.
        tvk::test::PrivateSessionBus bus;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        const std::shared_ptr<Request> request = FolderSelection::RequestFolderPath();
        ASSERT_TRUE(Settled(request));
        EXPECT_EQ(request->status.load(), FolderSelection::CANCELLED);
    }
    {
        // A folder that is no local file.
        tvk::test::PrivateSessionBus bus;
        // The portal does answer with a choice here, but PathFromFileUri gives an empty path for
        // an https address, and the request must not end as CHOSEN without a local path.
        tvk::test::PortalPeer portal(tvk::test::PortalPeer::Answer::CHOOSE, "https://example.org/x");
        ASSERT_TRUE(portal.WaitReady());
        const std::shared_ptr<Request> request = FolderSelection::RequestFolderPath();
        ASSERT_TRUE(Settled(request));
        EXPECT_EQ(request->status.load(), FolderSelection::CANCELLED);
    }
}

TEST(FolderSelection, FileAddresses) {
    // The host "localhost" is dropped, and %2F becomes a plain slash. A percent sign without two
    // hex digits after it stays as it is, while %00 empties the whole result, since a path cannot
    // hold a NUL.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///srv/shots", "/srv/shots"},
        {"file://localhost/srv/a%2Fb", "/srv/a/b"},
        {"file:///srv/100%", "/srv/100%"},
        {"file:///srv/%00x", ""},
        {"http:///srv", ""},
        {"file://", ""},
    };
    for (const auto& [uri, path] : cases) EXPECT_EQ(FolderSelection::PathFromFileUri(uri), path) << uri;
}

TEST(FolderSelection, AChosenFolderBecomesTheScreenshotFolderOnTheNextTick) {
    tvk::test::ClientHome home;
    VovoVodur3Cache::GetRootStorage().CreateDirectories();
    tvk::test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Ok());
    tvk::test::PortalPeer portal(tvk::test::PortalPeer::Answer::CHOOSE, "file:///srv/shots");
    ASSERT_TRUE(portal.WaitReady());
    ComputerSettings settings;
    settings.SetDeviceOptions(std::make_unique<option::DeviceOptions>());
    settings.RequestScreenshotFolder();
    // The portal's count of 1 at the end proves that this second call opened no second chooser.
    settings.RequestScreenshotFolder();  // one request at a time
    // Ticks while the chooser is open change nothing.
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        // This predicate plays the game tick: nothing else in the test services the request, so
        // the path is checked right after the call that ends it.
        settings.ServiceFolderRequest();
        if (settings.HasFolderRequest()) {
            EXPECT_NE(settings.GetDeviceOptions()->GetScreenshotPath(), "/srv/shots");
        }
        return !settings.HasFolderRequest();
    }));
    EXPECT_EQ(settings.GetDeviceOptions()->GetScreenshotPath(), "/srv/shots");
    EXPECT_EQ(portal.Requests(), 1);
}

}  // namespace
}  // namespace tvk::quellmark
