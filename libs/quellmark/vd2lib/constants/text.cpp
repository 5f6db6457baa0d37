#include "quellmark/vd2lib/constants/text.h"

#define TVK_TEXT_ID(name, value) name,
#define TVK_TEXT_ID_THREE(stem, s1, v1, s2, v2, s3, v3) stem##s1, stem##s2, stem##s3,
#define TVK_TEXT_VALUE(name, value) value,
#define TVK_TEXT_VALUE_THREE(stem, s1, v1, s2, v2, s3, v3) v1, v2, v3,
#define TVK_TEXT_NAME(name, value) #name,
#define TVK_TEXT_NAME_THREE(stem, s1, v1, s2, v2, s3, v3) \
    TVK_TEXT_NAME(stem##s1, v1) TVK_TEXT_NAME(stem##s2, v2) TVK_TEXT_NAME(stem##s3, v3)
#define TVK_TEXT_DEFINE(name, value) const std::string& name = g_texts[id::name];
#define TVK_TEXT_DEFINE_THREE(stem, s1, v1, s2, v2, s3, v3) \
    TVK_TEXT_DEFINE(stem##s1, v1) TVK_TEXT_DEFINE(stem##s2, v2) TVK_TEXT_DEFINE(stem##s3, v3)
#define TVK_TEXT_SKIP(name, value)
#define TVK_TEXT_DEFINE_TRIPLE(stem, s1, v1, s2, v2, s3, v3) \
    const TextTriple stem = {g_texts[id::stem##s1], g_texts[id::stem##s2], g_texts[id::stem##s3]};

namespace tvk::quellmark::constants::text {

namespace {
// Each text's place in the array, by its name.
namespace id {
enum : int { TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_ID, TVK_TEXT_ID_THREE) };
}  // namespace id
}  // namespace

// Elements initialise in order, so a copy or a join reads texts listed above
// it.
const std::string g_texts[TEXT_COUNT] = {TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_VALUE, TVK_TEXT_VALUE_THREE)};

const char* const g_textNames[TEXT_COUNT] = {TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_NAME, TVK_TEXT_NAME_THREE)};

TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_DEFINE, TVK_TEXT_DEFINE_THREE)

namespace triple {
TVK_QUELLMARK_TEXT_LIST(TVK_TEXT_SKIP, TVK_TEXT_DEFINE_TRIPLE)
}  // namespace triple

}  // namespace tvk::quellmark::constants::text
