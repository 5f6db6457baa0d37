/*
 * Runs one loading-screen animation: its pictures, its clock and its key frames. Advance moves the
 * clock, steps the running tweens, runs the timeline entries that are due and then applies the end
 * mode. Triggers run their key frames through the same DoKeyframes. Running tweens are held by key
 * frame address, so a key frame must stay in place while its tween runs.
 */
#include "quellmark/torvik3/loadingscreen/loading_screen_animation.h"

#include <algorithm>

#include "bytepacking/packet_view.h"
#include "image/png_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_script.h"

namespace tvk {

bool LoadingScreenAnimation::DecodePng(size_t index, const uint8_t* bytes, size_t length) {
    // Pictures may arrive in any order; slots skipped here stay empty until their own picture is
    // decoded.
    if (m_sprites.size() <= index) m_sprites.resize(index + 1);
    PacketView view(bytes, length);
    RGBAImage image;
    const PNGDecoder::Result decoded =
        PNGDecoder::Decode(image, view, PNGBound::Size(MAX_PICTURE_WIDTH, MAX_PICTURE_HEIGHT));
    if (decoded != PNGDecoder::Result::OK) {
        // A refused picture has had its one line from the decoder.
        if (decoded == PNGDecoder::Result::BROKEN) LOG_ERROR("Loading screen sprite %zu does not decode", index);
        m_sprites[index].reset();
        return false;
    }
    auto sprite = make_shared<quellmark::graphics::Pix32>(image.GetWidth(), image.GetHeight());
    const uint8_t* p = image.GetColourDataPtr();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i, p += 4) {
        // Packs RGBA bytes as ARGB: 11 22 33 FF in hex becomes 0xFF112233.
        sprite->m_pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
    m_sprites[index] = std::move(sprite);
    return true;
}

void LoadingScreenAnimation::AddKeyframe(uint32_t time, Keyframe keyframe) {
    m_timeline[time].push_back(std::move(keyframe));
    // Before the first advance the timeline starts at its first entry.
    if (m_time == 0 && m_tweens.empty()) m_nextEntry = m_timeline.begin();
}

void LoadingScreenAnimation::AddTriggerKeyframe(const std::string& name, Keyframe keyframe) {
    m_triggers[name].push_back(std::move(keyframe));
}

void LoadingScreenAnimation::Reset() {
    m_tweens.clear();
    m_time = 0;
    m_nextEntry = m_timeline.begin();
    for (const auto& layer : m_layers) layer->Reset();
}

void LoadingScreenAnimation::Advance(uint32_t elapsed, uint32_t progress) {
    if (m_progressDriven) {
        // Progress is a percentage: 25 of a duration of 4000 gives 1000. The product is taken in
        // 64 bits so that it cannot overflow.
        m_time = uint32_t(uint64_t(progress) * m_duration / 100u);
    } else {
        m_time += elapsed;
    }

    // Tweens step before the timeline entries run, so one started in this advance first moves its
    // target in the next.
    for (auto it = m_tweens.begin(); it != m_tweens.end();) {
        Keyframe& k = *it->first;
        const uint32_t start = it->second;
        const int64_t from = k.m_startValue;
        const int64_t to = k.m_value;
        // An end at or before the start goes straight to the final value, which also keeps the
        // division below from dividing by zero.
        if (k.m_endTime <= start || m_time >= k.m_endTime) {
            *k.m_intTarget = k.m_value;
            it = m_tweens.erase(it);
            continue;
        }
        // Progress can move the clock back before the start, which counts as 0 done. From 0 to 50
        // over times 100 to 300, time 200 gives 100 * 50 / 200 = 25.
        const int64_t done = int64_t(std::max(m_time, start)) - int64_t(start);
        *k.m_intTarget = int32_t(from + done * (to - from) / (int64_t(k.m_endTime) - int64_t(start)));
        ++it;
    }

    // A jump to a time at or before its own entry would loop forever within
    // one advance; each entry runs at most twice per advance.
    size_t budget = 2 * m_timeline.size() + 1;
    while (m_nextEntry != m_timeline.end() && m_nextEntry->first <= m_time && budget-- > 0) {
        auto entry = m_nextEntry;
        // After a jump DoKeyframes has already set m_nextEntry, so it must not be stepped on.
        if (DoKeyframes(entry->second, entry->first)) ++m_nextEntry;
    }

    if (m_time >= m_duration) {
        if (m_endMode == 1) {
            m_time = m_duration;
        } else if (m_endMode == 0) {
            Reset();
        }
    }
}

void LoadingScreenAnimation::OnTrigger(const std::string& name) {
    auto it = m_triggers.find(name);
    // A tween started here begins at the current clock, but its end time is still a time on that
    // clock, not a length.
    if (it != m_triggers.end()) DoKeyframes(it->second, m_time);
}

bool LoadingScreenAnimation::DoKeyframes(KeyframeList& list, uint32_t time) {
    bool jumped = false;
    uint32_t jumpTarget = 0;
    for (Keyframe& k : list) {
        switch (k.m_type) {
            case Keyframe::SET_BOOL:
                if (k.m_boolTarget != nullptr) *k.m_boolTarget = k.m_value != 0;
                break;
            case Keyframe::SET_INT:
                if (k.m_intTarget != nullptr) *k.m_intTarget = k.m_value;
                break;
            case Keyframe::TWEEN:
                if (k.m_intTarget != nullptr) {
                    k.m_startValue = *k.m_intTarget;
                    m_tweens[&k] = time;
                }
                break;
            case Keyframe::JUMP:
                // The jump waits until the whole list has run, so later key frames still take
                // effect and the last jump wins.
                jumped = true;
                jumpTarget = uint32_t(k.m_value);
                break;
            case Keyframe::TRIGGER:
                m_script->BroadcastTrigger(k.m_trigger.c_str());
                break;
        }
    }
    if (!jumped) return true;
    SettleTweensAt(jumpTarget);
    m_time = jumpTarget;
    // An entry exactly at the jump target is still to run.
    m_nextEntry = m_timeline.lower_bound(jumpTarget);
    return false;
}

// For a jump to 200, a tween that ends at 150 gets its final value, one that started at 250 is
// dropped with its target left as it is, and one from 100 to 300 runs on.
void LoadingScreenAnimation::SettleTweensAt(uint32_t jumpTarget) {
    for (auto it = m_tweens.begin(); it != m_tweens.end();) {
        Keyframe& k = *it->first;
        if (k.m_endTime <= jumpTarget) {
            *k.m_intTarget = k.m_value;
            it = m_tweens.erase(it);
        } else if (it->second > jumpTarget) {
            it = m_tweens.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tvk
