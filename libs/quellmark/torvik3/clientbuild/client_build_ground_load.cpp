// Reading the ground and environment data of map squares into the builder's
// arrays, whole squares and rotated zones, and the generated heights and
// edges of the places that have no data.
#include <algorithm>

#include "core/assert.h"
#include "core/no_coverage.h"
#include "logger/logger.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/shared/region_rotate.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t kSquare = 64;
constexpr int32_t kZone = 8;

// One tile record as read, before it is applied.
struct GroundRecord {
    bool generated = false;  // opcode 0
    int32_t heightByte = 0;  // opcode 1
    bool hasOverlay = false;
    int16_t overlay = 0;
    int32_t overlayOpcode = 0;
    bool hasSettings = false;
    int8_t settings = 0;
    bool hasUnderlay = false;
    int16_t underlay = 0;
};

// The records of a square, read one after another off the packet's bytes. A
// square is 16,384 records of a few bytes each, and the packet's checked
// reads cost more than the rest of the load: the opcodes are read straight
// off the bytes, the packet's position follows once the reader is done, and
// a read the bytes cannot complete is made through the packet at that
// position, which records the failure as any cut-off read of it does.
class GroundReader {
public:
    explicit GroundReader(GamePacket& packet)
        : m_packet(packet), m_data(packet.GetDataPtr()), m_size(packet.GetSize()), m_pos(packet.GetPos()) {}
    ~GroundReader() {
        if (m_packet.Ok()) m_packet.SetPos(m_pos);
    }
    GroundReader(const GroundReader&) = delete;
    GroundReader& operator=(const GroundReader&) = delete;

    // False when the data ends before the record does (or had failed before).
    bool Read(GroundRecord& r) {
        if (!m_packet.Ok()) return false;
        for (;;) {
            if (m_size - m_pos < 2) return Cut(&GamePacket::g2);
            const int32_t op = U16();
            if (op == 0) {
                r.generated = true;
                return true;
            }
            if (op == 1) {
                if (m_size - m_pos < 1) return Cut(&GamePacket::g1);
                r.heightByte = m_data[m_pos++];
                return true;
            }
            if (op <= 49) {
                if (m_size - m_pos < 2) return Cut(&GamePacket::g2);
                r.hasOverlay = true;
                r.overlayOpcode = op;
                r.overlay = int16_t(U16());
            } else if (op <= 81) {
                r.hasSettings = true;
                r.settings = int8_t(op - 49);
            } else {
                r.hasUnderlay = true;
                r.underlay = int16_t(op - 81);
            }
        }
    }

private:
    [[gnu::always_inline]] int32_t U16() {
        const int32_t v = int32_t(m_data[m_pos]) << 8 | m_data[m_pos + 1];
        m_pos += 2;
        return v;
    }
    // read: the packet's reader of the value that is cut off.
    template <class Read>
    bool Cut(Read read) {
        m_packet.SetPos(m_pos);
        (m_packet.*read)();
        return false;
    }

    GamePacket& m_packet;
    const uint8_t* m_data;
    uint64_t m_size;
    uint64_t m_pos;
};

bool InsideArea(int32_t level, int32_t x, int32_t z) {
    return level >= 0 && level < ClientBuild::LEVELS && x >= 0 && x < ClientBuild::SIZE && z >= 0 &&
           z < ClientBuild::SIZE;
}

// An element written or read where the index lies inside the array, or
// through the array's own checked operator, which reports it: the tests of
// the checked operator, traced in a fuzzing build, were near a tenth of a
// square's load.
template <class T>
[[gnu::always_inline]] TVK_NO_COVERAGE inline void Put(Array<T>& array, uint64_t at, T value) {
    if (at < array.size()) [[likely]] {
        array.data()[at] = value;
    } else {
        array[at] = value;
    }
}
template <class T>
[[gnu::always_inline]] TVK_NO_COVERAGE inline T Get(const Array<T>& array, uint64_t at) {
    if (at < array.size()) [[likely]] return array.data()[at];
    return array[at];
}

