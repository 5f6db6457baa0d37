#pragma once
// What an input-field component owns besides its record: the field, how it
// is drawn, which keys it takes and the hook lists scripts give it.
#include <cstdint>

#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/key_consumption_map.h"
#include "quellmark/vd2lib/shared/hook_arg.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::vd2lib {

// The colours of the drawn field (a shadow of -1 is none) and what return
// does: 0 types a line break, anything else runs the enter hook.
struct InputFieldAppearance {
    int32_t m_textColour = 0;
    int32_t m_shadowColour = -1;
    int32_t m_selectedTextColour = 0;
    int32_t m_selectionBackgroundColour = 0;
    int32_t m_enterAction = 0;
};

class InputFieldWrapper {
public:
    InputField m_inputField;
    InputFieldAppearance m_appearance;
    input::KeyConsumptionMap m_keyMap;
    Array<HookArg> m_onInputHook1436;
    Array<HookArg> m_onInputSelectionChange;
    Array<HookArg> m_onInputHook1438;
    Array<HookArg> m_onInputTextChange;
};

}  // namespace tvk::quellmark::vd2lib
