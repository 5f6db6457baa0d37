// The cursor service of the OpenGL view: an RGBA image with a hot spot
// becomes the mouse cursor over the view, or the system cursor comes back.
// The app thread sets the image; the window thread shows it.
#include <SDL.h>

#include "hal/window/opengl_view.h"
#include "hal/window/window_thread.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk {

// Both callers hold m_cursorMutex while the surface is freed; with no image this does nothing.
void OpenGLView::ReleaseCursorImage() {
    if (m_cursorImage != nullptr) {
        SDL_FreeSurface(m_cursorImage);
        m_cursorImage = nullptr;
    }
}

void OpenGLView::SetCursor(const RGBAImage& image, unsigned hotX, unsigned hotY) {
    {
        std::lock_guard<std::mutex> lock(m_cursorMutex);
        // The surface does not copy its pixels but points into m_cursorPixels, so it must go
        // before that buffer is replaced.
        ReleaseCursorImage();
        m_cursorPixels = image.GetPixels();
        const size_t expected = RGBAImage::ByteSize(image.GetWidth(), image.GetHeight());
        // A rejected image leaves m_cursorImage null, which ApplyCursor turns into the system
        // cursor. Rows have no padding: 32 pixels take 128 bytes.
        if (image.IsValid() && m_cursorPixels.size() == expected) {
            m_cursorImage = SDL_CreateRGBSurfaceWithFormatFrom(m_cursorPixels.data(), int(image.GetWidth()),
                                                               int(image.GetHeight()), 32, int(image.GetWidth() * 4),
                                                               SDL_PIXELFORMAT_RGBA32);
            if (m_cursorImage == nullptr) LOG_WARN("Failed to make a cursor image: %s", SDL_GetError());
        } else {
            LOG_WARN("Cursor image of %dx%d with %zu bytes is not usable", image.GetWidth(), image.GetHeight(),
                     m_cursorPixels.size());
        }
        m_cursorHotX = hotX;
        m_cursorHotY = hotY;
    }
    // Queued after the lock has ended, as ApplyCursor takes the same non-recursive mutex. The task
    // uses this, so the view must still be alive when it runs.
    window_thread::DispatchAsync([this] { ApplyCursor(); });
}

void OpenGLView::ResetCursor() {
    {
        std::lock_guard<std::mutex> lock(m_cursorMutex);
        ReleaseCursorImage();
        m_cursorPixels.clear();
    }
    window_thread::DispatchAsync([this] { ApplyCursor(); });
}

// Shows the state found when it runs, not the one at the time of the request: after two quick
// SetCursor calls, both queued runs show the second image.
void OpenGLView::ApplyCursor() {
    std::lock_guard<std::mutex> lock(m_cursorMutex);
    SDL_Cursor* previous = m_shownCursor;
    m_shownCursor = nullptr;
    if (m_cursorImage != nullptr) {
        m_shownCursor = SDL_CreateColorCursor(m_cursorImage, int(m_cursorHotX), int(m_cursorHotY));
        if (m_shownCursor == nullptr) LOG_WARN("Failed to make the cursor: %s", SDL_GetError());
    }
    // Freeing the cursor still in use would make SDL fall back to the default one, so the new
    // cursor is set first.
    SDL_SetCursor(m_shownCursor != nullptr ? m_shownCursor : SDL_GetDefaultCursor());
    if (previous != nullptr) SDL_FreeCursor(previous);
}

}  // namespace tvk
