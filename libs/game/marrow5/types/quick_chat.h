#pragma once
// Quick chat: categories of fixed phrases with one-character shortcuts, and
// phrases whose gaps are filled by dynamic commands (a value the player
// picks or the server supplies). Both lists decode records on demand from
// the quick chat files the config provider holds (element 0 categories,
// element 1 phrases, each indexed by record id) and keep 64 in a cache.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "game/shared/game_constants.h"
#include "tvl/containers/lru_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

using QuickChatFiles = std::vector<std::vector<Packet>>;

class QuickChatCatType {
public:
    struct Shortcut {
        int32_t id;
        int8_t character;
    };

    explicit QuickChatCatType(int32_t id) : m_id(id) {}
    void Decode(Packet& packet);

    const std::string& GetDescription() const { return m_description; }
    // -1 for an entry outside the list.
    int32_t GetSubCategoryId(int i) const;
    int32_t GetSubCategoryShortcut(int i) const;
    int32_t GetPhraseId(int i) const;
    int32_t GetPhraseShortcut(int i) const;
    // The first entry with that shortcut; -1 when none.
    int32_t GetSubCategoryIdByCharacter(char c) const;
    int32_t GetPhraseIdByCharacter(char c) const;
    int32_t GetID() const { return m_id; }

private:
    void DecodeType(Packet& packet, unsigned int opcode);

    std::string m_description;
    std::vector<Shortcut> m_subCategories;
    std::vector<Shortcut> m_phrases;
    bool m_flag = false;
    int32_t m_id;
};

class QuickChatPhraseTypeList;

class QuickChatPhraseType {
public:
    QuickChatPhraseType(int32_t id, QuickChatPhraseTypeList& list) : m_id(id), m_list(list) {}
    void Decode(Packet& packet);

    // Null outside the commands.
    const QuickChatDynamicCommand* GetDynamicCommand(int i) const;
    int32_t GetDynamicCommandParameter(int i, int j) const;
    int32_t GetAutoResponseId(int i) const;
    bool IsSearchable() const { return m_searchable; }
    const std::vector<std::string>& GetTextPieces() const { return m_pieces; }
    // The text with the values the server sent, read from the packet.
    std::string GetText(Packet& packet) const;
    // The text with "..." in each gap.
    std::string GetTextDisplay() const;
    // Writes the values the client sends for the phrase's commands.
    void PackTransmitValues(Packet& packet, const std::vector<int32_t>& values) const;
    int32_t GetID() const { return m_id; }

private:
    void DecodeType(Packet& packet, unsigned int opcode);
    void SplitText(const std::string& text);

    std::vector<std::string> m_pieces;
    std::vector<int32_t> m_commandIds;
    std::vector<std::vector<int32_t>> m_commandParameters;
    std::vector<int32_t> m_autoResponses;
    bool m_searchable = true;
    int32_t m_id;
    QuickChatPhraseTypeList& m_list;
};

class QuickChatCatTypeList {
public:
    // The files must outlive the list.
    explicit QuickChatCatTypeList(const QuickChatFiles& files) : m_cache(64, "LRUCache"), m_files(files) {}
    // Empty when the category has no file.
    shared_ptr<QuickChatCatType> GetQuickChatCatType(uint32_t id);

private:
    LRUCache<QuickChatCatType> m_cache;
    const QuickChatFiles& m_files;
};

class QuickChatPhraseTypeList {
public:
    struct PhraseType {
        int32_t id;
        std::string text;
        bool searchable;
    };
    using DynamicTextProvider =
        std::function<std::string(const QuickChatDynamicCommand*, const std::vector<int32_t>&, int32_t)>;

    explicit QuickChatPhraseTypeList(const QuickChatFiles& files) : m_files(files), m_cache(64, "LRUCache") {}
    // Empty when the phrase has no file or an empty one.
    shared_ptr<QuickChatPhraseType> GetQuickChatPhraseType(uint32_t id);
    // One row a phrase file, built once.
    void LoadPhraseList();
    const std::vector<PhraseType>& GetPhraseList() const { return m_phraseList; }
    uint32_t GetPhraseCount() const { return m_phraseCount; }
    std::string GetDynamicText(const QuickChatDynamicCommand* command, const std::vector<int32_t>& parameters,
                               int32_t value) const;
    void SetDynamicTextProvider(DynamicTextProvider provider) { m_dynamicText = std::move(provider); }

private:
    uint32_t m_phraseCount = 0;
    std::vector<PhraseType> m_phraseList;
    const QuickChatFiles& m_files;
    LRUCache<QuickChatPhraseType> m_cache;
    DynamicTextProvider m_dynamicText;
};

}  // namespace tvk::game
