#include "cachegen/ui_record_encoder.h"

#include <cstring>

namespace tvk::cachegen {

namespace {

struct Writer {
    Bytes out;
    void u8(uint32_t v) { out.push_back(uint8_t(v)); }
    void u16(uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void u24(uint32_t v) {
        u8(v >> 16);
        u16(v);
    }
    void u32(uint32_t v) {
        u16(v >> 16);
        u16(v);
    }
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    void text(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        u8(0);
    }
};

}  // namespace

Bytes EncodeGUIAnimation(const GUIAnimationRecord& r) {
    Writer w;
    w.u8(r.version);
    if (r.version == 1) w.u32(uint32_t(r.curvePackId));
    if (r.version == 2) {
        w.u32(r.easingType);
        w.u8(r.loop);
    }
    w.u8(r.target);
    w.u8(r.targetMode);
    w.u16(r.countOverride >= 0 ? uint32_t(r.countOverride) : uint32_t(r.keyframes.size()));
    for (const auto& keyframe : r.keyframes)
        for (int32_t v : keyframe) w.u32(uint32_t(v));
    return w.out;
}

Bytes EncodeGUIAnimationCurve(const std::vector<GUIAnimationCurvePoint>& points) {
    Writer w;
    w.u8(uint32_t(points.size()));
    for (const GUIAnimationCurvePoint& p : points) {
        w.f32(p.x);
        w.f32(p.y);
        w.f32(p.controlX);
        w.f32(p.controlY);
    }
    return w.out;
}

uint32_t StyleKey(const std::string& name) {
    uint32_t h = 0;
    for (char c : name) h = h * 31u + uint32_t(int32_t(int8_t(c)));
    return h;
}

StyleSheetEntry StyleValue(const std::string& name, int32_t value) { return {0, StyleKey(name), value}; }

Bytes EncodeStyleSheet(const StyleSheetRecord& r) {
    Writer w;
    w.u16(uint16_t(r.parentId));
    w.u16(uint32_t(r.entries.size()));
    for (const StyleSheetEntry& e : r.entries) {
        w.u8(e.method);
        w.u32(e.key);
        w.u32(uint32_t(e.value));
    }
    return w.out;
}

namespace {

void SmartSigned2or4(Writer& w, int32_t v) {
    if (v == -1)
        w.u16(32767);
    else if (v >= 0 && v < 32767)
        w.u16(uint32_t(v));
    else
        w.u32(uint32_t(v) | 0x80000000u);
}

}  // namespace

void AppendModelComponent(Bytes& out, const ModelComponentRecord& r) {
    Writer w;
    SmartSigned2or4(w, r.modelId);
    w.u8(r.flags);
    if (r.flags & 0x01) {
        w.u16(uint16_t(r.p[0]));
        w.u16(uint16_t(r.p[1]));
        for (uint16_t v : r.r) w.u16(v);
        w.u16(uint32_t(r.z));
    } else if (r.flags & 0x02) {
        for (int16_t v : r.p) w.u16(uint16_t(v));
        for (uint16_t v : r.r) w.u16(v);
        w.u16(uint32_t(r.z));
    }
    SmartSigned2or4(w, r.secondId);
    if (r.writeWidth) w.u16(r.w);
    if (r.writeHeight) w.u16(r.h);
    out.insert(out.end(), w.out.begin(), w.out.end());
}

void AppendModelGroupComponent(Bytes& out, const std::vector<ModelGroupCameraRecord>& cameras, uint8_t active) {
    Writer w;
    w.u16(uint32_t(cameras.size()));
    for (const ModelGroupCameraRecord& c : cameras) {
        for (int32_t v : c.position) w.u32(uint32_t(v));
        w.u8(c.useLookAt ? 1 : 0);
        for (int32_t v : c.lookAt) w.u32(uint32_t(v));
        for (int32_t v : c.yawPitchRoll) w.u32(uint32_t(v));
        w.u16(c.fov);
        w.u32(c.nearPlane);
        w.u32(c.farPlane);
        w.u32(c.clearARGB);
        w.u8(c.sortByComponentOrder ? 1 : 0);
    }
    w.u8(active);
    out.insert(out.end(), w.out.begin(), w.out.end());
}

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
        for (const auto& [t, h] : hooks)
            if (t == type) hook = &h;
        if (hook == nullptr) {
            w.u8(0);
            continue;
        }
        w.u8(uint32_t(hook->args.size() + 1));
        w.u8(0);
        w.u32(uint32_t(hook->scriptId));
        for (const auto& arg : hook->args) {
            w.u8(arg.isString ? 1 : 0);
            if (arg.isString)
                w.text(arg.text);
            else
                w.u32(uint32_t(arg.value));
        }
    }
    for (const auto& list : transmitLists) {
        w.u8(uint32_t(list.size()));
        for (int32_t v : list) w.u32(uint32_t(v));
    }
    out.insert(out.end(), w.out.begin(), w.out.end());
}

