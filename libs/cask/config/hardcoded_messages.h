#pragma once
// The loader's built-in messages (missing or bad configuration, the
// configuration download's texts, the loader box), filled into the document's
// universal section before it arrives so the keys exist even when the
// download fails.
#include <string>
#include <unordered_map>

namespace tvk::quellmark {

class HardcodedMessages {
public:
    static constexpr int MESSAGE_COUNT = 9;

    // The nine messages of `language` (0 English to 5 Spanish) replace any
    // entries of the same keys; a language without a table adds nothing.
    static void AddMessages(int language, std::unordered_map<std::string, std::string>& messages);
};

}  // namespace tvk::quellmark
