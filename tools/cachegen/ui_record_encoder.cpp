/*
 * Writes interface records as bytes, field after field in a fixed order, with counts ahead of
 * lists and flags or a version deciding which optional fields appear. The Encode functions return
 * a finished record, while the Append functions add theirs to the end of a caller's buffer, so
 * small records nest in larger ones: sprites in scroll bars, and both in the widget records. A
 * widget's bytes can then be handed to EncodeGameComponent as its typed block. The version given
 * to the Append functions has to match the component's, with -1 standing for a stored 255.
 */
#include "cachegen/ui_record_encoder.h"

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {

namespace {

using Writer = ByteWriter;

}  // namespace

Bytes EncodeGUIAnimation(const GUIAnimationRecord& r) {
    Writer w;
    w.U8(r.version);
    // Version 1 names a curve pack, version 2 carries an easing type and a loop byte, and any
    // other version writes neither.
    if (r.version == 1) w.U32(uint32_t(r.curvePackId));
    if (r.version == 2) {
        w.U32(r.easingType);
        w.U8(r.loop);
    }
    w.U8(r.target);
    w.U8(r.targetMode);
    // An override of 0 or more replaces the count but not the data: 5 with two keyframes writes 5
    // and then just the two. This makes records whose count is wrong on purpose.
    w.U16(r.countOverride >= 0 ? uint32_t(r.countOverride) : uint32_t(r.keyframes.size()));
    for (const auto& keyframe : r.keyframes)
        for (int32_t v : keyframe) w.U32(uint32_t(v));
    return w.m_out;
}

Bytes EncodeGUIAnimationCurve(const std::vector<GUIAnimationCurvePoint>& points) {
    Writer w;
    // The count is a single byte, so a curve can state at most 255 points.
    w.U8(uint32_t(points.size()));
    for (const GUIAnimationCurvePoint& p : points) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.controlX);
        w.F32(p.controlY);
    }
    return w.m_out;
}

// Hashes a name by multiplying by 31 and adding each character, wrapping at 32 bits: "ab" gives 97
// * 31 + 98 = 3105 and an empty name 0. The cast through int8_t makes bytes from 0x80 up count as
// negative on every platform, so 0xE9 adds -23 whether or not plain char is signed.
uint32_t StyleKey(const std::string& name) {
    uint32_t h = 0;
    for (char c : name) h = h * 31u + uint32_t(int32_t(int8_t(c)));
    return h;
}

StyleSheetEntry StyleValue(const std::string& name, int32_t value) { return {0, StyleKey(name), value}; }

Bytes EncodeStyleSheet(const StyleSheetRecord& r) {
    Writer w;
    // The cast keeps the low 16 bits, so a parent of -1 is written as 0xFFFF.
    w.U16(uint16_t(r.parentId));
    w.U16(uint32_t(r.entries.size()));
    for (const StyleSheetEntry& e : r.entries) {
        w.U8(e.method);
        w.U32(e.key);
        w.U32(uint32_t(e.value));
    }
    return w.m_out;
}

namespace {

// Writes an id in two bytes when it fits and in four otherwise. The wide form has its top bit set,
// which no short value has: 40000 becomes 0x80009C40. The short value 32767 stands for -1, so a
// real 32767 has to go wide, as 0x80007FFF.
void SmartSigned2or4(Writer& w, int32_t v) {
    if (v == -1)
        w.U16(32767);
    else if (v >= 0 && v < 32767)
        w.U16(uint32_t(v));
    else
        w.U32(uint32_t(v) | 0x80000000u);
}

}  // namespace

void AppendModelComponent(Bytes& out, const ModelComponentRecord& r) {
    Writer w;
    SmartSigned2or4(w, r.modelId);
    w.U8(r.flags);
    // Bit 0x01 writes only the first two values of p, bit 0x02 all of them, and with neither set
    // the whole placement is left out. If both are set, 0x01 wins.
    if (r.flags & 0x01) {
        w.U16(uint16_t(r.p[0]));
        w.U16(uint16_t(r.p[1]));
        for (uint16_t v : r.r) w.U16(v);
        w.U16(uint32_t(r.z));
    } else if (r.flags & 0x02) {
        for (int16_t v : r.p) w.U16(uint16_t(v));
        for (uint16_t v : r.r) w.U16(v);
        w.U16(uint32_t(r.z));
    }
    SmartSigned2or4(w, r.secondId);
    // Neither switch is itself written, so the caller must set them to suit what the reader will
    // expect.
    if (r.writeWidth) w.U16(r.w);
    if (r.writeHeight) w.U16(r.h);
    out.insert(out.end(), w.m_out.begin(), w.m_out.end());
}

