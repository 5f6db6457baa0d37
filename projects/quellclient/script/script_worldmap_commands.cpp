// Commands 6600 to 6699: the full-screen world map. Areas chosen and
// switched, the view moved and zoomed, real (source) and map-image (target)
// tiles converted through the area records, element flashing and
// visibility, map-element types read, and the element of the running
// map-element trigger. Coordinates travel packed (level << 28 | x << 14 |
// z); a target tile has no level. Before the world map exists (its records
// still downloading) the commands take their operands and answer as for an
// area that is not there.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/worldmap/map_element.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using vd2lib::CoordGrid;
using worldmap::AreaPtr;

// The side of a map square in tiles. Areas give their bounds as square numbers, and 6612 and 6613
// multiply by this to answer in tiles.
constexpr int32_t SQUARE = 64;

// The local player's tile in world tiles, on the given level.
CoordGrid PlayerTile(Client& client, bool ownLevel) {
    // The player can be missing. The tile then falls back to the corner of the build area and the
    // level to the build area's current one.
    const ClientPlayer* player = client.GetPlayerTable().GetLocalPlayer();
    const BuildArea& area = client.GetBuildArea();
    // The player's position is relative to the build area and in 128ths of a tile, so the shift
    // drops the part within the tile. With an origin of 3200 and m_x 6464 the result is 3200 + 50
    // = 3250.
    const int32_t x = area.GetOriginX() + (player != nullptr ? player->m_x >> 7 : 0);
    const int32_t z = area.GetOriginZ() + (player != nullptr ? player->m_z >> 7 : 0);
    const int32_t level = ownLevel && player != nullptr ? player->m_level : client.GetBuildArea().GetCurrentLevel();
    return CoordGrid(level, x, z);
}

// The view reset on the player's tile when the area holds it (or always on
// the coordinate with force); an id without an area does nothing.
void SetMapCoord(Client& client, worldmap::Worldmap& map, int32_t id, int32_t packed, bool force) {
    const AreaPtr area = map.GetMapareaById(id);
    if (!area) return;
    // The player's own level is asked for here, while 6600 passes the build area's level.
    map.SwitchToMap(area, PlayerTile(client, true), CoordGrid(packed), force);
}

// A map-element type that is one of the loaded records.
const configdecoder::MapElementType* ElementType(int32_t id) {
    // The id comes straight from a script, so the range is tested before List is indexed. The null
    // answer becomes a script fault in elementInt.
    if (id < 0 || id >= configdecoder::MapElementType::m_num) return nullptr;
    return &configdecoder::MapElementType::List(id);
}

}  // namespace

