#pragma once
// The value types options hold besides bool, int, float and text: the
// window mode, the interface quality, the chat timestamp mode, the haptic
// strength and the saved window placement. Each enumeration has its set of
// valid values and its smallest and largest one, which the options report
// as their range.
#include <cstdint>
#include <vector>

#include "hal/haptics/haptics.h"
#include "quellclient/chat/chat_history.h"
#include "quellmark/quellrendercore/scaled_ui_quality.h"

namespace tvk::quellmark {

enum ClientWindowMode : int32_t {
    CLIENT_WINDOW_MODE_FIXED = 1,
    CLIENT_WINDOW_MODE_RESIZABLE = 2,
};

// The window layer's record of where the window was, kept as opaque bytes.
struct WindowSavedPosition {
    std::vector<uint8_t> bytes;
    bool operator==(const WindowSavedPosition& other) const { return bytes == other.bytes; }
};

inline bool IsValidEnumValue(ClientWindowMode mode) {
    return mode == CLIENT_WINDOW_MODE_FIXED || mode == CLIENT_WINDOW_MODE_RESIZABLE;
}
inline bool IsValidEnumValue(ScaledUIQuality quality) {
    return int32_t(quality) >= 0 && int32_t(quality) <= 2;
}
inline bool IsValidEnumValue(hal::Haptics::ImpactStrength strength) {
    return int32_t(strength) >= 0 && int32_t(strength) <= 2;
}

inline void GetEnumRange(ClientWindowMode, int32_t& min, int32_t& max) {
    min = CLIENT_WINDOW_MODE_FIXED;
    max = CLIENT_WINDOW_MODE_RESIZABLE;
}
inline void GetEnumRange(ScaledUIQuality, int32_t& min, int32_t& max) {
    min = 0;
    max = 2;
}
inline void GetEnumRange(hal::Haptics::ImpactStrength, int32_t& min, int32_t& max) {
    min = 0;
    max = 2;
}

// The chat history keeps its mode as a plain integer; the option holds it as
// this type so it reads and checks as an enumeration.
struct ChatTimestampModeValue {
    ChatTimestampMode mode = 0;
    bool operator==(const ChatTimestampModeValue& other) const { return mode == other.mode; }
};
inline bool IsValidEnumValue(ChatTimestampModeValue value) { return value.mode >= 0 && value.mode <= 2; }
inline void GetEnumRange(ChatTimestampModeValue, int32_t& min, int32_t& max) {
    min = 0;
    max = 2;
}

}  // namespace tvk::quellmark
