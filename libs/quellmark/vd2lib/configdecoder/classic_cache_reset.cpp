#include "quellmark/vd2lib/configdecoder/classic_cache_reset.h"

#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark::configdecoder {

namespace {

// One line per type whose caches the reset empties, in reset order. Types
// kept across resets are not listed: hitmarks, enums, floors, inventories,
// parameters, structs, the client's own variables and the shell types.
void (*const kClientCacheResets[])() = {
    &IdkType::ResetCache,
    &LocType::ResetCache,
    &NpcType::ResetCache,
    &ObjType::ResetCache,
    &SeqType::ResetCache,
    &SpotType::ResetCache,
    &VarBitType::ResetCache,
    &VarpType::ResetCache,
    &HeadbarType::ResetCache,
    &MapElementType::ResetCache,
    &DBRowType::ResetCache,
    &DBTableType::ResetCache,
};

}  // namespace

void ResetClientCaches() {
    for (void (*reset)() : kClientCacheResets) reset();
}

}  // namespace tvk::quellmark::configdecoder