void AppendModelGroupComponent(Bytes& out, const std::vector<ModelGroupCameraRecord>& cameras, uint8_t active) {
    Writer w;
    w.U16(uint32_t(cameras.size()));
    for (const ModelGroupCameraRecord& c : cameras) {
        for (int32_t v : c.position) w.U32(uint32_t(v));
        // Both the look-at point and the angles follow whatever this flag says, so every camera
        // takes the same number of bytes.
        w.U8(c.useLookAt ? 1 : 0);
        for (int32_t v : c.lookAt) w.U32(uint32_t(v));
        for (int32_t v : c.yawPitchRoll) w.U32(uint32_t(v));
        w.U16(c.fov);
        w.U32(c.nearPlane);
        w.U32(c.farPlane);
        w.U32(c.clearARGB);
        w.U8(c.sortByComponentOrder ? 1 : 0);
    }
    w.U8(active);
    out.insert(out.end(), w.m_out.begin(), w.m_out.end());
}

// Lists the hook types in the order their slots are written. Slots carry no type number, so
// position alone tells them apart. Version -1 has 20 slots, versions 0 to 5 have 21, versions 6
// and 7 have 24, and from 8 on there are 25. Type 39 goes in the middle, so it shifts all slots
// after it.
std::vector<uint8_t> GameComponentHookOrder(int32_t version) {
    std::vector<uint8_t> order = {36, 4, 6, 16, 15, 18, 19, 20, 37, 38};
    if (version >= 0) order.push_back(39);
    for (uint8_t t : {5, 0, 1, 2, 3, 7, 8, 9, 21, 22}) order.push_back(t);
    if (version >= 6)
        for (uint8_t t : {50, 51, 52}) order.push_back(t);
    if (version >= 8) order.push_back(53);
    return order;
}

void AppendGameComponentHooks(Bytes& out, const std::vector<std::pair<uint8_t, GameComponentHook>>& hooks,
                              const std::array<std::vector<int32_t>, 5>& transmitLists, int32_t version) {
    Writer w;
    for (uint8_t type : GameComponentHookOrder(version)) {
        const GameComponentHook* hook = nullptr;
        // The search does not stop at a match, so the last of several hooks with the same type is
        // used. A hook whose type has no slot in this version is left out without notice.
        for (const auto& [t, h] : hooks)
            if (t == type) hook = &h;
        // A missing hook still fills its slot with a zero count; skipping it would move every
        // later hook into the wrong slot.
        if (hook == nullptr) {
            w.U8(0);
            continue;
        }
        // The script id counts as the first value and carries the integer tag 0. Script 500 with
        // the arguments 7 and "a" is written as 3, then 0 and 500, 0 and 7, 1 and the text. A hook
        // without arguments has count 1, which sets it apart from a missing one.
        w.U8(uint32_t(hook->args.size() + 1));
        w.U8(0);
        w.U32(uint32_t(hook->scriptId));
        for (const auto& arg : hook->args) {
            w.U8(arg.isString ? 1 : 0);
            if (arg.isString)
                w.Text(arg.text);
            else
                w.U32(uint32_t(arg.value));
        }
    }
    // All five lists are always written, an empty one as a single zero.
    for (const auto& list : transmitLists) {
        w.U8(uint32_t(list.size()));
        for (int32_t v : list) w.U32(uint32_t(v));
    }
    out.insert(out.end(), w.m_out.begin(), w.m_out.end());
}

