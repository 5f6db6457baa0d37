#include "game/marrow5/types/quick_chat.h"

#include "logger/logger.h"

namespace tvk::game {

namespace {

// Opcodes to 0; a record cut short ends like opcode 0, logged once.
template <class DecodeOne>
void DecodeLoop(Packet& packet, const char* what, int32_t id, DecodeOne&& decode) {
    for (;;) {
        const unsigned int opcode = packet.g1();
        if (!packet.Ok()) {
            LOG_WARN("%s %d ends inside its data: %s", what, id, packet.ErrorText());
            return;
        }
        if (opcode == 0) return;
        decode(opcode);
    }
}

std::vector<QuickChatCatType::Shortcut> ReadShortcuts(Packet& packet) {
    std::vector<QuickChatCatType::Shortcut> shortcuts;
    const uint8_t count = packet.g1();
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        const int32_t id = packet.g2();
        const int8_t character = packet.g1s();
        shortcuts.push_back({id, character});
    }
    return shortcuts;
}

const QuickChatCatType::Shortcut* At(const std::vector<QuickChatCatType::Shortcut>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

int32_t ByCharacter(const std::vector<QuickChatCatType::Shortcut>& list, char c) {
    for (const QuickChatCatType::Shortcut& s : list) {
        if (s.character == int8_t(c)) return s.id;
    }
    return -1;
}

// The command of an id the table defines, else null.
const QuickChatDynamicCommand* CommandOf(int32_t id) {
    if (id < 0 || id >= QuickChatDynamicCommand::ENUM_SIZE) return nullptr;
    const QuickChatDynamicCommand& command = QuickChatDynamicCommand::enumArray[id];
    return command.id == -1 ? nullptr : &command;
}

// The file of a record in one element of the quick chat files, or null.
const Packet* FileOf(const QuickChatFiles& files, size_t element, uint32_t id) {
    if (element >= files.size() || id >= files[element].size()) return nullptr;
    return &files[element][id];
}

}  // namespace

// ---- Categories ----

void QuickChatCatType::Decode(Packet& packet) {
    DecodeLoop(packet, "Quick chat category", m_id, [&](unsigned int opcode) { DecodeType(packet, opcode); });
}

void QuickChatCatType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_description = packet.gStringCP1252ToUTF8(false); break;
        case 2: m_subCategories = ReadShortcuts(packet); break;
        case 3: m_phrases = ReadShortcuts(packet); break;
        case 4: m_flag = true; break;
        default:
            LOG_ERROR("Unrecognised .quickchatphrase config code: %u in quickchatcattype: %d", opcode, m_id);
            break;
    }
}

int32_t QuickChatCatType::GetSubCategoryId(int i) const {
    const Shortcut* s = At(m_subCategories, i);
    return s != nullptr ? s->id : -1;
}
int32_t QuickChatCatType::GetSubCategoryShortcut(int i) const {
    const Shortcut* s = At(m_subCategories, i);
    return s != nullptr ? s->character : -1;
}
int32_t QuickChatCatType::GetPhraseId(int i) const {
    const Shortcut* s = At(m_phrases, i);
    return s != nullptr ? s->id : -1;
}
int32_t QuickChatCatType::GetPhraseShortcut(int i) const {
    const Shortcut* s = At(m_phrases, i);
    return s != nullptr ? s->character : -1;
}
int32_t QuickChatCatType::GetSubCategoryIdByCharacter(char c) const { return ByCharacter(m_subCategories, c); }
int32_t QuickChatCatType::GetPhraseIdByCharacter(char c) const { return ByCharacter(m_phrases, c); }

shared_ptr<QuickChatCatType> QuickChatCatTypeList::GetQuickChatCatType(uint32_t id) {
    const shared_ptr<QuickChatCatType>& cached = m_cache.Find(id);
    if (cached) return cached;
    const Packet* file = FileOf(m_files, 0, id);
    if (file == nullptr || file->GetSize() == 0) return shared_ptr<QuickChatCatType>();
    shared_ptr<QuickChatCatType> record = make_shared<QuickChatCatType>(int32_t(id));
    Packet packet(file->GetDataPtr(), file->GetSize());
    record->Decode(packet);
    return m_cache.Put(record, 1, id);
}

// ---- Phrases ----

void QuickChatPhraseType::Decode(Packet& packet) {
    DecodeLoop(packet, "Quick chat phrase", m_id, [&](unsigned int opcode) { DecodeType(packet, opcode); });
}

void QuickChatPhraseType::SplitText(const std::string& text) {
    m_pieces.clear();
    size_t start = 0;
    while (start < text.size()) {
        const size_t cut = text.find('<', start);
        if (cut == std::string::npos) {
            m_pieces.push_back(text.substr(start));
            break;
        }
        if (cut > start) m_pieces.push_back(text.substr(start, cut - start));
        start = text.find_first_not_of('<', cut);
        if (start == std::string::npos) break;
    }
    if (!text.empty() && text.back() == '<') m_pieces.emplace_back();
    if (!text.empty() && text.front() == '<') m_pieces.insert(m_pieces.begin(), std::string());
}

