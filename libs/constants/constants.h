/*
 * Declares classes whose instances are table entries, so that a value carries its id and texts
 * with it. Each class pairs a fixed-size enumArray with references to its elements and a GetByID
 * that indexes the array. None of them defines operator==, so entries are told apart by address,
 * and a copy no longer counts as the entry it came from. Pass them by reference or pointer.
 */
#pragma once
// The foundation's small named enumerations: data statuses, image encodings,
// request priorities, environments, languages and games.
#include <cstdint>

namespace tvk {

class DataStatus {
public:
    // Sizes the table and, through the array's type, sets the limit that Lookup checks. Change it
    // together with the entries: a larger value alone would add empty entries at the end.
    static constexpr unsigned int ENUM_SIZE = 3;
    // Builds the empty entry that GetByID returns for an id outside the table.
    DataStatus() = default;
    // Keeps the pointer without copying the text, so the name must outlive the entry. The tables
    // pass string literals.
    DataStatus(uint32_t id, const char* name) : name(name), id(id) {}

    static const DataStatus& GetByID(unsigned int id);
    static const DataStatus enumArray[ENUM_SIZE];
    static const DataStatus& MISSING;
    static const DataStatus& NOTLOADED;
    static const DataStatus& READY;

    const char* name = "";
    // The default is far above any table position, so it cannot be mistaken for a real entry's id.
    uint32_t id = UINT32_MAX;
};

class EncodeType {
public:
    static constexpr unsigned int ENUM_SIZE = 5;
    EncodeType() = default;
    EncodeType(uint32_t id, const char* name) : name(name), id(id) {}

    static const EncodeType& GetByID(unsigned int id);
    static const EncodeType enumArray[ENUM_SIZE];
    static const EncodeType& NONE;
    static const EncodeType& PNG;
    static const EncodeType& DXT;
    static const EncodeType& PNG_MIPPED;
    static const EncodeType& ETC;

    const char* name = "";
    uint32_t id = UINT32_MAX;
};

class Priority {
public:
    // Ids run from 0 for highest to 3 for none, so a smaller id means a more urgent request.
    static constexpr unsigned int ENUM_SIZE = 4;
    Priority() = default;
    Priority(uint32_t id, const char* name) : name(name), id(id) {}

    static const Priority& GetByID(unsigned int id);
    static const Priority enumArray[ENUM_SIZE];
    static const Priority& HIGHEST;
    static const Priority& HIGH;
    static const Priority& LOW;
    static const Priority& NONE;

    const char* name = "";
    uint32_t id = UINT32_MAX;
};

class ModeWhere {
public:
    // Counts positions, not names: 0 to 6 and 10 are named, and 7 to 9 are placeholders.
    static constexpr unsigned int ENUM_SIZE = 11;
    // Placeholders (ids 7 to 9) are default-constructed: empty name, id -1.
    ModeWhere() = default;
    ModeWhere(uint32_t id, const char* name) : name(name), id(id) {}

    static const ModeWhere& GetByID(unsigned int id);
    static const ModeWhere enumArray[ENUM_SIZE];
    static const ModeWhere& LIVE;
    static const ModeWhere& WTRC;
    static const ModeWhere& WTQA;
    static const ModeWhere& WTWIP;
    static const ModeWhere& LOCAL;
    static const ModeWhere& WTI;
    static const ModeWhere& INTBETA;
    static const ModeWhere& DEMO;

    const char* name = "";
    uint32_t id = UINT32_MAX;
};

class Language {
public:
    static constexpr unsigned int ENUM_SIZE = 7;
    // With no default constructor, a table with fewer than ENUM_SIZE entries does not compile, so
    // a language cannot be left blank by accident.
    Language(const char* name, uint32_t id, const char* code, const ModeWhere* environment, const char* country)
        : name(name), id(id), code(code), environment(environment), country(country) {}

    // An id above 6 is reported and yields English.
    static const Language& GetByID(unsigned int id);
    // The first entry offered in LIVE whose code equals `code` exactly; English when none.
    static const Language& GetByCode(const char* code);
    static const Language enumArray[ENUM_SIZE];
    static const Language& EN;
    static const Language& DE;
    static const Language& FR;
    static const Language& PT;
    static const Language& NL;
    static const Language& ES;
    static const Language& ES_MX;

    const char* name;
    uint32_t id;
    const char* code;
    // Must point at an element of ModeWhere::enumArray and not at a copy, because GetByCode
    // compares the address. The entry does not own it.
    const ModeWhere* environment;
    const char* country;
};

class ModeGame {
public:
    static constexpr unsigned int ENUM_SIZE = 6;
    ModeGame() = default;
    // Takes the name before the id, as Language does and the four smaller classes do not.
    ModeGame(const char* name, uint32_t id, const char* displayName, const char* shortName)
        : name(name), id(id), displayName(displayName), shortName(shortName) {}

    static const ModeGame& GetByID(unsigned int id);
    static const ModeGame enumArray[ENUM_SIZE];
    static const ModeGame& VELDMOOR;
    static const ModeGame& QUELLMARK;

    const char* name = "";
    uint32_t id = UINT32_MAX;
    const char* displayName = "";
    const char* shortName = "";
};

}  // namespace tvk
