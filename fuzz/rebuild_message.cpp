// The rebuild message as the server sends it: centre zone, key count, keys.
// A message that is taken has one key per square, and its squares lie
// around the centre it names.
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/shared/rebuild_message.h"

using namespace tvk::quellmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::SuperPacket packet(data, size);
    shared::RebuildArea area;
    if (shared::DecodeRebuildMessage(packet, area)) {
        FUZZ_CHECK(area.keys.size() == area.squares.size());
        FUZZ_CHECK(area.squares.size() >= 1 && area.squares.size() <= 9);
        for (const auto& square : area.squares) {
            FUZZ_CHECK(square.x * 8 <= area.zoneX + 6 && square.x * 8 + 7 >= area.zoneX - 6);
            FUZZ_CHECK(square.z * 8 <= area.zoneZ + 6 && square.z * 8 + 7 >= area.zoneZ - 6);
        }
    }
    return 0;
}
