#pragma once
// The engine of a loading screen described in code: a derived script builds
// its animations, sprites and font in CreateResources; the base advances them
// by wall-clock time or loading progress and draws them, through the root
// layer, into a classic canvas.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/torvik3/loadingscreen/anim_layers.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_animation.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::jstring {
class PixfontGeneric;
}

namespace tvk {

class LoadingScreenScript {
public:
    LoadingScreenScript() = default;
    virtual ~LoadingScreenScript() = default;
    LoadingScreenScript(const LoadingScreenScript&) = delete;
    LoadingScreenScript& operator=(const LoadingScreenScript&) = delete;

    virtual void CreateResources() = 0;
    virtual void DestroyResources();
    // Moves every animation on by the time since the previous call (none on
    // the first call or when the clock has not moved forward).
    virtual void Advance(unsigned progress);
    virtual void Render(quellmark::graphics::Pix2D& canvas, int x, int y);
    virtual void SetLoadingText(const std::string& text);
    virtual void BroadcastTrigger(const char* name);

    // Advance with the current time given, in milliseconds.
    void AdvanceAt(uint64_t nowMillis, unsigned progress);
    // The font from an embedded sprite file and its metrics; false when they
    // do not make a font.
    bool CreateFont(const uint8_t* fontBytes, size_t fontLength, const uint8_t* metricsBytes, size_t metricsLength);

    const shared_ptr<quellmark::jstring::PixfontGeneric>& GetFont() const { return m_font; }
    const std::string& GetLoadingText() const { return m_loadingText; }
    int32_t GetLineSpacing() const { return m_lineSpacing; }
    const std::vector<std::unique_ptr<LoadingScreenAnimation>>& GetAnimations() const { return m_animations; }
    const ChildAnimLayer& GetRootLayer() const { return m_rootLayer; }

    // Triggers raised by triggers nest at most this deep; deeper ones are
    // dropped, so a trigger that raises itself cannot recurse forever.
    static constexpr int MAX_TRIGGER_DEPTH = 8;

protected:
    LoadingScreenAnimation& AddAnimation(uint32_t duration, bool progressDriven, int32_t endMode);

    uint64_t m_lastAdvanceTime = 0;
    std::vector<std::unique_ptr<LoadingScreenAnimation>> m_animations;
    shared_ptr<quellmark::jstring::PixfontGeneric> m_font;
    std::string m_loadingText;
    int32_t m_lineSpacing = 0;
    ChildAnimLayer m_rootLayer;

private:
    int m_triggerDepth = 0;
};

}  // namespace tvk
