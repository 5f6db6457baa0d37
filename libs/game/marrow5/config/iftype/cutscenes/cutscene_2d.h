#pragma once
// A 2-D cutscene: a timeline of scenes over a design space (1920 x 1080 by
// default), each active for a window of the cutscene clock and holding
// images (sprites with key-framed opacity, rotation, position and scale),
// audio (a sound for the whole scene) and subtitles (an enum text id shown
// for a window). Decoded once from its fixed-layout record and then only
// read; drawing fits the design space letterboxed into a rectangle.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bytepacking/packet.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_animation.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::graphics {
class FontHelpers;
class FontManager;
class GUIManager;
class MW7Core;
}  // namespace tvk::graphics

namespace tvk::game {

class Cutscene2DResources;
class GlobalCutscene2DResources;

struct Cutscene2DImageElement {
    std::string name;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t spriteId = -1;
    Cutscene2DAnimation<float> opacity;   // 0 invisible .. 1 opaque
    Cutscene2DAnimation<float> rotation;  // degrees
    Cutscene2DAnimation<math::Vector2T<float>> position;  // centre, design units
    Cutscene2DAnimation<math::Vector2T<float>> scale;

    // Also false for an opacity key outside [0, 1] (logged with the name).
    bool LoadFromPacket(Packet& packet, uint8_t version);
};

struct Cutscene2DAudioElement {
    std::string name;
    int32_t soundId = -1;
    bool LoadFromPacket(Packet& packet, uint8_t version);
};

// Its times are on the cutscene clock, not the scene's.
struct Cutscene2DSubtitleElement {
    std::string name;
    float playbackStart = 0.0f;
    float playbackEnd = 0.0f;
    int32_t textId = -1;
    bool LoadFromPacket(Packet& packet, uint8_t version);
};

namespace helpers {
// Resizes the list to a g1 count and loads the elements in order, stopping
// at the first that fails; the rest stay default.
template <class List>
bool LoadCutscene2DElementsFromPacket(List& list, Packet& packet, uint8_t version) {
    list.resize(packet.g1());
    for (auto& element : list) {
        if (!element.LoadFromPacket(packet, version)) {
            // Half read, it may hold a value its own check refused (an
            // opacity past 1): left default, as the ones after it are.
            element = typename List::value_type();
            return false;
        }
    }
    return true;
}
}  // namespace helpers

class Cutscene2D {
public:
    static constexpr uint16_t NO_SUBTITLE_SOURCE = 65535;
    // Multiplies the frame time of playback and sets the rate of its audio.
    static inline float m_playbackSpeed = 1.0f;
    // When not -1, only the image element at that place in drawing order
    // (0 = the last stored one) is drawn.
    static inline int32_t m_debugIsolateImageElementIndex = -1;

    class Scene {
    public:
        using ImageElements = fixed_vector<Cutscene2DImageElement, 1>;
        using AudioElements = fixed_vector<Cutscene2DAudioElement, 1>;
        using SubtitleElements = fixed_vector<Cutscene2DSubtitleElement, 1>;

        bool LoadFromPacket(Packet& packet, uint8_t version);
        bool IsSceneActive(float t) const { return m_playbackStart <= t && t < m_playbackEnd; }
        const std::string& GetName() const { return m_name; }
        float GetPlaybackStart() const { return m_playbackStart; }
        float GetPlaybackEnd() const { return m_playbackEnd; }
        const ImageElements& GetImageElements() const { return m_images; }
        const AudioElements& GetAudioElements() const { return m_audio; }
        const SubtitleElements& GetSubtitleElements() const { return m_subtitles; }

        void PrepareResourceRequests(Cutscene2DResources* resources) const;
        // The images in reverse stored order (the first stored on top); the
        // scene's sounds are started in the frame the scene begins.
        void Play(graphics::GUIManager* gui, const math::Rect<int>& rect, const math::Vector2T<float>& scale, float t,
                  const Cutscene2DResources& resources) const;
        void DrawSubtitles(graphics::GUIManager* gui, graphics::FontManager* fontManager,
                           graphics::FontHelpers* fontHelpers, const math::Rect<int>& rect, float t,
                           const Cutscene2DResources& resources, const GlobalCutscene2DResources& global) const;

    private:
        friend class Cutscene2D;
        std::string m_name;
        float m_playbackStart = 0.0f;
        float m_playbackEnd = 0.0f;
        ImageElements m_images;
        AudioElements m_audio;
        SubtitleElements m_subtitles;
    };
    using Scenes = fixed_vector<Scene, 1>;

    // False for a version other than 1, a design size of 0 or a record cut
    // short; a failed image element ends its list and is logged.
    bool LoadFromPacket(Packet& packet);

    float GetDurationSec() const;
    bool HasScene(uint8_t index) const { return index < m_scenes.size(); }
    std::optional<uint8_t> GetSceneIndex(std::string_view name) const;
    float GetSceneStartSec(uint8_t index) const;
    float GetSceneEndSec(uint8_t index) const;
    float GetSceneDurationSec(uint8_t index) const { return GetSceneEndSec(index) - GetSceneStartSec(index); }
    const Scenes& GetScenes() const { return m_scenes; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint16_t GetSubtitleDataSourceID() const { return m_subtitleDataSourceId; }

    void PrepareResourceRequests(Cutscene2DResources* resources) const;
    // (scale, drawing rectangle): the design space fitted into the target
    // with its aspect kept, centred.
    std::pair<math::Vector2T<float>, math::Rect<int>> CalculateCutsceneRescaling(const math::Rect<int>& target) const;
    void Play(graphics::MW7Core* core, graphics::FontManager* fontManager, graphics::FontHelpers* fontHelpers,
              const math::Rect<int>& target, float t, const Cutscene2DResources& resources,
              const GlobalCutscene2DResources& global) const;

private:
    Scenes m_scenes;
    uint16_t m_width = 1920;
    uint16_t m_height = 1080;
    uint16_t m_subtitleDataSourceId = NO_SUBTITLE_SOURCE;
};

}  // namespace tvk::game
