/*
 * Advances the snow by one frame at a time. MainDraw fits the pile array to the width, moves the
 * flakes, adds new ones and then calls the two draw functions of the derived class. Moving comes
 * before generating, so a new flake is drawn once where it was born before it starts to fall. A
 * flake goes back to the pool when it lands, which adds a grain to a pile, or when it sinks past
 * the bottom beside the columns. Moving and generating each keep their own last time, where 0
 * means not run yet.
 */
#include "console/snow.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "hal/time/frame_time.h"
#include "math/random/random.h"

namespace tvk::game::console {

Snow::SnowFlake::SnowFlake(int x, int y, float drift)
    : m_x(static_cast<float>(x)),
      m_y(static_cast<float>(y)),
      m_baseX(static_cast<float>(x)),
      m_fallSpeed(0.0f),
      m_phase(math::FRand(90.0f)),
      m_drift(drift),
      m_shade(0) {
    m_fallSpeed = 50.0f + math::FRand(10.0f);
    m_shade = static_cast<uint8_t>(math::Rand(120));
}

Snow::Snow() : m_flakes(MAX_FLAKES, 16) {
    m_nextGustTime = FrameTime::GetCurrentTimeMS() + static_cast<uint64_t>(math::Rand(10000));
}

void Snow::MainDraw(int x, int y, int width, int height) {
    const size_t columns = static_cast<size_t>(std::max(width, 0));
    // One column per pixel of width. A resize keeps the heights of the columns that remain and
    // starts added ones at 0.
    if (m_piles.size() != columns) m_piles.resize(columns, 0);
    MoveSnowFlakes(x, y, width, height);
    GenerateSnowFlakes(x, y, width, height);
    DrawSnowFlakes(x, y, width, height);
    DrawSnowPiles(x, y, width, height);
}

void Snow::MoveSnowFlakes(int, int, int width, int height) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    if (m_lastMoveTime == 0) {
        m_lastMoveTime = now;
        return;
    }
    const float dt = static_cast<float>(now - m_lastMoveTime) * 0.001f;
    const int columns = std::min(width, static_cast<int>(m_piles.size()));
    for (int32_t i = 0; i < static_cast<int32_t>(m_flakes.size());) {
        SnowFlake& flake = m_flakes[i];
        flake.m_y += flake.m_fallSpeed * dt;
        if (flake.m_drift > 0.0f) flake.m_baseX += flake.m_drift * dt;
        // Sway follows the distance fallen, not time: one full swing takes about 126 pixels, up to
        // 20 pixels either side of m_baseX.
        const float sway = std::sin((flake.m_phase + flake.m_y) * 0.05f);
        flake.m_x = sway * 20.0f + flake.m_baseX;
        const int column = static_cast<int>(flake.m_x);
        const int row = static_cast<int>(flake.m_y);
        bool removed = false;
        // A flake beside the columns stays alive until it is below the bottom, since gust flakes
        // can start left of 0 and drift in.
        if (column < 0 || column >= columns) {
            removed = row > height;  // fell out of the rectangle
            if (removed) m_flakes.deallocate(i);
        } else if (height - row <= static_cast<int>(m_piles[static_cast<size_t>(column)])) {
            m_flakes.deallocate(i);  // landed on the pile
            AddToPile(column);
            removed = true;
        }
        // The pool moved its last flake into a freed index: look at it again.
        if (!removed) ++i;
    }
    m_lastMoveTime = now;
}

void Snow::GenerateSnowFlakes(int, int, int width, int) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    const uint64_t elapsed = now - m_lastGenerateTime;
    // A tenth of a flake per millisecond: 16 ms adds 1.6, and the fraction left after spawning
    // carries over to the next frame.
    const float inc = m_lastGenerateTime == 0 ? 1.0f : 0.1f * static_cast<float>(elapsed);
    m_spawnBudget += inc;

    if (now > m_nextGustTime) {
        m_nextGustTime = now + 15000 + static_cast<uint64_t>(math::FRand(30000.0f));
        m_gustActive = true;
        m_gustX = -(width / 2);
    } else if (m_gustActive) {
        // About 120 pixels per second, but at least 1 so that very short frames still move the
        // gust on.
        const int step = std::max(1, static_cast<int>(static_cast<float>(elapsed) * 0.12f));
        m_gustX += step;
        if (m_gustX > width) {
            m_gustX = -1;
            m_gustActive = false;
        } else {
            const int count = static_cast<int>(math::FRand(inc * 2.5f));
            for (int i = 0; i < count && !m_flakes.full(); ++i) {
                const int x = m_gustX + math::Rand(std::max(width / 10, 0));
                SnowFlake* flake = ::new (m_flakes.allocate()) SnowFlake(x, 0, math::FRand(100.0f) + 200.0f);
                flake->m_fallSpeed *= 1.5f;
            }
        }
    }

    // Gust flakes have already taken their slots without spending budget. While the pool is full,
    // the budget is kept for later frames.
    while (m_spawnBudget >= 1.0f && !m_flakes.full()) {
        ::new (m_flakes.allocate()) SnowFlake(math::Rand(std::max(width - 1, 0)), 0, 0.0f);
        m_spawnBudget -= 1.0f;
    }
    m_lastGenerateTime = now;
}

void Snow::AddToPile(int column) {
    const int width = static_cast<int>(m_piles.size());
    // A grain slides while a neighbour lies more than one lower: followed as
    // a loop, since a slide can cross the whole width.
    while (column >= 0 && column < width) {
        uint16_t& pile = m_piles[static_cast<size_t>(column)];
        ++pile;
        const int h = pile;
        // h includes the new grain: landing on 2 beside 1 gives 3, and 1 < 2 moves it on, while
        // landing on 1 beside 1 stays. Each slide ends on a lower height, so the loop terminates.
        if (column > 0 && m_piles[static_cast<size_t>(column - 1)] < h - 1) {
            --pile;
            --column;
        } else if (column < width - 1 && m_piles[static_cast<size_t>(column + 1)] < h - 1) {
            --pile;
            ++column;
        } else {
            break;
        }
    }
}

}  // namespace tvk::game::console
