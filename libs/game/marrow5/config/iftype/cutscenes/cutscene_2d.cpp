/*
 * Decodes a cutscene record strictly front to back and answers time and name queries on the
 * result. One packet and its read position are shared by the cutscene, its scenes and their
 * elements, so the order of the reads is the format. Scenes report no failure of their own, so a
 * record cut short inside one shows in the check after the last scene.
 */
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::game {

namespace {

// Names carry a version byte that must be 0 and are taken without code-page
// conversion.
std::string ReadName(Packet& packet) {
    std::string name;
    packet.gStringNoConversion(name, true);
    return name;
}

}  // namespace

bool Cutscene2DImageElement::LoadFromPacket(Packet& packet, uint8_t version) {
    if (version != 1) return false;
    name = ReadName(packet);
    width = packet.g2();
    height = packet.g2();
    spriteId = int32_t(packet.g4());
    // The animations lie one after another in this order. The first that fails stops the chain,
    // and the ones after it are not read.
    bool ok = opacity.LoadFromPacket(packet, version) && rotation.LoadFromPacket(packet, version) &&
              position.LoadFromPacket(packet, version) && scale.LoadFromPacket(packet, version);
    // An opacity outside [0, 1] would give an alpha that wraps: refused here
    // rather than met while drawing.
    if (ok) {
        for (const auto& key : opacity.GetKeys()) ok = ok && key.value >= 0.0f && key.value <= 1.0f;
    }
    if (!ok) LOG_ERROR("Failed to decode 2D cutscene image element '%s'", name.c_str());
    return ok;
}

bool Cutscene2DAudioElement::LoadFromPacket(Packet& packet, uint8_t version) {
    if (version != 1) return false;
    name = ReadName(packet);
    soundId = int32_t(packet.g4());
    return packet.Ok();
}

bool Cutscene2DSubtitleElement::LoadFromPacket(Packet& packet, uint8_t version) {
    if (version != 1) return false;
    name = ReadName(packet);
    // The record holds the text id ahead of the two times, although the struct declares it last.
    textId = packet.g4s();
    playbackStart = packet.gFloat();
    playbackEnd = packet.gFloat();
    return packet.Ok();
}

bool Cutscene2D::Scene::LoadFromPacket(Packet& packet, uint8_t version) {
    m_name = ReadName(packet);
    m_playbackStart = packet.gFloat();
    m_playbackEnd = packet.gFloat();
    // A failed element ends its own list only; the scene goes on.
    helpers::LoadCutscene2DElementsFromPacket(m_images, packet, version);
    helpers::LoadCutscene2DElementsFromPacket(m_audio, packet, version);
    helpers::LoadCutscene2DElementsFromPacket(m_subtitles, packet, version);
    return true;
}

bool Cutscene2D::LoadFromPacket(Packet& packet) {
    const uint8_t version = packet.g1();
    if (version != 1) return false;
    m_width = packet.g2();
    m_height = packet.g2();
    m_subtitleDataSourceId = packet.g2();
    // A design size of 0 has no aspect to fit.
    if (m_width == 0 || m_height == 0) return false;
    // The count is one byte, so there are at most 255 scenes and any scene index fits the uint8_t
    // that GetSceneIndex returns.
    m_scenes.resize(packet.g1());
    for (Scene& scene : m_scenes) scene.LoadFromPacket(packet, version);
    return packet.Ok();
}

// Takes the latest scene end, as scenes need not be stored in time order: ends of 4, 9.5 and 7
// give 9.5. Without scenes it is 0.
float Cutscene2D::GetDurationSec() const {
    float duration = 0.0f;
    for (const Scene& scene : m_scenes) duration = std::max(duration, scene.GetPlaybackEnd());
    return duration;
}

std::optional<uint8_t> Cutscene2D::GetSceneIndex(std::string_view name) const {
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        // With duplicate names the first stored scene wins.
        if (m_scenes[i].GetName() == name) return uint8_t(i);
    }
    return std::nullopt;
}

float Cutscene2D::GetSceneStartSec(uint8_t index) const {
    TVK_ASSERT_MSG(index < m_scenes.size(), "sceneIndex < m_scenes.size()");
    // Past the assert, a bad index still reads nothing and gives 0.
    return index < m_scenes.size() ? m_scenes[index].GetPlaybackStart() : 0.0f;
}

float Cutscene2D::GetSceneEndSec(uint8_t index) const {
    TVK_ASSERT_MSG(index < m_scenes.size(), "sceneIndex < m_scenes.size()");
    return index < m_scenes.size() ? m_scenes[index].GetPlaybackEnd() : 0.0f;
}

}  // namespace tvk::game
