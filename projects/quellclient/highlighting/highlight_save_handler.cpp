/*
 * Writes highlights to text files in the account's folder and reads them back into a highlight
 * manager. OnHighlightUpdate counts changes per category and, for locs, objs and tiles, lists the
 * map squares touched; SaveChanges then rewrites just those files and keeps whatever failed for
 * the next call. Each file is a run of blocks: a channel number, an opening brace, one entry per
 * line and a closing brace. Loading picks a line handler from the file name and feeds it every
 * entry with its channel. The writers and the parsers must agree on this format, so change them
 * together.
 */
#include "quellclient/highlighting/highlight_save_handler.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "core/assert.h"
#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/folder_walk.h"
#include "hal/file/replace_file.h"
#include "logger/logger.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::highlight {

namespace {

constexpr int32_t NUM_CHANNELS = HighlightManager::NUM_CHANNELS;

// Returns a view into the caller's text, so that text must outlive the result. The casts matter
// because isspace is undefined for negative char values, which bytes above 127 can be.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The value of a number that fits 32 bits, else -1.
int32_t NumberValue(std::string_view text) {
    // Signs and spaces are refused here, so a result of -1 can only mean failure.
    if (!IsNumber(text)) return -1;
    int64_t value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so the 64-bit value never gets near overflow however long the
        // text is. 2147483647 passes and 2147483648 gives -1.
        if (value > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(value);
}

// For short numeric lines only: vsnprintf returns the length it wanted, and anything past 63
// characters is cut. The longest entry written through it, such as "    3,63,63,2147483647" with
// its newline, takes 23.
void AppendLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& out, const char* format, ...) {
    char line[64];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) out.append(line, std::min(size_t(n), sizeof line - 1));
}

// Gives names such as 50_50.thl, which KindOfFile and ParseMapSquare take apart again when
// loading.
Filename SquareFile(const Filename& folder, const vd2lib::CoordMapSquare& square, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%d_%d%s", square.GetX(), square.GetZ(), extension);
    return folder / name;
}

// A tile's place within its square: level, x, z.
void AppendTileEntry(std::string& out, const vd2lib::CoordGrid& tile) {
    // The low six bits are the position within a 64 by 64 square. For x = 3210 that is 10, and the
    // 50 left over (3210 = 50 * 64 + 10) is kept in the file name alone.
    AppendLine(out, "    %d,%d,%d\n", tile.GetLevel(), tile.GetX() & 63, tile.GetZ() & 63);
}

template <class Map>
HighlightEntryWriter StaticEntityWriter(const Map& map) {
    // Holds the map by reference, so the writer must not outlive it.
    return [&map](int32_t channel, std::string& out) {
        for (const auto& [key, mask] : map) {
            // Bit n of the mask stands for channel n. An entity with mask 0x60 is in channels 5
            // and 6 and is written once in each of those two blocks.
            if ((mask & (1u << channel)) == 0) continue;
            const vd2lib::CoordGrid at = CoordFromStaticEntityKey(key);
            AppendLine(out, "    %d,%d,%d,%d\n", at.GetLevel(), at.GetX() & 63, at.GetZ() & 63,
                       TypeIDFromStaticEntityKey(key));
        }
    };
}

template <class Map>
HighlightEntryWriter TypeWriter(const Map& map) {
    return [&map](int32_t channel, std::string& out) {
        for (const auto& [typeId, group] : map)
            if ((group.m_mask & (1u << channel)) != 0) AppendLine(out, "    %d\n", typeId);
    };
}

// Texts are written whole: names and op groups that could break a line or
// a block were refused when they were added.
template <class Map, class Text, class Mask>
HighlightEntryWriter TextWriter(const Map& map, Text text, Mask mask) {
    // text turns a key into its line and mask gets the channel bits out of a value, which lets one
    // writer serve op groups (a struct) and players (a bare mask). The line is appended directly
    // because AppendLine would cut a long text.
    return [&map, text, mask](int32_t channel, std::string& out) {
        for (const auto& [key, value] : map) {
            if ((mask(value) & (1u << channel)) == 0) continue;
            out += "    ";
            out += text(key);
            out += '\n';
        }
    };
}

