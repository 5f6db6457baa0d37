#pragma once
// What went wrong with a message of the engine protocol: its kind and, for
// MESSAGE, a text. One static error of each kind, named after it.
#include <cstdint>
#include <string>
#include <utility>

namespace tvk {

enum class PacketErrorType : int32_t { NONE = 0, NOTLOADED = 1, UNIMPLEMENTED = 2, MESSAGE = 3 };

class PacketError {
public:
    explicit PacketError(PacketErrorType type) : m_type(type) {}

    PacketErrorType GetType() const { return m_type; }
    const std::string& GetMessage() const { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }

    static const PacketError NONE;
    static const PacketError NOTLOADED;
    static const PacketError UNIMPLEMENTED;
    static const PacketError MESSAGE;

private:
    PacketErrorType m_type;
    std::string m_message;
};

}  // namespace tvk
