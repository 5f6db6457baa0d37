/*
 * Fills an interface component from its archive record and answers small queries about its
 * children, options, inventory slots and hook lists. Decode() reads the older layout and Decode3()
 * the newer one; both take fields in strict stream order, and the type read near the start decides
 * which later fields exist, so moving or dropping one read shifts everything after it. The
 * component's id must be set before either runs, because the parent layer's id is built from it.
 * Read errors gather in the packet and are reported by the final Ok(), so a false result can leave
 * a partly filled component.
 */
#include "quellmark/vd2lib/configdecoder/if_type.h"

#include <algorithm>

#include "logger/logger.h"
#include "quellmark/vd2lib/constants/text.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"

namespace tvk::quellmark::vd2lib {

namespace {

constexpr int32_t EVENT_CONTINUE = 1 << 0;
constexpr int32_t EVENT_BUTTON = 1 << 22;
// The six-bit target mask lands in bits 11 to 16, clear of the continue bit 0 and the button bit
// 22.
constexpr int TARGET_MASK_SHIFT = 11;
constexpr uint16_t NONE_16 = 0xFFFF;

// The record's 16 bits cannot hold a negative id, so 65535 stands for "none" and becomes -1.
int32_t Id16(uint16_t value) { return value == NONE_16 ? -1 : value; }

bool Flag(GamePacket& packet) { return packet.g1() == 1; }

std::string Text(GamePacket& packet) { return packet.gStringCP1252ToUTF8(false); }

// Counts come from the file: a list never gets more entries than the bytes
// left could hold, so a damaged count cannot make the reader allocate more
// than the file is long.
size_t Bounded(GamePacket& packet, size_t count, size_t bytesEach) {
    // A position at or past the end counts as nothing left; the plain subtraction would wrap to a
    // huge unsigned number.
    const uint64_t left = packet.GetPos() < packet.GetSize() ? packet.GetSize() - packet.GetPos() : 0;
    // With 10 bytes left and 3 bytes per entry, a count of 200 is cut to 3.
    return std::min<uint64_t>(count, left / bytesEach);
}

}  // namespace

IfType::IfType() = default;
IfType::IfType(int32_t id) : m_id(id) {}

IfType::~IfType() {
    // The callback runs before the members are destroyed, so it can still read the component, but
    // it must not keep the reference.
    if (m_onDestroy) m_onDestroy(*this);
}

const std::string& IfType::DefaultTooltip() { return constants::text::ok; }

bool IfType::Decode(GamePacket& packet) {
    m_if3 = false;
    m_type = packet.g1();
    m_buttonType = packet.g1();
    m_contentType = packet.g2();
    m_x = packet.g2s();
    m_y = packet.g2s();
    m_width = packet.g2();
    m_height = packet.g2();
    m_transparency = packet.g1();
    const uint16_t layer = packet.g2();
    // The file stores only the index within the group, and the upper half of m_id supplies the
    // group: id 0x00950003 with layer 7 gives 0x00950007.
    m_layer = layer == NONE_16 ? -1 : ((m_id >> 16) << 16) | layer;
    m_mouseOverRedirect = Id16(packet.g2());

    // The count byte is read as an argument, before Bounded() measures what is left. Each
    // condition takes 3 bytes, one for the comparator and two for the operand.
    const size_t conditions = Bounded(packet, packet.g1(), 3);
    m_scriptComparators.assign(conditions, 0);
    m_scriptOperands.assign(conditions, 0);
    for (size_t i = 0; i < conditions; ++i) {
        m_scriptComparators[i] = packet.g1();
        m_scriptOperands[i] = packet.g2();
    }
    // Two bytes is the least a script can take, namely its own length word; its contents are
    // bounded separately below.
    const size_t scripts = Bounded(packet, packet.g1(), 2);
    m_scripts.assign(scripts, {});
    for (size_t i = 0; i < scripts && packet.Ok(); ++i) {
        const size_t length = Bounded(packet, packet.g2(), 2);
        m_scripts[i].resize(length);
        for (size_t j = 0; j < length; ++j) m_scripts[i][j] = Id16(packet.g2());
    }

    if (m_type == LAYER) {
        m_scrollHeight = packet.g2();
        m_hidden = Flag(packet);
    }
    // These three bytes are not kept, but they must be consumed so that the text settings below
    // start at the right place.
    if (m_type == TEXT_OLD) {
        packet.g2();
        packet.g1();
    }
    if (m_type == RECTANGLE) m_filled = Flag(packet);
    if (m_type == TEXT_OLD || m_type == TEXT) {
        m_textXAlign = packet.g1();
        m_textYAlign = packet.g1();
        m_lineHeight = packet.g1();
        m_font = Id16(packet.g2());
        m_textShadow = Flag(packet);
    }
    if (m_type == TEXT) {
        m_text = Text(packet);
        m_activeText = Text(packet);
    }
    // The older text type stores one colour only, which is why the other three are read under a
    // narrower condition.
    if (m_type == TEXT_OLD || m_type == RECTANGLE || m_type == TEXT) m_colour = packet.g4s();
    if (m_type == RECTANGLE || m_type == TEXT) {
        m_colour2 = packet.g4s();
        m_overColour = packet.g4s();
        m_overColour2 = packet.g4s();
    }
    if (m_type == GRAPHIC) {
        m_graphic = packet.g4s();
        m_activeGraphic = packet.g4s();
    }
    if (m_type == MODEL) {
        m_modelType = 1;
        m_modelId = Id16(packet.g2());
        m_activeModelType = 1;
        m_activeModelId = Id16(packet.g2());
        m_anim = Id16(packet.g2());
        m_activeAnim = Id16(packet.g2());
        m_modelZoom = packet.g2();
        m_modelXAngle = packet.g2();
        m_modelYAngle = packet.g2();
    }
    if (m_type == HOVER_TEXT) m_text = Text(packet);
    if (m_buttonType == 2) {
        m_targetVerb = Text(packet);
        m_targetName = Text(packet);
        // Only the low six bits are kept: a mask of 5 adds 5 << 11, or 10240, to the events.
        m_events |= (packet.g2() & 0x3F) << TARGET_MASK_SHIFT;
    }
    if (m_buttonType == 1 || m_buttonType == 4 || m_buttonType == 5 || m_buttonType == 6) {
        m_tooltip = Text(packet);
        // Reading the text has already replaced the member's initial tooltip, so an empty one gets
        // its default again here, chosen by button type.
        if (m_tooltip.empty()) {
            if (m_buttonType == 1) m_tooltip = constants::text::ok;
            if (m_buttonType == 4 || m_buttonType == 5) m_tooltip = constants::text::select;
            if (m_buttonType == 6) m_tooltip = constants::text::continu;
        }
    }
    // This layout has no events field of its own, so the bits are derived from the button type.
    // Decode3() reads them from the record instead.
    if (m_buttonType == 1 || m_buttonType == 4 || m_buttonType == 5) m_events |= EVENT_BUTTON;
    if (m_buttonType == 6) m_events |= EVENT_CONTINUE;
    return packet.Ok();
}

bool IfType::Decode3(GamePacket& packet) {
    packet.g1();  // the new format's marker
    m_if3 = true;
    m_type = packet.g1();
    m_contentType = packet.g2();
    m_x = packet.g2s();
    m_y = packet.g2s();
    m_width = packet.g2();
    m_height = packet.g2();
    // The four modes are signed bytes, unlike the sizes before them.
    m_widthMode = packet.g1s();
    m_heightMode = packet.g1s();
    m_xMode = packet.g1s();
    m_yMode = packet.g1s();
    const uint16_t layer = packet.g2();
    m_layer = layer == NONE_16 ? -1 : ((m_id >> 16) << 16) | layer;
    m_hidden = Flag(packet);

    if (m_type == LAYER) {
        m_scrollWidth = packet.g2();
        m_scrollHeight = packet.g2();
        m_noClickThrough = Flag(packet);
    }
    if (m_type == GRAPHIC) {
        m_graphic = packet.g4s();
        m_angle2d = packet.g2();
        m_tiling = Flag(packet);
        m_transparency = packet.g1();
        m_outline = packet.g1();
        m_graphicShadow = packet.g4s();
        m_vFlip = Flag(packet);
        m_hFlip = Flag(packet);
    }
    if (m_type == MODEL) {
        m_modelType = 1;
        m_modelId = Id16(packet.g2());
        m_modelXOffset = packet.g2s();
        m_modelYOffset = packet.g2s();
        m_modelXAngle = packet.g2();
        m_modelYAngle = packet.g2();
        m_modelZAngle = packet.g2();
        m_modelZoom = packet.g2();
        m_anim = Id16(packet.g2());
        m_modelOrthographic = Flag(packet);
        // Two bytes are skipped to stay in step with the record.
        packet.g2();
        // The reference sizes are present only for non-zero modes, so this relies on the width and
        // height modes having been read above.
        if (m_widthMode != 0) m_modelRefWidth = packet.g2();
        if (m_heightMode != 0) m_modelRefHeight = packet.g2();
    }
    if (m_type == TEXT) {
        m_font = Id16(packet.g2());
        m_text = Text(packet);
        m_lineHeight = packet.g1();
        m_textXAlign = packet.g1();
        m_textYAlign = packet.g1();
        m_textShadow = Flag(packet);
        m_colour = packet.g4s();
    }
    if (m_type == RECTANGLE) {
        m_colour = packet.g4s();
        m_filled = Flag(packet);
        m_transparency = packet.g1();
    }
    if (m_type == LINE) {
        m_lineWidth = packet.g1();
        m_colour = packet.g4s();
        m_lineDirection = Flag(packet);
    }
    if (m_type == ARC) {
        m_colour = packet.g4s();
        m_filled = Flag(packet);
        m_transparency = packet.g1();
        m_arcStart = packet.g2();
        m_arcEnd = packet.g2();
        // A filled arc has no width byte in the record and keeps the member's default of 1.
        if (!m_filled) m_lineWidth = packet.g1();
    }
    m_events = static_cast<int32_t>(packet.g3());
    m_opBase = Text(packet);
    const size_t ops = packet.g1();
    // A count of zero leaves m_ops as it was.
    if (ops != 0) {
        m_ops.resize(ops);
        for (std::string& op : m_ops) op = Text(packet);
    }
    m_dragDeadZone = packet.g1();
    m_dragDeadTime = packet.g1();
    m_dragRenderBehaviour = Flag(packet);
    m_targetVerb = Text(packet);

    // Every list is read even after one has failed, as the format is read.
    bool ok = true;
    // This is the order of the lists in the record, which is not the order in which the members
    // are declared. Swapping two entries would attach scripts to the wrong events without any read
    // failing.
    for (HookList* list : {&m_onLoad, &m_onMouseOver, &m_onMouseLeave, &m_onTargetLeave, &m_onTargetEnter,
                           &m_onVarTransmit, &m_onInvTransmit, &m_onStatTransmit, &m_onTimer, &m_onOp,
                           &m_onMouseRepeat, &m_onClick, &m_onClickRepeat, &m_onRelease, &m_onHold, &m_onDrag,
                           &m_onDragComplete, &m_onScrollWheel}) {
        // The call stands on the left of && so that it still runs when ok is already false.
        ok = DecodeHook(*list, packet) && ok;
    }
    for (std::vector<int32_t>* list : {&m_varTransmitList, &m_invTransmitList, &m_statTransmitList})
        ok = DecodeTransmitList(*list, packet) && ok;
    return ok && packet.Ok();
}

bool IfType::DecodeHook(HookList& list, GamePacket& packet) {
    // The count byte has to exist: a record that ends here is a failure, while a count of zero is
    // a valid empty list. On failure the list keeps its earlier contents.
    if (!packet.Ok() || packet.GetPos() >= packet.GetSize()) return false;
    const size_t count = packet.g1();
    if (count == 0) {
        list.clear();
        return true;
    }
    list = HookList(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t kind = packet.g1();
        if (kind == 1) {
            list[i] = HookArg(Text(packet));
        } else if (kind == 0) {
            list[i] = HookArg(packet.g4s());
        } else {
            LOG_WARN("Invalid hook argument type: %d", kind);
            // The size of an argument of unknown kind cannot be told, so reading of this list
            // stops. Arguments before it stay in the list.
            return false;
        }
    }
    // Only a non-empty list gets here. IsActiveComponent() relies on this flag rather than looking
    // through the lists.
    m_hasHooks = true;
    return packet.Ok();
}

bool IfType::DecodeTransmitList(std::vector<int32_t>& list, GamePacket& packet) {
    if (!packet.Ok() || packet.GetPos() >= packet.GetSize()) return false;
    const size_t count = packet.g1();
    list.assign(count, 0);
    for (int32_t& value : list) value = packet.g4s();
    return packet.Ok();
}

const IfType::Ptr& IfType::GetCC(int32_t childIndex) const {
    // A reference is returned either way, and one into m_children lasts only until that vector
    // changes. The slot itself may hold an empty pointer.
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= m_children.size()) return NULL_IFTYPE;
    return m_children[static_cast<size_t>(childIndex)];
}

