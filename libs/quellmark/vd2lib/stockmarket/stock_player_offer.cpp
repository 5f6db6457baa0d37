/*
 * Converts one market offer to bytes and back: a fixed head of 19 bytes (1 + 2 + four times 4),
 * then, if asked for, a block of typed variable lists. Reading and packing go through the fields
 * in the same order, so a change to one needs the same change in the other.
 */
#include "quellmark/vd2lib/stockmarket/stock_player_offer.h"

namespace tvk::quellmark::vd2lib {

namespace {
constexpr uint8_t kEnd = 255;
constexpr uint8_t kIntegerBaseType = 0;
}  // namespace

StockPlayerOffer::StockPlayerOffer(GamePacket& packet, bool withVariables, ErrorCapture& errors) {
    DecodeTypeStatus(packet.g1());
    m_item = packet.g2();
    m_price = packet.g4s();
    m_addedCount = packet.g4s();
    m_completedCount = packet.g4s();
    m_completedGold = packet.g4s();
    // The head's reads are checked once, here; a packet that failed in them never reaches the
    // variables.
    if (withVariables && packet.Ok()) UnpackVariables(packet, errors);
}

void StockPlayerOffer::Pack(GamePacket& packet, bool withVariables) const {
    packet.p1(EncodeTypeStatus());
    packet.p2(m_item);
    packet.p4(m_price);
    packet.p4(m_addedCount);
    packet.p4(m_completedCount);
    packet.p4(m_completedGold);
    if (withVariables) PackVariables(packet);
}

void StockPlayerOffer::DecodeTypeStatus(uint8_t value) {
    m_offerStatus = value & 0x7;
    m_offerType = (value & 0x8) != 0 ? 1 : 0;
}

uint8_t StockPlayerOffer::EncodeTypeStatus() const {
    return uint8_t((m_offerStatus & 0x7) | (m_offerType == 1 ? 0x8 : 0));
}

void StockPlayerOffer::UnpackVariables(GamePacket& packet, ErrorCapture& errors) {
    bool came = false;
    int32_t kept = 0;
    for (;;) {
        const uint8_t baseType = packet.g1();
        if (!packet.Ok()) return;
        if (baseType == kEnd) break;
        if (baseType != kIntegerBaseType) {
            errors.Raise("Only vars of base type integer are supported in quellmark!");
            return;
        }
        for (;;) {
            // Peeks without consuming: 255 ends the list, while another value is the high byte of
            // a two-byte id.
            const unsigned char* next = packet.GetPos() < packet.GetSize() ? packet.GetDataPtr() + packet.GetPos() : nullptr;
            if (next == nullptr) {
                (void)packet.g1();  // fails the packet: the block was cut short
                return;
            }
            if (*next == kEnd) {
                packet.Skip(1);
                break;
            }
            const uint16_t id = packet.g2();
            if (!packet.Ok()) return;
            if (id != 0) {
                errors.Raise("Only the legacty objvar, id=0, is supported in quellmark!");
                return;
            }
            if (came) {
                errors.Raise("Received the same objvar twice when unpacking stockmarket offer!");
                return;
            }
            kept = packet.g4s();
            if (!packet.Ok()) return;
            came = true;
        }
    }
    // Reached only after the closing 255, so a refused or cut block leaves both members as they
    // were, and a block without a variable clears an earlier one.
    m_objVar = came ? kept : 0;
    m_hasObjVar = came;
}

void StockPlayerOffer::PackVariables(GamePacket& packet) const {
    // The first 255 closes the integer list, the second the block: 99 becomes 0, 0 0, 0 0 0 99,
    // 255, 255.
    if (m_hasObjVar) {
        packet.p1(kIntegerBaseType);
        packet.p2(0);
        packet.p4(m_objVar);
        packet.p1(kEnd);
    }
    packet.p1(kEnd);
}

}  // namespace tvk::quellmark::vd2lib
