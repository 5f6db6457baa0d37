/*
 * Reads JSON descriptions of hit marks and head bars into records and encodes them. Both readers
 * work alike: check the field names, read the values within the ranges the encoded fields can
 * hold, then pass the record to its encoder. A failed step returns false at once, and out is
 * assigned only after every check has passed, so a failure leaves it as it was.
 */
#include "cachegen/entity_overlay_fixture.h"

#include <json/value.h>

#include <initializer_list>
#include <optional>

#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/fixture_fields.h"

namespace tvk::cachegen {

bool ReadHitmarkFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"hitmark\"";
    // This list and the reads below must be kept in step: a new field goes into both.
    if (!KnownFields(v, at,
                     {"font", "textColour", "icon", "left", "middle", "right", "scrollX", "scrollY", "text",
                      "displayTime", "fadeStart", "replaceMode", "textOffsetY", "multi"},
                     error))
        return false;
    HitmarkRecord r;
    // The four-byte smart uses its top bit as a mark, which leaves 31 bits for the id.
    constexpr int64_t kSmartMax = 0x7fffffff;
    // The || chain stops at the first failure. The limits follow the encoded widths: 0xffffff for
    // the three-byte colour, 65535 for two bytes. Ids also admit -1, which the smart writes in a
    // form of its own.
    if (!Number(v, "font", -1, kSmartMax, at, r.font, error) ||
        !Number(v, "textColour", 0, 0xffffff, at, r.textColour, error) ||
        !Number(v, "icon", -1, kSmartMax, at, r.iconSprite, error) ||
        !Number(v, "left", -1, kSmartMax, at, r.backgroundLeftSprite, error) ||
        !Number(v, "middle", -1, kSmartMax, at, r.backgroundSprite, error) ||
        !Number(v, "right", -1, kSmartMax, at, r.backgroundRightSprite, error) ||
        !Number(v, "scrollX", -32768, 32767, at, r.scrollX, error) ||
        !Number(v, "scrollY", -32768, 32767, at, r.scrollY, error) ||
        !Number(v, "displayTime", 0, 65535, at, r.displayTime, error) ||
        !Number(v, "fadeStart", 0, 65535, at, r.fadeStart, error) ||
        !Number(v, "replaceMode", 0, 255, at, r.replaceMode, error) ||
        !Number(v, "textOffsetY", -32768, 32767, at, r.textOffsetY, error))
        return false;
    if (v.isMember("text")) {
        // JsonCpp's asString also converts numbers and booleans, so the type is tested first.
        if (!v["text"].isString()) {
            error = at + ": \"text\" must be a string";
            return false;
        }
        r.text = v["text"].asString();
    }
    if (v.isMember("multi")) {
        const Json::Value& m = v["multi"];
        const std::string mat = at + ": \"multi\"";
        if (!KnownFields(m, mat, {"varbit", "varp", "fallback", "variants"}, error)) return false;
        HitmarkMulti multi;
        // Read into a wider signed type because -1 is allowed here but the record holds 16 bits.
        std::optional<int32_t> varbit, varp, fallback;
        if (!Number(m, "varbit", -1, 65534, mat, varbit, error) || !Number(m, "varp", -1, 65534, mat, varp, error) ||
            !Number(m, "fallback", -1, 65534, mat, fallback, error))
            return false;
        // The cast turns -1 into 65535, so an absent varbit and an explicit -1 come out the same.
        // That is why the highest id accepted is 65534.
        multi.varbit = uint16_t(varbit.value_or(-1));
        multi.varp = uint16_t(varp.value_or(-1));
        // Here absence matters: EncodeHitmark uses opcode 18 with a fallback and 17 without. An
        // explicit -1 is therefore kept, as 65535 under opcode 18.
        if (fallback) multi.fallback = uint16_t(*fallback);
        const Json::Value& variants = m["variants"];
        // A missing member reads as a null value and fails the array test. 256 is the limit
        // because EncodeHitmark stores the size less one in a single byte.
        if (!variants.isArray() || variants.empty() || variants.size() > 256) {
            error = mat + ": \"variants\" must be a list of 1 to 256 type ids";
            return false;
        }
        for (const Json::Value& id : variants) {
            if (!id.isIntegral() || id.asInt() < -1 || id.asInt() > 65534) {
                error = mat + ": a variant must be a type id from -1 to 65534";
                return false;
            }
            // A variant of -1 is stored as 65535.
            multi.variants.push_back(uint16_t(id.asInt()));
        }
        r.multi = multi;
    }
    out = EncodeHitmark(r);
    return true;
}

bool ReadHeadbarFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"headbar\"";
    if (!KnownFields(v, at,
                     {"sortPriority", "replacePriority", "displayTime", "full", "empty", "fadeStart", "width", "border"},
                     error))
        return false;
    // fadeNow, raw and the two unused fields have no JSON name, so they keep the record's
    // defaults.
    HeadbarRecord r;
    // Some names differ from the record's: "full" and "empty" fill the sprite ids, and "border"
    // fills spriteInset, a single byte under opcode 15.
    if (!Number(v, "sortPriority", 0, 255, at, r.sortPriority, error) ||
        !Number(v, "replacePriority", 0, 255, at, r.replacePriority, error) ||
        !Number(v, "displayTime", 0, 65535, at, r.displayTime, error) ||
        !Number(v, "full", -1, 0x7fffffff, at, r.fullSprite, error) ||
        !Number(v, "empty", -1, 0x7fffffff, at, r.emptySprite, error) ||
        !Number(v, "fadeStart", 0, 65535, at, r.fadeStart, error) || !Number(v, "width", 0, 255, at, r.width, error) ||
        !Number(v, "border", 0, 255, at, r.spriteInset, error))
        return false;
    out = EncodeHeadbar(r);
    return true;
}

}  // namespace tvk::cachegen