// Once for each of the 16,384 tiles of a square. Its tests are those of the
// record's opcodes, which the reading of the record has already traced:
// outside coverage tracing.
TVK_NO_COVERAGE void ApplyGroundRecord(const GroundRecord& r, int32_t level, int32_t x, int32_t z, int32_t worldX,
                                       int32_t worldZ, int32_t rotation) {
    using CB = ClientBuild;
    const uint64_t tile = CB::Index3D(CB::SIZE, level, x, z);
    Put(CB::m_mapl, tile, r.hasSettings ? r.settings : int8_t(0));
    if (r.hasOverlay) {
        Put(CB::m_floort2, tile, r.overlay);
        Put(CB::m_floors, tile, int8_t((r.overlayOpcode - 2) / 4));
        Put(CB::m_floorr, tile, int8_t((r.overlayOpcode - 2 + rotation) & 3));
    }
    if (r.hasUnderlay) Put(CB::m_floort1, tile, r.underlay);
    const int32_t below = level > 0 ? Get(CB::m_groundh, CB::Index3D(CB::HEIGHT_SIZE, level - 1, x, z)) : 0;
    int32_t height = 0;
    if (r.generated) {
        height = level == 0 ? -8 * CB::PerlinNoise(worldX + 932731, worldZ + 556238) : below - 240;
    } else {
        const int32_t h = r.heightByte == 1 ? 0 : r.heightByte;
        height = level == 0 ? -8 * h : below - 8 * h;
    }
    Put(CB::m_groundh, CB::Index3D(CB::HEIGHT_SIZE, level, x, z), height);
}

void ClearNotLoaded(movement::CollisionMap* map, int32_t x0, int32_t z0, int32_t size) {
    if (map == nullptr) return;
    // Only tiles 1 to 102 of the area.
    map->RemCMapRect(std::max(x0, 1), std::max(z0, 1), std::min(x0 + size, 103), std::min(z0 + size, 103),
                     movement::CollisionMap::NOT_LOADED);
}

void CopyHeight(int32_t level, int32_t toX, int32_t toZ, int32_t fromX, int32_t fromZ) {
    using CB = ClientBuild;
    CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, level, toX, toZ,
                     CB::Read3DArray(CB::m_groundh, CB::HEIGHT_SIZE, level, fromX, fromZ));
}

}  // namespace

namespace {

bool LoadTile(GroundReader& reader, int32_t level, int32_t x, int32_t z, int32_t worldX, int32_t worldZ,
              int32_t rotation) {
    GroundRecord record;
    if (!reader.Read(record)) return false;
    if (InsideArea(level, x, z)) ApplyGroundRecord(record, level, x, z, worldX, worldZ, rotation);
    return true;
}

}  // namespace

bool ClientBuild::LoadGroundSquare(GamePacket& packet, int32_t level, int32_t x, int32_t z, int32_t worldX,
                                   int32_t worldZ, int32_t rotation) {
    GroundReader reader(packet);
    return LoadTile(reader, level, x, z, worldX, worldZ, rotation);
}

bool ClientBuild::LoadGround(GamePacket& packet, int32_t xOffset, int32_t zOffset, int32_t originX, int32_t originZ,
                             movement::CollisionMap* const* collisionMaps) {
    for (int32_t level = 0; level < LEVELS && collisionMaps; ++level)
        ClearNotLoaded(collisionMaps[level], xOffset, zOffset, kSquare);
    GroundReader reader(packet);
    for (int32_t level = 0; level < LEVELS; ++level) {
        for (int32_t x = 0; x < kSquare; ++x) {
            for (int32_t z = 0; z < kSquare; ++z) {
                if (LoadTile(reader, level, xOffset + x, zOffset + z, originX + xOffset + x, originZ + zOffset + z,
                             0))
                    continue;
                LOG_WARN("ground data of the square at %i, %i ends inside tile %i, %i, %i: %s", xOffset, zOffset,
                         level, x, z, packet.ErrorText());
                return false;
            }
        }
    }
    return true;
}

