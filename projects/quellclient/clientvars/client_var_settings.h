#pragma once
// What player variables drive on the client: when a variable changes, its
// config record's client code says which setting follows its value
// (brightness, the three volumes, the left-click menu, the attack
// priorities, the player the entity overlays single out, the overhead
// chat's effects, and three stored integer settings read elsewhere). Codes
// without an effect, and values outside a setting's range, change nothing.
// Logic thread only.
#include <cstdint>

namespace tvk::quellmark {

class Client;

class ClientVarSettings {
public:
    // The config record's client codes.
    enum Code : int32_t {
        BRIGHTNESS = 1,
        MUSIC_VOLUME = 3,
        SOUND_VOLUME = 4,
        LEFT_CLICK_MENU = 5,
        SETTING_6 = 6,
        SETTING_9 = 9,
        AMBIENT_VOLUME = 10,
        SETTING_17 = 17,
        ATTACK_PRIORITY_PLAYER = 18,
        SINGLED_OUT_PLAYER = 19,
        ATTACK_PRIORITY_NPC = 22,
    };
    static constexpr int32_t DEFAULT_BRIGHTNESS = 80;

    explicit ClientVarSettings(Client& client) : m_client(client) {}

    // Variable id changed on the client: older interfaces redraw, the area
    // sounds look at their multi-locations again, then the setting follows.
    void ClientVar(int32_t id);

    int32_t GetSetting6() const { return m_setting6; }
    int32_t GetSetting9() const { return m_setting9; }
    int32_t GetSetting17() const { return m_setting17; }
    // -1 when none.
    int32_t GetSingledOutPlayer() const { return m_singledOutPlayer; }

private:
    void Apply(int32_t code, int32_t value);

    Client& m_client;
    int32_t m_setting6 = 0;
    int32_t m_setting9 = 0;
    int32_t m_setting17 = 0;
    int32_t m_singledOutPlayer = -1;
};

}  // namespace tvk::quellmark
