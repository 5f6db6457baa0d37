#pragma once
// The client's own key codes (1 to 107), which the keyboard listener makes
// from the platform's and every key handler of the client compares with.
// Codes 14, 15, 28 to 31, 44 to 47, 60 to 63, 75 to 79 and 92 to 95 are
// never produced.
#include <cstdint>

namespace tvk::quellmark::input::clientkey {

constexpr int32_t F1 = 1;  // F1 to F12: 1 to 12
constexpr int32_t ESCAPE = 13;
constexpr int32_t DIGIT_1 = 16;  // 1 to 9, 0: 16 to 25
constexpr int32_t MINUS = 26;
constexpr int32_t EQUALS = 27;
constexpr int32_t Q = 32, W = 33, E = 34, R = 35, T = 36, Y = 37, U = 38, I = 39, O = 40, P = 41;
constexpr int32_t LEFT_BRACKET = 42, RIGHT_BRACKET = 43;
constexpr int32_t A = 48, S = 49, D = 50, F = 51, G = 52, H = 53, J = 54, K = 55, L = 56;
constexpr int32_t SEMICOLON = 57, APOSTROPHE = 58, HASH = 59;
constexpr int32_t Z = 64, X = 65, C = 66, V = 67, B = 68, N = 69, M = 70;
constexpr int32_t COMMA = 71, PERIOD = 72, SLASH = 73, BACKSLASH = 74;
constexpr int32_t TAB = 80;
constexpr int32_t SHIFT = 81;
constexpr int32_t CONTROL = 82;
constexpr int32_t SPACE = 83;
constexpr int32_t RETURN = 84;
constexpr int32_t BACKSPACE = 85;
constexpr int32_t ALT = 86;
constexpr int32_t NUMPAD_ADD = 87, NUMPAD_SUBTRACT = 88, NUMPAD_MULTIPLY = 89, NUMPAD_DIVIDE = 90, NUMPAD_5 = 91;
constexpr int32_t LEFT = 96, RIGHT = 97, UP = 98, DOWN = 99;
constexpr int32_t INSERT = 100, DEL = 101, HOME = 102, END = 103, PAGE_UP = 104, PAGE_DOWN = 105;
constexpr int32_t CONSOLE = 106;
// The Windows or Command keys.
constexpr int32_t COMMAND = 107;

}  // namespace tvk::quellmark::input::clientkey
