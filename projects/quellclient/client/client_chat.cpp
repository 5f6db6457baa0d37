// The client's entry points into the chat history.
#include <string>

#include "console/console.h"
#include "hal/clipboard/clipboard.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellmark/vd2lib/constants/chat_crown_type.h"

namespace tvk::quellmark {

// Type 99 is shown in the console as well, when there is one, and still goes into the history like
// the other types.
void Client::AddChat(int32_t type, const std::string& name, const std::string& text, const std::string& channel) {
    // As a literal: chat text is never a format.
    if (type == 99 && m_console != nullptr) m_console->AddMessage(console::LINETYPE_RESULT, "%s", text.c_str());
    ChatHistory::AddChat(type, name, text, channel);
}

// Cuts one crown tag, and only from the very front of the name; a tag further on stays. Crown ids
// are expected to run from 0 to ENUM_SIZE - 1 without gaps, since each lookup is used unchecked.
// An icon id of -1 means the crown has no tag.
std::string Client::RemoveChatCrownTags(const std::string& name) {
    for (int32_t id = 0; id < constants::ChatCrownType::ENUM_SIZE; ++id) {
        const constants::ChatCrownType* crown = constants::ChatCrownType::FromId(id);
        if (crown->m_iconId == -1) continue;
        const std::string tag = "<img=" + std::to_string(crown->m_iconId) + ">";
        if (name.compare(0, tag.size(), tag) == 0) return name.substr(tag.size());
    }
    return name;
}

// The text is held in a local so that the pointer and length passed on stay valid for the call.
bool Client::CopyToClipboard() {
    const std::string text = ChatHistory::GetCopyBuffer();
    return Clipboard::SetText(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace tvk::quellmark
