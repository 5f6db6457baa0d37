/*
 * Reads the JSON description into a tree of archives, groups and files, turning each file entry
 * into bytes on the way. One reader object walks the tree from the top down; a failing step stores
 * its message and answers false, which the callers pass on. The reader also remembers "map"
 * entries and group names, because "engine" entries are written from them. The order of entries in
 * the description therefore matters while reading, although the finished lists are sorted by id.
 */
#include "cachegen/fixture_source.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "cachegen/engine_map_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/client_script_fixture.h"
#include "cachegen/component_fixture.h"
#include "cachegen/entity_overlay_fixture.h"
#include "cachegen/sound_effect_fixture.h"
#include "cachegen/worldmap_area_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/overhead_icon_encoder.h"
#include "cachegen/title_art_encoder.h"
#include "cachegen/typeface_font_encoder.h"

namespace tvk::cachegen {

namespace {

// A function-local static is built on first use, so kinds can be registered from the static
// initialisers of other source files, whichever run first.
std::map<std::string, FixtureFileReader>& AddedKinds() {
    static std::map<std::string, FixtureFileReader> kinds;
    return kinds;
}

// Reading stops at the first fault; every check says where it is.
class SourceReader {
public:
    explicit SourceReader(std::string baseDir) : m_baseDir(std::move(baseDir)) {}

