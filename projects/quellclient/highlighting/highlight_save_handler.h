#pragma once
// The account's highlight files: what changed since the last save (counts
// per category, the map squares whose location, object or tile highlights
// changed), writing the changed files into the account folder's
// "Highlights" folder and reading them all back into a manager. One text
// block per saving channel: the channel number, "{", one indented line per
// entry, "}". The files are outside data: a broken block ends its file with
// what came before kept, an entry that does not parse is skipped. Logic
// thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hal/file/filename.h"
#include "quellclient/highlighting/highlight_category.h"
#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark::highlight {

class HighlightManager;

// Not empty and decimal digits only (no sign, no spaces).
bool IsNumber(std::string_view text);
// The field up to the next "," (taken off the stream with its comma): its
// value when it is a number that fits 32 bits, else -1.
int32_t ParseInt(std::string_view& stream);
// Three fields level (0..3), x and z within the square (0..63) of the
// square (squareX, squareZ); the packed world tile, -1 when a field is out.
int32_t ParseCoordinate(std::string_view& stream, int32_t squareX, int32_t squareZ);
// "x_z" split at the first "_", both numbers and a square highlights are kept
// for (x 0..99, z 0..255); else x = z = -1 and false.
bool ParseMapSquare(std::string_view baseName, int32_t& x, int32_t& z);

// Writes the lines of the entries in one channel onto out.
using HighlightEntryWriter = std::function<void(int32_t channel, std::string& out)>;
// Every saving channel's block, the entries of each from the writer; with no
// entries the file is deleted instead. False when the file could not be
// written or deleted (logged).
bool SaveMapToFile(const Filename& filename, size_t entryCount,
                   const std::array<HighlightChannelProperties, 32>& properties, const HighlightEntryWriter& writer);
// Each entry line with its block's channel.
using HighlightLineHandler = std::function<void(const std::string& line, int32_t channel)>;
// True when the whole file was read as blocks.
bool LoadHighlightsFromFile(const Filename& filename, const HighlightLineHandler& handler);

class HighlightSaveHandler {
public:
    static constexpr const char* FOLDER_NAME = "Highlights";

    // Counts a change of a category whose highlights go to one file.
    void OnHighlightUpdate(HighlightCategory category);
    // A change of a location, object or tile highlight in a map square.
    void OnHighlightUpdate(HighlightCategory category, const vd2lib::CoordMapSquare& mapSquare);
    // Writes the changed files. Files that could not be written stay listed
    // for the next save; when the folder cannot be made nothing is written
    // and everything stays listed.
    void SaveChanges(const HighlightManager& manager);
    // Reads every highlight file of the folder into the manager, on top of
    // what it holds.
    void LoadAllFromFiles(HighlightManager& manager) const;
    // Reads one file into the manager, the kind taken from its name; false
    // when the name is none of the highlight files' or the file is not read
    // whole.
    static bool LoadFile(HighlightManager& manager, const Filename& path);

    static Filename GetFolder();
    int32_t GetChangeCount(HighlightCategory category) const { return m_changes[size_t(category)]; }
    // The squares listed for a location, object or tile save (duplicates
    // kept); empty for other categories.
    const std::vector<vd2lib::CoordMapSquare>& GetChangedSquares(HighlightCategory category) const;

private:
    std::vector<vd2lib::CoordMapSquare>* SquaresOf(HighlightCategory category);

    std::array<int32_t, NUM_CATEGORIES> m_changes {};
    std::vector<vd2lib::CoordMapSquare> m_changedLocSquares;
    std::vector<vd2lib::CoordMapSquare> m_changedObjSquares;
    std::vector<vd2lib::CoordMapSquare> m_changedTileSquares;
};

}  // namespace tvk::quellmark::highlight
