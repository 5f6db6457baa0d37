/*
 * Writes NPC and animation set records through a shared config writer. Each encoder tests its
 * fields one after another, skips the unset ones, then adds the raw bytes and has the writer
 * finish the record. The small helpers settle the value formats: variable-width ids, two-byte ids
 * with a marker for none, zero-ended text and optional animations.
 */
#include "cachegen/engine_npc_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

void Smart2or4s(ConfigRecordWriter& w, int32_t v) {
    if (v < 0) {
        w.P2(32767);
    } else if (v < 32768) {
        w.P2(uint32_t(v));
    } else {
        // The set top bit marks the four-byte form, as two-byte values stay below 0x8000: 40000
        // (0x9C40) becomes 0x80009C40.
        w.P4(uint32_t(v) | 0x80000000u);
    }
}

void Text(ConfigRecordWriter& w, const std::string& s) {
    // The cast turns characters from 128 up into plain byte values even where char is signed. The
    // text must hold no zero of its own, as a zero ends it.
    for (char ch : s) w.P1(uint8_t(ch));
    w.P1(0);
}

void Models(ConfigRecordWriter& w, uint8_t opcode, const std::vector<int32_t>& models) {
    if (models.empty()) return;
    w.Op(opcode).P1(uint32_t(models.size()));
    for (int32_t m : models) Smart2or4s(w, m);
}

// For fixed two-byte fields, where none is 65535 and not the 32767 of the variable-width form.
uint32_t IdOrNone(int32_t id) { return id < 0 ? 0xFFFFu : uint32_t(id); }

void Anim(ConfigRecordWriter& w, uint8_t opcode, const std::optional<int32_t>& anim) {
    // An unset animation writes nothing, while one set to -1 still writes its opcode and the value
    // for none.
    if (!anim) return;
    w.Op(opcode);
    Smart2or4s(w, *anim);
}

}  // namespace

std::vector<uint8_t> EncodeEngineNpc(const EngineNpcRecord& r) {
    ConfigRecordWriter w;
    Models(w, 1, r.models);
    if (r.name) {
        w.Op(2);
        Text(w, *r.name);
    }
    if (r.size) w.Op(12).P1(*r.size);
    for (size_t i = 0; i < r.ops.size(); ++i) {
        if (!r.ops[i]) continue;
        w.Op(uint8_t(30 + i));
        Text(w, *r.ops[i]);
    }
    Models(w, 60, r.headModels);
    if (r.combatLevel) w.Op(95).P2(*r.combatLevel);
    if (r.alwaysOnTop) w.Op(99);
    if (!r.headIcons.empty()) {
        // Bit i says that slot i has an icon, and entries follow for those slots only: graphics
        // 12, -1, 30 give mask 5 and two entries. The mask is written as one byte, so usable slots
        // are 0 to 7.
        uint32_t mask = 0;
        for (size_t i = 0; i < r.headIcons.size(); ++i)
            if (r.headIcons[i].first >= 0) mask |= 1u << i;
        w.Op(102).P1(mask);
        for (const auto& [graphic, index] : r.headIcons) {
            if (graphic < 0) continue;
            Smart2or4s(w, graphic);
            // The index is read back as a one-byte smart minus one.
            w.P1(uint32_t(index + 1));
        }
    }
    if (r.turnSpeed) w.Op(103).P2(*r.turnSpeed);
    if (r.variants) {
        const EngineNpcRecord::Variants& v = *r.variants;
        w.Op(v.fallback ? 118 : 106).P2(IdOrNone(v.varBit)).P2(IdOrNone(v.varp));
        if (v.fallback) w.P2(IdOrNone(*v.fallback));
        // The last index is written, not the count: three ids give 2, and the list needs at least
        // one entry.
        w.P1(uint32_t(v.ids.size() - 1));
        for (int32_t id : v.ids) w.P2(IdOrNone(id));
    }
    if (r.noWalkSmoothing) w.Op(109);
    if (r.overlayHeight) w.Op(123).P2(*r.overlayHeight);
    if (r.bas) w.Op(127).P2(*r.bas);
    if (r.backgroundSounds) {
        w.Op(134);
        for (int32_t sound : r.backgroundSounds->first) w.P2(IdOrNone(sound));
        w.P1(r.backgroundSounds->second);
    }
    if (r.mapIcon) {
        w.Op(138);
        Smart2or4s(w, *r.mapIcon);
    }
    if (r.backgroundSoundVolume) w.Op(140).P1(*r.backgroundSoundVolume);
    if (r.familiar) w.Op(141);
    if (r.alwaysOnBottom) w.Op(143);
    if (r.roughBounding) w.Op(163).P1(*r.roughBounding);
    if (r.backgroundSoundDropoff) w.Op(168).P1(*r.backgroundSoundDropoff);
    if (r.noShadow) w.Op(178);
    if (r.fadeInSteps) w.Op(180).P1(*r.fadeInSteps);
    if (r.highlightOverride) w.Op(184).P1(*r.highlightOverride);
    if (r.animationStateMachine) w.Op(252).P2(*r.animationStateMachine);
    w.Raw(r.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeEngineBas(const EngineBasRecord& r) {
    using Moves = EngineBasRecord::Moves;
    // The order matches the move arrays and opcodes are computed from it, so reordering would
    // change the output.
    enum { FORWARD, BACKWARD, LEFT, RIGHT, TURN_LEFT, TURN_RIGHT };
    ConfigRecordWriter w;
    if (r.ready || r.walk[FORWARD]) {
        w.Op(1);
        Smart2or4s(w, r.ready.value_or(-1));
        Smart2or4s(w, r.walk[FORWARD].value_or(-1));
    }
    const auto straight = [&](const Moves& moves, uint8_t first) {
        for (int m = FORWARD; m <= RIGHT; ++m) Anim(w, uint8_t(first + m), moves[size_t(m)]);
    };
    straight(r.crawl, 2);
    straight(r.run, 6);
    if (r.hillRotateSize) w.Op(26).P1(r.hillRotateSize->first).P1(r.hillRotateSize->second);
    Anim(w, 38, r.readyTurnLeft);
    Anim(w, 39, r.readyTurnRight);
    // Walking forward went out with opcode 1, so this starts at backward, 39 + 1 = 40.
    for (int m = BACKWARD; m <= RIGHT; ++m) Anim(w, uint8_t(39 + m), r.walk[size_t(m)]);
    if (r.overlayHeight) w.Op(45).P2(*r.overlayHeight);
    const auto turns = [&](const Moves& moves, uint8_t first) {
        Anim(w, first, moves[TURN_LEFT]);
        Anim(w, uint8_t(first + 1), moves[TURN_RIGHT]);
    };
    turns(r.crawl, 46);
    turns(r.run, 48);
    turns(r.walk, 50);
    if (!r.readyAnims.empty()) {
        // The one-byte counts limit this list, and each successor list, to 255 entries.
        w.Op(52).P1(uint32_t(r.readyAnims.size()));
        for (const EngineBasRecord::Ready& ready : r.readyAnims) {
            Smart2or4s(w, ready.anim);
            w.P1(ready.weight).P1(uint32_t(ready.successors.size()));
            for (uint8_t s : ready.successors) w.P1(s);
        }
    }
    if (r.hillRotateLimits) w.Op(54).P1(r.hillRotateLimits->first).P1(r.hillRotateLimits->second);
    w.Raw(r.raw);
    return w.Finish();
}

}  // namespace tvk::cachegen
