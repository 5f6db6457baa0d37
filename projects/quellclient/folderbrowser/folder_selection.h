#pragma once
// Lets the player pick a folder with the desktop's own folder chooser: the
// desktop portal's file chooser, asked over the session bus for a folder
// from a worker thread. The request is shared with that thread, which
// writes the path before it sets the status; the logic thread polls the
// status.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tvk::quellmark {

class FolderSelection {
public:
    enum FolderPathRequestStatus : int32_t {
        PENDING = 0,
        CHOSEN = 1,
        // Cancelled, failed, or no session bus.
        CANCELLED = 2,
    };

    struct FolderSelectionRequest {
        std::atomic<int32_t> status {PENDING};
        // Read only once the status is CHOSEN.
        std::string path;
    };

    // Starts the chooser; the request is pending until it closes.
    static std::shared_ptr<FolderSelectionRequest> RequestFolderPath();

    // The local path a "file://" address names (percent escapes decoded);
    // empty for any other address.
    static std::string PathFromFileUri(const std::string& uri);
};

}  // namespace tvk::quellmark
