// Component commands 1000 to 1299 and their from-stack forms 2000 to 2299:
// position and size, visibility and the mouse blockers, the look, text and
// input field of a component, its web-content view, and the object or
// model it shows.
#include <algorithm>
#include <memory>
#include <string>

#include "logger/logger.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "quellmark/vd2lib/util/player_model_util.h"

namespace tvk::quellmark {

namespace {

using vd2lib::IfType;

using namespace command_result;

}  // namespace

// Finds the component a command acts on. It has to run before the command pops its own arguments,
// because the from-stack forms carry the component id on top of them. Every null answer comes with
// a raised capture, so callers can simply return STOPPED.
std::shared_ptr<IfType> ScriptRunnerImpl::PopCommandComponent(bool secondary, bool fromStack) {
    // Without fromStack the stack is not touched and -1 only fills the place of an id; the lookup
    // then goes by the secondary flag.
    const int32_t id = fromStack ? PopInt() : -1;
    // A failed pop has already raised its own error. Returning here keeps that one and avoids
    // looking up a meaningless id.
    if (m_errorCapture.IsRaised()) return nullptr;
    std::shared_ptr<IfType> component = SafeGetComponent(id, fromStack, secondary);
    if (!component) m_errorCapture.Raise(FAULT, "No component to act on (id %d)", id);
    return component;
}

int32_t ScriptRunnerImpl::ExecuteCommand1000To1099Or2000To2099(ScriptOp op, const ClientScript&, bool secondary,
                                                              bool fromStack) {
    const int32_t number = static_cast<int32_t>(op);
    // Refused before anything is popped, so an unknown command leaves the stack as it was. Numbers
    // are tested in the 1000 range only: 2003 has to arrive here as 1003 with fromStack set, or it
    // would count as unknown.
    if (number == 1002 || number == 1004 || number > 1006) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, fromStack);
    if (!component) return STOPPED;
    auto updated = [&] {
        if (m_host != nullptr) m_host->ComponentUpdated(component);
    };
    switch (number) {
        case 1000:
        case 1001: {
            // Pushed as x, y, x mode, y mode for 1000, or width, height and their modes for 1001,
            // and so popped from the back.
            const int32_t heightOrYMode = PopInt();
            const int32_t widthOrXMode = PopInt();
            const int32_t second = PopInt();
            const int32_t first = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // All four values are in hand and checked before the first one is stored, so a failed
            // pop cannot leave the component with a mix of old and new placement.
            if (number == 1000) {
                component->m_x = first;
                component->m_y = second;
                component->m_xMode = widthOrXMode;
                component->m_yMode = heightOrYMode;
            } else {
                component->m_width = first;
                component->m_height = second;
                component->m_widthMode = widthOrXMode;
                component->m_heightMode = heightOrYMode;
            }
            updated();
            if (m_host != nullptr) {
                // Layout comes after the fields are stored, since it has to work from the new
                // values and modes. Storing them alone would leave the component where it was.
                m_host->LayOutComponent(component);
                // Only a layer has children to lay out again, and only the from-stack form does it
                // here. The other form lays out the component alone.
                if (fromStack && component->m_type == IfType::LAYER) m_host->LayOutSubcomponents(component);
            }
            return DONE;
        }
        case 1003: {
            const bool hidden = PopInt() == 1;
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Setting the state it already has costs nothing: scripts may repeat the call without
            // causing a redraw.
            if (hidden != component->m_hidden) {
                component->m_hidden = hidden;
                updated();
            }
            return DONE;
        }
        case 1005:
            // This blocker and the one in 1006 are stored without marking the component as
            // updated. As with other flags, only 1 switches them on.
            component->m_noClickThrough = PopInt() == 1;
            return DONE;
        case 1006:
            component->m_noScrollThrough = PopInt() == 1;
            return DONE;
        default: return UNKNOWN;
    }
}

