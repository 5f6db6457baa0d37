// Quick chat categories and phrases from the quick chat archive: the first
// byte picks the kind, the rest is the record's file. Whatever the bytes the
// getters stay in range and the texts are built without reading past them.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "game/marrow5/types/quick_chat.h"

TVK_FUZZ_TARGET(quick_chat) {
    tvk::fuzz::FuzzInput input(data, size);
    const bool phrase = input.Choice(2) == 1;
    const std::string_view rest = input.Rest();
    tvk::game::QuickChatFiles files(2);
    files[phrase ? 1 : 0].emplace_back(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    if (!phrase) {
        tvk::game::QuickChatCatTypeList categories(files);
        const auto cat = categories.GetQuickChatCatType(0);
        if (cat) {
            for (int i = -1; i < 3; ++i) (void)(cat->GetSubCategoryId(i) + cat->GetPhraseShortcut(i));
            (void)cat->GetPhraseIdByCharacter('a');
        }
        return 0;
    }
    tvk::game::QuickChatPhraseTypeList phrases(files);
    phrases.LoadPhraseList();
    FUZZ_CHECK(phrases.GetPhraseList().size() == 1);
    const auto p = phrases.GetQuickChatPhraseType(0);
    if (p) {
        tvk::Packet values(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
        const std::string text = p->GetText(values);
        FUZZ_CHECK(values.GetPos() <= rest.size());
        std::vector<uint8_t> buffer(16);  // less room than long phrases need
        tvk::Packet out(buffer.data(), buffer.size());
        out.SetPos(0);
        p->PackTransmitValues(out, std::vector<int32_t>(255, 1));
        for (int i = -1; i < 3; ++i) (void)p->GetDynamicCommandParameter(i, i);
    }
    return 0;
}