void QuickChatPhraseType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: SplitText(packet.gStringCP1252ToUTF8(false)); break;
        case 2: {
            const uint8_t count = packet.g1();
            m_autoResponses.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) m_autoResponses.push_back(packet.g2());
            break;
        }
        case 3: {
            const uint8_t count = packet.g1();
            m_commandIds.assign(count, 0);
            m_commandParameters.assign(count, {});
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                const int32_t id = packet.g2();
                const QuickChatDynamicCommand* command = CommandOf(id);
                if (command == nullptr) {
                    LOG_WARN("QuickChatPhraseType: Unknown command in quick chat pack: %d", id);
                    continue;
                }
                m_commandIds[i] = id;
                for (int32_t p = 0; p < command->parameters && packet.Ok(); ++p) {
                    m_commandParameters[i].push_back(packet.g2());
                }
            }
            break;
        }
        case 4: m_searchable = false; break;
        default:
            LOG_ERROR("Unrecognised .quickchatphrase config code: %u in quick chat phrase %d", opcode, m_id);
            break;
    }
}

const QuickChatDynamicCommand* QuickChatPhraseType::GetDynamicCommand(int i) const {
    if (i < 0 || size_t(i) >= m_commandIds.size()) return nullptr;
    return CommandOf(m_commandIds[size_t(i)]);
}

int32_t QuickChatPhraseType::GetDynamicCommandParameter(int i, int j) const {
    if (i < 0 || size_t(i) >= m_commandParameters.size()) return -1;
    const std::vector<int32_t>& parameters = m_commandParameters[size_t(i)];
    return j >= 0 && size_t(j) < parameters.size() ? parameters[size_t(j)] : -1;
}

int32_t QuickChatPhraseType::GetAutoResponseId(int i) const {
    return i >= 0 && size_t(i) < m_autoResponses.size() ? m_autoResponses[size_t(i)] : -1;
}

std::string QuickChatPhraseType::GetText(Packet& packet) const {
    std::string text;
    for (size_t i = 0; i < m_commandIds.size(); ++i) {
        if (i < m_pieces.size()) text += m_pieces[i];
        const QuickChatDynamicCommand* command = CommandOf(m_commandIds[i]);
        const int bytes = command != nullptr ? command->bytesReceived : 0;
        const int32_t value = bytes > 0 ? int32_t(packet.gX(bytes)) : 0;
        text += m_list.GetDynamicText(command, m_commandParameters[i], value);
    }
    if (!m_pieces.empty()) text += m_pieces.back();
    return text;
}

std::string QuickChatPhraseType::GetTextDisplay() const {
    if (m_pieces.empty()) return std::string();
    std::string text = m_pieces[0];
    for (size_t i = 1; i < m_pieces.size(); ++i) text += "..." + m_pieces[i];
    return text;
}

void QuickChatPhraseType::PackTransmitValues(Packet& packet, const std::vector<int32_t>& values) const {
    for (size_t i = 0; i < m_commandIds.size() && i < values.size(); ++i) {
        const QuickChatDynamicCommand* command = CommandOf(m_commandIds[i]);
        if (command == nullptr || command->bytesSent <= 0) continue;
        // A phrase with more values than the message has room for is cut
        // short rather than written past it.
        if (packet.GetPos() + uint64_t(command->bytesSent) > packet.GetSize()) {
            LOG_WARN("QuickChatPhraseType: phrase %d has no room for value %u", m_id, unsigned(i));
            return;
        }
        packet.pX(values[i], unsigned(command->bytesSent));
    }
}

shared_ptr<QuickChatPhraseType> QuickChatPhraseTypeList::GetQuickChatPhraseType(uint32_t id) {
    const shared_ptr<QuickChatPhraseType>& cached = m_cache.Find(id);
    if (cached) return cached;
    const Packet* file = FileOf(m_files, 1, id);
    if (file == nullptr || file->GetSize() == 0) return shared_ptr<QuickChatPhraseType>();
    shared_ptr<QuickChatPhraseType> record = make_shared<QuickChatPhraseType>(int32_t(id), *this);
    Packet packet(file->GetDataPtr(), file->GetSize());
    record->Decode(packet);
    return m_cache.Put(record, 1, id);
}

void QuickChatPhraseTypeList::LoadPhraseList() {
    if (!m_phraseList.empty()) return;
    m_phraseCount = m_files.size() > 1 ? uint32_t(m_files[1].size()) : 0;
    m_phraseList.reserve(m_phraseCount);
    for (uint32_t id = 0; id < m_phraseCount; ++id) {
        const shared_ptr<QuickChatPhraseType> phrase = GetQuickChatPhraseType(id);
        if (phrase) {
            m_phraseList.push_back({int32_t(id), phrase->GetTextDisplay(), phrase->IsSearchable()});
        } else {
            m_phraseList.push_back({int32_t(id), std::string(), false});
        }
    }
}

std::string QuickChatPhraseTypeList::GetDynamicText(const QuickChatDynamicCommand* command,
                                                    const std::vector<int32_t>& parameters, int32_t value) const {
    return m_dynamicText ? m_dynamicText(command, parameters, value) : std::to_string(value);
}

}  // namespace tvk::game
