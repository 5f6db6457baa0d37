#pragma once
// One animation of a loading screen: sprites, layers drawn in order, a
// timeline of key frames by time and lists of key frames by trigger name. Its
// clock runs by elapsed time or follows the loading progress; at its duration
// it restarts (end mode 0), holds (1) or keeps running (any other value).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/loadingscreen/anim_layers.h"
#include "quellmark/torvik3/loadingscreen/keyframe.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

class LoadingScreenScript;

class LoadingScreenAnimation {
public:
    using KeyframeList = std::vector<Keyframe>;

    LoadingScreenAnimation(LoadingScreenScript& script, uint32_t duration, bool progressDriven, int32_t endMode)
        : m_duration(duration), m_progressDriven(progressDriven), m_endMode(endMode), m_script(&script) {}
    LoadingScreenAnimation(const LoadingScreenAnimation&) = delete;
    LoadingScreenAnimation& operator=(const LoadingScreenAnimation&) = delete;

    // The loading screen's frame: a picture is drawn inside it, so one larger
    // has nothing more to show and is refused at its header.
    static constexpr uint32_t MAX_PICTURE_WIDTH = 765;
    static constexpr uint32_t MAX_PICTURE_HEIGHT = 503;

    // Sprite `index` from PNG bytes, as ARGB words. False (sprite left empty)
    // when the bytes do not decode or the picture is larger than the frame.
    bool DecodePng(size_t index, const uint8_t* bytes, size_t length);

    // The layer is owned by the animation; the returned pointer lets a script
    // aim key frames at its data.
    template <class Layer>
    Layer* AddLayer(std::unique_ptr<Layer> layer) {
        Layer* raw = layer.get();
        m_layers.push_back(std::move(layer));
        return raw;
    }
    void AddKeyframe(uint32_t time, Keyframe keyframe);
    void AddTriggerKeyframe(const std::string& name, Keyframe keyframe);
    // Call once every key frame is in: the timeline starts at its first entry.
    void Reset();

    void Advance(uint32_t elapsed, uint32_t progress);
    // Runs the key frames of trigger `name`, if any, at the current time.
    void OnTrigger(const std::string& name);
    // False when a jump repositioned the timeline.
    bool DoKeyframes(KeyframeList& list, uint32_t time);

    uint32_t GetTime() const { return m_time; }
    size_t GetActiveTweenCount() const { return m_tweens.size(); }
    const std::vector<shared_ptr<quellmark::graphics::Pix32>>& GetSprites() const { return m_sprites; }
    const std::vector<std::unique_ptr<AnimLayer>>& GetLayers() const { return m_layers; }
    const LoadingScreenScript& GetScript() const { return *m_script; }

private:
    void SettleTweensAt(uint32_t jumpTarget);

    uint32_t m_duration = 0;
    uint32_t m_time = 0;
    bool m_progressDriven = false;
    int32_t m_endMode = 0;
    LoadingScreenScript* m_script = nullptr;
    std::vector<shared_ptr<quellmark::graphics::Pix32>> m_sprites;
    std::vector<std::unique_ptr<AnimLayer>> m_layers;
    std::map<uint32_t, KeyframeList> m_timeline;
    std::map<std::string, KeyframeList> m_triggers;
    std::map<Keyframe*, uint32_t> m_tweens;  // key frame -> start time
    std::map<uint32_t, KeyframeList>::iterator m_nextEntry = m_timeline.end();
};

}  // namespace tvk
