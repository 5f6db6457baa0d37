// The seeds of the graphics profile target, which `fuzz_make_seeds
// <corpus-folder>` writes with the others: the store's own records (named,
// unnamed, with values beyond every range written in), one without settings
// and one cut short. Run by hand when the seeds change; they are committed.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_options_store.h"
#include "seed_writer.h"

namespace {

std::vector<uint8_t> Bytes(const tvk::Packet& packet) {
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
}

}  // namespace

namespace tvk::fuzz {

bool WriteOptionsSeeds(const std::string& root) {
    game::ClientOptions* options = DevicelessOptionsStore();
    if (options == nullptr) return false;
    const char* target = "graphics_profile_record";
    const std::vector<uint8_t> named = Bytes(*options->GetGraphicsOptions("Evening"));
    const std::vector<uint8_t> unnamed = Bytes(*options->GetGraphicsOptions(nullptr));
    // Values no device has: adaptive v-sync, 1000 frames a second, scales
    // beyond their ends. Written straight in, as no renderer takes changes.
    options->m_vsync.SetValueInternal(render::VSYNC_MODE_ADAPTIVE);
    options->m_maxForegroundFps.SetValueInternal(1000);
    options->m_gameRenderScale.SetValueInternal(0xFFFF);
    options->m_bloom.SetValueInternal(game::option::EnumBloom(200));
    const std::vector<uint8_t> beyond = Bytes(*options->GetGraphicsOptions("Beyond"));
    std::vector<uint8_t> none = unnamed;
    none[0] = 0;
    const std::vector<uint8_t> cut(named.begin(), named.begin() + named.size() / 2);
    const bool ok = WriteSeedFile(root, target, "named", named) && WriteSeedFile(root, target, "unnamed", unnamed) &&
                    WriteSeedFile(root, target, "beyond_every_range", beyond) &&
                    WriteSeedFile(root, target, "no_settings", none) && WriteSeedFile(root, target, "cut_short", cut);
    if (!ok) std::fprintf(stderr, "make_seeds: a graphics profile seed was not written\n");
    return ok;
}

}  // namespace tvk::fuzz