enum class FileKind { NONE, NPC_TYPES, LOC_TYPES, OBJ_TYPES, GROUPS, PLAYERS, TILES, LOCS, OBJS };

// The kind of a file by its name, with the map square of a per-square file.
FileKind KindOfFile(std::string_view name, int32_t& squareX, int32_t& squareZ) {
    // Split at the last dot, with the dot kept in the extension. The comparisons are exact, so a
    // name in other letter case is not recognised.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return FileKind::NONE;
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = name.substr(dot);
    if (extension == ".hl") {
        if (base == "npc") return FileKind::NPC_TYPES;
        if (base == "loc") return FileKind::LOC_TYPES;
        if (base == "obj") return FileKind::OBJ_TYPES;
        if (base == "groups") return FileKind::GROUPS;
        if (base == "player") return FileKind::PLAYERS;
        return FileKind::NONE;
    }
    FileKind kind = FileKind::NONE;
    if (extension == ".thl") kind = FileKind::TILES;
    if (extension == ".lhl") kind = FileKind::LOCS;
    if (extension == ".ohl") kind = FileKind::OBJS;
    // The square is part of the kind: a .thl, .lhl or .ohl file whose name is not a usable square
    // counts as NONE, since its entries could not be placed. For .hl files squareX and squareZ are
    // left untouched.
    if (kind == FileKind::NONE || !ParseMapSquare(base, squareX, squareZ)) return FileKind::NONE;
    return kind;
}

}  // namespace

bool IsNumber(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Takes one field off the front of the stream, comma included. "0,10,20,123" returns 0 and leaves
// "10,20,123"; the last field leaves the stream empty, and a further call then returns -1.
int32_t ParseInt(std::string_view& stream) {
    const size_t comma = stream.find(',');
    const std::string_view field = stream.substr(0, comma);
    stream.remove_prefix(comma == std::string_view::npos ? stream.size() : comma + 1);
    return NumberValue(field);
}

int32_t ParseCoordinate(std::string_view& stream, int32_t squareX, int32_t squareZ) {
    // All three fields are read before any is checked, so the stream stands at the field after the
    // coordinate even when the result is -1.
    const int32_t level = ParseInt(stream);
    const int32_t x = ParseInt(stream);
    const int32_t z = ParseInt(stream);
    if (level < 0 || level > 3 || x < 0 || x > 63 || z < 0 || z > 63) return -1;
    if (!vd2lib::CoordMapSquare(squareX, squareZ).IsSource()) return -1;
    // Puts the square back above the six local bits, undoing AppendTileEntry: square 50 with x =
    // 10 gives 50 << 6 | 10 = 3210. The range check above keeps x and z from spilling into the
    // square's bits.
    return vd2lib::CoordGrid::BitPack(level, squareX << 6 | x, squareZ << 6 | z);
}

bool ParseMapSquare(std::string_view baseName, int32_t& x, int32_t& z) {
    // Set first, so that every failure leaves both at -1. The name is split at the first
    // underscore, and "50_50_1" fails because "50_1" is not a number.
    x = z = -1;
    const size_t split = baseName.find('_');
    if (split == std::string_view::npos) return false;
    const int32_t sx = NumberValue(baseName.substr(0, split));
    const int32_t sz = NumberValue(baseName.substr(split + 1));
    // A square no highlight is kept for would make coordinates of an
    // instanced region, or past the packed coordinate's range.
    if (sx < 0 || sz < 0 || !vd2lib::CoordMapSquare(sx, sz).IsSource()) return false;
    x = sx;
    z = sz;
    return true;
}

bool SaveMapToFile(const Filename& filename, size_t entryCount,
                   const std::array<HighlightChannelProperties, 32>& properties, const HighlightEntryWriter& writer) {
    Error error;
    // No entries means no file. One that is already absent counts as success, so the caller can
    // clear its change mark.
    if (entryCount == 0) {
        if (!filename.Exists()) return true;
        if (filename.RemoveFile(&error)) return true;
        LOG_ERROR("Error deleting highlight file %s: %s", filename.c_str(), error.GetErrorString().c_str());
        return false;
    }
    std::string text;
    for (int32_t channel = 0; channel < NUM_CHANNELS; ++channel) {
        // A channel not marked for saving is left out whole, even if entries use it. A marked
        // channel without entries still gets an empty block, which the loader accepts.
        if (!properties[size_t(channel)].m_properties.SaveToFileEnable()) continue;
        AppendLine(text, "%d\n{\n", channel);
        writer(channel, text);
        text += "}\n";
    }
    // Replaced whole: a disk without room for the new file keeps the old.
    if (!ReplaceFile(filename, text, &error)) {
        LOG_ERROR("Error creating highlight file %s: %s", filename.c_str(), error.GetErrorString().c_str());
        return false;
    }
    return true;
}

// Entries go to the handler as they are read, so those before a malformed line stay applied even
// though the result is false. An empty file is valid and returns true.
bool LoadHighlightsFromFile(const Filename& filename, const HighlightLineHandler& handler) {
    Error error;
    File file(filename, File::TEXT_OPEN_MODE, &error);
    if (!file.isopen()) {
        LOG_ERROR("Error reading highlight file %s: %s", filename.c_str(), error.GetErrorString().c_str());
        return false;
    }
    const int64_t length = file.length(&error);
    // A length of zero or less gives an empty buffer. The resize after the read then drops
    // whatever part of the buffer was not filled.
    std::string content(length > 0 ? size_t(length) : 0, '\0');
    content.resize(file.read(content.data(), content.size(), 0, &error));
    file.close();

    // What the next line has to be. The states go CHANNEL, OPEN, ENTRY and back to CHANNEL at the
    // closing brace; a blank line between blocks is read as a channel and fails.
    enum class Expect { CHANNEL, OPEN, ENTRY } expect = Expect::CHANNEL;
    int32_t channel = -1;
    std::string_view rest(content);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // Trimming removes the indent the writers add and also a carriage return at the end of the
        // line.
        const std::string_view line = Trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        switch (expect) {
            case Expect::CHANNEL:
                channel = NumberValue(line);
                // Keeps the channel within the range the savers use to index properties and shift
                // mask bits.
                if (channel < 0 || channel >= NUM_CHANNELS) return false;
                expect = Expect::OPEN;
                break;
            case Expect::OPEN:
                if (line != "{") return false;
                expect = Expect::ENTRY;
                break;
            case Expect::ENTRY:
                if (line == "}")
                    expect = Expect::CHANNEL;
                else
                    handler(std::string(line), channel);
                break;
        }
    }
    return true;
}

