#pragma once
// Screenshots by file name: requests from any thread are kept until the end
// of the next drawn frame, when the back buffer is read once and one PNG per
// request is written to a file, kept in memory (for the automation link), or
// both, as the save mode says.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "tvl/array.h"
#include "tvl/fixed_function.h"
#include "hal/file/filename.h"
#include "tvl/singleton.h"

namespace tvk::graphicutils {

class Screengrabber : public Singleton<Screengrabber> {
public:
    // Bits of the save mode.
    static constexpr uint8_t SAVE_MODE_FILE = 2;
    static constexpr uint8_t SAVE_MODE_MEMORY = 4;
    static constexpr const char* DEFAULT_PNG_FILENAME = "test_screenshot.png";

    using PixelBuffer = Array<uint8_t>;
    using OnScreenGrabbedListener = fixedfunction::function<void(const PixelBuffer&), 64>;
    // One encoded PNG and the name it was written under.
    using ScreenshotData = std::pair<Packet, std::string>;

    Screengrabber() = default;

    // Any thread. An empty name is refused (logged); a name that does not end
    // in ".png" gets it appended when written.
    void RequestScreenshot(const std::string& fileName);
    // A request the automation peer named: only a plain file name (no folder,
    // not a dot name) is taken, and in file mode it is written inside the
    // peer's folder, never elsewhere. False, logged, for any other name.
    bool RequestPeerScreenshot(const std::string& fileName);
    // The peer's folder: "automation" in the user's pictures folder unless
    // set; made when the first file goes there.
    void SetPeerFolder(const Filename& folder) { m_peerFolder = folder; }
    Filename GetPeerFolder() const;
    static bool IsPlainFileName(const std::string& name);
    // The names waiting for the next grab, in order.
    std::vector<std::string> GetPendingRequestNames();
    // Stored only; the grab does not call them.
    void RegisterOnScreenGrabbedListener(const OnScreenGrabbedListener& listener);

    // Render thread, once per frame after drawing and before presenting:
    // writes every pending request from one read of the back buffer.
    void OnScreenGrabbed();
    // width x height x bytesPerPixel bytes of the back buffer, bottom row
    // first, each pixel red, green, blue, alpha.
    PixelBuffer ReadBackbuffer(unsigned width, unsigned height, unsigned bytesPerPixel);
    void WriteOutScreenshots(const PixelBuffer& buffer, unsigned width, unsigned height, unsigned bytesPerPixel);

    void SetScreenshotSaveMode(uint8_t mode) { m_saveMode = mode; }
    uint8_t GetScreenshotSaveMode() const { return m_saveMode; }
    // Filled in memory mode; stays until cleared.
    const std::vector<ScreenshotData>& GetRecentScreenshotData() const { return m_recentScreenshots; }
    void ClearRecentScreenshotData() { m_recentScreenshots.clear(); }

    // The encoder's output: appends the bytes to the packet (`context`) and
    // rewinds it to position 0.
    static void WritePNGDataToPacket(void* context, void* data, int size);

private:
    std::vector<ScreenshotData> m_recentScreenshots;
    uint8_t m_saveMode = SAVE_MODE_FILE;
    // Guards the pending names: requests come from other threads.
    std::mutex m_requestsMutex;
    struct Request {
        std::string name;
        bool fromPeer = false;
    };
    std::vector<Request> m_pendingRequests;
    Filename m_peerFolder;
    std::vector<OnScreenGrabbedListener> m_listeners;
};

}  // namespace tvk::graphicutils
