/*
 * Reads one run of bytes from several positions by lending a single packet to whichever cursor is
 * reading. Each read goes through Via, which moves the packet to the cursor's stored position,
 * reads, and stores where the packet stopped. Failure belongs to the shared packet, not to a
 * cursor.
 */
#include "quellmark/torvik3/core/utils/multi_cursor_packet_helper.h"

namespace tvk::quellmark::torvik3 {

MultiCursorPacketHelper::MultiCursorPacketHelper(const uint8_t* bytes, uint64_t length) : m_packet(bytes, length) {}

uint64_t MultiCursorPacketHelper::GetPos(uint64_t cursor) const {
    const auto it = m_cursors.find(cursor);
    // A cursor that was never set or read starts at 0; asking does not add it to the map.
    return it == m_cursors.end() ? 0 : it->second;
}

template <class Read>
auto MultiCursorPacketHelper::Via(uint64_t cursor, Read read) {
    m_packet.SetPos(GetPos(cursor));
    const auto value = read(m_packet);
    m_cursors[cursor] = m_packet.GetPos();
    return value;
}

uint8_t MultiCursorPacketHelper::g1(uint64_t cursor) {
    return Via(cursor, [](GamePacket& p) { return p.g1(); });
}
int8_t MultiCursorPacketHelper::g1s(uint64_t cursor) {
    return Via(cursor, [](GamePacket& p) { return p.g1s(); });
}
uint16_t MultiCursorPacketHelper::g2(uint64_t cursor) {
    return Via(cursor, [](GamePacket& p) { return p.g2(); });
}
uint32_t MultiCursorPacketHelper::g4(uint64_t cursor) {
    return Via(cursor, [](GamePacket& p) { return p.g4(); });
}
int16_t MultiCursorPacketHelper::gSmart(uint64_t cursor) {
    return Via(cursor, [](GamePacket& p) { return p.gSmart(); });
}

}  // namespace tvk::quellmark::torvik3