// For categories kept in a single file. It names no square, so for LOC, OBJ or TILE it adds
// nothing to the list of files to write.
void HighlightSaveHandler::OnHighlightUpdate(HighlightCategory category) {
    if (!TVK_VERIFY(category >= 0 && category != HighlightCategory::NUM_CATEGORIES && category < NUM_CATEGORIES))
        return;
    ++m_changes[size_t(category)];
}

void HighlightSaveHandler::OnHighlightUpdate(HighlightCategory category, const vd2lib::CoordMapSquare& mapSq) {
    std::vector<vd2lib::CoordMapSquare>* squares = SquaresOf(category);
    if (squares == nullptr) {
        TVK_ASSERT_MSG(false, "Invalid category");
        return;
    }
    if (!TVK_VERIFY(mapSq.IsSource())) return;
    // The list is not checked for duplicates; a square changed twice is written twice with the
    // same content. The count must go up along with it, because SaveChanges skips a category whose
    // count is zero without looking at its squares.
    squares->push_back(mapSq);
    ++m_changes[size_t(category)];
}

// Null marks a category that is not kept per square; the other methods rely on that to tell the
// two kinds apart.
std::vector<vd2lib::CoordMapSquare>* HighlightSaveHandler::SquaresOf(HighlightCategory category) {
    switch (category) {
        case LOC: return &m_changedLocSquares;
        case OBJ: return &m_changedObjSquares;
        case TILE: return &m_changedTileSquares;
        default: return nullptr;
    }
}

