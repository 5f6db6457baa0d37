/*
 * Turns scan codes into key codes through a table spread at compile time into an array indexed by
 * scan code, so a lookup is a bounds check and one read. The rest works out which modifiers are
 * down at a key event. OpenGLView passes a window-system event to NativeKeyModifiers first, keeps
 * the two masks, and merges them into the library's flags when the key event that follows arrives.
 * Nothing here keeps state between calls: that pairing, and its order, is the view's to hold.
 */
#include "hal/window/key_translation.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hal/input/key_codes.h"
#include "hal/window/display_connection.h"

#if TVK_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace tvk::window {

namespace {

// The order of the entries carries no meaning, since KeyLookup files them by scan code. Several
// scan codes may share one code, but a scan code listed twice would keep its last entry.
struct KeyEntry {
    SDL_Scancode scancode;
    int code;
};

// Physical key to the key's macOS virtual key code, or, for the keys whose
// event text is a function-key character, that character.
constexpr KeyEntry KEY_TABLE[] = {
    {SDL_SCANCODE_A, 0},
    {SDL_SCANCODE_S, 1},
    {SDL_SCANCODE_D, 2},
    {SDL_SCANCODE_F, 3},
    {SDL_SCANCODE_H, 4},
    {SDL_SCANCODE_G, 5},
    {SDL_SCANCODE_Z, 6},
    {SDL_SCANCODE_X, 7},
    {SDL_SCANCODE_C, 8},
    {SDL_SCANCODE_V, 9},
    {SDL_SCANCODE_NONUSBACKSLASH, 10},  // the ISO section key
    {SDL_SCANCODE_B, 11},
    {SDL_SCANCODE_Q, 12},
    {SDL_SCANCODE_W, 13},
    {SDL_SCANCODE_E, 14},
    {SDL_SCANCODE_R, 15},
    {SDL_SCANCODE_Y, 16},
    {SDL_SCANCODE_T, 17},
    {SDL_SCANCODE_1, 18},
    {SDL_SCANCODE_2, 19},
    {SDL_SCANCODE_3, 20},
    {SDL_SCANCODE_4, 21},
    {SDL_SCANCODE_6, 22},
    {SDL_SCANCODE_5, 23},
    {SDL_SCANCODE_EQUALS, 24},
    {SDL_SCANCODE_9, 25},
    {SDL_SCANCODE_7, 26},
    {SDL_SCANCODE_MINUS, 27},
    {SDL_SCANCODE_8, 28},
    {SDL_SCANCODE_0, 29},
    {SDL_SCANCODE_RIGHTBRACKET, 30},
    {SDL_SCANCODE_O, 31},
    {SDL_SCANCODE_U, 32},
    {SDL_SCANCODE_LEFTBRACKET, 33},
    {SDL_SCANCODE_I, 34},
    {SDL_SCANCODE_P, 35},
    {SDL_SCANCODE_RETURN, 36},
    {SDL_SCANCODE_L, 37},
    {SDL_SCANCODE_J, 38},
    {SDL_SCANCODE_APOSTROPHE, 39},
    {SDL_SCANCODE_K, 40},
    {SDL_SCANCODE_SEMICOLON, 41},
    {SDL_SCANCODE_BACKSLASH, 42},
    {SDL_SCANCODE_NONUSHASH, 42},  // one physical key with the backslash
    {SDL_SCANCODE_COMMA, 43},
    {SDL_SCANCODE_SLASH, 44},
    {SDL_SCANCODE_N, 45},
    {SDL_SCANCODE_M, 46},
    {SDL_SCANCODE_PERIOD, 47},
    {SDL_SCANCODE_TAB, 48},
    {SDL_SCANCODE_SPACE, 49},
    {SDL_SCANCODE_GRAVE, 50},
    {SDL_SCANCODE_BACKSPACE, 51},
    {SDL_SCANCODE_ESCAPE, 53},
    {SDL_SCANCODE_RGUI, 54},
    {SDL_SCANCODE_LGUI, 55},
    {SDL_SCANCODE_LSHIFT, 56},
    {SDL_SCANCODE_CAPSLOCK, 57},
    {SDL_SCANCODE_LALT, 58},
    {SDL_SCANCODE_LCTRL, 59},
    {SDL_SCANCODE_RSHIFT, 60},
    {SDL_SCANCODE_RALT, 61},
    {SDL_SCANCODE_RCTRL, 62},
    {SDL_SCANCODE_KP_PERIOD, 65},
    {SDL_SCANCODE_KP_MULTIPLY, 67},
    {SDL_SCANCODE_KP_PLUS, 69},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0xF739},  // the keypad Clear key
    {SDL_SCANCODE_VOLUMEUP, 72},
    {SDL_SCANCODE_VOLUMEDOWN, 73},
    {SDL_SCANCODE_MUTE, 74},
    {SDL_SCANCODE_KP_DIVIDE, 75},
    {SDL_SCANCODE_KP_ENTER, 76},
    {SDL_SCANCODE_KP_MINUS, 78},
    {SDL_SCANCODE_KP_EQUALS, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_1, 83},
    {SDL_SCANCODE_KP_2, 84},
    {SDL_SCANCODE_KP_3, 85},
    {SDL_SCANCODE_KP_4, 86},
    {SDL_SCANCODE_KP_5, 87},
    {SDL_SCANCODE_KP_6, 88},
    {SDL_SCANCODE_KP_7, 89},
    {SDL_SCANCODE_KP_8, 91},
    {SDL_SCANCODE_KP_9, 92},
    {SDL_SCANCODE_UP, input::KEY_UP},
    {SDL_SCANCODE_DOWN, input::KEY_DOWN},
    {SDL_SCANCODE_LEFT, input::KEY_LEFT},
    {SDL_SCANCODE_RIGHT, input::KEY_RIGHT},
    {SDL_SCANCODE_F1, input::KEY_F1},
    {SDL_SCANCODE_F2, input::KEY_F1 + 1},
    {SDL_SCANCODE_F3, input::KEY_F1 + 2},
    {SDL_SCANCODE_F4, input::KEY_F1 + 3},
    {SDL_SCANCODE_F5, input::KEY_F1 + 4},
    {SDL_SCANCODE_F6, input::KEY_F1 + 5},
    {SDL_SCANCODE_F7, input::KEY_F1 + 6},
    {SDL_SCANCODE_F8, input::KEY_F1 + 7},
    {SDL_SCANCODE_F9, input::KEY_F1 + 8},
    {SDL_SCANCODE_F10, input::KEY_F1 + 9},
    {SDL_SCANCODE_F11, input::KEY_F1 + 10},
    {SDL_SCANCODE_F12, input::KEY_F12},
    // F13 to F19, where a PC keyboard has print screen, scroll lock, pause.
    {SDL_SCANCODE_F13, 0xF710},
    {SDL_SCANCODE_PRINTSCREEN, 0xF710},
    {SDL_SCANCODE_F14, 0xF711},
    {SDL_SCANCODE_SCROLLLOCK, 0xF711},
    {SDL_SCANCODE_F15, 0xF712},
    {SDL_SCANCODE_PAUSE, 0xF712},
    {SDL_SCANCODE_F16, 0xF713},
    {SDL_SCANCODE_F17, 0xF714},
    {SDL_SCANCODE_F18, 0xF715},
    {SDL_SCANCODE_F19, 0xF716},
    {SDL_SCANCODE_INSERT, input::KEY_INSERT},
    {SDL_SCANCODE_DELETE, input::KEY_DEL},
    {SDL_SCANCODE_HOME, input::KEY_HOME},
    {SDL_SCANCODE_END, input::KEY_END},
    {SDL_SCANCODE_PAGEUP, input::KEY_PAGE_UP},
    {SDL_SCANCODE_PAGEDOWN, input::KEY_PAGE_DOWN},
};