// The explicit copy is a temporary and so picks the overload below; passing text itself would call
// this one again without end.
void IfType::SetOpName(int index, const std::string& text) { SetOpName(index, std::string(text)); }

void IfType::SetOpName(int index, std::string&& text) {
    if (index < 0) return;
    // The list grows to reach the index: setting option 4 in a list of two makes five entries,
    // with 2 and 3 empty.
    if (m_ops.size() < static_cast<size_t>(index) + 1) m_ops.resize(static_cast<size_t>(index) + 1);
    m_ops[static_cast<size_t>(index)] = std::move(text);
}

void IfType::SwapSlots(int a, int b) {
    const auto valid = [](const std::vector<int32_t>& v, int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); };
    // Objects and counts are checked separately, so lists of different lengths stay within bounds,
    // and a slot outside one list leaves that list unchanged.
    if (valid(m_invObjs, a) && valid(m_invObjs, b)) std::swap(m_invObjs[size_t(a)], m_invObjs[size_t(b)]);
    if (valid(m_invCounts, a) && valid(m_invCounts, b)) std::swap(m_invCounts[size_t(a)], m_invCounts[size_t(b)]);
}

bool IfType::IsActiveComponent() const {
    // Components of the older layout count as active whatever they hold; the tests below apply to
    // the newer one only.
    if (!m_if3) return true;
    return m_type == LAYER || m_type == CRMVIEW || m_type == INPUTFIELD || m_hasHooks || m_contentType == 1338 ||
           m_overlayId >= 0;
}

