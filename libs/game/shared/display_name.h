#pragma once
// The base form of a player's display name, used to compare names: surrounding
// separators dropped, letters lowered, accented Latin letters folded to their
// base letter and inner separators turned into "_".
#include <cstdint>
#include <string>

namespace tvk::game {

// The name space a display name belongs to.
using Namespace = int;

int MaxDisplayLen(Namespace ns);  // 20 for name space 2, 12 for every other
bool IsSpace(char c);             // " ", "-", "_" and the byte 0xA0
uint32_t ToBase(uint32_t codepoint);

// Empty when the name is empty, is only separators or has more code points
// than the name space allows.
std::string ToBaseDisplayName(const std::string& name, Namespace ns);

}  // namespace tvk::game