// The fill with -1 has to come first: 0 is a real code (the A key), so a zeroed slot would make a
// scan code absent from the table read as A.
struct KeyLookup {
    int codes[SDL_NUM_SCANCODES];
    constexpr KeyLookup() : codes() {
        for (int& c : codes) c = -1;
        for (const KeyEntry& e : KEY_TABLE) codes[e.scancode] = e.code;
    }
};

constexpr KeyLookup LOOKUP;

}  // namespace

int KeyCodeFromScancode(int scancode) {
    // The array has SDL_NUM_SCANCODES slots, so that value itself is already one past the end.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
    return LOOKUP.codes[scancode];
}

// Left and right fold into one code here, while KeyCodeFromScancode keeps them apart: the right
// shift is 60 there and KEY_SHIFT_LEFT here. The view uses the sign of the result to keep
// modifiers out of its ordinary key path; their presses and releases go out from FlagsChanged,
// whose codes must agree with these.
int ModifierKeyCode(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_CAPSLOCK: return 57;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return input::KEY_SHIFT_LEFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return input::KEY_CONTROL_LEFT;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return input::KEY_ALT_LEFT;
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI: return input::NOWARN_KEY_WIN_LEFT;
        default: return -1;
    }
}

namespace {
// The modifier flag of a modifier key's scan code (0 for any other key).
unsigned ModifierFlagOfKey(int scancode) {
    // Both sides give the two-sided mask, because MergeKeyModifiers compares the result with whole
    // pairs; a one-sided flag would never equal them.
    switch (scancode) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return KMOD_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return KMOD_CTRL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return KMOD_ALT;
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI: return KMOD_GUI;
        default: return 0;
    }
}
}  // namespace

