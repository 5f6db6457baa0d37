#pragma once
// The classic interface's fixed English texts, one global name each, so code
// refers to a message by name and never spells it inline. The texts live in
// one array in list order; each three-line message of the title screen is
// also a TextTriple, which is what code passes around instead of reaching the
// first lines through their neighbours in storage. text_list.h holds them.
#include <string>

#include "quellmark/vd2lib/constants/text_list.h"

#define TVK_TEXT_ONE(name, value) +1
#define TVK_TEXT_THREE(stem, s1, v1, s2, v2, s3, v3) +3
#define TVK_TEXT_NONE(name, value)
#define TVK_TEXT_ONE_TRIPLE(stem, s1, v1, s2, v2, s3, v3) +1
#define TVK_TEXT_DECLARE(name, value) extern const std::string& name;
#define TVK_TEXT_DECLARE_THREE(stem, s1, v1, s2, v2, s3, v3) \
    TVK_TEXT_DECLARE(stem##s1, v1) TVK_TEXT_DECLARE(stem##s2, v2) TVK_TEXT_DECLARE(stem##s3, v3)
#define TVK_TEXT_DECLARE_TRIPLE(stem, s1, v1, s2, v2, s3, v3) extern const TextTriple stem;

namespace tvk::quellmark::constants::text {

inline constexpr int TEXT_COUNT = 0 TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_ONE, TVK_TEXT_THREE);

// Every text, in list order, with its name beside it.
extern const std::string g_texts[TEXT_COUNT];
extern const char* const g_textNames[TEXT_COUNT];

TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_DECLARE, TVK_TEXT_DECLARE_THREE)

struct TextTriple {
    const std::string& a;
    const std::string& b;
    const std::string& c;
};

// The three-line messages, named by the stem their lines share.
namespace triple {
inline constexpr int TRIPLE_COUNT = 0 TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_NONE, TVK_TEXT_ONE_TRIPLE);

TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_NONE, TVK_TEXT_DECLARE_TRIPLE)
}  // namespace triple

}  // namespace tvk::quellmark::constants::text

#undef TVK_TEXT_ONE
#undef TVK_TEXT_THREE
#undef TVK_TEXT_NONE
#undef TVK_TEXT_ONE_TRIPLE
#undef TVK_TEXT_DECLARE
#undef TVK_TEXT_DECLARE_THREE
#undef TVK_TEXT_DECLARE_TRIPLE