Bytes EncodeGameComponent(const GameComponentRecord& r) {
    // A stored 255 becomes -1, so every "version >= n" test below fails for it. The raw byte is
    // still what gets written.
    const int32_t version = r.version == 255 ? -1 : int32_t(r.version);
    Writer w;
    w.U8(r.version);
    // The top bit of the type byte says that a debug name follows: type 5 with a name is written
    // as 0x85. The type itself must fit in the lower seven bits.
    w.U8(r.debugName.empty() ? r.type : uint8_t(r.type | 0x80));
    if (!r.debugName.empty()) w.Text(r.debugName);
    w.U16(r.creationParameter);
    w.U16(uint16_t(r.x));
    w.U16(uint16_t(r.y));
    w.U16(r.width);
    w.U16(r.height);
    w.U8(uint8_t(r.modeWidth));
    w.U8(uint8_t(r.modeHeight));
    w.U8(uint8_t(r.modeX));
    w.U8(uint8_t(r.modeY));
    // The aspect sizes are present when either mode is 4, and then both are written.
    if (r.modeWidth == 4 || r.modeHeight == 4) {
        w.U16(r.aspectWidth);
        w.U16(r.aspectHeight);
    }
    w.U16(r.layer);
    w.U8(r.flags);
    // The bytes are copied as they are, so the caller must have built them for this component's
    // type and version.
    w.m_out.insert(w.m_out.end(), r.typed.begin(), r.typed.end());
    if (version >= 6) w.U32(uint32_t(r.styleSheet));
    if (version >= 9) w.U8(r.parentPage);
    // The flags take three bytes before version 6 and four from then on, so in older records only
    // the lower 24 bits can be used.
    if (version < 6)
        w.U24(r.opFlags);
    else
        w.U32(r.opFlags);
    for (const auto& key : r.serverKeys)
        for (uint8_t b : key) w.U8(b);
    // A zero byte ends the list of keys.
    w.U8(0);
    w.Text(r.opBase);
    // The low four bits hold the number of ops, so there can be at most 15. The high bits tell how
    // many cursors follow: three ops give 0x03 alone, 0x13 with one cursor and 0x33 with two.
    uint32_t opByte = uint32_t(r.ops.size()) & 0x0F;
    if (r.cursor2Index >= 0)
        opByte |= 0x30;
    else if (r.cursorIndex >= 0)
        opByte |= 0x10;
    w.U8(opByte);
    for (const std::string& op : r.ops) w.Text(op);
    // The op count alone stays below 0x10, so this test sees just the cursor bits. A second cursor
    // implies a first one: if only cursor2Index is set, the first is still written, with index 0.
    if (opByte >= 0x10) {
        w.U8(uint32_t(r.cursorIndex >= 0 ? r.cursorIndex : 0));
        w.U16(uint32_t(r.cursor));
    }
    if (opByte >= 0x20) {
        w.U8(uint32_t(r.cursor2Index));
        w.U16(uint32_t(r.cursor2));
    }
    w.Text(r.secondName);
    for (uint8_t b : r.drag) w.U8(b);
    w.Text(r.targetVerb);
    // The mask covers bits 11 to 17; any one of them brings in all three target fields.
    if (r.opFlags & 0x3F800) {
        w.U16(r.targetParam);
        w.U16(r.validCursor);
        w.U16(r.invalidCursor);
    }
    if (version >= 0) w.U16(r.mouseOverCursor);
    // Both parameter lists vanish for version -1, counts included, while later versions write a
    // zero for an empty list.
    if (version >= 0) {
        w.U8(uint32_t(r.intParams.size()));
        for (const auto& [key, value] : r.intParams) {
            w.U24(key);
            w.U32(uint32_t(value));
        }
        w.U8(uint32_t(r.stringParams.size()));
        for (const auto& [key, value] : r.stringParams) {
            w.U24(key);
            w.U8(0);  // the text's leading zero byte
            w.Text(value);
        }
    }
    // Takes the converted version, not the raw byte: 255 would pass every test there and add slots
    // that this form does not have.
    AppendGameComponentHooks(w.m_out, r.hooks, r.transmitLists, version);
    return w.m_out;
}

void AppendUISprite(Bytes& out, const UISpriteRecord& r, int32_t version) {
    Writer w;
    w.U32(uint32_t(r.spriteId));
    w.U16(r.rotate);
    w.U8(r.bits);
    w.U8(r.transparency);
    w.U8(r.outline);
    w.U32(r.shadowRGB);
    w.U8(r.vflip);
    w.U8(r.hflip);
    w.U32(r.rgb);
    // The click mask exists from version 3 and the edges from version 6, so the same sprite has
    // three possible lengths. Everything that contains a sprite must pass its own version on
    // unchanged.
    if (version >= 3) w.U8(r.clickMask);
    if (version >= 6)
        for (uint8_t e : r.edges) w.U8(e);
    out.insert(out.end(), w.m_out.begin(), w.m_out.end());
}

