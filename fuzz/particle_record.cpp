// A particle emitter record and an effector record read from the same
// bytes. Whatever the bytes, decoding stops inside them; a valid record's
// ranges are ordered, and a record that ends early says it is not valid.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/particles/particle_effector_raw.h"
#include "graphics/marrow7/particles/particle_emitter_raw.h"

TVK_FUZZ_TARGET(particle_record) {
    {
        tvk::PacketView view(data, size);
        tvk::graphics::ParticleEmitterRaw raw;
        raw.Decode(3, view);
        FUZZ_CHECK(view.GetPos() <= size);
        FUZZ_CHECK(raw.m_id == 3);
        FUZZ_CHECK(int32_t(raw.m_sizeMin) <= int32_t(raw.m_sizeMax));
        FUZZ_CHECK(int32_t(raw.m_lifetimeMin) <= int32_t(raw.m_lifetimeMax));
        FUZZ_CHECK(int32_t(raw.m_emissionRateMin) <= int32_t(raw.m_emissionRateMax));
        FUZZ_CHECK(raw.m_speedMin <= raw.m_speedMax);
        FUZZ_CHECK(raw.m_rotationRateMin <= raw.m_rotationRateMax);
        FUZZ_CHECK(raw.m_spawnRotationMin <= raw.m_spawnRotationMax);
        FUZZ_CHECK(raw.m_idListA.size() <= 255 && raw.m_idListB.size() <= 255 && raw.m_idListC.size() <= 255);
        if (raw.IsValid()) FUZZ_CHECK(view.GetPos() >= 1 && data[view.GetPos() - 1] == 0);
    }
    {
        tvk::PacketView view(data, size);
        tvk::graphics::ParticleEffectorRaw raw;
        raw.Decode(view);
        FUZZ_CHECK(view.GetPos() <= size);
        if (raw.IsValid()) FUZZ_CHECK(view.GetPos() >= 1 && data[view.GetPos() - 1] == 0);
    }
    return 0;
}