    bool Read(const Json::Value& root, FixtureSource& out) {
        if (!Object(root, "the description") || !Known(root, "the description", {"archives"})) return false;
        const Json::Value* archives = Member(root, "archives");
        if (archives == nullptr || !archives->isArray()) return Fail("the description: \"archives\" must be a list");
        std::set<int32_t> seen;
        for (const Json::Value& a : *archives) {
            SourceArchive archive;
            // Lends the output list to readers of added kinds. At this point it holds the archives
            // finished so far, in the order of the description, as sorting waits until the loop is
            // done.
            m_earlier = &out;
            if (!ReadArchive(a, archive)) return false;
            // The insertion reports false for an id that is already in the set, so test and
            // bookkeeping are one step.
            if (!seen.insert(archive.id).second) return Fail(Where(archive.id) + ": listed twice");
            out.archives.push_back(std::move(archive));
        }
        // The builder depends on this order: it walks the archives by ascending id and takes the
        // last one as the highest.
        std::sort(out.archives.begin(), out.archives.end(),
                  [](const SourceArchive& x, const SourceArchive& y) { return x.id < y.id; });
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // A part left at -1 is omitted, so Where(3, 12) gives "archive 3, group 12".
    static std::string Where(int32_t archive, int32_t group = -1, int32_t file = -1) {
        std::string s = "archive " + std::to_string(archive);
        if (group >= 0) s += ", group " + std::to_string(group);
        if (file >= 0) s += ", file " + std::to_string(file);
        return s;
    }

    // Returns false so that a check can store its message and leave in one expression, as in
    // "return ok || Fail(...)".
    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    bool Object(const Json::Value& v, const std::string& where) {
        return v.isObject() || Fail(where + ": must be an object");
    }

    // Misspelt members would otherwise be ignored silently.
    bool Known(const Json::Value& v, const std::string& where, std::initializer_list<const char*> names) {
        // The value must be an object by now, since jsoncpp does not list the members of a number,
        // string or list. Callers test this first.
        for (const std::string& member : v.getMemberNames()) {
            if (std::none_of(names.begin(), names.end(), [&](const char* n) { return member == n; })) {
                return Fail(where + ": unknown member \"" + member + "\"");
            }
        }
        return true;
    }

    // Points into the parsed tree, which must outlive the pointer. A member written as null counts
    // as present, and then fails the type check of whoever reads it.
    static const Json::Value* Member(const Json::Value& object, const char* name) {
        return object.isMember(name) ? &object[name] : nullptr;
    }

    // An integer member in [low, high]; absent keeps value.
    bool Int(const Json::Value& object, const char* name, int64_t low, int64_t high, const std::string& where,
             int64_t& value, bool required = false) {
        const Json::Value* v = Member(object, name);
        // Value already holds the caller's default, so an absent optional member needs no further
        // work.
        if (v == nullptr) return !required || Fail(where + ": \"" + name + "\" is missing");
        // The type is tested before the value is taken as an integer. jsoncpp also counts a real
        // without a fraction as one, so 4.0 passes where 4.5 is refused.
        if (!v->isInt64() || v->asInt64() < low || v->asInt64() > high) {
            return Fail(where + ": \"" + name + "\" must be an integer from " + std::to_string(low) + " to " +
                        std::to_string(high));
        }
        value = v->asInt64();
        return true;
    }

    bool Text(const Json::Value& object, const char* name, const std::string& where, std::optional<std::string>& out) {
        const Json::Value* v = Member(object, name);
        // Absent is no error; out stays as it was, and callers tell an unnamed entry by its empty
        // optional.
        if (v == nullptr) return true;
        if (!v->isString()) return Fail(where + ": \"" + name + "\" must be a string");
        out = v->asString();
        return true;
    }

    bool ReadCompression(const Json::Value& object, const std::string& where, Compression& out) {
        const Json::Value* v = Member(object, "compression");
        if (v == nullptr) return true;
        // A value that is not a string matches no container name, so it ends in the error below,
        // which words that case separately.
        const std::string name = v->isString() ? v->asString() : std::string();
        for (Compression c : {Compression::NONE, Compression::BZIP2, Compression::GZIP, Compression::LZMA}) {
            if (name == CompressionName(c)) {
                out = c;
                return true;
            }
        }
        return Fail(where + ": bad container type " + (v->isString() ? "\"" + name + "\"" : "(not a string)") +
                    " (none, bzip2, gzip or lzma)");
    }

    bool MadeUp(const Json::Value& v, const std::string& where, Bytes& out) {
        if (!Object(v, where + ": \"bytes\"") || !Known(v, where + ": \"bytes\"", {"size", "seed"})) return false;
        // The size is required and may be 0, which gives an empty file; the upper bound is
        // 16777216 bytes. The seed may be left out, and entries of equal size without one then
        // hold the same bytes.
        int64_t size = 0, seed = 0;
        if (!Int(v, "size", 0, 16 << 20, where + ": \"bytes\"", size, true) ||
            !Int(v, "seed", 0, 0xFFFFFFFF, where + ": \"bytes\"", seed)) {
            return false;
        }
        out = MadeUpBytes(uint32_t(size), uint32_t(seed));
        return true;
    }

    // "sprite": count solid sprites of one colour, as a sprite file.
    bool Sprite(const Json::Value& v, const std::string& where, Bytes& out) {
        const std::string at = where + ": \"sprite\"";
        if (!Object(v, at) || !Known(v, at, {"width", "height", "colour", "count"})) return false;
        // Width and height are required, so their zeros are not used; colour and count fall back
        // to one white sprite.
        int64_t width = 0, height = 0, colour = 0xFFFFFF, count = 1;
        if (!Int(v, "width", 1, 2048, at, width, true) || !Int(v, "height", 1, 2048, at, height, true) ||
            !Int(v, "colour", 1, 0xFFFFFF, at, colour) || !Int(v, "count", 1, 256, at, count)) {
            return false;
        }
        out = SolidSpriteFile(int(width), int(height), uint32_t(colour), int(count));
        return true;
    }

    // "font": the sprite file ("sprites") or the metrics ("metrics") of the
    // block font, or of a typeface rasterised at a size:
    // {"typeface": "sans" or "bold", "size": pixels, "part": "sprites" or "metrics"}.
    bool Font(const Json::Value& v, const std::string& where, Bytes& out) {
        const std::string at = where + ": \"font\"";
        if (v.isObject()) {
            if (!Known(v, at, {"typeface", "size", "part"})) return false;
            // Looking up an absent member of a const value yields null, so a missing "typeface" or
            // "part" ends in the same error as a wrong one.
            const std::string typeface = v["typeface"].isString() ? v["typeface"].asString() : std::string();
            const std::string part = v["part"].isString() ? v["part"].asString() : std::string();
            int64_t size = 0;
            if (typeface != "sans" && typeface != "bold") return Fail(at + ": \"typeface\" must be \"sans\" or \"bold\"");
            if (part != "sprites" && part != "metrics") return Fail(at + ": \"part\" must be \"sprites\" or \"metrics\"");
            if (!Int(v, "size", 6, 64, at, size, true)) return false;
            TypefaceFont font;
            std::string error;
            if (!RasteriseTypeface(typeface == "bold" ? kBoldSansTypeface : kSansTypeface, int(size), font, error))
                return Fail(at + ": " + error);
            // Each entry rasterises the font afresh and keeps one half of it. The sprites and
            // metrics of a font therefore belong together only when both entries name the same
            // typeface and size.
            out = part == "sprites" ? TypefaceFontSprites(font) : TypefaceFontMetrics(font);
            return true;
        }
        const std::string part = v.isString() ? v.asString() : std::string();
        if (part != "sprites" && part != "metrics") return Fail(at + " must be \"sprites\", \"metrics\" or a typeface");
        out = part == "sprites" ? BlockFontSprites() : BlockFontMetrics();
        return true;
    }

    // "truetype": the TrueType data of a typeface ("sans" or "bold"), as a
    // vector font's source group holds it.
    bool TrueType(const Json::Value& v, const std::string& where, Bytes& out) {
        const std::string typeface = v.isString() ? v.asString() : std::string();
        if (typeface != "sans" && typeface != "bold") return Fail(where + ": \"truetype\" must be \"sans\" or \"bold\"");
        // The typeface's file is taken over byte for byte, without rasterising.
        if (!ReadFileBytes(typeface == "bold" ? kBoldSansTypeface : kSansTypeface, out))
            return Fail(where + ": \"truetype\": cannot read the typeface");
        return true;
    }

    // "art": a title-screen picture drawn by name (title_art_encoder.h).
    bool Art(const Json::Value& v, const std::string& where, Bytes& out) {
        if (!v.isString()) return Fail(where + ": \"art\" must be a picture's name");
        std::string error;
        if (!DrawTitleArt(v.asString(), out, error)) return Fail(where + ": \"art\": " + error);
        return true;
    }

    // "icons": a set of the sprites drawn over players and NPCs, or of the
    // map-scene icons, by name
    // (overhead_icon_encoder.h).
    bool Icons(const Json::Value& v, const std::string& where, Bytes& out) {
        if (!v.isString()) return Fail(where + ": \"icons\" must be a set's name");
        std::string error;
        if (!DrawOverheadIcons(v.asString(), out, error)) return Fail(where + ": \"icons\": " + error);
        return true;
    }

    // "hex": the bytes written as pairs of hexadecimal digits (spaces allowed).
    bool Hex(const Json::Value& v, const std::string& where, Bytes& out) {
        if (!v.isString()) return Fail(where + ": \"hex\" must be a string");
        // Spaces are dropped before the digits are paired, so "0 aff" and "0a ff" both give the
        // bytes 0A FF.
        std::string digits;
        for (char ch : v.asString()) {
            if (ch == ' ') continue;
            // The cast is needed because isxdigit is undefined for negative values, which a plain
            // char can hold for bytes above 127.
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return Fail(where + ": \"hex\" holds a non-hex digit");
            digits.push_back(ch);
        }
        if (digits.size() % 2 != 0) return Fail(where + ": \"hex\" has an odd number of digits");
        out.clear();
        for (size_t i = 0; i < digits.size(); i += 2) {
            // Cannot throw: the checks above leave just hex digits, in an even number, so each
            // pair is a value from 0 to 255.
            out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
        }
        return true;
    }

    bool ReadFile(const Json::Value& f, const std::string& groupWhere, int32_t archive, int32_t group,
                  SourceFile& out) {
        int64_t id = 0;
        // The id is read before the other members so that later messages can name the file by it.
        if (!Object(f, groupWhere + ", a file") || !Int(f, "id", 0, 0x7FFFFFFF, groupWhere + ", a file", id, true)) {
            return false;
        }
        out.id = int32_t(id);
        const std::string where = Where(archive, group, out.id);
        // A kind another library reads takes the place of the built-in ones.
        for (const auto& [key, reader] : AddedKinds()) {
            if (!f.isMember(key)) continue;
            // The permitted members shrink to this one kind, so an entry that combines an added
            // kind with a built-in one is refused for an unknown member.
            if (!Known(f, where, {"id", "name", key.c_str()}) || !Text(f, "name", where, out.name)) return false;
            // The added reader gets the error string itself and is expected to fill it, as nothing
            // is added to its message here. The earlier archives were set before this archive was
            // begun, so the pointer is not null.
            return reader(f[key], where, *m_earlier, out.data, m_error);
        }
        if (!Known(f, where, {"id", "name", "text", "path", "bytes", "sprite", "font", "truetype", "art", "icons", "hex",
                              "map", "worldmap", "component", "clientscript", "hitmark", "headbar", "engine", "synth"}))
            return false;
        if (!Text(f, "name", where, out.name)) return false;
        // Counts the sources present, each adding 0 or 1, so that an entry without any and an
        // entry with two are both refused. A new built-in kind has to be entered in the member
        // list above, in this sum, in the message and in the dispatch below.
        const int sources = int(f.isMember("text")) + int(f.isMember("path")) + int(f.isMember("bytes")) +
                            int(f.isMember("sprite")) + int(f.isMember("font")) + int(f.isMember("truetype")) +
                            int(f.isMember("art")) + int(f.isMember("icons")) +
                            int(f.isMember("hex")) + int(f.isMember("map")) + int(f.isMember("worldmap")) +
                            int(f.isMember("component")) + int(f.isMember("clientscript")) + int(f.isMember("hitmark")) +
                            int(f.isMember("headbar")) + int(f.isMember("engine")) + int(f.isMember("synth"));
        if (sources != 1) {
            return Fail(where +
                        ": needs exactly one of \"text\", \"path\", \"bytes\", \"sprite\", \"font\", \"truetype\", \"art\", \"icons\", \"hex\", \"map\", \"worldmap\", \"component\", \"clientscript\", \"hitmark\", \"headbar\", \"engine\" or \"synth\"");
        }
        if (f.isMember("hex")) return Hex(f["hex"], where, out.data);
        if (f.isMember("map")) {
            // The description is kept beside the bytes made from it, because a later "engine"
            // entry encodes the same description in another form.
            m_described[{archive, group, out.id}] = f["map"];
            return ReadMapFile(f["map"], where, out.data, m_error);
        }
        if (f.isMember("engine")) return Engine(f["engine"], where, out.data);
        if (f.isMember("worldmap")) return ReadWorldmapFile(f["worldmap"], where, out.data, m_error);
        if (f.isMember("component")) return ReadComponentFile(f["component"], where, out.data, m_error);
        if (f.isMember("clientscript")) return ReadClientScriptFile(f["clientscript"], where, out.data, m_error);
        if (f.isMember("hitmark")) return ReadHitmarkFile(f["hitmark"], where, out.data, m_error);
        if (f.isMember("headbar")) return ReadHeadbarFile(f["headbar"], where, out.data, m_error);
        if (f.isMember("synth")) return ReadSynthFile(f["synth"], where, out.data, m_error);
        if (f.isMember("sprite")) return Sprite(f["sprite"], where, out.data);
        if (f.isMember("font")) return Font(f["font"], where, out.data);
        if (f.isMember("truetype")) return TrueType(f["truetype"], where, out.data);
        if (f.isMember("art")) return Art(f["art"], where, out.data);
        if (f.isMember("icons")) return Icons(f["icons"], where, out.data);
        // One of three kinds is left by now, so the last branch can take "bytes" without asking
        // for it.
        if (f.isMember("text")) {
            if (!f["text"].isString()) return Fail(where + ": \"text\" must be a string");
            const std::string text = f["text"].asString();
            out.data.assign(text.begin(), text.end());
        } else if (f.isMember("path")) {
            if (!f["path"].isString()) return Fail(where + ": \"path\" must be a string");
            const std::string path = f["path"].asString();
            // A relative path starts from the description's folder: "maps/a.dat" with the base
            // "fixtures" opens "fixtures/maps/a.dat". The error quotes the path as it was written.
            const std::string full = path.empty() || path[0] == '/' ? path : m_baseDir + "/" + path;
            if (!ReadFileBytes(full, out.data)) return Fail(where + ": cannot read the file \"" + path + "\"");
        } else if (!MadeUp(f["bytes"], where, out.data)) {
            return false;
        }
        return true;
    }

    bool ReadGroup(const Json::Value& g, int32_t archive, SourceGroup& out) {
        const std::string outer = Where(archive) + ", a group";
        int64_t id = 0, version = 1, chunks = 1;
        if (!Object(g, outer) || !Int(g, "id", 0, kGroupLimit - 1, outer, id, true)) return false;
        out.id = int32_t(id);
        const std::string where = Where(archive, out.id);
        if (!Known(g, where, {"id", "name", "compression", "version", "key", "chunks", "files"})) return false;
        if (!Text(g, "name", where, out.name)) return false;
        // Recorded before the files are read, because a ground in this very group finds its own
        // square through the name.
        if (out.name) m_groupNames[{archive, *out.name}] = out.id;
        if (!ReadCompression(g, where, out.compression) || !Int(g, "version", 0, 0x7FFFFFFF, where, version) || !Int(g, "chunks", 1, 255, where, chunks)) {
            return false;
        }
        out.version = int32_t(version);
        out.chunks = uint8_t(chunks);
        if (const Json::Value* key = Member(g, "key")) {
            // Accepting both int and unsigned int lets a word run from -2147483648 to 4294967295.
            if (!key->isArray() || key->size() != 4 ||
                std::any_of(key->begin(), key->end(), [](const Json::Value& w) { return !w.isInt() && !w.isUInt(); })) {
                return Fail(where + ": the key must be a list of 4 32-bit integers");
            }
            // Words may be written signed or unsigned.
            std::array<int, 4> words;
            // Going through uint32_t folds both spellings into the same 32 bits: 4294967295 and -1
            // each end up as the word -1.
            for (Json::ArrayIndex i = 0; i < 4; ++i) words[i] = int(uint32_t((*key)[i].asInt64()));
            out.key = words;
        }
        const Json::Value* files = Member(g, "files");
        if (files == nullptr) {
            return Fail(where + ": \"files\" is missing");
        }
        // An empty list has to be refused here, since the archive's checks later take the last
        // file of each group without asking whether there is one.
        if (!files->isArray() || files->empty()) return Fail(where + ": \"files\" must be a list of at least one file");
        std::set<int32_t> seen;
        for (const Json::Value& f : *files) {
            SourceFile file;
            if (!ReadFile(f, where, archive, out.id, file)) return false;
            if (!seen.insert(file.id).second) return Fail(Where(archive, out.id, file.id) + ": listed twice");
            out.files.push_back(std::move(file));
        }
        // Puts the highest id last, which the archive's test for ids above 65535 relies on.
        std::sort(out.files.begin(), out.files.end(), [](const SourceFile& x, const SourceFile& y) { return x.id < y.id; });
        return true;
    }

    bool ReadGenerated(const Json::Value& v, int32_t archive, std::vector<SourceGroup>& out) {
        const std::string where = Where(archive) + ": \"generated\"";
        if (!Object(v, where) || !Known(v, where, {"first", "count", "size", "compression", "seed"})) return false;
        int64_t first = 0, count = 0, size = 0, seed = 0;
        Compression compression = Compression::NONE;
        if (!Int(v, "first", 0, kGroupLimit - 1, where, first) || !Int(v, "count", 1, kGroupLimit, where, count, true) ||
            !Int(v, "size", 0, 16 << 20, where, size, true) || !Int(v, "seed", 0, 0xFFFFFFFF, where, seed) ||
            !ReadCompression(v, where, compression)) {
            return false;
        }
        // Each number may pass its own range and still reach too far together: starting at the
        // last id leaves room for a count of 1, not 2. The sum is made in 64 bits and cannot
        // overflow.
        if (first + count > kGroupLimit) return Fail(where + ": groups beyond id " + std::to_string(kGroupLimit - 1));
        for (int64_t n = 0; n < count; ++n) {
            SourceGroup g;
            g.id = int32_t(first + n);
            g.compression = compression;
            // Each group gets a single unnamed file 0. Its seed is offset by the group's id, so
            // groups differ, and a group's contents do not depend on where the run starts: with
            // seed 10, group 5 uses 15 whether "first" is 0 or 5. Sums beyond 32 bits wrap.
            g.files.push_back({0, std::nullopt, MadeUpBytes(uint32_t(size), uint32_t(seed + uint64_t(g.id)))});
            out.push_back(std::move(g));
        }
        return true;
    }

    bool ReadArchive(const Json::Value& a, SourceArchive& out) {
        int64_t id = 0;
        // Checks against the wider limit first, because "store" has not been read yet and decides
        // whether the lower one applies.
        if (!Object(a, "an archive") || !Int(a, "id", 0, kNewerArchiveLimit - 1, "an archive", id, true)) return false;
        out.id = int32_t(id);
        const std::string where = Where(out.id);
        if (!Known(a, where, {"id", "index", "groups", "generated", "store"})) return false;
        if (const Json::Value* store = Member(a, "store")) {
            if (!store->isString() || store->asString() != "newer") return Fail(where + ": \"store\" must be \"newer\"");
            out.newerStoreOnly = true;
        }
        // With "store" known, an archive of the classic form is held to the lower limit. The
        // message repeats the whole range and says how to get the larger one.
        if (!out.newerStoreOnly && out.id >= kArchiveLimit) {
            return Fail("an archive: \"id\" must be an integer from 0 to " + std::to_string(kArchiveLimit - 1) +
                        " (up to " + std::to_string(kNewerArchiveLimit - 1) + " with \"store\": \"newer\")");
        }
        if (const Json::Value* index = Member(a, "index")) {
            const std::string w = where + ": \"index\"";
            // These defaults apply when "index" is given without the member in question; with no
            // "index" at all, the archive keeps the values it was created with.
            int64_t format = 6, version = 0;
            if (!Object(*index, w) || !Known(*index, w, {"format", "compression", "version"}) ||
                !Int(*index, "format", 5, 7, w, format) || !Int(*index, "version", 0, 0x7FFFFFFF, w, version) ||
                !ReadCompression(*index, w, out.indexCompression)) {
                return false;
            }
            out.indexFormat = uint8_t(format);
            out.indexVersion = int32_t(version);
        }
        if (const Json::Value* groups = Member(a, "groups")) {
            if (!groups->isArray()) return Fail(where + ": \"groups\" must be a list");
            for (const Json::Value& g : *groups) {
                SourceGroup group;
                if (!ReadGroup(g, out.id, group)) return false;
                out.groups.push_back(std::move(group));
            }
        }
        // Generated groups join the listed ones in the same vector, so the sort and the duplicate
        // check below cover both.
        if (const Json::Value* generated = Member(a, "generated")) {
            if (!ReadGenerated(*generated, out.id, out.groups)) return false;
        }
        std::sort(out.groups.begin(), out.groups.end(),
                  [](const SourceGroup& x, const SourceGroup& y) { return x.id < y.id; });
        // After sorting, equal ids are neighbours, so comparing each group with the one before it
        // is enough. This also catches a listed group that falls inside the generated run.
        for (size_t i = 1; i < out.groups.size(); ++i) {
            if (out.groups[i].id == out.groups[i - 1].id) {
                return Fail(Where(out.id, out.groups[i].id) + ": listed twice");
            }
        }
        for (const SourceGroup& g : out.groups) {
            // The last file has the highest id because the files are sorted, so one comparison
            // covers the group: 65535 still passes in format 6, while 65536 needs format 7.
            if (out.indexFormat < 7 && g.files.back().id > 0xFFFF) {
                return Fail(Where(out.id, g.id, g.files.back().id) + ": file ids above 65535 need index format 7");
            }
            // A single named group or file turns names on for the whole archive; the builder then
            // gives the unnamed ones the hash 0.
            out.names = out.names || g.name || std::any_of(g.files.begin(), g.files.end(),
                                                           [](const SourceFile& f) { return bool(f.name); });
        }
        return true;
    }

    // The engine's form of a described "map" file: [archive, group, file],
    // or {"of": [archive, group, file], "locations": [...]} for a location
    // list the engine's form extends with placements of its own (a roof the
    // older store's square does not carry).
    bool Engine(const Json::Value& spec, const std::string& where, Bytes& out) {
        const std::string at = where + ": \"engine\"";
        // Stays null for the plain list form; further down, a set pointer means that placements
        // are to be added.
        const Json::Value* extra = nullptr;
        if (spec.isObject()) {
            if (!Known(spec, at, {"of", "locations"})) return false;
            if (!spec.isMember("of") || !spec.isMember("locations"))
                return Fail(at + " needs \"of\" and \"locations\"");
            extra = &spec["locations"];
        }
        const Json::Value& v = extra != nullptr ? spec["of"] : spec;
        // Type and sign are tested for all three numbers before they are used as a key. A
        // reference of two or four numbers is refused as well.
        if (!v.isArray() || v.size() != 3 ||
            std::any_of(v.begin(), v.end(), [](const Json::Value& n) { return !n.isInt() || n.asInt() < 0; }))
            return Fail(at + " must be [archive, group, file] of a \"map\" file described before it");
        const std::array<int32_t, 3> ref {v[0].asInt(), v[1].asInt(), v[2].asInt()};
        // The table fills as reading goes on, so the referenced file must stand earlier in the
        // description. Ids play no part in this: a file of archive 9 can be referenced from
        // archive 2 if it is listed first.
        const auto described = m_described.find(ref);
        if (described == m_described.end())
            return Fail(at + ": " + Where(ref[0], ref[1], ref[2]) + " is no \"map\" file described before it");
        const Json::Value& map = described->second;
        // Added placements make sense for a location list alone, so the other kinds are refused
        // here, before any of the branches below could ignore the additions.
        if (extra != nullptr && !map.isMember("locations"))
            return Fail(at + ": " + Where(ref[0], ref[1], ref[2]) + " is no location list to add \"locations\" to");
        // The kept JSON is read into a record again and written in the engine's encoding; the
        // bytes already made from the "map" entry are not used.
        if (map.isMember("loc")) {
            LocRecord loc;
            if (!ReadLocTypeDescription(map["loc"], at, loc, m_error)) return false;
            out = EncodeEngineLoc(loc);
            return true;
        }
        if (map.isMember("box") || map.isMember("shapes")) {
            std::vector<ShapePart> parts;
            std::optional<uint16_t> colour;
            if (!ReadModelDescription(map, at, parts, colour, m_error)) return false;
            out = EncodeEngineShapeModel(parts, colour);
            return true;
        }
        // Passes the reference instead of the description, since a ground is encoded together with
        // its neighbours and these are found through the archive and group ids.
        if (map.isMember("ground")) return EngineTerrain(ref, at, out);
        if (map.isMember("locations")) {
            // The newer lists carry the same placements; none gets a fine
            // transform.
            std::vector<MapLoc> locs;
            if (!ReadLocationsDescription(map["locations"], at, locs, m_error)) return false;
            if (extra != nullptr && !ReadLocationsDescription(*extra, at + ": \"locations\"", locs, m_error)) return false;
            std::vector<EngineMapLoc> engine;
            engine.reserve(locs.size());
            for (const MapLoc& loc : locs) {
                engine.emplace_back();
                engine.back().loc = loc;
            }
            out = EncodeEngineMapLocs(std::move(engine));
            return true;
        }
        return Fail(at + ": " + Where(ref[0], ref[1], ref[2]) +
                    " has no engine form (a \"loc\", \"box\", \"shapes\", \"ground\" or \"locations\")");
    }

    // A ground's square is its group's name, "m<x>_<z>"; its neighbours are
    // the groups of the same archive named so, file 0, where described.
    bool EngineTerrain(const std::array<int32_t, 3>& ref, const std::string& at, Bytes& out) {
        int x = -1, z = -1;
        std::string name;
        // The table is keyed by name, so finding the name of a given group takes a pass over all
        // entries. An unnamed group leaves the string empty, and the pattern below then refuses
        // it.
        for (const auto& [key, id] : m_groupNames)
            if (key.first == ref[0] && id == ref[1]) name = key.second;
        char tail = 0;
        // The extra %c detects trailing text: "m50_20" fills two fields and passes, while
        // "m50_20b" fills three and is refused.
        if (std::sscanf(name.c_str(), "m%d_%d%c", &x, &z, &tail) != 2 || x < 0 || z < 0 || x > 255 || z > 255)
            return Fail(at + ": a ground's engine form needs its group named \"m<x>_<z>\"");
        // This array owns the nine squares, and the neighbourhood points into it, so both must
        // live until the terrain is encoded. A pointer left null means that no ground was found
        // there.
        std::array<std::array<GroundSquare, 3>, 3> squares;
        GroundNeighbourhood around {};
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dz = -1; dz <= 1; ++dz) {
                // For the square 50, 20 the nine names run from "m49_19" to "m51_21".
                const std::string other = "m" + std::to_string(x + dx) + "_" + std::to_string(z + dz);
                const auto group = m_groupNames.find({ref[0], other});
                if (group == m_groupNames.end()) continue;
                // The centre is the file that was referenced, which need not be file 0. A
                // neighbour counts when its ground was described before this entry; otherwise its
                // pointer stays null.
                const auto file = m_described.find({ref[0], group->second, dx == 0 && dz == 0 ? ref[2] : 0});
                if (file == m_described.end() || !file->second.isMember("ground")) continue;
                // Offsets from -1 to 1 become indexes from 0 to 2, which puts the centre at
                // [1][1].
                GroundSquare& square = squares[size_t(dx + 1)][size_t(dz + 1)];
                if (!ReadGroundDescription(file->second["ground"], at + ": " + other, square, m_error)) return false;
                around[size_t(dx + 1)][size_t(dz + 1)] = &square;
            }
        }
        // Neighbours may be missing, but the centre may not.
        if (around[1][1] == nullptr) return Fail(at + ": " + Where(ref[0], ref[1], ref[2]) + " is no ground");
        // The underlay records described so far give the tiles' colours.
        UnderlayColours underlays;
        for (const auto& [where, map] : m_described) {
            // Underlays are gathered from all archives read so far and keyed by file id alone. A
            // record without an integer "rgb" is passed over, and one described after this ground
            // has no effect on it.
            if (map.isMember("underlay") && map["underlay"].isObject() && map["underlay"]["rgb"].isInt())
                underlays[where[2]] = uint32_t(map["underlay"]["rgb"].asInt());
        }
        out = EncodeTerrainData(TerrainOfGround(around, x, z, underlays));
        return true;
    }