Bytes EncodeGameComponent(const GameComponentRecord& r) {
    const int32_t version = r.version == 255 ? -1 : int32_t(r.version);
    Writer w;
    w.u8(r.version);
    w.u8(r.debugName.empty() ? r.type : uint8_t(r.type | 0x80));
    if (!r.debugName.empty()) w.text(r.debugName);
    w.u16(r.creationParameter);
    w.u16(uint16_t(r.x));
    w.u16(uint16_t(r.y));
    w.u16(r.width);
    w.u16(r.height);
    w.u8(uint8_t(r.modeWidth));
    w.u8(uint8_t(r.modeHeight));
    w.u8(uint8_t(r.modeX));
    w.u8(uint8_t(r.modeY));
    if (r.modeWidth == 4 || r.modeHeight == 4) {
        w.u16(r.aspectWidth);
        w.u16(r.aspectHeight);
    }
    w.u16(r.layer);
    w.u8(r.flags);
    w.out.insert(w.out.end(), r.typed.begin(), r.typed.end());
    if (version >= 6) w.u32(uint32_t(r.styleSheet));
    if (version >= 9) w.u8(r.parentPage);
    if (version < 6)
        w.u24(r.opFlags);
    else
        w.u32(r.opFlags);
    for (const auto& key : r.serverKeys)
        for (uint8_t b : key) w.u8(b);
    w.u8(0);
    w.text(r.opBase);
    uint32_t opByte = uint32_t(r.ops.size()) & 0x0F;
    if (r.cursor2Index >= 0)
        opByte |= 0x30;
    else if (r.cursorIndex >= 0)
        opByte |= 0x10;
    w.u8(opByte);
    for (const std::string& op : r.ops) w.text(op);
    if (opByte >= 0x10) {
        w.u8(uint32_t(r.cursorIndex >= 0 ? r.cursorIndex : 0));
        w.u16(uint32_t(r.cursor));
    }
    if (opByte >= 0x20) {
        w.u8(uint32_t(r.cursor2Index));
        w.u16(uint32_t(r.cursor2));
    }
    w.text(r.secondName);
    for (uint8_t b : r.drag) w.u8(b);
    w.text(r.targetVerb);
    if (r.opFlags & 0x3F800) {
        w.u16(r.targetParam);
        w.u16(r.validCursor);
        w.u16(r.invalidCursor);
    }
    if (version >= 0) w.u16(r.mouseOverCursor);
    if (version >= 0) {
        w.u8(uint32_t(r.intParams.size()));
        for (const auto& [key, value] : r.intParams) {
            w.u24(key);
            w.u32(uint32_t(value));
        }
        w.u8(uint32_t(r.stringParams.size()));
        for (const auto& [key, value] : r.stringParams) {
            w.u24(key);
            w.u8(0);  // the text's leading zero byte
            w.text(value);
        }
    }
    AppendGameComponentHooks(w.out, r.hooks, r.transmitLists, version);
    return w.out;
}

