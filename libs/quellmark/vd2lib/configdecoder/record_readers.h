#pragma once
// Operand readers the classic record decoders share. Each stores only what
// it read whole: a value cut off by the end of the bytes leaves its field as
// it was (lists and pairs keep the entries read before the cut).
#include <cstdint>
#include <string>
#include <utility>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/constants/text.h"
#include "tvl/array.h"

namespace tvk::quellmark::configdecoder {

inline void ReadString(GamePacket& packet, std::string& field) {
    std::string text = packet.gStringCP1252ToUTF8(false);
    if (packet.Ok()) field = std::move(text);
}

// A string kept in the bytes it was stored in, without conversion.
inline void ReadRawString(GamePacket& packet, std::string& field) {
    std::string text;
    packet.gStringNoConversion(text, false);
    if (packet.Ok()) field = std::move(text);
}

// A menu option; the word "Hidden" in any letter case means no option.
inline void StoreOption(std::string text, std::string& field) {
    if (core::stringtools::general::StringTools::EqualsIgnoreCase(text, constants::text::hidden)) text.clear();
    field = std::move(text);
}

inline void ReadOption(GamePacket& packet, std::string& field) {
    std::string text = packet.gStringCP1252ToUTF8(false);
    if (packet.Ok()) StoreOption(std::move(text), field);
}

// As ReadOption for an option kept in its stored bytes.
inline void ReadRawOption(GamePacket& packet, std::string& field) {
    std::string text;
    packet.gStringNoConversion(text, false);
    if (packet.Ok()) StoreOption(std::move(text), field);
}

// 0xFFFF stands for -1.
inline int32_t G2OrMinus1(GamePacket& packet) {
    const int32_t v = packet.g2();
    return v == 0xFFFF ? -1 : v;
}

// The multi-record switch of locations and NPCs: varbit, varp, an optional
// fallback, then a count byte and count + 1 ids, the fallback stored last.
// Nothing is taken from a switch cut short.
inline void ReadVariantSwitch(GamePacket& packet, bool readFallback, int32_t& varBit, int32_t& varp,
                              Array<int32_t>& variants) {
    const int32_t bit = G2OrMinus1(packet);
    const int32_t var = G2OrMinus1(packet);
    const int32_t fallback = readFallback ? G2OrMinus1(packet) : -1;
    const uint32_t n = packet.g1();
    if (!packet.Ok()) return;
    Array<int32_t> read(n + 2);
    for (uint32_t i = 0; i <= n; ++i) read[i] = G2OrMinus1(packet);
    read[n + 1] = fallback;
    if (!packet.Ok()) return;
    varBit = bit;
    varp = var;
    variants = std::move(read);
}

// A count byte, then that many 16-bit ids.
inline void ReadIdList(GamePacket& packet, Array<int32_t>& list) {
    const uint32_t n = packet.g1();
    if (!packet.Ok()) return;
    list = Array<int32_t>(n);
    for (uint32_t i = 0; i < n && packet.Ok(); ++i) list[i] = packet.g2();
}

// A count byte, then that many (source, destination) 16-bit pairs.
inline void ReadSwapPairs(GamePacket& packet, Array<int16_t>& from, Array<int16_t>& to) {
    const uint32_t n = packet.g1();
    if (!packet.Ok()) return;
    from = Array<int16_t>(n);
    to = Array<int16_t>(n);
    for (uint32_t i = 0; i < n && packet.Ok(); ++i) {
        from[i] = static_cast<int16_t>(packet.g2());
        to[i] = static_cast<int16_t>(packet.g2());
    }
}

// Four 16-bit values, all or none.
inline void ReadFour(GamePacket& packet, int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
    const int32_t va = packet.g2();
    const int32_t vb = packet.g2();
    const int32_t vc = packet.g2();
    const int32_t vd = packet.g2();
    if (!packet.Ok()) return;
    a = va;
    b = vb;
    c = vc;
    d = vd;
}

}  // namespace tvk::quellmark::configdecoder