bool ClientBuild::LoadGroundRegion(GamePacket& packet, int32_t level, int32_t zoneX, int32_t zoneZ,
                                   int32_t sourceLevel, int32_t sourceZoneX, int32_t sourceZoneZ, int32_t rotation,
                                   int32_t worldDeltaX, int32_t worldDeltaZ,
                                   movement::CollisionMap* const* collisionMaps) {
    if (collisionMaps && level >= 0 && level < LEVELS) ClearNotLoaded(collisionMaps[level], zoneX, zoneZ, kZone);
    GroundReader reader(packet);
    for (int32_t l = 0; l < LEVELS; ++l) {
        for (int32_t x = 0; x < kSquare; ++x) {
            for (int32_t z = 0; z < kSquare; ++z) {
                GroundRecord record;
                if (!reader.Read(record)) {
                    LOG_WARN("ground data of the zone copied to %i, %i ends inside tile %i, %i, %i: %s", zoneX, zoneZ,
                             l, x, z, packet.ErrorText());
                    return false;
                }
                const bool inZone = l == sourceLevel && x >= sourceZoneX && x < sourceZoneX + kZone &&
                                    z >= sourceZoneZ && z < sourceZoneZ + kZone;
                if (!inZone) continue;
                const int32_t dx = x & 7, dz = z & 7;
                const int32_t tx = zoneX + util::RegionRotate::DX(dx, dz, rotation);
                const int32_t tz = zoneZ + util::RegionRotate::DZ(dx, dz, rotation);
                if (InsideArea(level, tx, tz))
                    ApplyGroundRecord(record, level, tx, tz, zoneX + worldDeltaX + dx, zoneZ + worldDeltaZ + dz,
                                      rotation);
            }
        }
    }
    return true;
}

void ClientBuild::AutoGroundRegion(int32_t level, int32_t zoneX, int32_t zoneZ) {
    if (level < 0 || level >= LEVELS || zoneX < 0 || zoneZ < 0 || zoneX + kZone > HEIGHT_SIZE ||
        zoneZ + kZone > HEIGHT_SIZE)
        return;
    for (int32_t i = 0; i < kZone; ++i)
        for (int32_t j = 0; j < kZone; ++j) Write3DArray(m_groundh, HEIGHT_SIZE, level, zoneX + i, zoneZ + j, 0);
    if (zoneX > 0)
        for (int32_t i = 1; i < kZone; ++i) CopyHeight(level, zoneX, zoneZ + i, zoneX - 1, zoneZ + i);
    if (zoneZ > 0)
        for (int32_t i = 1; i < kZone; ++i) CopyHeight(level, zoneX + i, zoneZ, zoneX + i, zoneZ - 1);
    auto h = [level](int32_t x, int32_t z) { return Read3DArray(m_groundh, HEIGHT_SIZE, level, x, z); };
    int32_t corner = 0;
    if (zoneX > 0 && h(zoneX - 1, zoneZ) != 0) {
        corner = h(zoneX - 1, zoneZ);
    } else if (zoneZ > 0 && h(zoneX, zoneZ - 1) != 0) {
        corner = h(zoneX, zoneZ - 1);
    } else if (zoneX > 0 && zoneZ > 0 && h(zoneX - 1, zoneZ - 1) != 0) {
        corner = h(zoneX - 1, zoneZ - 1);
    }
    Write3DArray(m_groundh, HEIGHT_SIZE, level, zoneX, zoneZ, corner);
}

void ClientBuild::FadeAdjacent(int32_t x, int32_t z, int32_t width, int32_t height) {
    for (int32_t i = x; i <= x + width; ++i) {
        for (int32_t j = z; j <= z + height; ++j) {
            if (i < 0 || i >= SIZE || j < 0 || j >= SIZE) continue;
            Write3DArray(m_shadow, HEIGHT_SIZE, 0, i, j, int8_t(127));
            if (i == x && i > 0) CopyHeight(0, i, j, i - 1, j);
            if (i == x + width && i <= 102) CopyHeight(0, i, j, i + 1, j);
            if (j == z && j > 0) CopyHeight(0, i, j, i, j - 1);
            if (j == z + height && j < 103) CopyHeight(0, i, j, i, j + 1);
        }
    }
}

