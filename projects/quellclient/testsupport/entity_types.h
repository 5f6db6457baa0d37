#pragma once
// Test support: the NPC, location and object types read from a test's
// config archive, their caches emptied first so that no type of an earlier
// test stays; with no archive, none (as a test ends).
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::test {

inline void UseEntityTypes(quellmark::torvik3::Cask* config) {
    using namespace quellmark::configdecoder;
    NpcType::ResetCache();
    LocType::ResetCache();
    ObjType::ResetCache();
    NpcType::Init(config, nullptr);
    LocType::Init(config, nullptr, false);
    ObjType::Init(config, nullptr, false, nullptr);
}

}  // namespace tvk::test