    // The folder that relative "path" entries start from.
    std::string m_baseDir;
    std::string m_error;
    // The "map" files read so far by (archive, group, file), and the named
    // groups, for the engine forms written from them.
    std::map<std::array<int32_t, 3>, Json::Value> m_described;
    std::map<std::pair<int32_t, std::string>, int32_t> m_groupNames;
    // The archives listed before the one being read, for added kinds that
    // write from other files of the description.
    const FixtureSource* m_earlier = nullptr;
};

}  // namespace

// Registering a key a second time replaces its reader. A kind must be registered before the
// description that uses it is read, or its key is refused as an unknown member.
void AddFixtureFileKind(const std::string& key, FixtureFileReader reader) { AddedKinds()[key] = reader; }

bool ReadFixtureSourceFile(const std::string& path, FixtureSource& out, std::string& error) {
    Bytes text;
    if (!ReadFileBytes(path, text)) {
        error = "cannot read the description \"" + path + "\"";
        return false;
    }
    // The part before the last slash becomes the base: "fixtures/a.json" gives "fixtures", and a
    // bare "a.json" gives ".". For "/a.json" nothing is left, and joining "x.bin" with a slash
    // then rightly gives "/x.bin".
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? "." : path.substr(0, slash);
    return ReadFixtureSource(std::string(text.begin(), text.end()), base, out, error);
}

