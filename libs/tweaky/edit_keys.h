#pragma once
// The editing keys of a one-line text editor, for the tweak panel's edit
// line and the console's command line alike: with Control, A selects all
// and X, C and V cut, copy and paste; Backspace, Delete, Left and Right act
// on a character, or with Control on a word; Home and End. Space is taken
// without an action (its character comes as a character). Shift is the
// editor's own, as each starts a selection in its own way.
#include "hal/input/key_codes.h"

namespace tvk::tweak {

// Whether the key was one of these. left and right are the editor's moves
// by one character.
template <class Line>
bool HandleEditKey(Line& line, int key, bool control, void (Line::*left)() = &Line::Left,
                   void (Line::*right)() = &Line::Right) {
    using Action = void (Line::*)();
    struct Binding {
        int key;
        Action plain;  // nullptr: nothing without Control
        Action withControl;
    };
    const Binding bindings[] = {
        {input::KEY_A, nullptr, &Line::SelectAll},
        {input::KEY_X, nullptr, &Line::ClipboardCut},
        {input::KEY_C, nullptr, &Line::ClipboardCopy},
        {input::KEY_V, nullptr, &Line::ClipboardPaste},
        {input::KEY_BACKSPACE, &Line::Backspace, &Line::DelWordLeft},
        {input::KEY_DEL, &Line::Delete, &Line::DelWordRight},
        {input::KEY_LEFT, left, &Line::WordLeft},
        {input::KEY_RIGHT, right, &Line::WordRight},
        {input::KEY_HOME, &Line::Home, &Line::Home},
        {input::KEY_END, &Line::End, &Line::End},
    };
    for (const Binding& binding : bindings) {
        if (binding.key != key) continue;
        const Action action = control ? binding.withControl : binding.plain;
        if (action != nullptr) (line.*action)();
        return true;
    }
    return key == input::KEY_SPACE;
}

}  // namespace tvk::tweak
