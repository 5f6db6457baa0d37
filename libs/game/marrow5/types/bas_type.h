#pragma once
// A base animation set: which animation a moving character plays while it
// stands, turns, walks, runs or crawls in each direction, how its model
// tilts on slopes, and which idle (ready) animation comes next, chosen at
// random by weight.
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class BASType final : public ConfigType<BASType> {
public:
    using Pool = MakeSharedPool<BASType, 96>;
    using List = ConfigTypeList<BASType>;
    static constexpr unsigned int LRU_SIZE = 64;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::BASTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    // The movement animations, by direction.
    enum Move { FORWARD, BACKWARD, LEFT, RIGHT, TURN_LEFT, TURN_RIGHT, MOVE_COUNT };

    BASType(BaseConfigTypeList* list, int32_t id) : ConfigType<BASType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    // The ready animation to play after `previous` (-1 for none); -1 when
    // the set has none.
    int32_t GetReadyAnim(int32_t previous) const;
    int32_t GetRandomReadyAnim() const;
    int32_t GetRandomReadyAnimFromPrev(int index) const;
    // The choice that a draw in [0, total ready weight) makes.
    int32_t ReadyAnimForDraw(uint32_t draw) const;
    bool IsReadyRandom(int32_t id) const;
    bool IsRunAnimation(int32_t id) const;
    bool IsCrawlAnimation(int32_t id) const;

    int32_t GetReadyTurnLeft() const { return m_readyTurnLeft; }
    int32_t GetReadyTurnRight() const { return m_readyTurnRight; }
    int32_t GetWalk(Move m) const { return m_walk[m]; }
    int32_t GetRun(Move m) const { return m_run[m]; }
    int32_t GetCrawl(Move m) const { return m_crawl[m]; }
    int32_t GetWalkForward() const { return m_walk[FORWARD]; }
    int32_t GetHillRotateWidth() const { return m_hillRotateWidth; }
    int32_t GetHillRotateLength() const { return m_hillRotateLength; }
    int32_t GetHillRotateXLimit() const { return m_hillRotateXLimit; }
    int32_t GetHillRotateZLimit() const { return m_hillRotateZLimit; }
    int32_t GetOverlayHeight() const { return m_overlayHeight; }
    uint32_t GetTotalReadyWeight() const { return m_totalReadyWeight; }

private:
    void DecodeReadyAnims(Packet& packet);

    int32_t m_fixedReadyAnim = -1;
    std::vector<int32_t> m_readyAnims;
    std::vector<uint32_t> m_readyWeights;
    std::vector<std::vector<int32_t>> m_readySuccessors;
    uint32_t m_totalReadyWeight = 0;
    int32_t m_readyTurnLeft = -1;
    int32_t m_readyTurnRight = -1;
    int32_t m_walk[MOVE_COUNT] = {-1, -1, -1, -1, -1, -1};
    int32_t m_run[MOVE_COUNT] = {-1, -1, -1, -1, -1, -1};
    int32_t m_crawl[MOVE_COUNT] = {-1, -1, -1, -1, -1, -1};
    int32_t m_hillRotateWidth = 0;
    int32_t m_hillRotateLength = 0;
    int32_t m_hillRotateXLimit = 0;
    int32_t m_hillRotateZLimit = 0;
    int32_t m_opcode43Value = -1;
    int32_t m_opcode44Value = -1;
    int32_t m_overlayHeight = -1;
    bool m_opcode53Flag = true;
};

using BASTypeList = BASType::List;

}  // namespace tvk::game