bool ReadFixtureSource(const std::string& json, const std::string& baseDir, FixtureSource& out, std::string& error) {
    Json::CharReaderBuilder builder;
    // Strict mode makes the parser refuse comments, repeated member names and text after the root
    // value, which it could otherwise let through.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string syntax;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &syntax)) {
        error = "the description is not valid JSON: " + syntax;
        return false;
    }
    SourceReader source(baseDir);
    // Filled in place of the caller's object, so out keeps its old contents when reading fails
    // halfway.
    FixtureSource read;
    if (!source.Read(root, read)) {
        error = source.Error();
        return false;
    }
    out = std::move(read);
    return true;
}

bool ReadFileBytes(const std::string& path, Bytes& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    Bytes data;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) data.insert(data.end(), buffer, buffer + n);
    // A count of 0 ends the loop at the end of the file and on an error alike, so the stream's
    // error flag tells them apart. It must be asked before the stream is closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    // On failure out is left untouched; an empty file is a success and makes it empty.
    if (ok) out = std::move(data);
    return ok;
}

// The result depends on the two arguments alone, so fixtures come out the same each time. For one
// seed, a shorter request gives the beginning of a longer one.
Bytes MadeUpBytes(uint32_t size, uint32_t seed) {
    // xorshift32 over a nonzero state, then bytes of it; runs of a few
    // repeated values keep the contents compressible like real records.
    uint32_t state = seed * 2654435761u + 0x9E3779B9u;
    // Shifts and exclusive ors of zero stay zero, so a zero state would fill the file with zeros.
    if (state == 0) state = 1;
    Bytes out(size);
    for (uint32_t i = 0; i < size; ++i) {
        // One step of the generator serves four bytes, taken from the lowest byte of the state
        // upwards.
        if (i % 4 == 0) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
        }
        // The mask keeps values from 0 to 63: the state 0x12345678 gives 0x38, 0x16, 0x34 and
        // 0x12.
        out[i] = uint8_t(state >> (8 * (i % 4)) & 0x3F);
    }
    return out;
}

// These spellings are also the ones a description may use, because the reader compares its
// "compression" member with them. Changing one changes what descriptions are accepted.
const char* CompressionName(Compression type) {
    switch (type) {
        case Compression::NONE: return "none";
        case Compression::BZIP2: return "bzip2";
        case Compression::GZIP: return "gzip";
        case Compression::LZMA: return "lzma";
    }
    return "none";
}

}  // namespace tvk::cachegen
