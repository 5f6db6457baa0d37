/*
 * Holds a two-bit mode per key code and character in two arrays, which the Use and Consume queries
 * test one bit at a time. An index out of range trips an assertion in the Get and Set methods,
 * then reads as NEITHER or is dropped.
 */
#pragma once
// Which keys and typed characters an input field acts on ("use") and which
// it keeps from the other input handlers ("consume"): a mode for each of the
// client's 108 key codes and for each of the first 192 characters.
#include <array>
#include <cstdint>

#include "core/assert.h"

namespace tvk::quellmark::input {

// The values are bit flags that the queries mask with: USE_AND_CONSUME & USE_ONLY is 3 & 2 = 2, so
// used, while CONSUME_ONLY gives 1 & 2 = 0.
enum InputKeyConsumptionMode : int32_t {
    NEITHER = 0,
    CONSUME_ONLY = 1,
    USE_ONLY = 2,
    USE_AND_CONSUME = 3,
};

class KeyConsumptionMap {
public:
    static constexpr int KEYCODES_LENGTH = 108;
    static constexpr int MAX_CHAR = 192;

    // Without these fills the zeroed arrays would mean NEITHER for every key and character.
    KeyConsumptionMap() {
        m_keys.fill(USE_AND_CONSUME);
        m_chars.fill(USE_AND_CONSUME);
    }

    bool UseKey(int key) const { return (GetKey(key) & USE_ONLY) != 0; }
    bool ConsumeKey(int key) const { return (GetKey(key) & CONSUME_ONLY) != 0; }
    // Tests the range itself instead of calling GetChar, which asserts: c = 200 is simply not
    // used.
    bool UseChar(int c) const { return c >= 0 && c < MAX_CHAR && (m_chars[size_t(c)] & USE_ONLY) != 0; }
    bool ConsumeChar(int c) const { return c >= 0 && c < MAX_CHAR && (m_chars[size_t(c)] & CONSUME_ONLY) != 0; }

    InputKeyConsumptionMode GetKey(int key) const {
        TVK_ASSERT_MSG(key >= 0 && key < KEYCODES_LENGTH, "keyCode >= 0 && keyCode < KeyCode::KEYCODES_LENGTH");
        return key >= 0 && key < KEYCODES_LENGTH ? m_keys[size_t(key)] : NEITHER;
    }
    InputKeyConsumptionMode GetChar(int c) const {
        TVK_ASSERT_MSG(c >= 0 && c < MAX_CHAR, "keyChar >= 0 && keyChar < MAX_CHAR");
        return c >= 0 && c < MAX_CHAR ? m_chars[size_t(c)] : NEITHER;
    }
    void SetKey(int key, InputKeyConsumptionMode mode) {
        TVK_ASSERT_MSG(key >= 0 && key < KEYCODES_LENGTH, "keyCode >= 0 && keyCode < KeyCode::KEYCODES_LENGTH");
        TVK_ASSERT(mode >= NEITHER && mode <= USE_AND_CONSUME);
        if (key >= 0 && key < KEYCODES_LENGTH) m_keys[size_t(key)] = mode;
    }
    void SetChar(int c, InputKeyConsumptionMode mode) {
        TVK_ASSERT_MSG(c >= 0 && c < MAX_CHAR, "keyChar >= 0 && keyChar < MAX_CHAR");
        TVK_ASSERT(mode >= NEITHER && mode <= USE_AND_CONSUME);
        if (c >= 0 && c < MAX_CHAR) m_chars[size_t(c)] = mode;
    }

private:
    std::array<InputKeyConsumptionMode, KEYCODES_LENGTH> m_keys{};
    std::array<InputKeyConsumptionMode, MAX_CHAR> m_chars{};
};

}  // namespace tvk::quellmark::input
