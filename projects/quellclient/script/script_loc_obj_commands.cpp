// Commands 6800 to 6899: locations and ground objects. The active location
// and the active ground object (set by their triggers or by 6803, 6854 and
// 6859) are read here, and location and object config types by id. The
// active object is held weakly: once the server removes it the reads push
// -1. Its two timers count the server's ticks, the clock the zone message
// set them by.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "logger/logger.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/script_scene_access.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using configdecoder::LocType;
using configdecoder::ObjType;
namespace sa = scene_access;

// A negative id gives a null pointer without asking the config list, so callers can test one thing
// for both "no id" and "no type". The commands that pop an id straight into this helper look the
// type up before the error check, but use it only after that check has passed.
shared_ptr<LocType> LocTypeOf(int32_t id) { return id >= 0 ? LocType::List(id) : shared_ptr<LocType>(); }
shared_ptr<ObjType> ObjTypeOf(int32_t id) { return id >= 0 ? ObjType::List(id) : shared_ptr<ObjType>(); }

}  // namespace

// Works in two stages. The first switch answers the location commands and returns from each case;
// other numbers drop out of it to a range check, and only then are the active object, its type and
// the server tick fetched for the second switch. A number in the gap, such as 6820, ends as
// UNKNOWN with nothing popped.
int32_t ScriptRunnerImpl::ExecuteCommand6800To6899(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    Client* client = sa::ClientOf(*this);
    // 6803 replaces m_activeLoc below, so a case that does so must not go on reading this
    // afterwards. 6803 returns without using it.
    const shared_ptr<LocType>& activeLocType = m_activeLoc.GetLocType();

    switch (number) {
        case 6800:
        case 6802:
            // These two reads treat a missing location as an ordinary answer: they warn, push an
            // empty string or -1, and let the script go on. 6804, 6810 and 6811 hand the same
            // condition to sa::Fault and return its result instead.
            if (!activeLocType) {
                LOG_WARN("Active location invalid");
                if (number == 6800) PushString(std::string());
                else PushInt(-1);
                return DONE;
            }
            if (number == 6800) PushString(activeLocType->m_name);
            else PushInt(activeLocType->m_id);
            return DONE;
        case 6801: {
            // Only a location some trigger or 6803 chose has a tile to look
            // the bridge tables up at.
            if (client == nullptr || !m_activeLoc.IsSet()) {
                PushInt(-1);
                return DONE;
            }
            const int32_t x = m_activeLoc.GetX();
            const int32_t z = m_activeLoc.GetZ();
            // The level reported can differ from the one stored: the link-below lookup picks it
            // from the level and tile. m_activeLoc itself keeps its own level.
            const int32_t level = ClientBuildGround::GetLinkBelowLevel(m_activeLoc.GetLevel(), x, z);
            PushInt(sa::PackedWorldFromBuild(*client, level, x, z));
            return DONE;
        }
        // The script pushes the packed world coordinate first and the location id second, so they
        // come off in reverse. On a miss the previous active location stays in place and only the
        // pushed 0 tells the script so.
        case 6803: {
            const int32_t id = PopInt();
            const int32_t packed = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            bool found = false;
            if (client != nullptr) {
                const vd2lib::CoordGrid tile = sa::BuildFromWorld(*client, packed);
                // The scene is asked only about tiles inside the build area; a coordinate
                // elsewhere in the world counts as not found.
                if (sa::InBuildArea(tile)) {
                    const std::optional<int32_t> layer =
                        client->GetBuildArea().GetScene().GetLocLayer(tile.GetLevel(), tile.GetX(), tile.GetZ(), id);
                    // This tests whether the optional holds a layer, not the layer's value, so a
                    // layer numbered 0 is still a hit.
                    if (layer) {
                        m_activeLoc = LocInfo(tile.GetLevel(), tile.GetX(), tile.GetZ(), 0, LocLayer(*layer),
                                              LocType::List(id));
                        found = true;
                    }
                }
            }
            PushInt(found ? 1 : 0);
            return DONE;
        }
        case 6804: {
            const int32_t markup = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (!activeLocType) return sa::Fault(*this, "loc_getopbase error: active_loc type not found");
            // Marked strips the tags when markup is 0 and returns the name unchanged for any other
            // value.
            PushString(sa::Marked(activeLocType->m_name, markup));
            return DONE;
        }
        case 6805: {
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // PushOpText supplies the command's result, so nothing is pushed here. The error
            // format expects the location first and the op number second.
            return sa::PushOpText(*this, activeLocType, opNumber, markup, "loc_getop error: loc: %s, op: %d");
        }
        case 6806: {
            const int32_t markup = PopInt();
            const shared_ptr<LocType> type = LocTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (!type) return sa::Fault(*this, "loc_getopbase error: active_loc not found");
            PushString(sa::Marked(type->m_name, markup));
            return DONE;
        }
        case 6807: {
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            const shared_ptr<LocType> type = LocTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            return sa::PushOpText(*this, type, opNumber, markup, "lc_getop error: loc: %s, op: %d");
        }
        case 6808: {
            const int32_t index = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<LocType> type = LocTypeOf(id);
            if (!type) return sa::Fault(*this, "lc_getmultiloc error: loc type %d not valid", id);
            // An index of -1 asks the type for its current form; any other index, other negative
            // ones included, is passed on as a specific form.
            const shared_ptr<LocType> form =
                index == -1 ? type->GetMultiLocOrThis() : type->GetSpecifiedMultiLocOrThis(index);
            // With no form to report, the script gets back the id it gave. For id 1200, a form
            // with id 1201 pushes 1201, and a null form pushes 1200.
            PushInt(form ? form->m_id : id);
            return DONE;
        }
        case 6809: {
            // Unlike 6806 this takes no markup flag and pushes the name with its tags left in.
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<LocType> type = LocTypeOf(id);
            if (!type) return sa::Fault(*this, "lc_name error: loc type %d not valid", id);
            PushString(type->m_name);
            return DONE;
        }
        case 6810:
            if (!activeLocType) return sa::Fault(*this, "loc_width error: active loc invalid");
            // The size is the config type's own, with nothing about the placed location applied to
            // it.
            PushInt(activeLocType->m_width);
            return DONE;
        case 6811:
            if (!activeLocType) return sa::Fault(*this, "loc_length error: active loc invalid");
            PushInt(activeLocType->m_length);
            return DONE;
        default: break;
    }

    // Must come before the object is locked and the second switch runs: it turns away the numbers
    // the first switch let through.
    if (number < 6850 || number > 6863) return UNKNOWN;
    // Locked once for the whole command, so the object cannot be freed between the null test and
    // the reads below. A null obj means none was set or the server has removed it.
    const std::shared_ptr<ClientObj> obj = m_activeObj.lock();
    const shared_ptr<ObjType> activeObjType = obj ? ObjType::List(obj->m_id) : shared_ptr<ObjType>();
    // Without a client the clock reads 0, so the timers below would give the stored tick itself.
    const int32_t now = client != nullptr ? client->GetServerValues().GetServerTickCount() : 0;
    switch (number) {
        case 6850:
            // Covers both a vanished object and an id with no config type. Being a text command,
            // it answers with an empty string where the number reads give -1.
            if (!activeObjType) {
                LOG_WARN("Active object invalid");
                PushString(std::string());
                return DONE;
            }
            PushString(activeObjType->m_name);
            return DONE;
        case 6851: {
            // The test is on the stored tile and not on obj, since the tile is held apart from the
            // weak pointer.
            if (client == nullptr || !m_activeObjTile.IsSet()) {
                PushInt(-1);
                return DONE;
            }
            const vd2lib::CoordGrid& tile = m_activeObjTile;
            const int32_t level = ClientBuildGround::VisLevel(tile.GetLevel(), tile.GetX(), tile.GetZ());
            PushInt(sa::PackedWorldFromBuild(*client, level, tile.GetX(), tile.GetZ()));
            return DONE;
        }
        case 6852: PushInt(obj ? obj->m_id : -1); return DONE;
        case 6853: PushInt(obj ? obj->m_count : -1); return DONE;
        case 6854:
        case 6859: {
            // The meaning depends on the command: an object id for 6854, a zero-based position in
            // the tile's objects for 6859.
            const int32_t second = PopInt();
            const int32_t packed = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            std::shared_ptr<ClientObj> found;
            vd2lib::CoordGrid tile;
            if (client != nullptr) {
                tile = sa::BuildFromWorld(*client, packed);
                if (number == 6854) {
                    found = sa::FindObjOnTile(*client, tile, [second](const ClientObj& o) { return o.m_id == second; });
                } else {
                    int32_t position = 0;
                    // The counter goes up on each object offered, so it is captured by reference.
                    // With second = 2 the calls compare 0, 1 and 2, and the third object matches.
                    // A negative position matches nothing.
                    found = sa::FindObjOnTile(*client, tile, [&](const ClientObj&) { return position++ == second; });
                }
            }
            // Tile and object are set together so that 6851 and the object reads describe the same
            // find. A miss leaves the earlier active object as it was.
            if (found) ScriptRunner::SetActiveObj(tile, found);
            PushInt(found ? 1 : 0);
            return DONE;
        }
        case 6855: {
            const int32_t markup = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (!activeObjType) return sa::Fault(*this, "obj_getopbase error: active_obj type not found");
            PushString(sa::Marked(activeObjType->m_name, markup));
            return DONE;
        }
        case 6856: {
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            return sa::PushOpText(*this, activeObjType, opNumber, markup, "obj_getop error: obj: %s, op: %d");
        }
        case 6857: {
            const int32_t markup = PopInt();
            const shared_ptr<ObjType> type = ObjTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (!type) return sa::Fault(*this, "obj_getopbase error: active_obj not found");
            PushString(sa::Marked(type->m_name, markup));
            return DONE;
        }
        case 6858: {
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            const shared_ptr<ObjType> type = ObjTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            return sa::PushOpText(*this, type, opNumber, markup, "oc_getop error: obj: %s, op: %d");
        }
        // Clamped at 0 so that -1 keeps its one meaning, no object. A despawn tick of 500 gives 20
        // at tick 480 and 0 at tick 510.
        case 6860: PushInt(obj ? std::max(obj->m_despawnTick - now, 0) : -1); return DONE;
        case 6861: PushInt(obj ? std::max(obj->m_revealTick - now, 0) : -1); return DONE;
        // The reveal tick itself already counts as revealed, which agrees with 6861 reaching 0 on
        // that tick. A private object gives 0 here whatever its timer says.
        case 6862: PushInt(obj ? (!obj->m_private && obj->m_revealTick <= now ? 1 : 0) : -1); return DONE;
        // Keeping the low byte limits the answer to 0 to 255, so a live object's value can't be
        // mistaken for the -1 of a missing one.
        case 6863: PushInt(obj ? (obj->m_ownership & 0xFF) : -1); return DONE;
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