// The op number picks the case. Operands are popped before the map is tested for null, so the
// stack ends up the same height whether or not the world map exists. A case that pushes answers
// must push the same number of them on its fallback path.
int32_t ScriptRunnerImpl::ExecuteCommand6600To6699(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    // Host, client and map are each tested in turn, so a map that is not null implies a client
    // that is not null. Cases 6600 and 6619 rely on this when they dereference client after
    // testing only map.
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    worldmap::Worldmap* map = client != nullptr ? client->GetWorldmap() : nullptr;

    // The coordinate is assigned before the error state is read, so out means something only when
    // this returns true.
    auto popCoord = [&](CoordGrid& out) {
        out = CoordGrid(PopInt());
        return !m_errorCapture.IsRaised();
    };
    auto area = [&](int32_t id) { return map != nullptr ? map->GetMapareaById(id) : AreaPtr(); };
    // False means the pop failed, not that the area is missing. An unknown id, or no map, returns
    // true with out empty, and the caller has to test out before using it.
    auto popArea = [&](AreaPtr& out) {
        const int32_t id = PopInt();
        out = area(id);
        return !m_errorCapture.IsRaised();
    };
    // Runs read on the record named by the popped id, and read pushes the answer. Unlike the area
    // commands, which answer a default, an unknown id here raises a fault and stops the script.
    auto elementInt = [&](auto read) {
        const int32_t id = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        const configdecoder::MapElementType* type = ElementType(id);
        if (type == nullptr) {
            m_errorCapture.Raise(FAULT, "No map element type %d", id);
            return STOPPED;
        }
        read(*type);
        return DONE;
    };

    switch (number) {
        case 6600:
            if (map != nullptr) {
                const CoordGrid tile = PlayerTile(*client, false);
                map->UpdateMaparea(tile.GetLevel(), tile.GetX(), tile.GetZ(), true);
            }
            return DONE;
        case 6601: {
            AreaPtr a;
            if (!popArea(a)) return STOPPED;
            // An empty string is pushed for a missing area, so the script still finds one value on
            // the stack.
            PushString(a ? a->GetNiceName() : std::string());
            return DONE;
        }
        case 6602: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (map != nullptr) map->SwitchToMap(id);
            return DONE;
        }
        case 6603: PushInt(map != nullptr ? map->GetZoomPercent() : 100); return DONE;
        case 6604: {
            const int32_t percent = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (map != nullptr) map->SetZoomPercent(percent, uint64_t(core::SafeTime::CurrentTimeMillis()));
            return DONE;
        }
        case 6605: PushInt(map != nullptr && map->IsLoaded() ? 1 : 0); return DONE;
        case 6606:
        case 6607:
        case 6608:
        case 6609: {
            // The four jumps share one operand, so it is popped once and the number then picks the
            // call. The target pair, 6606 and 6607, ignores the level bits; the source pair passes
            // the level on.
            CoordGrid c;
            if (!popCoord(c)) return STOPPED;
            if (map == nullptr) return DONE;
            if (number == 6606) map->JumpToTargetTile(c.GetX(), c.GetZ());
            if (number == 6607) map->JumpToTargetTileInstant(c.GetX(), c.GetZ());
            if (number == 6608) map->JumpToSourceTile(c.GetLevel(), c.GetX(), c.GetZ());
            if (number == 6609) map->JumpToSourceTileInstant(c.GetLevel(), c.GetX(), c.GetZ());
            return DONE;
        }
        case 6610:
            // X is pushed before Z, which leaves Z on top of the stack. The other commands that
            // answer a pair keep this order.
            PushInt(map != nullptr ? map->GetAbsoluteTileX() : -1);
            PushInt(map != nullptr ? map->GetAbsoluteTileZ() : -1);
            return DONE;
        case 6611: {
            AreaPtr a;
            if (!popArea(a)) return STOPPED;
            // The fallback is 0 here, which is also the packed form of level 0, tile 0, 0. The
            // commands that convert tiles use -1 instead.
            PushInt(a ? a->GetOrigin().ToBitPacked() : 0);
            return DONE;
        }
        case 6612: {
            AreaPtr a;
            if (!popArea(a)) return STOPPED;
            // Both bounds are inclusive, hence the extra square. Squares 50 to 52 give 2 * 64 + 64
            // = 192 tiles, which is three squares.
            PushInt(a ? (a->GetMaxMapX() - a->GetMinMapX()) * SQUARE + SQUARE : 0);
            PushInt(a ? (a->GetMaxMapZ() - a->GetMinMapZ()) * SQUARE + SQUARE : 0);
            return DONE;
        }
        case 6613: {
            AreaPtr a;
            if (!popArea(a)) return STOPPED;
            // The low corner is the first tile of the lowest square and the high corner the last
            // tile of the highest. Squares 50 to 52 give 3200 and 52 * 64 + 63 = 3391, which
            // agrees with the 192 tiles of 6612.
            PushInt(a ? a->GetMinMapX() * SQUARE : 0);
            PushInt(a ? a->GetMinMapZ() * SQUARE : 0);
            PushInt(a ? a->GetMaxMapX() * SQUARE + SQUARE - 1 : 0);
            PushInt(a ? a->GetMaxMapZ() * SQUARE + SQUARE - 1 : 0);
            return DONE;
        }
        case 6614: {
            AreaPtr a;
            if (!popArea(a)) return STOPPED;
            PushInt(a ? a->GetAdvisedZoom() : -1);
            return DONE;
        }
        case 6615: {
            // One IsSet test governs both pushes, so the script gets a whole pair or -1 twice. The
            // level is not answered.
            const CoordGrid c = map != nullptr ? map->GetSourcePosition() : CoordGrid();
            PushInt(c.IsSet() ? c.GetX() : -1);
            PushInt(c.IsSet() ? c.GetZ() : -1);
            return DONE;
        }
        case 6616: PushInt(map != nullptr ? map->GetCurrentMapareaId() : -1); return DONE;
        case 6617: {
            CoordGrid c;
            if (!popCoord(c)) return STOPPED;
            // The conversion uses the area now shown, not one named by the script. No map, no
            // current area and a tile the area cannot convert all end as an empty target and
            // answer -1 twice.
            const AreaPtr current = map != nullptr ? map->GetCurrentMaparea() : AreaPtr();
            const auto target = current ? current->SourceToTargetTile(c.GetLevel(), c.GetX(), c.GetZ())
                                        : std::optional<std::pair<int32_t, int32_t>>();
            PushInt(target ? target->first : -1);
            PushInt(target ? target->second : -1);
            return DONE;
        }
        case 6618: {
            CoordGrid c;
            if (!popCoord(c)) return STOPPED;
            const AreaPtr current = map != nullptr ? map->GetCurrentMaparea() : AreaPtr();
            // The way back from 6617. The level of the operand is not used; the level in the
            // answer comes from the area's conversion, and so the result is one packed value and
            // not a pair.
            const CoordGrid source = current ? current->TargetToSourceTile(c.GetX(), c.GetZ()) : CoordGrid();
            PushInt(source.IsSet() ? source.ToBitPacked() : -1);
            return DONE;
        }
        case 6619:
        case 6620: {
            // The last value pushed is popped first, so the script pushes the area id and then the
            // coordinate. Swapping these two lines would exchange the operands without any error.
            const int32_t coord = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (map != nullptr) SetMapCoord(*client, *map, id, coord, number == 6620);
            return DONE;
        }
        case 6621: {
            CoordGrid c;
            if (!popCoord(c)) return STOPPED;
            // The area id lies under the coordinate, so it can be popped only after it.
            AreaPtr a;
            if (!popArea(a)) return STOPPED;
            PushInt(a && a->ContainsSourceTile(c.GetLevel(), c.GetX(), c.GetZ()) ? 1 : 0);
            return DONE;
        }
        case 6622:
            PushInt(map != nullptr ? map->GetTileWidth() : 0);
            PushInt(map != nullptr ? map->GetTileHeight() : 0);
            return DONE;
        case 6623: {
            CoordGrid c;
            if (!popCoord(c)) return STOPPED;
            // This search is not limited to the current area, so a tile can have an answer here
            // and still give -1 from 6617.
            const AreaPtr found = map != nullptr ? map->FindMapareaForSourceTile(c.GetLevel(), c.GetX(), c.GetZ())
                                                 : AreaPtr();
            PushInt(found ? found->GetId() : -1);
            return DONE;
        }
        case 6624:
        case 6626:
        case 6628:
        case 6629:
        case 6630:
        case 6632: {
            // For 6628 and 6632 only the value 1 means true; 0, 2 and -1 all switch the setting
            // off.
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (map == nullptr) return DONE;
            if (number == 6624) map->SetFlashCount(v);
            if (number == 6626) map->SetFlashTics(v);
            if (number == 6628) map->SetPerpetualFlash(v == 1);
            if (number == 6629) map->FlashElement(v);
            if (number == 6630) map->FlashElementCategory(v);
            if (number == 6632) map->SetAllMapElementsVisibility(v == 1);
            return DONE;
        }
        case 6625:
        case 6627:
        case 6631:
            // These three take no operands, so there is no pop to check for an error.
            if (map == nullptr) return DONE;
            if (number == 6625) map->SetFlashCountDefault();
            if (number == 6627) map->SetFlashTicsDefault();
            if (number == 6631) map->StopCurrentFlashes();
            return DONE;
        case 6633:
        case 6634: {
            // The flag is on top and the element or category id below it. As above, only 1 shows
            // the subject and any other value hides it.
            const int32_t flag = PopInt();
            const int32_t subject = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (map == nullptr) return DONE;
            if (number == 6633)
                map->SetMapElementVisibility(subject, flag == 1);
            else
                map->SetMapElementCategoryVisibility(subject, flag == 1);
            return DONE;
        }
        // The test binds as (no map or visible) ? 1 : 0, so without a map the answer is 1, meaning
        // visible.
        case 6635: PushInt(map == nullptr || map->GetAllMapElementsVisibility() ? 1 : 0); return DONE;
        case 6636:
        case 6637: {
            const int32_t subject = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The null test comes first and ends the evaluation, so the map is not dereferenced
            // when it is missing. Elements and categories then count as visible, in line with
            // 6635.
            const bool visible = map == nullptr || (number == 6636 ? map->IsMapElementVisible(subject)
                                                                   : map->IsMapElementCategoryVisible(subject));
            PushInt(visible ? 1 : 0);
            return DONE;
        }
        case 6638: {
            // The coordinate is on top of the element type and has to be popped first.
            CoordGrid tile;
            if (!popCoord(tile)) return STOPPED;
            const int32_t type = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const CoordGrid found = map != nullptr ? map->FindNearestMapElement(type, tile) : CoordGrid::CoordGridNull;
            PushInt(found.IsSet() ? found.ToBitPacked() : -1);
            return DONE;
        }
        case 6639:
        case 6640: {
            // The iteration is not restarted after its last element.
            const vd2lib::worldmap::MapElement* element = nullptr;
            // 6639 begins the iteration and 6640 continues it. The script passes no position, so
            // the two depend on being called in that order. A null element gives -1 for both the
            // type and the coordinate, which is how a script sees the end.
            if (map != nullptr) element = number == 6639 ? map->IterateMapElementsStart() : map->IterateMapElementsNext();
            PushInt(element != nullptr ? element->GetMelTypeId() : -1);
            PushInt(element != nullptr ? element->m_target.ToBitPacked() : -1);
            return DONE;
        }
        // This one pushes a string where its three neighbours push an int; elementInt leaves the
        // push to the lambda.
        case 6693: return elementInt([&](const configdecoder::MapElementType& t) { PushString(t.m_text); });
        case 6694: return elementInt([&](const configdecoder::MapElementType& t) { PushInt(t.m_textSize); });
        case 6695: return elementInt([&](const configdecoder::MapElementType& t) { PushInt(t.m_category); });
        case 6696: return elementInt([&](const configdecoder::MapElementType& t) { PushInt(t.m_sprite); });
        // These three read the runner's own m_activeMapElement, so they take no operands and
        // answer even without a world map.
        case 6697: PushInt(m_activeMapElement.m_typeId); return DONE;
        case 6698: PushInt(m_activeMapElement.m_source.ToBitPacked()); return DONE;
        case 6699: PushInt(m_activeMapElement.m_map.ToBitPacked()); return DONE;
        // Nothing has been popped at this point, so an unknown number leaves the stack as it was.
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
