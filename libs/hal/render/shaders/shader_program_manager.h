#pragma once
// Shares one linked program among independent users of the same stage texts
// (post-processing, effects, the debug UI). The first request creates the
// program, later ones receive the same object; users hand it back when they
// release their rendering resources. No GL work of its own.
#include <cstdint>
#include <string>

#include "hal/render/shaders/shader_program.h"
#include "tvl/containers/resource_list.h"
#include "tvl/singleton.h"

namespace tvk::render {

// fold(fold(0, h(vertex)), h(pixel)) over the non-null texts, h the 32-bit
// FNV-1 hash, fold tvk::hash_combine.
uint64_t CreateShaderProgramKey(const char* vertexText, const char* pixelText, const char* computeText);

class ShaderProgramManager : public Singleton<ShaderProgramManager> {
public:
    explicit ShaderProgramManager(size_t reserveCount) : m_programs(reserveCount) {}
    virtual ~ShaderProgramManager() = default;

    shared_ptr<ShaderProgram> RegisterFromSourceString(const char* vertexText, const char* pixelText,
                                                       const VertexElementDesc* elements, unsigned count,
                                                       uint8_t flags);
    shared_ptr<ShaderProgram> RegisterFromSourceString(const char* vertexText, const char* pixelText,
                                                       const VertexDeclaration* declaration, uint8_t flags);
    shared_ptr<ShaderProgram> RegisterFromSourceString(const char* computeText, uint8_t flags);
    // Hands a program back: the caller's pointer is empty afterwards unless
    // the registry does not know the program (logged).
    void Unregister(shared_ptr<ShaderProgram>& program);
    // Erases every program held by the manager alone.
    void GarbageCollect() { m_programs.GarbageCollect(); }
    size_t GetProgramCount() const { return m_programs.Size(); }
    size_t GetCapacity() const { return m_programs.Capacity(); }

private:
    struct Entry {
        shared_ptr<ShaderProgram> m_program;
        bool m_new = false;
    };
    // The entry for the texts under their key or, when another program's
    // texts hold that key (a hash collision), under a following key.
    Entry AddEntry(uint64_t key, const std::string& texts);
    shared_ptr<ShaderProgram> Finish(Entry entry, bool created, uint8_t flags);

    ResourceList<uint64_t, ShaderProgram> m_programs;
    std::mutex m_addMutex;
};

}  // namespace tvk::render