HookList* IfType::GetHookList(HookTypes type) {
    // The entries must follow the order of HookTypes exactly, since the kind minus HOOK_TIMER is
    // the index: kind 23 gives 13, m_onGroupEvent. A new kind needs its entry at the same position
    // in both.
    HookList* const lists[] = {&m_onTimer,       &m_onOp,          &m_onSubOp,       &m_onScrollWheel,
                               &m_onCounter1418, &m_onKey,         &m_onKeyDown,     &m_onKeyUp,
                               &m_onCounter1420, &m_onCounter1421, &m_onCounter1428, &m_onCounter1429,
                               &m_onCounter1422, &m_onGroupEvent,  &m_onSubChange,   &m_onResize,
                               &m_onRebuild,     &m_onClientEvent, &m_onCrmUpdate,   &m_onCounter1425,
                               &m_onCounter1426};
    const int index = static_cast<int>(type) - HOOK_TIMER;
    // Kinds below 10 give a negative index and are refused here, as are those past the last entry.
    if (index < 0 || index >= static_cast<int>(std::size(lists))) return nullptr;
    return lists[index];
}

int64_t CalcSpriteHashId(int32_t id, int32_t outline, bool vFlip, bool hFlip, int32_t shadow) {
    // Unsigned arithmetic: the sum wraps as the 64-bit key always has.
    uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    key += static_cast<uint64_t>(static_cast<int64_t>(outline)) << 36;
    key += static_cast<uint64_t>(vFlip ? 1 : 0) << 38;
    key += static_cast<uint64_t>(hFlip ? 1 : 0) << 39;
    // The low 24 bits of the shadow fill bits 40 to 63. As an example of the whole sum, id 5 with
    // outline 1, a vertical flip and no shadow gives 5 + 2^36 + 2^38, or 343597383685.
    key += static_cast<uint64_t>(static_cast<uint32_t>(shadow) & 0xFFFFFFu) << 40;
    return static_cast<int64_t>(key);
}

}  // namespace tvk::quellmark::vd2lib
