// The rebuild messages as the server sends them: the first input byte picks
// the normal or the region form, the rest is the message. A message that is
// taken has one key per square, and its squares lie around the centre it
// names (normal) or are the distinct squares its zone sources name (region).
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/shared/rebuild_message.h"

using namespace tvk::quellmark;

TVK_FUZZ_TARGET(rebuild_message) {
    tvk::fuzz::FuzzInput input(data, size);
    const bool region = input.Choice(2) == 1;
    const std::string_view rest = input.Rest();
    core::SuperPacket packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    shared::RebuildArea area;
    if (!region) {
        if (shared::DecodeRebuildMessage(packet, area) == shared::RebuildDecode::OK) {
            FUZZ_CHECK(area.keys.size() == area.squares.size());
            FUZZ_CHECK(area.squares.size() >= 1 && area.squares.size() <= 9);
            for (const auto& square : area.squares) {
                FUZZ_CHECK(square.x * 8 <= area.zoneX + 6 && square.x * 8 + 7 >= area.zoneX - 6);
                FUZZ_CHECK(square.z * 8 <= area.zoneZ + 6 && square.z * 8 + 7 >= area.zoneZ - 6);
            }
        }
        return 0;
    }
    if (shared::DecodeRegionRebuildMessage(packet, area) == shared::RebuildDecode::OK) {
        FUZZ_CHECK(area.keys.size() == area.squares.size());
        FUZZ_CHECK(area.zoneSources.size() == 676);
        for (size_t i = 0; i < area.squares.size(); ++i) {
            const auto& square = area.squares[i];
            FUZZ_CHECK(square.x >= 0 && square.x < 100 && square.z >= 0 && square.z < 256);
            FUZZ_CHECK(std::count(area.squares.begin(), area.squares.end(), square) == 1);
        }
    }
    return 0;
}
