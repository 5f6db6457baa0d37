#pragma once
// What the device does for the feedback options: haptic vibration, graded
// by the strength option and handed to the application thread, and the
// brightness the toolkit, colour table and object sprites were last given.
#include <cstdint>

namespace tvk {
class QuellClient;
}

namespace tvk::quellmark {

class Client;

class DeviceFeedback {
public:
    DeviceFeedback(Client& client, QuellClient& app) : m_client(client), m_quellClient(app) {}
    DeviceFeedback(const DeviceFeedback&) = delete;
    DeviceFeedback& operator=(const DeviceFeedback&) = delete;

    // Haptic feedback: presets 4 to 6 are raised to 4 + the strength option;
    // the call is handed to the application thread. Returns the preset used.
    int32_t Vibrate(int32_t preset);
    static int32_t HapticPresetFor(int32_t preset, int32_t strength);
    // The brightness option changed to gamma: the toolkit, the colour table,
    // the texture cache, the object sprites and a built map follow. Nothing
    // happens when the toolkit already has that gamma. False then.
    bool OnBrightnessChanged(float gamma);
    int32_t GetBrightnessChanges() const { return m_brightnessChanges; }

private:
    Client& m_client;
    QuellClient& m_quellClient;
    int32_t m_brightnessChanges = 0;
    float m_appliedGamma = -1.0f;  // without a toolkit: the last gamma applied
};

}  // namespace tvk::quellmark