void AppendUISprite(Bytes& out, const UISpriteRecord& r, int32_t version) {
    Writer w;
    w.u32(uint32_t(r.spriteId));
    w.u16(r.rotate);
    w.u8(r.bits);
    w.u8(r.transparency);
    w.u8(r.outline);
    w.u32(r.shadowRGB);
    w.u8(r.vflip);
    w.u8(r.hflip);
    w.u32(r.rgb);
    if (version >= 3) w.u8(r.clickMask);
    if (version >= 6)
        for (uint8_t e : r.edges) w.u8(e);
    out.insert(out.end(), w.out.begin(), w.out.end());
}

void AppendUIText(Bytes& out, const UITextRecord& r, int32_t version) {
    Writer w;
    if (r.fontId >= -1 && r.fontId < 32767) {
        w.u16(r.fontId == -1 ? 32767u : uint32_t(r.fontId));
    } else {
        w.u32(uint32_t(r.fontId) | 0x80000000u);
    }
    if (version >= 2) w.u8(r.flag);
    w.text(r.text);
    w.u8(r.lineSpacing);
    w.u8(r.hAlign);
    w.u8(r.vAlign);
    w.u8(r.shadow);
    w.u32(r.rgb);
    w.u8(r.transparency);
    w.u8(r.maxLines);
    out.insert(out.end(), w.out.begin(), w.out.end());
}

void AppendUIScrollBar(Bytes& out, const UIScrollBarRecord& r, int32_t version) {
    out.insert(out.end(), {r.visible, r.autoHide, r.size, r.buttonSize});
    AppendUISprite(out, r.background, version);
    AppendUISprite(out, r.button, version);
    AppendUISprite(out, r.handle, version);
}

namespace {

void WriteEntries(Writer& w, const UIEntriesRecord& e) {
    w.u16(e.labelCountOverride >= 0 ? uint32_t(e.labelCountOverride) : uint32_t(e.labels.size()));
    for (const std::string& l : e.labels) w.text(l);
    w.u16(e.idCountOverride >= 0 ? uint32_t(e.idCountOverride) : uint32_t(e.ids.size()));
    for (int32_t id : e.ids) w.u32(uint32_t(id));
}

void WriteMargins(Writer& w, const std::array<uint8_t, 4>& body, const std::array<uint8_t, 4>& header) {
    for (uint8_t b : body) w.u8(b);
    for (uint8_t b : header) w.u8(b);
}

}  // namespace

void AppendUIList(Bytes& out, const UIListRecord& r, int32_t version) {
    Writer w;
    w.u8(r.enabled);
    w.u8(r.dropdownEntries);
    w.u8(r.selectionLimit);
    w.u8(r.entryHeight);
    if (version >= 9) w.u8(r.iconScale);
    w.u8(r.buttonSize);
    w.u8(r.buttonOffset);
    WriteEntries(w, r.entries);
    w.u16(uint32_t(r.selected.size()));
    for (uint16_t s : r.selected) w.u16(s);
    if (version >= 9) WriteMargins(w, r.bodyMargin, r.headerMargin);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUISprite(out, r.button, version);
    AppendUISprite(out, r.header, version);
    AppendUISprite(out, r.body, version);
    AppendUIText(out, r.text, version);
    AppendUIScrollBar(out, r.scrollBar, version);
}

void AppendUIComboField(Bytes& out, const UIComboFieldRecord& r, int32_t version) {
    Writer w;
    for (uint8_t b : {r.enabled, r.visibleEntries, r.entryHeight, r.buttonSize, r.buttonOffset}) w.u8(b);
    WriteEntries(w, r.entries);
    w.u16(r.selection);
    WriteMargins(w, r.bodyMargin, r.headerMargin);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUISprite(out, r.header, version);
    AppendUISprite(out, r.button, version);
    AppendUISprite(out, r.body, version);
    AppendUIText(out, r.text, version);
    AppendUIScrollBar(out, r.scrollBar, version);
}

void AppendUIRadioGroup(Bytes& out, const UIRadioGroupRecord& r, int32_t version) {
    Writer w;
    for (uint8_t b : {r.enabled, r.columns, r.spacing, r.buttonSize, r.labelSpacing, r.minSelected, r.maxSelected})
        w.u8(b);
    WriteEntries(w, r.options);
    w.u8(r.selectedIndex);
    WriteMargins(w, r.contentMargin, r.buttonMargin);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUIText(out, r.text, version);
    AppendUISprite(out, r.button, version);
}

