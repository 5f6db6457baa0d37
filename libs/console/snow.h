#pragma once
// Snow over a rectangle (the console panel): flakes fall on a sine sway,
// settle on per-column piles that slump sideways, and now and then a gust
// throws faster flakes across. Simulation only: a derived class draws. Timed
// by the frame clock, so it runs at the same speed at any frame rate.
#include <cstdint>
#include <vector>

#include "tvl/memory/fast_pool.h"

namespace tvk::game::console {

class Snow {
public:
    struct SnowFlake {
        SnowFlake(int x, int y, float drift);

        float m_x;          // current horizontal position
        float m_y;          // grows downwards from the top edge
        float m_baseX;      // centre of the sway
        float m_fallSpeed;  // pixels per second
        float m_phase;      // sway phase offset
        float m_drift;      // horizontal pixels per second; 0 for ordinary flakes
        uint8_t m_shade;    // 0 ... 119, for the drawer
    };

    static constexpr int32_t MAX_FLAKES = 1000;

    using FlakePool = FastPool<SnowFlake, int32_t>;

    Snow();
    virtual ~Snow() = default;
    Snow(const Snow&) = delete;
    Snow& operator=(const Snow&) = delete;

    // One frame over a rectangle of width x height; x and y only reach the
    // draw operations.
    void MainDraw(int x, int y, int width, int height);

    virtual void DrawSnowFlakes(int x, int y, int width, int height) = 0;
    virtual void DrawSnowPiles(int x, int y, int width, int height) = 0;

    const FlakePool& GetSnowFlakes() const { return m_flakes; }
    const std::vector<uint16_t>& GetSnowPiles() const { return m_piles; }

    void MoveSnowFlakes(int x, int y, int width, int height);
    void GenerateSnowFlakes(int x, int y, int width, int height);
    // One grain onto a column; it slides to a neighbour more than one lower,
    // left first.
    void AddToPile(int column);

    float GetSpawnBudget() const { return m_spawnBudget; }
    bool IsGustActive() const { return m_gustActive; }
    int32_t GetGustX() const { return m_gustX; }
    uint64_t GetNextGustTime() const { return m_nextGustTime; }

private:
    FlakePool m_flakes;
    std::vector<uint16_t> m_piles;
    uint64_t m_lastMoveTime = 0;
    uint64_t m_nextGustTime = 0;
    float m_spawnBudget = 0.0f;
    bool m_gustActive = false;
    int32_t m_gustX = -1;
    uint64_t m_lastGenerateTime = 0;
};

}  // namespace tvk::game::console