void AppendUIText(Bytes& out, const UITextRecord& r, int32_t version) {
    Writer w;
    // The same two- or four-byte form as SmartSigned2or4: -1 is written as 32767, 32766 is the
    // last short id, and 32767 goes wide.
    if (r.fontId >= -1 && r.fontId < 32767) {
        w.U16(r.fontId == -1 ? 32767u : uint32_t(r.fontId));
    } else {
        w.U32(uint32_t(r.fontId) | 0x80000000u);
    }
    if (version >= 2) w.U8(r.flag);
    w.Text(r.text);
    w.U8(r.lineSpacing);
    w.U8(r.hAlign);
    w.U8(r.vAlign);
    w.U8(r.shadow);
    w.U32(r.rgb);
    w.U8(r.transparency);
    w.U8(r.maxLines);
    out.insert(out.end(), w.m_out.begin(), w.m_out.end());
}

void AppendUIScrollBar(Bytes& out, const UIScrollBarRecord& r, int32_t version) {
    // These bytes go straight to out because the sprites below append there too; nothing may be
    // held back in a writer.
    out.insert(out.end(), {r.visible, r.autoHide, r.size, r.buttonSize});
    AppendUISprite(out, r.background, version);
    AppendUISprite(out, r.button, version);
    AppendUISprite(out, r.handle, version);
}

namespace {

void WriteLabels(Writer& w, const std::vector<std::string>& labels) {
    w.U16(uint32_t(labels.size()));
    for (const std::string& l : labels) w.Text(l);
}

// Labels and ids are counted separately, and each count has its own override, so either can be
// made to disagree with the data that follows it.
void WriteEntries(Writer& w, const UIEntriesRecord& e) {
    w.U16(e.labelCountOverride >= 0 ? uint32_t(e.labelCountOverride) : uint32_t(e.labels.size()));
    for (const std::string& l : e.labels) w.Text(l);
    w.U16(e.idCountOverride >= 0 ? uint32_t(e.idCountOverride) : uint32_t(e.ids.size()));
    for (int32_t id : e.ids) w.U32(uint32_t(id));
}

// Always two sets of four bytes, the first argument first. Callers pass other pairs as well, such
// as content and button margins.
void WriteMargins(Writer& w, const std::array<uint8_t, 4>& body, const std::array<uint8_t, 4>& header) {
    for (uint8_t b : body) w.U8(b);
    for (uint8_t b : header) w.U8(b);
}

// One name for the three kinds of part, so the template below can take them in any mix and let the
// argument type choose the writer.
void AppendPart(Bytes& out, const UISpriteRecord& part, int32_t version) { AppendUISprite(out, part, version); }
void AppendPart(Bytes& out, const UITextRecord& part, int32_t version) { AppendUIText(out, part, version); }
void AppendPart(Bytes& out, const UIScrollBarRecord& part, int32_t version) { AppendUIScrollBar(out, part, version); }

// Every typed record ends its own fields with its tint (transparency, then
// RGB); its sprites, texts and scroll bars follow in the order given.
template <class Record, class... Parts>
void AppendTintAndParts(Bytes& out, Writer& w, const Record& r, int32_t version, const Parts&... parts) {
    w.U8(r.transparency);
    w.U32(r.rgb);
    // The record's own bytes must reach out before the parts, which append to it directly. The
    // comma fold then runs from left to right, so the order of the arguments at each call is the
    // order in the file.
    out.insert(out.end(), w.m_out.begin(), w.m_out.end());
    (AppendPart(out, parts, version), ...);
}

}  // namespace

void AppendUIList(Bytes& out, const UIListRecord& r, int32_t version) {
    Writer w;
    w.U8(r.enabled);
    w.U8(r.dropdownEntries);
    w.U8(r.selectionLimit);
    w.U8(r.entryHeight);
    // The icon scale and the margins further down exist from version 9 on; older lists go straight
    // from the selection to the tint.
    if (version >= 9) w.U8(r.iconScale);
    w.U8(r.buttonSize);
    w.U8(r.buttonOffset);
    WriteEntries(w, r.entries);
    w.U16(uint32_t(r.selected.size()));
    for (uint16_t s : r.selected) w.U16(s);
    if (version >= 9) WriteMargins(w, r.bodyMargin, r.headerMargin);
    // The button comes before the header here, while the combo field has them the other way round.
    AppendTintAndParts(out, w, r, version, r.button, r.header, r.body, r.text, r.scrollBar);
}

void AppendUIComboField(Bytes& out, const UIComboFieldRecord& r, int32_t version) {
    Writer w;
    for (uint8_t b : {r.enabled, r.visibleEntries, r.entryHeight, r.buttonSize, r.buttonOffset}) w.U8(b);
    WriteEntries(w, r.entries);
    w.U16(r.selection);
    // Unlike in the list, the margins do not depend on the version, which matters here just for
    // the parts.
    WriteMargins(w, r.bodyMargin, r.headerMargin);
    AppendTintAndParts(out, w, r, version, r.header, r.button, r.body, r.text, r.scrollBar);
}

