/*
 * Keeps one program per distinct set of stage texts. A request hashes its texts to a key, AddEntry
 * finds or inserts the entry, the caller that inserted it creates the program, and Finish drops it
 * on failure or, on a hit, may wait for it. Vertex elements and flags are not part of the key, so
 * a hit returns the program as its first requester set it up.
 */
#include "hal/render/shaders/shader_program_manager.h"

#include "tvl/string/hash_combine.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {
namespace {

// The texts a shared program stands for, in one string a hit is checked against.
std::string JoinTexts(const char* vertexText, const char* pixelText, const char* computeText) {
    std::string texts;
    for (const char* text : {vertexText, pixelText, computeText}) {
        // The presence mark and closing zero keep the stages apart: the text "a" as vertex stage
        // gives 1a, 0, 0, but as compute stage 0, 0, 1a. A null text also differs from an empty
        // one.
        texts += text != nullptr ? '1' : '0';
        if (text != nullptr) texts += text;
        texts += '\0';
    }
    return texts;
}

}  // namespace

uint64_t CreateShaderProgramKey(const char* vertexText, const char* pixelText, const char* computeText) {
    uint64_t seed = 0;
    for (const char* text : {vertexText, pixelText, computeText}) {
        // Null texts are skipped, so one text gives the same key whichever stage it is for; only
        // the joined texts tell such programs apart.
        if (text != nullptr) hash_combine(seed, HashStringFNV1(text));
    }
    return seed;
}

ShaderProgramManager::Entry ShaderProgramManager::AddEntry(uint64_t key, const std::string& texts) {
    // Held across insertion and SetSharedEntry, so no other call here compares against a new entry
    // whose texts are not set yet.
    std::lock_guard<std::mutex> lock(m_addMutex);
    for (uint64_t probe = key;; ++probe) {
        auto added = m_programs.AddResource(probe);
        if (added.m_newResource) {
            added.m_resource->SetSharedEntry(probe, texts);
            return Entry{added.m_resource, true};
        }
        if (added.m_resource->GetSharedTexts() == texts) return Entry{added.m_resource, false};
    }
}

shared_ptr<ShaderProgram> ShaderProgramManager::Finish(Entry entry, bool created, uint8_t flags) {
    if (entry.m_new) {
        // A failed program leaves the registry so that the next request creates it afresh; the
        // caller still receives the failed object, not null.
        if (!created) m_programs.EraseResource(entry.m_program->GetSharedKey());
    } else if ((flags & SHADER_COMPILE_ASYNC) == 0) {
        // The first requester may have queued the compile, while this one did not ask for an
        // asynchronous program.
        entry.m_program->WaitForAsyncCompile();
    }
    return entry.m_program;
}

shared_ptr<ShaderProgram> ShaderProgramManager::RegisterFromSourceString(const char* vertexText,
                                                                         const char* pixelText,
                                                                         const VertexElementDesc* elements,
                                                                         unsigned count, uint8_t flags) {
    Entry entry = AddEntry(CreateShaderProgramKey(vertexText, pixelText, nullptr),
                           JoinTexts(vertexText, pixelText, nullptr));
    const bool created =
        entry.m_new && entry.m_program->CreateFromSourceString(vertexText, pixelText, elements, count, flags);
    return Finish(entry, created, flags);
}

shared_ptr<ShaderProgram> ShaderProgramManager::RegisterFromSourceString(const char* vertexText,
                                                                         const char* pixelText,
                                                                         const VertexDeclaration* declaration,
                                                                         uint8_t flags) {
    // The declaration must not be null; an empty one becomes null elements with a count of zero.
    const Array<VertexElementDesc>& elements = declaration->GetVertexElemDescs();
    return RegisterFromSourceString(vertexText, pixelText, elements.size() ? elements.data() : nullptr,
                                    unsigned(elements.size()), flags);
}

shared_ptr<ShaderProgram> ShaderProgramManager::RegisterFromSourceString(const char* computeText, uint8_t flags) {
    Entry entry = AddEntry(CreateShaderProgramKey(nullptr, nullptr, computeText),
                           JoinTexts(nullptr, nullptr, computeText));
    const bool created = entry.m_new && entry.m_program->CreateFromSourceString(computeText, flags);
    return Finish(entry, created, flags);
}

void ShaderProgramManager::Unregister(shared_ptr<ShaderProgram>& program) {
    if (!program) return;
    // The key the program was entered under; it differs from the texts' key
    // only after a collision.
    m_programs.ReleaseResource(program->GetSharedKey(), program);
}

}  // namespace tvk::render