void ClientBuild::SetToSea(int32_t x, int32_t z, int32_t width, int32_t height) {
    for (int32_t i = x; i < x + width; ++i) {
        for (int32_t j = z; j < z + height; ++j) {
            if (i < 0 || i >= SIZE || j < 0 || j >= SIZE) continue;
            Write3DArray(m_floort2, SIZE, 0, i, j, int16_t(configdecoder::FloType::m_defaultWater));
            for (int32_t level = 0; level < LEVELS; ++level) {
                Write3DArray(m_groundh, HEIGHT_SIZE, level, i, j, 0);
                Write3DArray(m_mapl, SIZE, level, i, j, int8_t(0));
            }
        }
    }
}

bool ClientBuild::LoadEnvironmentSettings(GamePacket& packet, int32_t xOffset, int32_t zOffset) {
    const int32_t red = packet.g1(), green = packet.g1(), blue = packet.g1();
    const int32_t fogStart = packet.g1(), fogIntensity = packet.g1();
    const bool uniform = packet.g1() != 0;
    int32_t tileRed = red, tileGreen = green, tileBlue = blue, tileFogStart = fogStart;
    if (!uniform) {
        tileRed = packet.g1();
        tileGreen = packet.g1();
        tileBlue = packet.g1();
        tileFogStart = packet.g1();
    }
    packet.gSmart2or4();  // what follows the count is not read
    if (!packet.Ok()) {
        LOG_WARN("dropping the environment of the square at %i, %i: %s", xOffset, zOffset, packet.ErrorText());
        return false;
    }
    const std::array<float, 4> sky = {float(tileRed), float(tileGreen), float(tileBlue), 1.0f};
    FillEnvironment(xOffset, zOffset, sky, tileFogStart, fogIntensity);
    return true;
}

// The square clipped to the area once: each of its rows is then one run of
// tiles in each array. Outside coverage tracing: 12,288 tiles a square with
// no decision among them.
TVK_NO_COVERAGE void ClientBuild::FillEnvironment(int32_t xOffset, int32_t zOffset, const std::array<float, 4>& sky,
                                                  int32_t fogStart, int32_t fogIntensity) {
    const int32_t x0 = std::max(xOffset, 0), x1 = std::min(xOffset + kSquare, int32_t(SIZE));
    const int32_t z0 = std::max(zOffset, 0), z1 = std::min(zOffset + kSquare, int32_t(SIZE));
    if (x0 >= x1 || z0 >= z1) return;
    const size_t run = size_t(z1 - z0);
    for (int32_t level = 0; level < LEVELS; ++level) {
        for (int32_t x = x0; x < x1; ++x) {
            const uint64_t at = Index3D(SIZE, level, x, z0);
            TVK_ASSERT(at + run <= m_skyboxColour.size() && at + run <= m_fogStartDistance.size() &&
                       at + run <= m_fogIntensity.size());
            std::fill_n(m_skyboxColour.data() + at, run, sky);
            std::fill_n(m_fogStartDistance.data() + at, run, fogStart);
            std::fill_n(m_fogIntensity.data() + at, run, fogIntensity);
        }
    }
}

// ---- Colours and noise ----

int32_t ClientBuild::GetTable(int32_t hue, int32_t saturation, int32_t lightness) {
    if (lightness >= 180) saturation /= 2;
    if (lightness > 192) saturation /= 2;
    if (lightness > 217) saturation /= 2;
    if (lightness > 243) saturation /= 2;
    return (hue / 4) * 1024 + (saturation / 32) * 128 + lightness / 2;
}