bool NativeKeyModifiers(const SDL_Event& event, SDL_Window* window, unsigned& modifiers, unsigned& known) {
    // Cleared before any return, so a false result leaves both masks at 0.
    modifiers = known = 0;
#if TVK_HAVE_X11
    // The subsystem is checked before the message's X11 member is read: the message is a union,
    // and under another subsystem those bytes are something else.
    if (window == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    if (xevent.type != KeyPress && xevent.type != KeyRelease) return false;
    display_connection::XWindowRef x;
    if (!display_connection::XWindowOf(window, x) || xevent.xkey.window != x.window) return false;
    Display* display = xevent.xkey.display;
    const unsigned state = xevent.xkey.state;
    // Alt and Super sit on whichever of Mod1..Mod5 the keyboard map gives them.
    const unsigned alt = XkbKeysymToModifiers(display, XK_Alt_L) | XkbKeysymToModifiers(display, XK_Alt_R);
    const unsigned super = XkbKeysymToModifiers(display, XK_Super_L) | XkbKeysymToModifiers(display, XK_Super_R);
    struct Bit {
        unsigned mask;
        unsigned flag;
    };
    // The X state does not tell left from right, so the left flag stands for the pair. That is
    // enough for the merge, which tests with two-sided masks.
    const Bit bits[] = {{ShiftMask, KMOD_LSHIFT}, {ControlMask, KMOD_LCTRL}, {alt, KMOD_LALT}, {super, KMOD_LGUI}};
    for (const Bit& bit : bits) {
        // A mask of 0 means that no modifier carries the keysym. Its flag stays out of `known`, so
        // the tracked one stands instead of being read as released.
        if (bit.mask == 0) continue;
        known |= bit.flag;
        if ((state & bit.mask) != 0) modifiers |= bit.flag;
    }
    // True with no modifier down is an answer too: the merge then clears tracked flags that the
    // server no longer has.
    return true;
#else
    (void)event, (void)window;
    return false;
#endif
}

// With A pressed, tracked 0, native KMOD_LGUI and all four known, every pair is taken and the
// result is KMOD_LGUI. With the left shift pressed, tracked KMOD_LSHIFT and native 0, shift is not
// taken and the press survives. Caps lock and num lock are in no pair, so they stay as tracked.
unsigned MergeKeyModifiers(unsigned tracked, unsigned native, unsigned known, int scancode) {
    unsigned taken = 0;
    for (const unsigned flag : {unsigned(KMOD_SHIFT), unsigned(KMOD_CTRL), unsigned(KMOD_ALT), unsigned(KMOD_GUI)}) {
        if ((known & flag) != 0 && flag != ModifierFlagOfKey(scancode)) taken |= flag;
    }
    // Taken pairs are cleared whole: a tracked right shift gives way to the native left one.
    return (tracked & ~taken) | (native & taken);
}

// Expects the key code before the view turns keypad enter into return, or 3 would become 13.
// Backspace gives 0 here because HandleKeyDown sends its character itself.
int ControlCharacterOfKey(int keyCode) {
    switch (keyCode) {
        case input::KEY_RETURN: return 13;
        case input::KEY_TAB: return 9;
        case input::KEY_ESCAPE: return 27;
        case input::KEY_NUMPAD_ENTER: return 3;
        default: return 0;
    }
}

}  // namespace tvk::window
