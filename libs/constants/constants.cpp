/*
 * Defines the entry tables, and the references and lookups that lead into them. An entry's
 * position equals its id, because GetByID passes the id to namedenum::Lookup as an index and the
 * references pick elements by number. An id past the end is reported, then answered with an empty
 * entry, or with English for languages. Language entries also point into the ModeWhere table, and
 * GetByCode compares those pointers to decide which languages it may return.
 */
#include "constants/constants.h"

#include <cstring>

#include "constants/named_enum.h"

namespace tvk {

// Keep the ids equal to the positions. Lookup never compares the stored id, so a swapped pair
// would silently return the wrong entry.
const DataStatus DataStatus::enumArray[ENUM_SIZE] = {{0, "missing"}, {1, "not loaded"}, {2, "ready"}};
const DataStatus& DataStatus::MISSING = enumArray[0];
const DataStatus& DataStatus::NOTLOADED = enumArray[1];
const DataStatus& DataStatus::READY = enumArray[2];

const DataStatus& DataStatus::GetByID(unsigned int id) {
    // A static, so the returned reference stays valid after the call. It lies outside the table
    // and therefore equals none of the named references by address. The parameter is unsigned, so
    // a caller's -1 arrives as a huge id and ends up here too.
    static const DataStatus invalid;
    return namedenum::Lookup(enumArray, id, "id>=0 && id <DataStatus::ENUM_SIZE",
                             "DataStatus: Invalid DataStatus ID requested", invalid);
}

const EncodeType EncodeType::enumArray[ENUM_SIZE] = {
    {0, "none"}, {1, "png"}, {2, "dxt"}, {3, "png mipped"}, {4, "etc"}};
const EncodeType& EncodeType::NONE = enumArray[0];
const EncodeType& EncodeType::PNG = enumArray[1];
const EncodeType& EncodeType::DXT = enumArray[2];
const EncodeType& EncodeType::PNG_MIPPED = enumArray[3];
const EncodeType& EncodeType::ETC = enumArray[4];

const EncodeType& EncodeType::GetByID(unsigned int id) {
    static const EncodeType invalid;
    // The spacing of this condition differs from the other classes, and the tests compare the text
    // exactly.
    return namedenum::Lookup(enumArray, id, "id >= 0 && id <EncodeType::ENUM_SIZE",
                             "EncodeType: Invalid EncodeType ID requested", invalid);
}

const Priority Priority::enumArray[ENUM_SIZE] = {{0, "highest"}, {1, "high"}, {2, "low"}, {3, "none"}};
const Priority& Priority::HIGHEST = enumArray[0];
const Priority& Priority::HIGH = enumArray[1];
const Priority& Priority::LOW = enumArray[2];
const Priority& Priority::NONE = enumArray[3];

const Priority& Priority::GetByID(unsigned int id) {
    static const Priority invalid;
    return namedenum::Lookup(enumArray, id, "id>=0 && id <Priority::ENUM_SIZE",
                             "Priority: Invalid Priority ID requested", invalid);
}

// The three default entries fill positions 7 to 9 so that DEMO stays at 10. Without them DEMO
// would land at 7 and the reference to element 10 would show an empty entry.
const ModeWhere ModeWhere::enumArray[ENUM_SIZE] = {
    {0, "LIVE"},  {1, "WTRC"},    {2, "WTQA"}, {3, "WTWIP"}, {4, "LOCAL"}, {5, "WTI"},
    {6, "INTBETA"}, ModeWhere(), ModeWhere(), ModeWhere(), {10, "DEMO"}};
const ModeWhere& ModeWhere::LIVE = enumArray[0];
const ModeWhere& ModeWhere::WTRC = enumArray[1];
const ModeWhere& ModeWhere::WTQA = enumArray[2];
const ModeWhere& ModeWhere::WTWIP = enumArray[3];
const ModeWhere& ModeWhere::LOCAL = enumArray[4];
const ModeWhere& ModeWhere::WTI = enumArray[5];
const ModeWhere& ModeWhere::INTBETA = enumArray[6];
const ModeWhere& ModeWhere::DEMO = enumArray[10];

// Ids 7 to 9 pass the range check, so they return a nameless placeholder without a report. Only 11
// and above are reported.
const ModeWhere& ModeWhere::GetByID(unsigned int id) {
    static const ModeWhere invalid;
    return namedenum::Lookup(enumArray, id, "id>=0 && id <ModeWhere::ENUM_SIZE",
                             "ModeWhere: Invalid ModeWhere ID requested", invalid);
}

// The name comes before the id here, unlike in the tables above. The environment pointer is
// element 0 (LIVE) or element 3 (WTWIP), and GetByCode finds only those with element 0.
const Language Language::enumArray[ENUM_SIZE] = {
    {"English", 0, "en", &ModeWhere::enumArray[0], "GB"},
    {"German", 1, "de", &ModeWhere::enumArray[0], "DE"},
    {"French", 2, "fr", &ModeWhere::enumArray[0], "FR"},
    {"Portuguese", 3, "pt", &ModeWhere::enumArray[0], "BR"},
    {"Dutch", 4, "nl", &ModeWhere::enumArray[3], "NL"},
    {"Spanish", 5, "es", &ModeWhere::enumArray[3], "ES"},
    {"Spanish (Latin American)", 6, "es-mx", &ModeWhere::enumArray[3], "MX"},
};
const Language& Language::EN = enumArray[0];
const Language& Language::DE = enumArray[1];
const Language& Language::FR = enumArray[2];
const Language& Language::PT = enumArray[3];
const Language& Language::NL = enumArray[4];
const Language& Language::ES = enumArray[5];
const Language& Language::ES_MX = enumArray[6];

const Language& Language::GetByID(unsigned int id) {
    // The fallback is the English entry itself, so after a bad id the result still compares equal
    // to EN by address.
    return namedenum::Lookup(enumArray, id, "id>=0 && id <Language::ENUM_SIZE",
                             "Language: Invalid Language ID requested, falling back to English", enumArray[0]);
}

// Searches in table order and reports nothing on failure. A null code, an unknown one and one not
// offered in LIVE all give English: "nl" matches the Dutch entry's code, but its environment is
// WTWIP, so the loop passes over it.
const Language& Language::GetByCode(const char* code) {
    if (code != nullptr) {
        for (const Language& language : enumArray) {
            if (language.environment == &ModeWhere::enumArray[0] && std::strcmp(language.code, code) == 0) {
                return language;
            }
        }
    }
    return enumArray[0];
}

// Ids 0 to 4 are the maker's other games (id 1 the one whose market the
// modes table still names); only the names need to be distinct.
const ModeGame ModeGame::enumArray[ENUM_SIZE] = {
    {"game0", 0, "Game 0", "game0"}, {"veldmoor", 1, "Veldmoor", "veldmoor"},
    {"game2", 2, "Game 2", "game2"}, {"game3", 3, "Game 3", "game3"},
    {"game4", 4, "Game 4", "game4"}, {"quellmark", 5, "Quellmark", "quellmark"},
};
// Only ids 1 and 5 have named references; the other games are reached through GetByID or the
// table.
const ModeGame& ModeGame::VELDMOOR = enumArray[1];
const ModeGame& ModeGame::QUELLMARK = enumArray[5];

const ModeGame& ModeGame::GetByID(unsigned int id) {
    static const ModeGame invalid;
    return namedenum::Lookup(enumArray, id, "id>=0 && id <ModeGame::ENUM_SIZE",
                             "ModeGame: Invalid ModeGame ID requested", invalid);
}

}  // namespace tvk
