// The two byte records of the options store: the 58-byte record for the game
// server and the graphics profile record that can be read back.
#include <cstring>

#include "game/marrow5/clientoptions/client_options.h"

namespace tvk::game {

using namespace option;

namespace {

constexpr size_t kServerRecordSize = 58;
constexpr size_t kProfileRecordSize = 34;
constexpr uint8_t kProfileFormat = 1;
constexpr uint8_t kProfileHasName = 1;

}  // namespace

std::unique_ptr<Packet> ClientOptions::SerialiseForServer() const {
    auto packet = std::make_unique<Packet>(kServerRecordSize);
    Packet& p = *packet;
    for (int b : {38, 1, 0}) p.p1(b);
    p.p1(m_antialiasingQuality.GetValue());
    p.p1(m_bloom.GetValue());
    p.p1(m_brightness.GetValue());
    p.p1(5);
    p.p1(m_drawDistance.GetValue());
    p.p1(m_flickeringEffects.GetValue());
    p.p1(1);
    p.p1(m_groundBlending.GetValue());
    p.p1(m_groundDecor.GetValue());
    for (int b : {2, 1, 2}) p.p1(b);
    p.p1(m_shadowQuality.GetValue());
    for (int b : {3, 0, 2}) p.p1(b);
    p.p1(m_removeRoofStored.GetValue());
    for (int b : {1, 1, 0}) p.p1(b);
    p.p1(m_textures.GetValue());
    for (int b : {1, 0, 1}) p.p1(b);
    p.p1(m_windowMode.GetValue());
    p.p1(m_shadows.GetValue());
    p.p1(m_lightingQuality.GetValue());
    p.p1(m_antialiasingMode.GetValue());
    p.p1(m_ambientOcclusion.GetValue());
    p.p1(m_reflections.GetValue());
    p.p1(m_vsync.GetValue());  // the low byte: Adaptive is 255
    p.p1(m_anisotropicFiltering.GetValue());
    p.p1(m_volumetricLighting.GetValue());
    p.p2(m_maxForegroundFps.GetValue());
    p.p2(m_maxBackgroundFps.GetValue());
    p.p2(m_gameRenderScale.GetValue());
    p.p2(m_interfaceScale.GetValue());
    p.p1(m_customCursors.GetValue());
    p.p1(m_autoSetup.GetValue());
    for (int b : {4, 0, 0, 0, 0, 1}) p.p1(b);
    p.p1(m_volumeMainEffects.GetValue());
    p.p1(m_volumeBackgroundEffects.GetValue());
    p.p1(m_volumeSpeech.GetValue());
    p.p1(m_volumeMainMusic.GetValue());
    p.p1(m_volumeLoginMusic.GetValue());
    p.p1(1);
    TVK_ASSERT(p.GetPos() == kServerRecordSize);
    return packet;
}

std::unique_ptr<Packet> ClientOptions::GetGraphicsOptions(const char* profileName) const {
    const size_t nameLength = profileName != nullptr ? std::strlen(profileName) : 0;
    const size_t size = kProfileRecordSize + (profileName != nullptr ? nameLength + 1 : 0);
    auto packet = std::make_unique<Packet>(size);
    Packet& p = *packet;
    p.p1(kProfileFormat);
    if (profileName != nullptr) {
        p.p1(kProfileHasName);
        p.pStringNoConversion(profileName, nameLength, false);
    } else {
        p.p1(0);
    }
    p.p1(0);
    p.p1(m_antialiasingMode.GetValue());
    p.p1(m_antialiasingQuality.GetValue());
    p.p1(m_bloom.GetValue());
    p.p1(m_brightness.GetValue());
    p.p1(m_drawDistance.GetValue());
    p.p1(m_flickeringEffects.GetValue());
    p.p1(m_groundBlending.GetValue());
    p.p1(m_groundDecor.GetValue());
    p.p1(m_lightingQuality.GetValue());
    p.p1(m_shadows.GetValue());
    p.p1(m_shadowQuality.GetValue());
    p.p1(0);
    p.p1(m_removeRoofStored.GetValue());
    p.p1(m_textures.GetValue());
    p.p1(0);
    p.p1(m_windowMode.GetValue());
    p.p1(m_ambientOcclusion.GetValue());
    p.p1(m_reflections.GetValue());
    p.p1(m_vsync.GetValue());
    p.p1(m_anisotropicFiltering.GetValue());
    p.p1(m_volumetricLighting.GetValue());
    p.p1(m_customCursors.GetValue());
    p.p1(0);
    p.p2(m_maxForegroundFps.GetValue());
    p.p2(m_maxBackgroundFps.GetValue());
    p.p2(m_gameRenderScale.GetValue());
    p.p2(m_interfaceScale.GetValue());
    TVK_ASSERT(p.GetPos() == size);
    return packet;
}

namespace {

// The values of a profile record, read whole before any is set so that a
// short or broken record changes nothing.
struct ProfileValues {
    uint8_t bytes[11];  // the eleven of the first group, in record order
    uint8_t roof;
    uint8_t textures;
    uint8_t windowMode, ambientOcclusion, reflections;
    int8_t vsync;
    uint8_t anisotropic, volumetric, cursors;
    uint16_t foregroundFps, backgroundFps, renderScale, interfaceScale;
};

// What became of one record value: the option held it already, took it, or
// refused the change (the renderer cannot take changes now).
enum class Taken { HELD, TAKEN, REFUSED };

// Sets an option from a record value, clamped by the option.
template <class T>
Taken Take(Option<T>& option, int64_t raw, graphics::MW7Core* core, graphics::EffectManager* effects) {
    const auto range = option.GetSupportedValueRange();
    const int64_t wanted = std::clamp<int64_t>(raw, int64_t(range.GetMin()), int64_t(range.GetMax()));
    if (int64_t(option.GetValue()) == wanted) return Taken::HELD;
    option.SetValue(T(wanted), core, effects, false);
    return int64_t(option.GetValue()) == wanted ? Taken::TAKEN : Taken::REFUSED;
}

}  // namespace

bool ClientOptions::SetGraphicsOptions(std::string& nameOut, Packet& packet, graphics::MW7Core* core,
                                       graphics::EffectManager* effects) {
    if (packet.g1() == 0 || !packet.Ok()) return false;  // a record without settings
    std::string name;
    const bool named = packet.g1() == kProfileHasName;
    if (named) packet.gStringNoConversion(name, false);
    packet.Skip(1);
    ProfileValues v{};
    for (uint8_t& b : v.bytes) b = packet.g1();
    packet.Skip(1);
    v.roof = packet.g1();
    v.textures = packet.g1();
    packet.Skip(1);
    v.windowMode = packet.g1();
    v.ambientOcclusion = packet.g1();
    v.reflections = packet.g1();
    v.vsync = packet.g1s();
    v.anisotropic = packet.g1();
    v.volumetric = packet.g1();
    v.cursors = packet.g1();
    packet.Skip(1);
    v.foregroundFps = packet.g2();
    v.backgroundFps = packet.g2();
    v.renderScale = packet.g2();
    v.interfaceScale = packet.g2();
    if (!packet.Ok()) {
        LOG_WARN("dropping graphics profile record: %s", packet.ErrorText());
        return false;
    }
    if (named) nameOut = name;

    // A record every change of which was refused (the renderer cannot take
    // changes now) did not reach the options: that is no success.
    bool taken = false;
    bool refused = false;
    auto take = [&](auto& option, int64_t raw) {
        const Taken result = Take(option, raw, core, effects);
        taken = taken || result == Taken::TAKEN;
        refused = refused || result == Taken::REFUSED;
    };
    take(m_antialiasingMode, v.bytes[0]);
    take(m_antialiasingQuality, v.bytes[1]);
    take(m_bloom, v.bytes[2]);
    take(m_brightness, v.bytes[3]);
    take(m_drawDistance, v.bytes[4]);
    take(m_flickeringEffects, v.bytes[5]);
    take(m_groundBlending, v.bytes[6]);
    take(m_groundDecor, v.bytes[7]);
    take(m_lightingQuality, v.bytes[8]);
    take(m_shadows, v.bytes[9]);
    take(m_shadowQuality, v.bytes[10]);
    take(m_removeRoofStored, v.roof);
    take(m_textures, v.textures);
    take(m_windowMode, v.windowMode);
    take(m_ambientOcclusion, v.ambientOcclusion);
    take(m_reflections, v.reflections);
    take(m_vsync, v.vsync);
    take(m_anisotropicFiltering, v.anisotropic);
    take(m_volumetricLighting, v.volumetric);
    take(m_customCursors, v.cursors);
    take(m_maxForegroundFps, v.foregroundFps);
    take(m_maxBackgroundFps, v.backgroundFps);
    take(m_gameRenderScale, v.renderScale);
    take(m_interfaceScale, v.interfaceScale);
    return taken || !refused;
}

}  // namespace tvk::game
