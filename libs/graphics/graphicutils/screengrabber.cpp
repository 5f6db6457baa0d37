/*
 * Queues screenshot requests and, at the end of a frame, turns the back buffer into PNG data for
 * them. Requests enter m_pendingRequests under a mutex; OnScreenGrabbed leaves early if there are
 * none, otherwise it reads the pixels once and passes them to WriteOutScreenshots, which takes the
 * whole queue and encodes for file, memory or both. A flag stored with the request separates names
 * from the automation peer, which are checked on entry and placed in the peer's folder on writing.
 */
#include "graphics/graphicutils/screengrabber.h"

#include <cstring>

#include "core/assert.h"
#include "hal/paths/system_paths.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace tvk::graphicutils {

namespace {

constexpr const char* PNG_EXTENSION = ".png";
// Must equal the length of PNG_EXTENSION without its terminator, as the suffix test counts back by
// it.
constexpr size_t PNG_EXTENSION_LENGTH = 4;

// Compared exactly: "shot.PNG" becomes "shot.PNG.png".
std::string WithPngExtension(const std::string& name) {
    // The length test keeps the subtraction from wrapping below zero for short names. Being
    // strict, it also turns a bare ".png" into ".png.png".
    if (name.size() > PNG_EXTENSION_LENGTH &&
        name.compare(name.size() - PNG_EXTENSION_LENGTH, PNG_EXTENSION_LENGTH, PNG_EXTENSION) == 0) {
        return name;
    }
    return name + PNG_EXTENSION;
}

}  // namespace

// The name is used as a path as it stands, so it may contain folders. Repeated names are kept as
// separate requests.
void Screengrabber::RequestScreenshot(const std::string& fileName) {
    if (fileName.empty()) {
        LOG_ERROR("Screenshot fileName is empty. Not adding request.");
        return;
    }
    std::lock_guard<std::mutex> lock(m_requestsMutex);
    m_pendingRequests.push_back({fileName, false});
}

bool Screengrabber::IsPlainFileName(const std::string& name) {
    // Finding nothing but dots refuses ".", ".." and "..." as well as the empty name.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) return false;
    for (const char c : name) {
        // The cast keeps bytes of 128 and above, as in UTF-8 names, from being negative where char
        // is signed and so refused as control characters.
        if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\') return false;
    }
    return true;
}

