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

// The profile record's values in their groups; a 0 byte follows each group
// but the last, whose values are 16-bit.
#define TVK_PROFILE_BYTES_FIRST(X)                                                                              \
    X(m_antialiasingMode) X(m_antialiasingQuality) X(m_bloom) X(m_brightness) X(m_drawDistance)                 \
    X(m_flickeringEffects) X(m_groundBlending) X(m_groundDecor) X(m_lightingQuality) X(m_shadows) X(m_shadowQuality)
// Only the stored roof setting: the one in force does not follow it here.
#define TVK_PROFILE_BYTES_SECOND(X) X(m_removeRoofStored) X(m_textures)
#define TVK_PROFILE_BYTES_THIRD(X)                                                                              \
    X(m_windowMode) X(m_ambientOcclusion) X(m_reflections) X(m_vsync) X(m_anisotropicFiltering)                 \
    X(m_volumetricLighting) X(m_customCursors)
#define TVK_PROFILE_SHORTS(X) X(m_maxForegroundFps) X(m_maxBackgroundFps) X(m_gameRenderScale) X(m_interfaceScale)
#define TVK_PROFILE_VALUES(X) \
    TVK_PROFILE_BYTES_FIRST(X) TVK_PROFILE_BYTES_SECOND(X) TVK_PROFILE_BYTES_THIRD(X) TVK_PROFILE_SHORTS(X)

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
#define TVK_WRITE_BYTE(option) p.p1(option.GetValue());  // VSync's Adaptive as the signed byte -1
#define TVK_WRITE_SHORT(option) p.p2(option.GetValue());
    TVK_PROFILE_BYTES_FIRST(TVK_WRITE_BYTE)
    p.p1(0);
    TVK_PROFILE_BYTES_SECOND(TVK_WRITE_BYTE)
    p.p1(0);
    TVK_PROFILE_BYTES_THIRD(TVK_WRITE_BYTE)
    p.p1(0);
    TVK_PROFILE_SHORTS(TVK_WRITE_SHORT)
#undef TVK_WRITE_BYTE
#undef TVK_WRITE_SHORT
    TVK_ASSERT(p.GetPos() == size);
    return packet;
}

namespace {

// A byte of the record as the option's value: VSync's is signed.
template <class T>
int64_t ReadByte(Packet& packet, const Option<T>&) {
    if constexpr (std::is_same_v<T, render::VSyncMode>) {
        return packet.g1s();
    } else {
        return packet.g1();
    }
}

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
    // Read whole before any is set, so that a short or broken record changes
    // nothing.
#define TVK_COUNT(option) +1
    int64_t values[0 TVK_PROFILE_VALUES(TVK_COUNT)];
#undef TVK_COUNT
    size_t next = 0;
#define TVK_READ_BYTE(option) values[next++] = ReadByte(packet, option);
#define TVK_READ_SHORT(option) values[next++] = packet.g2();
    TVK_PROFILE_BYTES_FIRST(TVK_READ_BYTE)
    packet.Skip(1);
    TVK_PROFILE_BYTES_SECOND(TVK_READ_BYTE)
    packet.Skip(1);
    TVK_PROFILE_BYTES_THIRD(TVK_READ_BYTE)
    packet.Skip(1);
    TVK_PROFILE_SHORTS(TVK_READ_SHORT)
#undef TVK_READ_BYTE
#undef TVK_READ_SHORT
    if (!packet.Ok()) {
        LOG_WARN("dropping graphics profile record: %s", packet.ErrorText());
        return false;
    }
    if (named) nameOut = name;

    // A record every change of which was refused (the renderer cannot take
    // changes now) did not reach the options: that is no success.
    bool taken = false;
    bool refused = false;
    next = 0;
#define TVK_TAKE(option)                                                  \
    {                                                                     \
        const Taken result = Take(option, values[next++], core, effects); \
        taken = taken || result == Taken::TAKEN;                          \
        refused = refused || result == Taken::REFUSED;                    \
    }
    TVK_PROFILE_VALUES(TVK_TAKE)
#undef TVK_TAKE
    return taken || !refused;
}

}  // namespace tvk::game