void AppendUISlider(Bytes& out, const UISliderRecord& r, int32_t version) {
    Writer w;
    w.u8(r.enabled);
    for (int32_t v : {r.min, r.max, r.value, r.scale, r.tick}) w.u32(uint32_t(v));
    w.u16(uint32_t(r.labels.size()));
    for (const std::string& l : r.labels) w.text(l);
    for (uint16_t v : {r.trackOffsetX, r.trackOffsetY, r.trackHeight, r.notchSize, r.thumbWidth, r.thumbHeight}) w.u16(v);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUIText(out, r.text, version);
    AppendUISprite(out, r.track, version);
    AppendUISprite(out, r.notch, version);
    AppendUISprite(out, r.thumb, version);
}

void AppendUICarousel(Bytes& out, const UICarouselRecord& r, int32_t version) {
    Writer w;
    w.u8(r.enabled);
    w.u16(uint32_t(r.labels.size()));
    for (const std::string& l : r.labels) w.text(l);
    w.u16(uint32_t(r.icons.size()));
    if (r.labels.empty())
        for (int32_t icon : r.icons) w.u32(uint32_t(icon));
    w.u16(r.idCountOverride >= 0 ? uint32_t(r.idCountOverride) : uint32_t(r.ids.size()));
    for (int32_t id : r.ids) w.u32(uint32_t(id));
    w.u16(r.selectedIndex);
    for (uint16_t v : {r.buttonWidth, r.buttonHeight, r.buttonOffset}) w.u16(v);
    for (uint8_t b : r.contentMargin) w.u8(b);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUIText(out, r.text, version);
    AppendUISprite(out, r.button, version);
    AppendUISprite(out, r.background, version);
}

void AppendUIPagedLayer(Bytes& out, const UIPagedLayerRecord& r, int32_t version) {
    Writer w;
    w.u8(r.staticPages);
    w.u8(r.currentPage);
    w.u16(uint32_t(r.labels.size()));
    for (const std::string& l : r.labels) w.text(l);
    w.u16(uint32_t(r.icons.size()));
    for (int32_t icon : r.icons) w.u32(uint32_t(icon));
    for (uint8_t b : r.contentMargin) w.u8(b);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUISprite(out, r.background, version);
}

void AppendUIPagedLayerHeader(Bytes& out, const UIPagedLayerHeaderRecord& r, int32_t version) {
    Writer w;
    w.u8(r.enabled);
    for (uint16_t v : {r.headerSize, r.spacing, r.iconSize, r.disabledIconSize, r.disabledIconInset}) w.u16(v);
    w.u8(r.useToggleVisuals);
    WriteMargins(w, r.contentMargin, r.headerMargin);
    w.u16(r.linkedLayer);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUISprite(out, r.background, version);
    AppendUISprite(out, r.disabledIcon, version);
    AppendUISprite(out, r.header, version);
    AppendUIText(out, r.text, version);
}

void AppendUIPagedCarousel(Bytes& out, const UIPagedCarouselRecord& r, int32_t version) {
    Writer w;
    for (uint8_t b : {r.enabled, r.staticPages, r.currentPage, r.displayMode}) w.u8(b);
    w.u16(r.fadeSize);
    w.u8(uint8_t(r.pageSpacing));
    for (uint16_t v : {r.buttonWidth, r.buttonHeight, r.buttonOffset}) w.u16(v);
    w.f32(r.visibility);
    w.f32(r.scale);
    w.u8(r.allowInput);
    WriteMargins(w, r.bodyMargin, r.pageMargin);
    w.u8(r.transparency);
    w.u32(r.rgb);
    out.insert(out.end(), w.out.begin(), w.out.end());
    AppendUISprite(out, r.button, version);
    AppendUISprite(out, r.background, version);
    AppendUISprite(out, r.entryBackground, version);
}

}  // namespace tvk::cachegen
