/*
 * Passes UTF-8 text to and from SDL's clipboard, freeing the string SDL allocates for each read.
 */
#include "hal/clipboard/clipboard.h"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_stdinc.h>

namespace tvk {

bool Clipboard::GetText(std::string& out) {
    char* text = SDL_GetClipboardText();  // "" when there is none or on failure
    if (text != nullptr) {
        if (text[0] != '\0') out = text;
        SDL_free(text);
    }
    return true;
}

bool Clipboard::SetText(const char* text, int length) {
    (void)length;
    // A null text is set as an empty one.
    return SDL_SetClipboardText(text != nullptr ? text : "") == 0;
}

}  // namespace tvk
