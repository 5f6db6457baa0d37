// An interface component file in either stored format: decoding never reads
// outside the bytes, keeps its counts within what the bytes could hold, and
// gives the fields the ranges their readers allow. The same bytes are also
// decoded as the other format, so both decoders see every input. A game
// client then runs each decoded component's value programs, its active
// test and its text markers: bad programs give -2, never a fault.
#include "fuzz_registry.h"
#include <cstdint>

#include <string>

#include "fuzz_game_client.h"
#include "fuzz_input.h"
#include "quellclient/client/client.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace {

void Check(const tvk::quellmark::vd2lib::IfType& c, size_t size) {
    FUZZ_CHECK(c.m_layer == -1 || (c.m_layer >> 16) == 3);
    FUZZ_CHECK(c.m_modelId >= -1 && c.m_modelId < 65535);
    FUZZ_CHECK(c.m_font >= -1 && c.m_font < 65535);
    size_t entries = c.m_scripts.size() + c.m_scriptComparators.size();
    for (const auto& script : c.m_scripts) entries += script.size();
    FUZZ_CHECK(entries <= size);
    FUZZ_CHECK(c.m_ops.size() <= 255);
    FUZZ_CHECK(c.m_onLoad.size() <= 255 && c.m_varTransmitList.size() <= 255);
    tvk::quellmark::Client& client = tvk::fuzz::FuzzGameClient();
    for (size_t n = 0; n < c.m_scripts.size(); ++n) (void)client.GetIfVar(c, int32_t(n));
    FUZZ_CHECK(client.GetIfVar(c, int32_t(c.m_scripts.size())) == -2);
    const bool active = client.GetIfActive(c);
    FUZZ_CHECK(!active || !c.m_scriptComparators.empty());
    const std::string text = client.SubstituteVars(c.m_text, c);
    FUZZ_CHECK(c.m_text.find('%') != std::string::npos || text == c.m_text);
}

}  // namespace

TVK_FUZZ_TARGET(interface_component) {
    using tvk::quellmark::GamePacket;
    using tvk::quellmark::vd2lib::IfType;
    {
        IfType c((3 << 16) | 1);
        GamePacket packet(data, size);
        if (size > 0 && data[0] == 255)
            c.Decode3(packet);
        else
            c.Decode(packet);
        Check(c, size);
        FUZZ_CHECK(!c.m_if3 || (c.m_events >= 0 && c.m_events < (1 << 24)));
    }
    {
        IfType c((3 << 16) | 2);
        GamePacket packet(data, size);
        if (size > 0 && data[0] == 255)
            c.Decode(packet);
        else
            c.Decode3(packet);
        Check(c, size);
    }
    return 0;
}