bool Screengrabber::RequestPeerScreenshot(const std::string& fileName) {
    if (!IsPlainFileName(fileName)) {
        LOG_WARN("Refusing screenshot name from the automation server: %s", fileName.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_requestsMutex);
    // The true flag is what later sends the file to the peer's folder.
    m_pendingRequests.push_back({fileName, true});
    return true;
}

// Returns a copy made under the lock, with names as requested, before any extension is added.
std::vector<std::string> Screengrabber::GetPendingRequestNames() {
    std::lock_guard<std::mutex> lock(m_requestsMutex);
    std::vector<std::string> names;
    for (const Request& request : m_pendingRequests) names.push_back(request.name);
    return names;
}

Filename Screengrabber::GetPeerFolder() const {
    // Worked out at each call, so a folder set after a request was queued still applies to it.
    return m_peerFolder.IsEmpty() ? SystemPaths::GetUserPicturesFolder() / "automation" : m_peerFolder;
}

void Screengrabber::RegisterOnScreenGrabbedListener(const OnScreenGrabbedListener& listener) {
    m_listeners.push_back(listener);
}

void Screengrabber::OnScreenGrabbed() {
    {
        // The lock covers just this test; requesting threads are not held up during the read-back.
        std::lock_guard<std::mutex> lock(m_requestsMutex);
        if (m_pendingRequests.empty()) {
            return;
        }
    }
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    render::RenderContext* context = device != nullptr ? device->GetPrimaryRenderContext() : nullptr;
    if (context == nullptr) {
        return;  // nothing to read yet; the requests wait for a frame
    }
    const unsigned width = context->GetBackBufferWidth();
    const unsigned height = context->GetBackBufferHeight();
    // Four bytes match the RGBA format with 8 bits a channel that ReadBackbuffer asks for.
    const unsigned bytesPerPixel = 4;
    PixelBuffer buffer = ReadBackbuffer(width, height, bytesPerPixel);
    WriteOutScreenshots(buffer, width, height, bytesPerPixel);
}

Screengrabber::PixelBuffer Screengrabber::ReadBackbuffer(unsigned width, unsigned height, unsigned bytesPerPixel) {
    // Widening before multiplying avoids 32-bit wrap-around: 32768 x 32768 x 4 is 2^32, which
    // would become 0. A 1920 x 1080 frame takes 8,294,400 bytes.
    PixelBuffer buffer(static_cast<size_t>(width) * height * bytesPerPixel);
    if (buffer.empty()) {
        return buffer;
    }
    uint8_t* pixels = buffer.data();
    // The lambda writes through a raw pointer into the local buffer, so the read has to be
    // finished before this call returns.
    render::RenderDevice::Instance().RunSynchronouslyOnRenderThread(
        [pixels, width, height](render::RenderContext& context) {
            context.ReadColourTargetData(nullptr, pixels, render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, width, height);
        },
        true);
    return buffer;
}

void Screengrabber::WriteOutScreenshots(const PixelBuffer& buffer, unsigned width, unsigned height,
                                        unsigned bytesPerPixel) {
    // Requests arriving while these are written wait for the next frame.
    std::vector<Request> requests;
    {
        std::lock_guard<std::mutex> lock(m_requestsMutex);
        // Swapping empties the queue in one short step, and encoding and disk writes run without
        // the lock. A request that fails below is logged and not queued again.
        requests.swap(m_pendingRequests);
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int components = static_cast<int>(bytesPerPixel);
    // Rows are packed without padding: 1920 pixels of 4 bytes give 7680.
    const int stride = components * w;
    // A buffer smaller than the stated size leads to a logged error per request instead of a read
    // past its end.
    const bool enoughPixels = buffer.size() >= static_cast<size_t>(width) * height * bytesPerPixel;

    for (const Request& request : requests) {
        const std::string name = WithPngExtension(request.name);
        // A peer's file goes only into the peer's folder.
        std::string path = name;
        // In memory-only mode no folder is created and the path remains the bare name.
        if (request.fromPeer && (m_saveMode & SAVE_MODE_FILE) != 0) {
            const Filename folder = GetPeerFolder();
            folder.CreateDirectories();
            path = (folder / name.c_str()).c_str();
        }
        LOG_INFO("Writing screenshot to: %s", path.c_str());
        // The read-back starts at the bottom row; a PNG starts at the top.
        stbi_flip_vertically_on_write(1);
        // The two mode bits are independent: mode 6 does both and encodes the image twice.
        if ((m_saveMode & SAVE_MODE_MEMORY) != 0) {
            Packet png;
            if (enoughPixels &&
                stbi_write_png_to_func(&Screengrabber::WritePNGDataToPacket, &png, w, h, components, buffer.data(),
                                       stride) != 0) {
                // A peer's picture is listed under its bare name, without the local folder.
                m_recentScreenshots.emplace_back(std::move(png), request.fromPeer ? name : path);
            } else {
                LOG_ERROR("Failed to write PNG screenshot for: %s", path.c_str());
            }
        }
        if ((m_saveMode & SAVE_MODE_FILE) != 0) {
            if (!enoughPixels ||
                stbi_write_png(path.c_str(), w, h, components, buffer.data(), stride) == 0) {
                LOG_ERROR("Failed to write PNG screenshot for: %s", path.c_str());
            }
        }
    }
}

// Called by the PNG encoder with the packet as context; without data the packet stays unchanged.
void Screengrabber::WritePNGDataToPacket(void* context, void* data, int size) {
    Packet* packet = static_cast<Packet*>(context);
    if (packet == nullptr || data == nullptr || size <= 0) {
        return;
    }
    // The encoder hands over the whole file at once; should it ever come in
    // pieces, keep the earlier ones.
    const uint64_t previous = packet->GetSize();
    Packet::array_type bytes;
    // Uninitialised storage is enough because the two copies fill it completely: with 100 bytes
    // held and 50 arriving, bytes 0 to 99 come from the packet and 100 to 149 from the encoder.
    bytes.set_max_size(previous + static_cast<uint64_t>(size), Packet::array_type::UNINITIALISED);
    if (previous != 0) {
        std::memcpy(bytes.data(), packet->GetDataPtr(), previous);
    }
    std::memcpy(bytes.data() + previous, data, static_cast<size_t>(size));
    *packet = Packet(std::move(bytes));
    packet->SetPos(0);
}

}  // namespace tvk::graphicutils
