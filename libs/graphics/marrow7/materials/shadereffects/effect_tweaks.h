#pragma once
// Handlers that bind developer tweak controls to effect types: a check box
// that shows and sets whether a type is enabled, and an edit field whose
// number goes to a type's module.
#include <cstdlib>
#include <type_traits>
#include <string>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "tweaky/control.h"

namespace tvk::graphics {

void Tweaky_ToggleEffect(EffectManager& effects, const EffectType& type, bool enable);
void Tweaky_ToggleEffect(EffectManager& effects, const EffectType& type);
// Shown: the box takes the type's state; Changed: the type takes the box's.
void Tweaky_LambdaToggleEffect(EffectManager& effects, const tweak::Event& event, const EffectType& type);

// The field's text as a T for the callable, with the type's object; text that
// is not wholly a number calls nothing.
template <class T, class F>
void Tweaky_LambdaEditFieldChange(EffectManager& effects, const tweak::Event& event, const EffectType& type,
                                  F&& callable) {
    static_assert(std::is_same_v<T, float>, "edit fields carry floats");
    if (!event.control) return;
    const std::string text = event.control->GetValue();
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    if (end == begin) return;
    while (*end == ' ') ++end;
    if (*end != '\0') return;
    callable(value, effects.GetEffect<Effect>(type));
}

}  // namespace tvk::graphics
