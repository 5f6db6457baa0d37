/*
 * Defines the script variable types as one table macro and the class whose static members are
 * generated from it. A row added to the table gets its declaration here and its definition,
 * creation and deletion in the source file, with no other list to keep in step. Initialise must
 * run before lookups by id, and Destroy ends the life of every entry, so the pointers handed out
 * are good only between the two.
 */
#pragma once
// The classic engine's table of script variable types: the value kinds of
// client scripts and database columns, each with a numeric id, the storage
// kind its values are read with and a default value. Built per
// configuration load after the engine's storage kinds, and freed (its lookup
// map emptied first) when the configs are reloaded.
#include <cstdint>
#include <map>

#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/base_var_type.h"

namespace tvk::quellmark {

// (id, name, storage kind, default); the string kind's default is empty
// text, every other default a 32-bit integer, also for the long kinds.
#define TVK_CLASSIC_SCRIPT_VAR_TYPES(X) \
    X(0, INT, INTEGER, 0) \
    X(1, BOOLEAN, INTEGER, 0) \
    X(2, HASH32, INTEGER, -1) \
    X(3, QUEST, INTEGER, -1) \
    X(4, QUESTHELP, INTEGER, -1) \
    X(5, CURSOR, INTEGER, -1) \
    X(6, SEQ, INTEGER, -1) \
    X(7, COLOUR, INTEGER, -1) \
    X(8, LOC_SHAPE, INTEGER, -1) \
    X(9, COMPONENT, INTEGER, -1) \
    X(10, IDKIT, INTEGER, -1) \
    X(11, MIDI, INTEGER, -1) \
    X(12, NPC_MODE, INTEGER, -1) \
    X(13, NAMEDOBJ, INTEGER, -1) \
    X(14, SYNTH, INTEGER, -1) \
    X(15, AI_QUEUE, INTEGER, -1) \
    X(16, AREA, INTEGER, -1) \
    X(17, STAT, INTEGER, -1) \
    X(18, NPC_STAT, INTEGER, -1) \
    X(19, WRITEINV, INTEGER, -1) \
    X(20, MESH, INTEGER, -1) \
    X(21, MAPAREA, INTEGER, -1) \
    X(22, COORDGRID, INTEGER, -1) \
    X(23, GRAPHIC, INTEGER, -1) \
    X(24, CHATPHRASE, INTEGER, -1) \
    X(25, FONTMETRICS, INTEGER, -1) \
    X(26, ENUM, INTEGER, -1) \
    X(27, HUNT, INTEGER, -1) \
    X(28, JINGLE, INTEGER, -1) \
    X(29, CHATCAT, INTEGER, -1) \
    X(30, LOC, INTEGER, -1) \
    X(31, MODEL, INTEGER, -1) \
    X(32, NPC, INTEGER, -1) \
    X(33, OBJ, INTEGER, -1) \
    X(34, PLAYER_UID, INTEGER, -1) \
    X(35, REGION_UID, LONG, -1) \
    X(36, STRING, STRING, 0) \
    X(37, SPOTANIM, INTEGER, -1) \
    X(38, NPC_UID, INTEGER, -1) \
    X(39, INV, INTEGER, -1) \
    X(40, TEXTURE, INTEGER, -1) \
    X(41, CATEGORY, INTEGER, -1) \
    X(42, CHAR, INTEGER, -1) \
    X(43, LASER, INTEGER, -1) \
    X(44, BAS, INTEGER, -1) \
    X(45, CONTROLLER, INTEGER, -1) \
    X(46, COLLISION_GEOMETRY, INTEGER, -1) \
    X(47, PHYSICS_MODEL, INTEGER, -1) \
    X(48, PHYSICS_CONTROL_MODIFIER, INTEGER, -1) \
    X(49, CLANHASH, LONG, -1) \
    X(51, CUTSCENE, INTEGER, -1) \
    X(53, ITEMCODE, INTEGER, -1) \
    X(54, PVPKILLS, INTEGER, -1) \
    X(55, MAPSCENEICON, INTEGER, -1) \
    X(56, CLANFORUMQFC, LONG, -1) \
    X(57, VORBIS, INTEGER, -1) \
    X(58, VERIFY_OBJECT, INTEGER, -1) \
    X(59, MAPELEMENT, INTEGER, -1) \
    X(60, CATEGORYTYPE, INTEGER, -1) \
    X(61, SOCIAL_NETWORK, INTEGER, -1) \
    X(62, HITMARK, INTEGER, -1) \
    X(63, PACKAGE, INTEGER, -1) \
    X(64, PARTICLE_EFFECTOR, INTEGER, -1) \
    X(65, CONTROLLER_UID, INTEGER, -1) \
    X(66, PARTICLE_EMITTER, INTEGER, -1) \
    X(67, PLOGTYPE, INTEGER, -1) \
    X(68, UNSIGNED_INT, INTEGER, -1) \
    X(69, SKYBOX, INTEGER, -1) \
    X(70, SKYDECOR, INTEGER, -1) \
    X(71, HASH64, LONG, -1) \
    X(72, INPUTTYPE, INTEGER, -1) \
    X(73, STRUCT, INTEGER, -1) \
    X(74, DBROW, INTEGER, -1) \
    X(75, STORABLELABEL, INTEGER, -1) \
    X(76, STORABLEPROC, INTEGER, -1) \
    X(77, GAMELOGEVENT, INTEGER, -1) \
    X(78, ANIMATIONCLIP, INTEGER, -1) \
    X(79, SKELETON, INTEGER, -1) \
    X(80, REGIONVISIBILITY, INTEGER, -1) \
    X(81, FMODHANDLE, INTEGER, -1) \
    X(83, REGION_ALLOWLOGIN, INTEGER, -1) \
    X(84, REGION_INFO, INTEGER, -1) \
    X(85, REGION_INFO_FAILURE, INTEGER, -1) \
    X(86, SERVER_ACCOUNT_CREATION_STEP, INTEGER, -1) \
    X(87, CLIENT_ACCOUNT_CREATION_STEP, INTEGER, -1) \
    X(88, LOBBY_ACCOUNT_CREATION_STEP, INTEGER, -1) \
    X(89, GWC_PLATFORM, INTEGER, -1) \
    X(90, CURRENCY, INTEGER, -1) \
    X(91, KEYBOARD_KEY, INTEGER, -1) \
    X(92, MOUSEEVENT, INTEGER, -1) \
    X(93, HEADBAR, INTEGER, -1) \
    X(94, BUG_TEMPLATE, INTEGER, -1) \
    X(95, BILLING_AUTH_FLAG, INTEGER, -1) \
    X(96, ACCOUNT_FEATURE_FLAG, INTEGER, -1) \
    X(97, INTERFACE, INTEGER, -1) \
    X(98, TOPLEVELINTERFACE, INTEGER, -1) \
    X(99, OVERLAYINTERFACE, INTEGER, -1) \
    X(100, CLIENTINTERFACE, INTEGER, -1) \
    X(101, MOVESPEED, INTEGER, -1) \
    X(102, MATERIAL, INTEGER, -1) \
    X(103, SEQGROUP, INTEGER, -1) \
    X(104, TEMP_HISCORE, INTEGER, -1) \
    X(105, TEMP_HISCORE_LENGTH_TYPE, INTEGER, -1) \
    X(106, TEMP_HISCORE_DISPLAY_TYPE, INTEGER, -1) \
    X(107, TEMP_HISCORE_CONTRIBUTE_RESULT, INTEGER, -1) \
    X(108, AUDIOGROUP, INTEGER, -1) \
    X(109, AUDIOMIXBUSS, INTEGER, -1) \
    X(110, LONG, LONG, 0) \
    X(111, CRM_CHANNEL, INTEGER, -1) \
    X(112, HTTP_IMAGE, INTEGER, -1) \
    X(113, POP_UP_DISPLAY_BEHAVIOUR, INTEGER, -1) \
    X(114, POLL, INTEGER, -1) \
    X(115, MTXN_PACKAGE, LONG, -1) \
    X(116, MTXN_PRICE_POINT, LONG, -1) \
    X(117, ENTITYOVERLAY, INTEGER, -1) \
    X(118, DBTABLE, INTEGER, -1) \
    X(200, COMPONENTARRAY, INTEGER, -1) \
    X(201, INTARRAY, INTEGER, -1) \
    X(202, LABEL, INTEGER, -1) \
    X(203, QUEUE, INTEGER, -1) \
    X(204, TIMER, INTEGER, -1) \
    X(205, WEAKQUEUE, INTEGER, -1) \
    X(206, SOFTTIMER, INTEGER, -1) \
    X(207, OBJVAR, INTEGER, -1) \
    X(208, WALKTRIGGER, INTEGER, -1) \
    X(209, VARP, INTEGER, -1)

// One table entry, immutable through its public interface. Some names, such as STRING and LONG,
// exist both here and in game::BaseVarType: the one here is a script type, the other the storage
// kind it is read with. Several script types share a kind; HASH64 (71) and CLANHASH (49) are both
// stored as LONG.
class ScriptVarType {
public:
    // Enters the new object's address in LOOKUP_MAP. No destructor takes it out again, so an
    // object made outside Initialise must live until the map is cleared.
    ScriptVarType(uint32_t id, const game::BaseVarType* baseType, game::VarValue defaultValue);

