#pragma once
// Test helper: a skill defaults record of three skills.
#include <cstdint>
#include <vector>

namespace tvk::test {

// Three skills as the defaults archive stores them:
// 0: members-only, free cap at level 3, on custom table {50, 123, 500};
// 1: open to all, default table;
// 2: members-only, free cap at level 20, default table.
inline const std::vector<uint8_t> kSkills = {
    2, 1, 0, 0, 3, 0, 0, 0, 50, 0, 0, 0, 123, 0, 0, 1, 0xF4, 255,  //
    1, 3,                                                           //
    0, 0, 99, 7, 3, 0, 0,                                           //
    1, 0, 99, 0, 1,                                                 //
    2, 0, 99, 3, 20, 0,                                             //
    0};

}  // namespace tvk::test
