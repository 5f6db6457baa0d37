#pragma once
// An NPC update that places `count` NPCs of one type on a grid 80 wide from
// tile (10, 10), jumped there: the crowd the client benchmarks build from.
#include "quellclient/scene/npc_update.h"

namespace tvk::bench {

inline quellmark::NpcUpdate NpcGridUpdate(int count, const shared_ptr<quellmark::configdecoder::NpcType>& type) {
    quellmark::NpcUpdate update;
    for (int i = 0; i < count; ++i) {
        quellmark::NpcUpdate::Added added;
        added.index = i + 1;
        added.dx = 10 + i % 80;
        added.dz = 10 + i / 80;
        added.jump = true;
        added.type = type;
        update.added.push_back(added);
    }
    return update;
}

}  // namespace tvk::bench