const std::vector<vd2lib::CoordMapSquare>& HighlightSaveHandler::GetChangedSquares(HighlightCategory category) const {
    // Returned for categories without squares, so callers get an empty list and need no null
    // check. For the others the reference is to the live list, which the next save replaces.
    static const std::vector<vd2lib::CoordMapSquare> none;
    std::vector<vd2lib::CoordMapSquare>* squares = const_cast<HighlightSaveHandler*>(this)->SquaresOf(category);
    return squares != nullptr ? *squares : none;
}

// Depends on the current account, so both callers check that one is logged in first.
Filename HighlightSaveHandler::GetFolder() { return VovoVodur3Cache::GetAccountDirectory() / FOLDER_NAME; }

void HighlightSaveHandler::SaveChanges(const HighlightManager& manager) {
    // Without a logged-in account there is no folder of its own to write
    // to; what changed waits for one.
    if (!VovoVodur3Cache::HasLoggedInAccountId()) return;
    const Filename folder = GetFolder();
    if (!folder.IsDirectory() && !folder.CreateDirectories()) {
        LOG_ERROR("Error creating highlight directory at %s", folder.c_str());
        return;
    }
    const auto& channels = manager.m_channels;
    // A square whose file failed stays listed, and so does its category.
    auto saveSquares = [&](HighlightCategory category, const char* extension, const auto& maps, auto makeWriter) {
        std::vector<vd2lib::CoordMapSquare>& squares = *SquaresOf(category);
        if (m_changes[size_t(category)] <= 0) return;
        std::vector<vd2lib::CoordMapSquare> failed;
        using Map = typename std::decay_t<decltype(maps.m_region)>;
        // Stands in for a square that has no map any more. Its size of 0 makes SaveMapToFile
        // delete the square's file, which is how removing the last highlight reaches the disk.
        static const Map empty;
        for (const vd2lib::CoordMapSquare& square : squares) {
            // The manager's maps are looked up by z * 100 + x, so square 50, 50 is 5050. This has
            // to match the key under which the manager stores them.
            const auto it = maps.m_squares.find(square.GetZ() * 100 + square.GetX());
            const Map& map = it != maps.m_squares.end() ? it->second : empty;
            if (!SaveMapToFile(SquareFile(folder, square, extension), map.size(), channels[size_t(category)],
                               makeWriter(map)))
                failed.push_back(square);
        }
        squares = std::move(failed);
        // Only whether the count is above zero matters here, so 1 is enough to have the failed
        // squares tried again on the next save.
        m_changes[size_t(category)] = squares.empty() ? 0 : 1;
    };
    saveSquares(TILE, ".thl", manager.m_tileMaps, [](const HighlightManager::TileMap& map) -> HighlightEntryWriter {
        return [&map](int32_t channel, std::string& out) {
            for (const auto& [packed, mask] : map)
                if ((mask & (1u << channel)) != 0) AppendTileEntry(out, vd2lib::CoordGrid(packed));
        };
    });
    saveSquares(LOC, ".lhl", manager.m_locMaps,
                [](const HighlightManager::StaticEntityMap& map) { return StaticEntityWriter(map); });
    saveSquares(OBJ, ".ohl", manager.m_objMaps,
                [](const HighlightManager::StaticEntityMap& map) { return StaticEntityWriter(map); });

    auto saveFile = [&](HighlightCategory category, const char* name, size_t count, const HighlightEntryWriter& writer) {
        if (m_changes[size_t(category)] <= 0) return;
        // The count is cleared only on success; after a failure the file is tried again on the
        // next call.
        if (SaveMapToFile(folder / name, count, channels[size_t(category)], writer))
            m_changes[size_t(category)] = 0;
    };
    saveFile(NPCTYPE, "npc.hl", manager.m_highlightedNPCTypes.size(), TypeWriter(manager.m_highlightedNPCTypes));
    saveFile(LOCTYPE, "loc.hl", manager.m_highlightedLocTypes.size(), TypeWriter(manager.m_highlightedLocTypes));
    saveFile(OBJTYPE, "obj.hl", manager.m_highlightedObjTypes.size(), TypeWriter(manager.m_highlightedObjTypes));
    saveFile(OPGROUP, "groups.hl", manager.m_highlightedOpGroups.size(),
             TextWriter(
                 manager.m_highlightedOpGroups, [](const OpGroup& g) { return g.ToString(); },
                 [](const HighlightedGroup& g) { return g.m_mask; }));
    saveFile(PLAYER, "player.hl", manager.m_highlightedPlayers.size(),
             TextWriter(
                 manager.m_highlightedPlayers, [](const std::string& name) { return name; },
                 [](uint32_t mask) { return mask; }));
    // Unique NPC highlights are never stored.
    m_changes[size_t(NPC)] = 0;
}

