#pragma once
// What the engine protocol's message descriptors share: id, payload size and
// name, an optional handler slot, and the id lookups they register in while
// they are built. A table is built in ascending id order from 0 without gaps,
// so a descriptor's index in its lookup is its id.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/assert.h"
#include "bytepacking/packet.h"
#include "tvl/fixed_vector.h"

namespace tvk::detail {

class NamedProt {
public:
    NamedProt(const NamedProt&) = delete;
    NamedProt& operator=(const NamedProt&) = delete;

    int32_t GetID() const { return m_id; }
    // A fixed length, -1 a one-byte length prefix, -2 a two-byte one.
    int32_t GetSize() const { return m_size; }
    const char* GetName() const { return m_name; }

protected:
    NamedProt(int32_t id, int32_t size, const char* name) : m_id(id), m_size(size), m_name(name) {}
    ~NamedProt() = default;

private:
    int32_t m_id;
    int32_t m_size;
    const char* m_name;
};

// A descriptor whose messages a handler may apply; none is installed in the
// built tables.
class HandledProt : public NamedProt {
public:
    // Applies one message's payload; false when it could not.
    using Handler = std::function<bool(Packet&)>;
    const Handler& GetHandler() const { return m_handler; }

protected:
    using NamedProt::NamedProt;
    ~HandledProt() = default;

private:
    Handler m_handler;
};

// Appends `descriptor` when `id` is the next free index; any other id is a
// programming error (reported with `error`) and leaves the lookup as it was.
template <class T, size_t N>
void RegisterProt(fixed_vector<const T*, N>& lookup, int32_t id, const T* descriptor, const char* error) {
    if (!TVK_VERIFY_MSG(id >= 0 && size_t(id) == lookup.size() && lookup.size() < N, "%s", error)) return;
    lookup.push_back(descriptor);
}

// The descriptor of `id`, or null when none has it.
template <class T, size_t N>
const T* FindProt(const fixed_vector<const T*, N>& lookup, int32_t id) {
    if (id < 0 || size_t(id) >= lookup.size()) return nullptr;
    return lookup[size_t(id)];
}

// One table of descriptors of class D (derived from Base, NamedProt or
// HandledProt) and its lookup: each descriptor registers as it is built.
// The lookup is made on first use, so that it exists before the first
// descriptor, wherever the table's statics stand in the start-up order. It
// is D's own (D::TheLookup, TVK_DEFINE_PROT_LOOKUP), defined beside the
// descriptors: a program that reads the lookup links their file too, whose
// statics fill it.
template <class D, class Base, size_t N>
class ProtTable : public Base {
public:
    static constexpr size_t LOOKUP_CAPACITY = N;
    using Lookup = fixed_vector<const D*, N>;
    using Self = D;

    static const Lookup& GetLookup() { return D::TheLookup(); }
    // Null for an id no descriptor has.
    static const D* GetByID(int32_t id) { return FindProt(D::TheLookup(), id); }

protected:
    // Registers `self` (the descriptor being built): `id` must be the number
    // of descriptors already built.
    ProtTable(const D* self, int32_t id, int32_t size, const char* name, const char* error) : Base(id, size, name) {
        RegisterProt(D::TheLookup(), id, self, error);
    }
    ~ProtTable() = default;
};

}  // namespace tvk::detail

// Declares a table's descriptors inside its class, one X-list row each.
#define TVK_DECLARE_PROT(id, name, size) static const Self name;
// Declares the table's lookup inside its class, and defines it in the
// descriptors' source file.
#define TVK_DECLARE_PROT_LOOKUP \
private:                        \
    friend ProtTable;           \
    static Lookup& TheLookup();
#define TVK_DEFINE_PROT_LOOKUP(D) \
    D::Lookup& D::TheLookup() {   \
        static Lookup lookup;     \
        return lookup;            \
    }
