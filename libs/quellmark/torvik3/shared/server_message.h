#pragma once
// A message from the game server: its type (0 to 122) and exactly its
// payload, read position 0. Move-only.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark::shared {

struct ServerMessage {
    ServerMessage() = default;
    ServerMessage(int32_t messageType, core::SuperPacket&& payload) : type(messageType), p(std::move(payload)) {}
    ServerMessage(ServerMessage&&) noexcept = default;
    ServerMessage& operator=(ServerMessage&&) noexcept = default;
    ServerMessage(const ServerMessage&) = delete;
    ServerMessage& operator=(const ServerMessage&) = delete;

    int32_t type = -1;
    core::SuperPacket p;
};

}  // namespace tvk::quellmark::shared