    uint32_t GetID() const { return m_id; }
    // Decides how a value is read off a packet: DecodeVarValue calls Decode on this kind, not on
    // the script type.
    const game::BaseVarType* GetBaseVarType() const { return m_baseType; }
    // The accessor to use follows from how the default was built, not from the storage kind:
    // REGION_UID (35) is stored as LONG, yet its default is the 32-bit -1 and is read with GetInt.
    // Only STRING's default is read with GetString.
    const game::VarValue& GetDefaultValue() const { return m_defaultValue; }

    // Needs the engine's storage kinds (game::BaseVarType::Initialise).
    static void Initialise();
    // Every pointer taken from GetByID or a named member dangles afterwards. A QuellmarkVarType
    // keeps such a pointer as its data type, so records from before a reload must not have that
    // type used after it. A second call does no harm, since the named pointers are null by then
    // and deleting null does nothing.
    static void Destroy();
    // Null for an id without an entry; asking before Initialise is a
    // programming error.
    static const ScriptVarType* GetByID(uint32_t id);

    // Finds entries by id without owning them; the named pointers below do. A map suits the ids
    // because they have gaps: 50, 52 and 82 are unused, and so is the range from 119 to 199.
    static std::map<uint32_t, const ScriptVarType*> LOOKUP_MAP;
// Only the pointed-to entry is const. The pointer itself can change, which lets Initialise fill
// it, Destroy null it and a reload fill it again with a new address.
#define TVK_DECLARE_SCRIPT_VAR_TYPE(id, name, kind, value) static const ScriptVarType* name;
    TVK_CLASSIC_SCRIPT_VAR_TYPES(TVK_DECLARE_SCRIPT_VAR_TYPE)
#undef TVK_DECLARE_SCRIPT_VAR_TYPE

private:
    uint32_t m_id;
    // Borrowed from the engine, so the storage kinds have to be freed after the script types, not
    // before.
    const game::BaseVarType* m_baseType;
    game::VarValue m_defaultValue;
};

}  // namespace tvk::quellmark