int32_t ClientBuild::GetUCol(int32_t hsl, int32_t light) {
    if (hsl == -1) return HIDDEN_COLOUR;
    const int32_t l = (hsl & 127) * light / 128;
    return (hsl & 0xFF80) + std::clamp(l, 2, 126);
}

int32_t ClientBuild::GetOCol(int32_t hsl, int32_t light) {
    if (hsl == -2) return HIDDEN_COLOUR;
    if (hsl == -1) return std::clamp(light, 2, 126);
    return GetUCol(hsl, light);
}

// The noise of a generated height: some 150 steps of arithmetic for each
// tile whose record asks for one (up to 4,096 a square), outside coverage
// tracing.
TVK_NO_COVERAGE int32_t ClientBuild::Noise(int32_t x, int32_t z) {
    uint32_t n = uint32_t(x) + 57u * uint32_t(z);
    n = (n << 13) ^ n;
    const uint32_t v = n * (n * n * 15731u + 789221u) + 34135309u;
    return int32_t((v >> 19) & 255);
}

namespace {

// The smoothed noise of the middle of n, a block of noise values at
// consecutive lattice points, whose corner is (i - 1, j - 1).
template <size_t N>
[[gnu::always_inline]] TVK_NO_COVERAGE inline int32_t SmoothedAt(const int32_t (&n)[N][N], int i, int j) {
    const int32_t corners = n[i - 1][j - 1] + n[i + 1][j - 1] + n[i - 1][j + 1] + n[i + 1][j + 1];
    const int32_t sides = n[i - 1][j] + n[i + 1][j] + n[i][j - 1] + n[i][j + 1];
    return corners / 16 + sides / 8 + n[i][j] / 4;
}

}  // namespace

TVK_NO_COVERAGE int32_t ClientBuild::SmoothNoise(int32_t x, int32_t z) {
    int32_t n[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) n[i][j] = Noise(x - 1 + i, z - 1 + j);
    return SmoothedAt(n, 1, 1);
}

TVK_NO_COVERAGE int32_t ClientBuild::Interpolate(int32_t a, int32_t b, int32_t fraction, int32_t scale) {
    // The rasteriser's tables may not be made yet when the first map builds.
    static const bool tables = (dash3d::Pix3D::InitTables(), true);
    (void)tables;
    // The index is masked into the table: read without the container's
    // bounds test, some 300 times a generated tile.
    const int32_t f = (65536 - dash3d::Pix3D::GetCosTable().data()[size_t(((fraction * 1024) / scale) & 2047)]) >> 1;
    return ((65536 - f) * a >> 16) + (b * f >> 16);
}

// The smoothed noise of the four lattice points around (x, z): they share
// their neighbours, so the 4 x 4 noise values around them are made once (16
// where smoothing each point alone made 36, for each of three scales of a
// generated tile).
TVK_NO_COVERAGE int32_t ClientBuild::InterpolatedNoise(int32_t x, int32_t z, int32_t scale) {
    const int32_t ix = x / scale, fx = x & (scale - 1), iz = z / scale, fz = z & (scale - 1);
    int32_t n[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) n[i][j] = Noise(ix - 1 + i, iz - 1 + j);
    const int32_t south = Interpolate(SmoothedAt(n, 1, 1), SmoothedAt(n, 2, 1), fx, scale);
    const int32_t north = Interpolate(SmoothedAt(n, 1, 2), SmoothedAt(n, 2, 2), fx, scale);
    return Interpolate(south, north, fz, scale);
}

TVK_NO_COVERAGE int32_t ClientBuild::PerlinNoise(int32_t x, int32_t z) {
    const int32_t v = InterpolatedNoise(x + 45365, z + 91923, 4) - 128 +
                      ((InterpolatedNoise(x + 10294, z + 37821, 2) - 128) >> 1) +
                      ((InterpolatedNoise(x, z, 1) - 128) >> 2);
    const int32_t t = int32_t(double(v) * 0.3);
    if (t < -25) return 10;
    return std::min(t, 25) + 35;
}

}  // namespace tvk::quellmark
