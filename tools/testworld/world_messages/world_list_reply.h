#pragma once
// The world-list service's reply: a length, a count and the worlds (id,
// flags, host, activity, location, players), big-endian, written for the
// test world's web server and the client's tests alike.
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::testworld {

struct ListedWorld {
    uint16_t id = 1;
    uint32_t flags = 0;
    std::string host = "127.0.0.1";
    std::string activity = "-";
    uint8_t location = 0;
    int16_t players = 0;  // -1 offline
};

std::vector<uint8_t> EncodeWorldList(const std::vector<ListedWorld>& worlds);

}  // namespace tvk::testworld
