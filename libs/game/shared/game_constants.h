#pragma once
// Small tables the newer engine's configuration and chat code look up by id:
// chat crowns, the dynamic commands of quick-chat phrases, account types and
// movement speeds.
#include <cstdint>

namespace tvk {

class ChatCrownType {
public:
    static constexpr int ENUM_SIZE = 9;
    ChatCrownType(const char* name, int32_t id, int32_t icon, bool firstFlag, bool secondFlag)
        : name(name), id(id), icon(icon), firstFlag(firstFlag), secondFlag(secondFlag) {}

    static const ChatCrownType& GetByID(int id);
    static const ChatCrownType enumArray[ENUM_SIZE];
    static const ChatCrownType& NONE;
    static const ChatCrownType& PLAYER_MOD;
    static const ChatCrownType& STAFF_MOD;
    static const ChatCrownType& LOCAL_MOD;
    static const ChatCrownType& PREMIER_CLUB;
    static const ChatCrownType& PREMIER_CLUB_PLAYER_MOD;
    static const ChatCrownType& VUDIVAD;
    static const ChatCrownType& HARDCORE;
    static const ChatCrownType& HARDCORE_VUDIVAD;

    const char* name;
    int32_t id;
    int32_t icon;  // -1: none
    bool firstFlag;
    bool secondFlag;
};

class QuickChatDynamicCommand {
public:
    static constexpr int ENUM_SIZE = 17;
    // Unused ids are default-constructed: no name, id -1, all counts 0.
    QuickChatDynamicCommand() = default;
    QuickChatDynamicCommand(const char* name, int32_t id, int32_t bytesSent, int32_t bytesReceived,
                            int32_t parameters)
        : name(name), id(id), bytesSent(bytesSent), bytesReceived(bytesReceived), parameters(parameters) {}

    static const QuickChatDynamicCommand& GetByID(int id);
    static const QuickChatDynamicCommand enumArray[ENUM_SIZE];

    const char* name = "";
    int32_t id = -1;
    int32_t bytesSent = 0;      // bytes the chosen value takes when a phrase is sent
    int32_t bytesReceived = 0;  // bytes the value takes in a received phrase
    int32_t parameters = 0;     // configuration parameters a phrase stores for the command
};

class ModeAccountType {
public:
    static constexpr unsigned int ENUM_SIZE = 2;
    ModeAccountType(uint32_t id, const char* name) : id(id), name(name) {}

    static const ModeAccountType& GetByID(unsigned int id);
    static const ModeAccountType enumArray[ENUM_SIZE];
    static const ModeAccountType& FREE;
    static const ModeAccountType& MEMBERS;

    uint32_t id;
    const char* name;
};

// How fast a moving entity goes, by id from -1 (standing) to 3 (instant).
class MoveSpeed {
public:
    static constexpr int ENUM_SIZE = 5;
    MoveSpeed(int32_t id, const char* name) : id(id), name(name) {}

    // Ids come from config data: one outside -1 to 3 is logged as an error
    // and walks.
    static const MoveSpeed& GetByID(int id);
    static const MoveSpeed enumArray[ENUM_SIZE];  // index = id + 1
    static const MoveSpeed& STATIONARY;
    static const MoveSpeed& CRAWL;
    static const MoveSpeed& WALK;
    static const MoveSpeed& RUN;
    static const MoveSpeed& INSTANT;

    int32_t id;
    const char* name;
};

}  // namespace tvk
