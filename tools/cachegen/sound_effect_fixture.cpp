/*
 * Checks a JSON description of a sound effect against the limits of the packed form, then hands
 * the result to the encoder. Each helper returns false with a message in error at the first
 * problem, and the message begins with the path to the faulty element. Tuples does the checking
 * for all lists of numbers, and the other readers add the rules it cannot express.
 */
#include "cachegen/sound_effect_fixture.h"

#include <json/value.h>

#include "cachegen/fixture_fields.h"
#include "cachegen/sound_effect_encoder.h"

namespace tvk::cachegen {

namespace {

// A list of size lists of whole numbers from low to high.
bool Tuples(const Json::Value& v, size_t size, int64_t low, int64_t high, size_t most, const std::string& at,
            std::vector<std::vector<int>>& out, std::string& error) {
    // The message is built up front because each of the checks below reports the same one.
    const std::string wanted = at + " must be a list of up to " + std::to_string(most) + " lists of " +
                               std::to_string(size) + " whole numbers from " + std::to_string(low) + " to " +
                               std::to_string(high);
    if (!v.isArray() || v.size() > most) {
        error = wanted;
        return false;
    }
    for (const Json::Value& t : v) {
        if (!t.isArray() || t.size() != size) {
            error = wanted;
            return false;
        }
        std::vector<int> numbers;
        for (const Json::Value& n : t) {
            // The type is tested before the value is read: JsonCpp would convert null to 0 and 1.5
            // to 1, and both would pass as numbers.
            if (!n.isIntegral() || n.asInt64() < low || n.asInt64() > high) {
                error = wanted;
                return false;
            }
            numbers.push_back(n.asInt());
        }
        out.push_back(std::move(numbers));
    }
    return true;
}

// [first, second], each a whole number from 0 to high.
bool Pair(const Json::Value& v, int64_t high, const std::string& at, int& first, int& second, std::string& error) {
    // The value is wrapped in a list of one, so Tuples can check it. On success there is exactly
    // one entry, which makes pair[0] valid; on failure first and second keep their values.
    Json::Value list(Json::arrayValue);
    list.append(v);
    std::vector<std::vector<int>> pair;
    if (!Tuples(list, 2, 0, high, 1, at, pair, error)) return false;
    first = pair[0][0];
    second = pair[0][1];
    return true;
}

bool Envelope(const Json::Value& v, const std::string& at, SynthEnvelope& out, std::string& error) {
    if (!KnownFields(v, at, {"form", "start", "end", "points"}, error) ||
        !Number(v, "form", 0, 4, at, out.form, error) ||
        !Number(v, "start", INT32_MIN, INT32_MAX, at, out.start, error) ||
        !Number(v, "end", INT32_MIN, INT32_MAX, at, out.end, error))
        return false;
    // Without points the envelope keeps its default line.
    if (!v.isMember("points")) return true;
    std::vector<std::vector<int>> points;
    // 255 is the most the encoder's one-byte point count can hold.
    if (!Tuples(v["points"], 2, 0, 65535, 255, at + ": \"points\"", points, error)) return false;
    // Tuples accepts an empty list, so this needs a test of its own.
    if (points.empty()) {
        error = at + ": \"points\" needs at least one point";
        return false;
    }
    // The default line has to go first, or the given points would be added after its two.
    out.points.clear();
    for (const std::vector<int>& p : points) out.points.emplace_back(p[0], p[1]);
    return true;
}

bool Tone(const Json::Value& v, const std::string& at, SynthTone& out, std::string& error) {
    if (!KnownFields(v, at, {"pitch", "volume", "harmonics", "reverb", "duration", "start"}, error)) return false;
    if (!v.isMember("pitch") || !v.isMember("volume")) {
        error = at + " needs \"pitch\" and \"volume\"";
        return false;
    }
    if (!Envelope(v["pitch"], at + ": \"pitch\"", out.pitch, error) ||
        !Envelope(v["volume"], at + ": \"volume\"", out.volume, error) ||
        !Number(v, "duration", 0, 65535, at, out.duration, error) ||
        !Number(v, "start", 0, 65535, at, out.start, error))
        return false;
    // The slot's first byte is the pitch envelope's form: 0 would read as an
    // empty slot.
    if (out.pitch.form == 0) {
        error = at + ": \"pitch\" needs a \"form\" from 1 to 4";
        return false;
    }
    if (v.isMember("harmonics")) {
        std::vector<std::vector<int>> harmonics;
        // One range has to cover all three columns here, so it runs from the lowest pitch offset
        // to the highest volume or delay. The loop below narrows it for each column: [50, 20000,
        // 0] gets through here and is refused there.
        if (!Tuples(v["harmonics"], 3, -16384, 32767, 5, at + ": \"harmonics\"", harmonics, error)) return false;
        for (const std::vector<int>& h : harmonics) {
            // Volume and delay are unsigned, the pitch offset signed; a
            // volume of 0 would end the list.
            if (h[0] <= 0 || h[1] > 16383 || h[2] < 0) {
                error = at + ": \"harmonics\": each is a volume from 1 to 32767, a pitch offset from -16384 to 16383 "
                             "and a delay from 0 to 32767";
                return false;
            }
            out.harmonics.push_back({h[0], h[1], h[2]});
        }
    }
    // A tone without reverb keeps the default delay of 0 and volume of 100. 32767 is the largest
    // value the encoder's unsigned smart can hold.
    return !v.isMember("reverb") ||
           Pair(v["reverb"], 32767, at + ": \"reverb\"", out.reverbDelay, out.reverbVolume, error);
}

}  // namespace

bool ReadSynthFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"synth\"";
    if (!KnownFields(v, at, {"tones", "loop"}, error)) return false;
    // A missing key reads as null from a const value, so it fails the list test below and gets the
    // same message.
    const Json::Value& tones = v["tones"];
    if (!tones.isArray() || tones.empty() || tones.size() > 10) {
        error = at + ": \"tones\" must be a list of 1 to 10 tones";
        return false;
    }
    SynthEffect effect;
    for (Json::ArrayIndex i = 0; i < tones.size(); ++i) {
        SynthTone tone;
        if (!Tone(tones[i], at + ", tone " + std::to_string(i), tone, error)) return false;
        // Slots past the end of the list stay empty, and the encoder writes a zero byte for each.
        // The list's limit of 10 keeps the index inside the array.
        effect.tones[i] = tone;
    }
    if (v.isMember("loop") && !Pair(v["loop"], 65535, at + ": \"loop\"", effect.loopStart, effect.loopEnd, error))
        return false;
    // The output is assigned only once everything has been accepted, so a failed read leaves it as
    // it was.
    out = EncodeSoundEffect(effect);
    return true;
}

}  // namespace tvk::cachegen
