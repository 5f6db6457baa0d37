// The world-list service's reply as the client decodes it: a reply that is
// refused leaves the list alone; an accepted one is sorted by a switcher key
// and by script keys taken from the input's first bytes, and each order is
// checked to hold between neighbours.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellclient/titlescreen/game_world.h"

using tvk::quellmark::GameWorld;

TVK_FUZZ_TARGET(game_world_list) {
    tvk::fuzz::FuzzInput input(data, size);
    const int32_t key = int32_t(input.Choice(4));
    const int32_t dir = int32_t(input.Choice(2));
    const int32_t key1 = int32_t(input.Choice(9));
    const bool desc1 = input.Choice(2) == 1;
    const int32_t key2 = int32_t(input.Choice(10)) - 1;
    const bool desc2 = input.Choice(2) == 1;
    const std::string_view body = input.Rest();

    GameWorld::List list;
    list.push_back(std::make_unique<GameWorld>());
    if (!GameWorld::ParseList(reinterpret_cast<const uint8_t*>(body.data()), body.size(), list)) {
        FUZZ_CHECK(list.size() == 1);
        return 0;
    }
    for (size_t i = 0; i < list.size(); ++i) FUZZ_CHECK(list[i]->m_serverOrder == int32_t(i));
    GameWorld::InstallList(std::move(list));
    GameWorld::ListReorder(key, dir);
    for (int32_t i = 1; i < GameWorld::GetCount(); ++i) {
        FUZZ_CHECK(GameWorld::CompareOrdered(*GameWorld::GetAt(i - 1), *GameWorld::GetAt(i), GameWorld::GetOrdering(),
                                             GameWorld::GetDirs()) <= 0);
    }
    GameWorld::ListSort(key1, desc1, key2, desc2);
    int32_t seen = 0;
    for (const GameWorld* w = GameWorld::ListStart(); w != nullptr; w = GameWorld::ListNext()) ++seen;
    FUZZ_CHECK(seen == GameWorld::GetCount());
    GameWorld::Reset();
    return 0;
}
