// A graphics profile record as another program may hand it over: whatever
// the bytes, reading them never reads past their end, a record without
// settings or cut short changes nothing, the name is only taken from a record
// that has one, and with no renderer to take changes no option moves. The
// store's own record always reads back whole and writes the same bytes again.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_options_store.h"

namespace {

std::vector<int> Values(const tvk::game::ClientOptions& options) {
    std::vector<int> values;
    for (int id = 0; id < int(tvk::game::ClientOptionId::_COUNT); ++id) {
        values.push_back(options.GetOptionValue(tvk::game::ClientOptionId(id)));
    }
    return values;
}

std::vector<uint8_t> Bytes(const tvk::Packet& packet) {
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
}

}  // namespace

TVK_FUZZ_TARGET(graphics_profile_record) {
    tvk::game::ClientOptions* options = tvk::fuzz::DevicelessOptionsStore();
    if (options == nullptr) return 0;
    const std::vector<int> before = Values(*options);
    tvk::Packet packet(data, size);
    std::string name = "unchanged";
    const bool read = options->SetGraphicsOptions(name, packet, nullptr, nullptr);
    FUZZ_CHECK(packet.GetPos() <= size);
    FUZZ_CHECK(Values(*options) == before);
    if (size == 0 || data[0] == 0) FUZZ_CHECK(!read);
    if (name != "unchanged") FUZZ_CHECK(size > 1 && data[1] == 1 && name.size() + 2 < size);

    const std::vector<uint8_t> own = Bytes(*options->GetGraphicsOptions(name.c_str()));
    tvk::Packet again(own);
    std::string readBack;
    FUZZ_CHECK(options->SetGraphicsOptions(readBack, again, nullptr, nullptr));
    FUZZ_CHECK(readBack == name);
    FUZZ_CHECK(again.GetPos() == own.size());
    FUZZ_CHECK(Bytes(*options->GetGraphicsOptions(readBack.c_str())) == own);
    return 0;
}