// Returns false without opening the file when its name is not one this class writes. Otherwise the
// switch only builds the handler, and the file is read once at the end.
bool HighlightSaveHandler::LoadFile(HighlightManager& manager, const Filename& path) {
    int32_t sx = -1;
    int32_t sz = -1;
    const std::string_view name = Filename::GetFile(path.c_str(), path.size());
    HighlightLineHandler handler;
    switch (KindOfFile(name, sx, sz)) {
        case FileKind::NONE: return false;
        case FileKind::NPC_TYPES:
        case FileKind::LOC_TYPES:
        case FileKind::OBJ_TYPES: {
            const FileKind kind = KindOfFile(name, sx, sz);
            handler = [&manager, kind](const std::string& line, int32_t channel) {
                std::string_view stream(line);
                const int32_t typeId = ParseInt(stream);
                // An entry that does not parse is skipped by itself and the rest of the file still
                // loads.
                if (typeId < 0) return;
                if (kind == FileKind::NPC_TYPES) manager.AddNPCTypeHighlight(typeId, channel, true);
                if (kind == FileKind::LOC_TYPES) manager.AddLocTypeHighlight(typeId, channel, true);
                if (kind == FileKind::OBJ_TYPES) manager.AddObjTypeHighlight(typeId, channel, true);
            };
            break;
        }
        case FileKind::GROUPS:
            handler = [&manager](const std::string& line, int32_t channel) {
                const OpGroup group = OpGroup::Create(line, false);
                if (!group.IsBlank()) manager.AddOpGroupHighlight(group, channel, true);
            };
            break;
        case FileKind::PLAYERS:
            handler = [&manager](const std::string& line, int32_t channel) {
                manager.AddPlayerHighlight(line, channel, true);
            };
            break;
        case FileKind::TILES:
            // sx and sz come from the file name and are copied into the handler, since the lines
            // hold only positions within the square.
            handler = [&manager, sx, sz](const std::string& line, int32_t channel) {
                std::string_view stream(line);
                const int32_t packed = ParseCoordinate(stream, sx, sz);
                if (packed != -1) manager.AddTileHighlight(vd2lib::CoordGrid(packed), channel, true, false);
            };
            break;
        case FileKind::LOCS:
        case FileKind::OBJS: {
            const bool locs = KindOfFile(name, sx, sz) == FileKind::LOCS;
            handler = [&manager, sx, sz, locs](const std::string& line, int32_t channel) {
                std::string_view stream(line);
                const int32_t packed = ParseCoordinate(stream, sx, sz);
                // Must follow ParseCoordinate: both advance the same stream, and the type id is
                // the fourth field. "0,10,20,123" is level 0, x 10, z 20, type 123.
                const int32_t typeId = ParseInt(stream);
                if (packed == -1 || typeId < 0) return;
                if (locs)
                    manager.AddLocHighlight(typeId, vd2lib::CoordGrid(packed), channel, true, false);
                else
                    manager.AddObjHighlight(typeId, vd2lib::CoordGrid(packed), channel, true, false);
            };
            break;
        }
    }
    return LoadHighlightsFromFile(path, handler);
}

void HighlightSaveHandler::LoadAllFromFiles(HighlightManager& manager) const {
    if (!VovoVodur3Cache::HasLoggedInAccountId()) return;
    const Filename folder = GetFolder();
    if (!folder.IsDirectory() || folder.IsDirectoryEmpty()) return;
    int firstError = 0;
    folderwalk::ForEachEntry(folder, firstError, [&](const dirent* entry, const Filename& full) {
        // The result is not used, so a file that is unknown or malformed does not keep the others
        // from loading. Subfolders are not entered.
        if (!folderwalk::EntryIsDirectory(entry, full)) LoadFile(manager, full);
        return true;
    });
}

}  // namespace tvk::quellmark::highlight