int32_t ScriptRunnerImpl::ExecuteCommand1100To1199Or2100To2199(ScriptOp op, const ClientScript&, bool secondary,
                                                              bool fromStack) {
    const int32_t number = static_cast<int32_t>(op);
    // As for the commands from 1000, the number is tested before the component is popped, and the
    // from-stack forms must arrive already brought down by 1000.
    if (number > 1150) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, fromStack);
    if (!component) return STOPPED;
    IfType& c = *component;
    // Null when the component has no input field. Several commands below choose by this pointer
    // between the field and the component's own values, or do nothing but pop their arguments.
    vd2lib::InputField* field = c.GetInputField();
    auto updated = [&] {
        if (m_host != nullptr) m_host->ComponentUpdated(component);
    };
    auto updatedIf = [&](bool changed) {
        if (changed) updated();
    };
    // Most commands set one value and mark the component for redraw.
    auto setInt = [&](int32_t& target) {
        target = PopInt();
        updated();
    };
    auto setFlag = [&](bool& target) {
        // Only 1 means true here; 2 or -1 switches the flag off. The focus commands 1140 and 1141
        // differ and take any nonzero value as true.
        target = PopInt() == 1;
        updated();
    };
    switch (number) {
        case 1100: {
            const int32_t y = PopInt();
            const int32_t x = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // An input field keeps its own scroll position and is redrawn only if that position
            // changed. Other components are scrolled by the host, which gets the position as the
            // script gave it.
            if (field != nullptr)
                updatedIf(field->SetScroll(x, y));
            else if (m_host != nullptr)
                m_host->SetComponentScrollPos(component, x, y);
            return DONE;
        }
        case 1101: setInt(c.m_colour); return DONE;
        case 1102: setFlag(c.m_filled); return DONE;
        case 1103: setInt(c.m_transparency); return DONE;
        case 1104: setInt(c.m_lineWidth); return DONE;
        case 1105: setInt(c.m_graphic); return DONE;
        case 1106: setInt(c.m_angle2d); return DONE;
        case 1107: setFlag(c.m_tiling); return DONE;
        case 1108:
            // The type is stored along with the id. 1201 and 1202 write 2 and 3 into the same pair
            // of fields, so whichever of these commands ran last decides what is shown.
            c.m_modelType = 1;
            setInt(c.m_modelId);
            return DONE;
        case 1109: {
            int32_t view[6];
            // Filled from the back because the last value pushed comes off first. view[0] thus
            // holds the first argument, the x offset, and view[5] the last, the zoom.
            for (int i = 5; i >= 0; --i) view[i] = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            c.m_modelXOffset = view[0];
            c.m_modelYOffset = view[1];
            c.m_modelXAngle = view[2];
            c.m_modelYAngle = view[3];
            c.m_modelZAngle = view[4];
            c.m_modelZoom = view[5];
            updated();
            return DONE;
        }
        case 1110: {
            const int32_t anim = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Giving the same animation again lets it run on. A different one starts at frame 0
            // with its cycle count cleared, so a frame number from the old animation is never
            // applied to the new one.
            if (anim != c.m_anim) {
                c.m_anim = anim;
                c.m_animFrame = 0;
                c.m_animFrameCycle = 0;
                updated();
            }
            return DONE;
        }
        case 1111: setFlag(c.m_modelOrthographic); return DONE;
        case 1112: {
            std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Compared first, so a script that writes the same text again and again causes no
            // redraw.
            if (text != c.m_text) {
                c.m_text = std::move(text);
                updated();
            }
            return DONE;
        }
        case 1113: {
            const int32_t font = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Clearing the field's font on every call would make it fetch the same font again, so
            // both this and the redraw wait for a real change.
            if (font != c.m_font) {
                c.m_font = font;
                // The field takes the new font on its next service.
                if (field != nullptr) field->ClearFont();
                updated();
            }
            return DONE;
        }
        case 1114: {
            const int32_t lineHeight = PopInt();
            const int32_t vertical = PopInt();
            const int32_t horizontal = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The values go to one place only. With an input field they are set on the field, and
            // the component's own alignment and line height keep what they had.
            if (field != nullptr) {
                field->SetAlignment(horizontal, vertical);
                field->SetLineSpacing(lineHeight);
            } else {
                c.m_textXAlign = horizontal;
                c.m_textYAlign = vertical;
                c.m_lineHeight = lineHeight;
            }
            updated();
            return DONE;
        }
        case 1115: setFlag(c.m_textShadow); return DONE;
        case 1116: setInt(c.m_outline); return DONE;
        case 1117: setInt(c.m_graphicShadow); return DONE;
        case 1118: setFlag(c.m_vFlip); return DONE;
        case 1119: setFlag(c.m_hFlip); return DONE;
        case 1120: {
            const int32_t height = PopInt();
            const int32_t width = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            c.m_scrollWidth = width;
            c.m_scrollHeight = height;
            updated();
            // The children are laid out after the new scroll size is stored, so that the layout
            // can use it. As with 1000 and 1001, only the from-stack form does this, and only for
            // a layer.
            if (fromStack && c.m_type == IfType::LAYER && m_host != nullptr) m_host->LayOutSubcomponents(component);
            return DONE;
        }
        case 1121:
            if (m_host != nullptr) m_host->PauseContinue(component);
            updated();
            return DONE;
        case 1122: setInt(c.m_activeGraphic); return DONE;
        case 1123: setInt(c.m_colour2); return DONE;
        case 1124: setInt(c.m_transparencyBottom); return DONE;
        case 1125: {
            const int32_t mode = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // One unsigned comparison covers both ends of the range: -1 becomes 4294967295 and
            // fails along with 3 and above. A refused mode leaves the old one in place, without a
            // log or a redraw.
            if (static_cast<uint32_t>(mode) <= 2) {
                c.m_fillMode = mode;
                updated();
            }
            return DONE;
        }
        // Unlike the commands that go through setFlag, this one and the next two only store their
        // values and do not mark the component for redraw.
        case 1126: c.m_lineDirection = PopInt() == 1; return DONE;
        case 1127: c.m_flag1127 = PopInt() == 1; return DONE;
        case 1128: {
            const int32_t second = PopInt();
            const int32_t first = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            c.m_arcStart = first;
            c.m_arcEnd = second;
            return DONE;
        }
        case 1129: {
            std::string base = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (base != c.m_opBase) {
                c.m_opBase = std::move(base);
                updated();
            }
            return DONE;
        }
        case 1130: {
            const std::string url = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Without a host there is no provider of endpoint addresses, and null is passed in its
            // place.
            c.InitialiseCRM(url, m_host != nullptr ? m_host->GetEndpointURLProvider() : nullptr);
            return DONE;
        }
        case 1131: {
            const int32_t fontId = PopInt();
            const int32_t index = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The view has to be set up by 1130 or 1150 first. If a script calls this too early,
            // the font is not kept for later: the arguments are popped, a warning is logged and
            // the script goes on.
            if (vd2lib::CRMViewHandler* view = c.GetCRMViewHandler())
                view->AssignFont(index, fontId);
            else
                LOG_WARN("Can't set CRMView font as the CRMView is not yet set up. Call setcrm_url or setcrm_fromjson first.");
            return DONE;
        }
        case 1132: {
            const int32_t id = PopInt();
            const std::string name = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Bound to the same order as 1131: a target given before the view is set up is dropped
            // with a warning.
            if (vd2lib::CRMViewHandler* view = c.GetCRMViewHandler())
                view->AssignServerTarget(name, id);
            else
                LOG_WARN("Can't set CRMView servertarget as the CRMView is not yet set up. Call setcrm_url or setcrm_fromjson first.");
            return DONE;
        }
        case 1133:
        case 1134:
        case 1136: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (vd2lib::InputFieldAppearance* look = c.GetInputFieldAppearance()) {
                // The reference picks one of three colours, so a single assignment serves all
                // three commands. The choice ends in 1136, the only number left after the two
                // tests.
                int32_t& target = number == 1133   ? look->m_textColour
                                  : number == 1134 ? look->m_selectedTextColour
                                                   : look->m_selectionBackgroundColour;
                target = v;
            }
            updated();
            return DONE;
        }
        case 1135: {
            std::string placeholder = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Stored on the component rather than in the field, and only if there is a field.
            // Otherwise the text is popped and dropped.
            if (field != nullptr) c.m_activeText = std::move(placeholder);
            return DONE;
        }
        case 1137:
        case 1138:
        case 1139: {
            const int32_t v = PopInt();
            // A failed pop wins over a missing field: the first stops the script, while the second
            // lets it go on with the value used up.
            if (m_errorCapture.IsRaised() || field == nullptr) return m_errorCapture.IsRaised() ? STOPPED : DONE;
            // Each setter reports whether it changed anything, and only then is the component
            // redrawn. The line count keeps just the low 8 bits, so 300 becomes 44; a character
            // limit of -1 is read as 4294967295.
            if (number == 1137)
                updatedIf(field->SetMaxLineWidth(v));
            else if (number == 1138)
                updatedIf(field->SetMaxLineCount(static_cast<uint8_t>(v & 0xFF)));
            else
                updatedIf(field->SetCharacterLimit(static_cast<size_t>(static_cast<uint32_t>(v))));
            return DONE;
        }
        case 1140: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Whatever component had the focus loses it first, even if this one has no input field
            // or v is 0. In those cases the host is left without a focused component.
            if (m_host != nullptr) m_host->ClearFocusedComponent();
            if (field != nullptr) {
                const bool changed = field->SetFocus(v != 0);
                // The host is told only if the field reports a change and the focus was asked for,
                // so giving up focus does not register the component.
                if (changed && v != 0 && m_host != nullptr) m_host->SetFocusedComponent(component);
                updatedIf(changed);
            }
            return DONE;
        }
        case 1141: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // A component that may no longer have the focus must not keep it, so it is dropped
            // before the ban takes effect. Another component's focus is left alone.
            if (v == 0 && m_host != nullptr && m_host->GetFocusedComponent() == component) {
                m_host->ClearFocusedComponent();
                updated();
            }
            if (field != nullptr) field->SetFocusAllowed(v != 0);
            return DONE;
        }
        case 1142:
        case 1143: {
            const int32_t end = PopInt();
            // 1142 takes a start and an end. 1143 takes one position and uses it for both, which
            // gives an empty selection at that place. Both are raised to at least 0 before the
            // cast, as -1 would become the largest size_t.
            const int32_t start = number == 1142 ? PopInt() : end;
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Negative positions are no positions: the field takes them as 0.
            if (field != nullptr)
                updatedIf(field->SetSelection(static_cast<size_t>(std::max(start, 0)),
                                              static_cast<size_t>(std::max(end, 0))));
            return DONE;
        }
        case 1144:
        case 1145:
        case 1146:
        case 1147: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Comes after the pop, so on a component without an input field the value is still
            // taken off the stack and the script goes on.
            if (field == nullptr) return DONE;
            if (number == 1144) {
                field->SetWrapMode(v);
                updated();
            } else if (number == 1145) {
                c.GetInputFieldAppearance()->m_enterAction = v;
            } else if (number == 1146) {
                // A number outside the filter range is logged and the field keeps its present
                // filter. The test has to come before the cast, which would accept any number.
                if (v >= vd2lib::FILTER_ALL && v <= vd2lib::FILTER_AMOUNT)
                    field->SetInputFilter(static_cast<vd2lib::InputFieldFilter>(v));
                else
                    LOG_WARN("Ignoring input filter %d", v);
            } else {
                // Values other than 0, 1 and 2 are passed over without a log, though the component
                // is marked for redraw either way.
                if (v >= 0 && v <= 2) field->SetContentVisibility(static_cast<::tvk::graphics::TextContentVisibility>(v));
                updated();
            }
            return DONE;
        }
        case 1148:
        case 1149: {
            const int32_t mode = PopInt();
            const int32_t code = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            input::KeyConsumptionMap* keys = c.GetInputFieldKeyMap();
            // A component without a key map ends the command here, before the range check, so even
            // bad values raise no fault on it.
            if (keys == nullptr) return DONE;
            // Script values: a key, character or mode out of range is the
            // script's fault, not the client's.
            const bool isKey = number == 1148;
            const int32_t limit = isKey ? input::KeyConsumptionMap::KEYCODES_LENGTH : input::KeyConsumptionMap::MAX_CHAR;
            // A character is cut to 16 bits: 65601 becomes 65, and -1 becomes 65535 before it
            // meets the limit. A key code keeps its sign, so a negative one fails the test below.
            const int32_t value = isKey ? code : (code & 0xFFFF);
            // Checked before the map is touched, so a bad entry changes nothing. Unlike a bad
            // filter in 1146, it stops the script.
            if (value < 0 || value >= limit || mode < input::NEITHER || mode > input::USE_AND_CONSUME) {
                m_errorCapture.Raise(FAULT, isKey ? "Key code %d or mode %d out of range" : "Character %d or mode %d out of range",
                                     value, mode);
                return STOPPED;
            }
            if (isKey)
                keys->SetKey(value, static_cast<input::InputKeyConsumptionMode>(mode));
            else
                keys->SetChar(value, static_cast<input::InputKeyConsumptionMode>(mode));
            return DONE;
        }
        case 1150: {
            const std::string json = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The other way to set up the view, from text the script supplies; it needs no address
            // provider from the host.
            c.InitialiseCRMFromJSON(json);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

namespace {

// The object shown takes its type's icon view, scaled to the component.
void ShowObject(ScriptHost* host, IfType& c, int32_t obj, int32_t count, int32_t mode) {
    c.m_objId = obj;
    c.m_objCount = count;
    // An object number without a type leaves the component's present angles, offsets and zoom in
    // place. This has to run before the scaling below, which works on the zoom set here.
    if (const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj)) {
        c.m_modelXAngle = type->m_spriteAngleX;
        c.m_modelYAngle = type->m_spriteAngleY;
        c.m_modelZAngle = type->m_spriteAngleZ;
        c.m_modelXOffset = type->m_spriteOffsetX;
        c.m_modelYOffset = type->m_spriteOffsetY;
        c.m_modelZoom = type->m_spriteZoom;
    }
    c.m_objNumMode = mode;
    // The type's zoom is scaled by 32 over the width: 2000 on a width of 64 gives 1000. A positive
    // reference width is preferred to the component's own, and if neither is positive the zoom
    // stays unscaled, which also rules out a division by zero.
    if (c.m_modelRefWidth > 0)
        c.m_modelZoom = c.m_modelZoom * 32 / c.m_modelRefWidth;
    else if (c.m_width > 0)
        c.m_modelZoom = c.m_modelZoom * 32 / c.m_width;
    // An overlay made for what the component showed before would no longer match, so the host
    // destroys it. Only graphics with an id of 0 or more have one to destroy.
    if (c.m_type == IfType::GRAPHIC && c.m_overlayId >= 0 && host != nullptr) host->DestroyOverlay(c.m_overlayId);
    // -1 stands for no overlay. Set in every case, it keeps a later call from destroying the same
    // id twice.
    c.m_overlayId = -1;
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand1200To1299Or2200To2299(ScriptOp op, const ClientScript&, bool secondary,
                                                              bool fromStack) {
    const int32_t number = static_cast<int32_t>(op);
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, fromStack);
    if (!component) return STOPPED;
    // The component is marked once for every command in this group, so the cases below do not mark
    // it again.
    if (m_host != nullptr) m_host->ComponentUpdated(component);
    IfType& c = *component;
    // Null without a host, and possibly with one. 1202, 1207 and 1210 use it, and the first two
    // handle a null themselves.
    const vd2lib::PlayerModel* local = m_host != nullptr ? m_host->GetLocalPlayerModel() : nullptr;
    switch (number) {
        case 1200:
        case 1205:
        case 1212:
        case 1213: {
            // Only 1213 brings its own number mode, pushed last and so popped first. For the
            // others nothing is popped here and the count is on top.
            const int32_t mode = number == 1213 ? PopInt() : 0;
            const int32_t count = PopInt();
            const int32_t obj = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            int32_t shown = mode;
            if (number == 1200) {
                const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj);
                // 1200 lets the object decide: 3 if its type has a stackable value of 1, otherwise
                // 1, which also covers an object without a type. 1205 always gives 0, 1212 always
                // 3, and 1213 keeps the mode from the script.
                shown = type && type->m_stackable == 1 ? 3 : 1;
            } else if (number == 1205) {
                shown = 0;
            } else if (number == 1212) {
                shown = 3;
            }
            ShowObject(m_host, c, obj, count, shown);
            return DONE;
        }
        case 1201:
            c.m_modelType = 2;
            c.m_modelId = PopInt();
            return DONE;
        case 1202:
            c.m_modelType = 3;
            // Takes no argument beyond the component. Without a local player the id becomes -1,
            // while the type is still set to 3.
            c.m_modelId = local != nullptr ? local->GetHeadModelCacheId() : -1;
            return DONE;
        case 1207:
        case 1208:
        case 1210: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (number == 1207) {
                // This call takes the player by reference, so it needs one to exist. Otherwise the
                // component keeps its model, a warning is logged and the script goes on.
                if (local != nullptr)
                    vd2lib::PlayerModelUtil::SetPlayerModel(c, *local, v != 0);
                else
                    LOG_WARN("No local player to copy into component %d", c.m_id);
            } else if (number == 1208) {
                vd2lib::PlayerModelUtil::SetPlayerModelObj(c, v);
            } else {
                vd2lib::PlayerModelUtil::SetPlayerModelBodyType(c, local, v);
            }
            return DONE;
        }
        case 1209: {
            // The group was pushed before the colour, so the colour comes off first; the call
            // below takes them in the order they were pushed.
            const int32_t colour = PopInt();
            const int32_t group = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            vd2lib::PlayerModelUtil::SetPlayerModelColour(c, group, colour);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