void AppendUIRadioGroup(Bytes& out, const UIRadioGroupRecord& r, int32_t version) {
    Writer w;
    for (uint8_t b : {r.enabled, r.columns, r.spacing, r.buttonSize, r.labelSpacing, r.minSelected, r.maxSelected})
        w.U8(b);
    WriteEntries(w, r.options);
    w.U8(r.selectedIndex);
    WriteMargins(w, r.contentMargin, r.buttonMargin);
    AppendTintAndParts(out, w, r, version, r.text, r.button);
}

void AppendUISlider(Bytes& out, const UISliderRecord& r, int32_t version) {
    Writer w;
    w.U8(r.enabled);
    // The braced list sets the order in the file and needs all its members to have the same type.
    for (int32_t v : {r.min, r.max, r.value, r.scale, r.tick}) w.U32(uint32_t(v));
    WriteLabels(w, r.labels);
    for (uint16_t v : {r.trackOffsetX, r.trackOffsetY, r.trackHeight, r.notchSize, r.thumbWidth, r.thumbHeight})
        w.U16(v);
    AppendTintAndParts(out, w, r, version, r.text, r.track, r.notch, r.thumb);
}

void AppendUICarousel(Bytes& out, const UICarouselRecord& r, int32_t version) {
    Writer w;
    w.U8(r.enabled);
    WriteLabels(w, r.labels);
    w.U16(uint32_t(r.icons.size()));
    // The icon count is written in any case, but the icons follow only when there are no labels.
    // One label and two icons give the count 2 with no icon ids after it.
    if (r.labels.empty())
        for (int32_t icon : r.icons) w.U32(uint32_t(icon));
    w.U16(r.idCountOverride >= 0 ? uint32_t(r.idCountOverride) : uint32_t(r.ids.size()));
    for (int32_t id : r.ids) w.U32(uint32_t(id));
    w.U16(r.selectedIndex);
    for (uint16_t v : {r.buttonWidth, r.buttonHeight, r.buttonOffset}) w.U16(v);
    for (uint8_t b : r.contentMargin) w.U8(b);
    AppendTintAndParts(out, w, r, version, r.text, r.button, r.background);
}

void AppendUIPagedLayer(Bytes& out, const UIPagedLayerRecord& r, int32_t version) {
    Writer w;
    w.U8(r.staticPages);
    w.U8(r.currentPage);
    WriteLabels(w, r.labels);
    w.U16(uint32_t(r.icons.size()));
    // Here the icons always follow their count, with or without labels, unlike in the carousel.
    for (int32_t icon : r.icons) w.U32(uint32_t(icon));
    for (uint8_t b : r.contentMargin) w.U8(b);
    AppendTintAndParts(out, w, r, version, r.background);
}

void AppendUIPagedLayerHeader(Bytes& out, const UIPagedLayerHeaderRecord& r, int32_t version) {
    Writer w;
    w.U8(r.enabled);
    for (uint16_t v : {r.headerSize, r.spacing, r.iconSize, r.disabledIconSize, r.disabledIconInset}) w.U16(v);
    w.U8(r.useToggleVisuals);
    // The content margin comes first, then the header's; swapping them would still compile, as
    // both have the same type.
    WriteMargins(w, r.contentMargin, r.headerMargin);
    w.U16(r.linkedLayer);
    AppendTintAndParts(out, w, r, version, r.background, r.disabledIcon, r.header, r.text);
}

void AppendUIPagedCarousel(Bytes& out, const UIPagedCarouselRecord& r, int32_t version) {
    Writer w;
    for (uint8_t b : {r.enabled, r.staticPages, r.currentPage, r.displayMode}) w.U8(b);
    w.U16(r.fadeSize);
    // The cast keeps the low eight bits, so a spacing of -1 is written as 255.
    w.U8(uint8_t(r.pageSpacing));
    for (uint16_t v : {r.buttonWidth, r.buttonHeight, r.buttonOffset}) w.U16(v);
    w.F32(r.visibility);
    w.F32(r.scale);
    w.U8(r.allowInput);
    WriteMargins(w, r.bodyMargin, r.pageMargin);
    AppendTintAndParts(out, w, r, version, r.button, r.background, r.entryBackground);
}

}  // namespace tvk::cachegen
