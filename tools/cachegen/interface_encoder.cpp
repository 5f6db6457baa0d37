/*
 * Turns an interface component struct into its stored bytes in one straight pass over a
 * ConfigRecordWriter. Both encoders write the shared fields first and then blocks chosen by the
 * component's type, so the stream carries no field names and a reader must take the same branches
 * in the same order. Lists are preceded by their length, and the struct's raw bytes come last.
 */
#include "cachegen/interface_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

// The text must hold no zero byte of its own, since the first 0 marks its end.
void Text(ConfigRecordWriter& w, const std::string& s) {
    for (char ch : s) w.P1(uint8_t(ch));
    w.P1(0);
}

void Flag(ConfigRecordWriter& w, bool value) { w.P1(value ? 1 : 0); }

}  // namespace

std::vector<uint8_t> EncodeOldComponent(const OldComponent& c) {
    ConfigRecordWriter w;
    w.P1(c.type).P1(c.buttonType).P2(c.contentType);
    w.P2(uint16_t(c.x)).P2(uint16_t(c.y)).P2(c.width).P2(c.height);
    w.P1(c.transparency).P2(c.layer).P2(c.mouseOverRedirect);
    w.P1(uint32_t(c.conditions.size()));
    for (const auto& [comparator, operand] : c.conditions) w.P1(comparator).P2(operand);
    w.P1(uint32_t(c.scripts.size()));
    for (const std::vector<uint16_t>& script : c.scripts) {
        w.P2(uint32_t(script.size()));
        for (uint16_t v : script) w.P2(v);
    }
    if (c.type == 0) {
        w.P2(c.scrollHeight);
        Flag(w, c.hidden);
    }
    // No field of the struct feeds these three bytes of type 1; they are written as 0 so that what
    // follows keeps its place.
    if (c.type == 1) w.P2(0).P1(0);
    if (c.type == 3) Flag(w, c.filled);
    if (c.type == 1 || c.type == 4) {
        w.P1(c.textXAlign).P1(c.textYAlign).P1(c.lineHeight).P2(c.font);
        Flag(w, c.textShadow);
    }
    if (c.type == 4) {
        Text(w, c.text);
        Text(w, c.activeText);
    }
    if (c.type == 1 || c.type == 3 || c.type == 4) w.P4(uint32_t(c.colour));
    if (c.type == 3 || c.type == 4) w.P4(uint32_t(c.colour2)).P4(uint32_t(c.overColour)).P4(uint32_t(c.overColour2));
    if (c.type == 5) w.P4(uint32_t(c.graphic)).P4(uint32_t(c.activeGraphic));
    if (c.type == 6) {
        w.P2(c.model).P2(c.activeModel).P2(c.anim).P2(c.activeAnim).P2(c.zoom).P2(c.xAngle).P2(c.yAngle);
    }
    if (c.type == 8) Text(w, c.text);
    if (c.buttonType == 2) {
        Text(w, c.targetVerb);
        Text(w, c.targetName);
        w.P2(c.targetMask);
    }
    if (c.buttonType == 1 || c.buttonType == 4 || c.buttonType == 5 || c.buttonType == 6) Text(w, c.tooltip);
    w.Raw(c.raw);
    return w.Finish(false);
}

std::vector<uint8_t> EncodeNewComponent(const NewComponent& c) {
    ConfigRecordWriter w;
    // The leading 255 takes the place where the older format has its type, which is how the two
    // are told apart.
    w.P1(255).P1(c.type).P2(c.contentType);
    w.P2(uint16_t(c.x)).P2(uint16_t(c.y)).P2(c.width).P2(c.height);
    w.P1(uint8_t(c.widthMode)).P1(uint8_t(c.heightMode)).P1(uint8_t(c.xMode)).P1(uint8_t(c.yMode));
    w.P2(c.layer);
    Flag(w, c.hidden);
    if (c.type == 0) {
        w.P2(c.scrollWidth).P2(c.scrollHeight);
        Flag(w, c.noClickThrough);
    }
    if (c.type == 5) {
        w.P4(uint32_t(c.graphic)).P2(c.angle2d);
        Flag(w, c.tiling);
        w.P1(c.transparency).P1(c.outline).P4(uint32_t(c.graphicShadow));
        Flag(w, c.vFlip);
        Flag(w, c.hFlip);
    }
    if (c.type == 6) {
        w.P2(c.model).P2(uint16_t(c.modelXOffset)).P2(uint16_t(c.modelYOffset));
        w.P2(c.modelXAngle).P2(c.modelYAngle).P2(c.modelZAngle).P2(c.modelZoom).P2(c.anim);
        Flag(w, c.orthographic);
        w.P2(0);
        // Each reference size depends on a layout mode written earlier, so a reader already knows
        // whether the two bytes are there. With widthMode 1 and heightMode 0, just the width is
        // stored.
        if (c.widthMode != 0) w.P2(c.modelRefWidth);
        if (c.heightMode != 0) w.P2(c.modelRefHeight);
    }
    if (c.type == 4) {
        w.P2(c.font);
        Text(w, c.text);
        w.P1(c.lineHeight).P1(c.textXAlign).P1(c.textYAlign);
        Flag(w, c.textShadow);
        w.P4(uint32_t(c.colour));
    }
    if (c.type == 3) {
        w.P4(uint32_t(c.colour));
        Flag(w, c.filled);
        w.P1(c.transparency);
    }
    if (c.type == 9) {
        w.P1(c.lineWidth).P4(uint32_t(c.colour));
        Flag(w, c.lineDirection);
    }
    if (c.type == 10) {
        w.P4(uint32_t(c.colour));
        Flag(w, c.filled);
        w.P1(c.transparency).P2(c.arcStart).P2(c.arcEnd);
        if (!c.filled) w.P1(c.lineWidth);
    }
    // The mask drops the bits that three bytes cannot hold.
    w.P3(c.events & 0xFFFFFF);
    Text(w, c.opBase);
    w.P1(uint32_t(c.ops.size()));
    for (const std::string& op : c.ops) Text(w, op);
    w.P1(c.dragDeadZone).P1(c.dragDeadTime);
    Flag(w, c.dragRenderBehaviour);
    Text(w, c.targetVerb);
    // A hook is known by its place alone, so an empty one still writes its count of 0; skipping it
    // would shift the later hooks.
    for (const std::vector<HookValue>& hook : c.hooks) {
        w.P1(uint32_t(hook.size()));
        for (const HookValue& value : hook) {
            // A leading 1 announces a text and a 0 a 32-bit number, so one list can mix both.
            if (const std::string* text = std::get_if<std::string>(&value)) {
                w.P1(1);
                Text(w, *text);
            } else {
                w.P1(0).P4(uint32_t(std::get<int32_t>(value)));
            }
        }
    }
    for (const std::vector<int32_t>& list : c.transmitLists) {
        w.P1(uint32_t(list.size()));
        for (int32_t v : list) w.P4(uint32_t(v));
    }
    w.Raw(c.raw);
    return w.Finish(false);
}

}  // namespace tvk::cachegen
