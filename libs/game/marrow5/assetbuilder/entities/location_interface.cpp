/*
 * Turns a type's random sound settings into one started sound plus a wait, and measures the ticks
 * between calls.
 */
#include "game/marrow5/assetbuilder/entities/location_interface.h"

#include "game/marrow5/types/loc_type.h"
#include "math/random/random.h"

namespace tvk::game {

const shared_ptr<LocType> LocationInterface::NullLocType;

namespace {

// Rand over [0, span); a span that is empty or reversed gives 0.
unsigned RandSpan(unsigned low, unsigned high) { return high > low ? unsigned(math::Rand(int(high - low))) : 0u; }

}  // namespace

int LocationInterface::AddRandomSound(int soundID, int volume, unsigned shape, unsigned dropoffRange, unsigned range,
                                      unsigned rateMin, unsigned rateMax, unsigned delayMin, unsigned delayMax,
                                      const math::Vector3T<float>& position, int level) {
    // Ranges are scaled by 128: a drop-off of 2 and a range of 3 give 256 and 640.
    AddSound(soundID, volume, SoundShape(shape), int(dropoffRange * 128), int((dropoffRange + range) * 128), position,
             0, hal::audio::BUSS_LOCATION_RANDOM_SUB, audio::SOUND_TYPE_LOCATION_RANDOM, level,
             rateMin + RandSpan(rateMin, rateMax));
    // The upper bound is exclusive: 50 and 80 give 50 to 79, while equal bounds give exactly that
    // delay.
    return int(delayMin + RandSpan(delayMin, delayMax));
}

unsigned LocationInterface::TicksSinceLastCall(unsigned tick) {
    // Unsigned subtraction stays right when the tick counter wraps.
    const unsigned elapsed = m_hasLastTick ? tick - m_lastTick : 0u;
    m_hasLastTick = true;
    m_lastTick = tick;
    return elapsed;
}

}  // namespace tvk::game
