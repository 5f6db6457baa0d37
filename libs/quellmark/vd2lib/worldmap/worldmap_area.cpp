/*
 * Reads an area from two packets: its record from one, then squares, zones and static elements
 * from the other, in that order, as each step goes on where the last one stopped. When the record
 * raises an error the composite map is not read, and the three lists keep what they held. A packet
 * that runs short ends its loop early without raising the caller's capture.
 */
#include "quellmark/vd2lib/worldmap/worldmap_area.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// A count, then that many composite map entries of one kind; an entry that
// does not decode is left out.
template <class Entry>
void UnpackEntries(PacketView& packet, std::vector<shared_ptr<Entry>>& out) {
    out.clear();
    const int32_t count = packet.g2();
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        // Each entry gets its own capture, so one bad entry is dropped without failing the area.
        ErrorCapture entryError(true);
        auto entry = tvk::make_shared<Entry>();
        if (entry->DeserialiseCompositeMetaData(packet, entryError) && !entryError.IsRaised()) out.push_back(entry);
    }
}

}  // namespace

void WorldmapArea::Unpack(PacketView& details, PacketView& compositemap, int32_t id, bool members,
                          ErrorCapture& error) {
    WorldmapAreaMetadata::Unpack(details, id, error);
    if (error.IsRaised()) return;
    UnpackEntries(compositemap, m_squares);
    UnpackEntries(compositemap, m_zones);
    UnpackStaticMapElements(compositemap, members);
}

void WorldmapArea::UnpackStaticMapElements(PacketView& packet, bool members) {
    m_staticElements.clear();
    const int32_t count = packet.g2();
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        const int32_t typeId = packet.gSmart2or4s();
        CoordGrid target;
        target.Set(packet.g4s());
        const bool membersOnly = packet.g1() == 1;
        if (!packet.Ok()) break;
        // Skipped only after all its fields are read, so the next element starts at the right
        // byte.
        if (membersOnly && !members) continue;
        m_staticElements.push_back(
            tvk::make_shared<StaticMapElement>(CoordGrid::CoordGridNull, target, typeId, std::nullopt));
    }
}

}  // namespace tvk::quellmark::vd2lib::worldmap
