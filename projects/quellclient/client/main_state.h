/*
 * Numbers the client's main states as plain integers with gaps between them, so that a state can
 * be stored, compared and logged directly; MainStates::SetMainState moves between them and
 * MainStates::Tick picks each tick's work by them.
 */
#pragma once
// The client's main states: what each logic tick works on.
#include <cstdint>

namespace tvk::quellmark {

using MainState = int32_t;

inline constexpr MainState STATE_FETCH_CONFIG = 0;
inline constexpr MainState STATE_LOADING = 2;
inline constexpr MainState STATE_TITLESCREEN_LOADING = 5;
inline constexpr MainState STATE_TITLESCREEN = 10;
inline constexpr MainState STATE_TITLESCREEN_LOGIN_ERROR = 11;
inline constexpr MainState STATE_LOGIN = 20;
inline constexpr MainState STATE_MAP_BUILD = 25;
inline constexpr MainState STATE_GAME = 30;
inline constexpr MainState STATE_RECONNECT = 40;
inline constexpr MainState STATE_WORLD_HOP = 45;
inline constexpr MainState STATE_WORLD_HOP_LOGIN = 50;
inline constexpr MainState STATE_ERROR = 1000;

}  // namespace tvk::quellmark
