/*
 * Supplies the four storage kinds as objects behind one virtual interface. Each Kind struct gives
 * an id and static Read and Write templates, and BaseVarTypeOf wraps them so that both packet
 * types run the same code. The static pointers are null until Initialise and again after Destroy,
 * and GetByID simply hands them out, so it must be called between the two.
 */
#include "game/marrow5/vars/base_var_type.h"

#include "core/assert.h"

namespace tvk::game {

namespace {

// One class per kind; the two packet flavours share one body.
template <class Kind>
class BaseVarTypeOf final : public BaseVarType {
public:
    uint32_t GetSerialID() const override { return Kind::ID; }
    void Decode(VarValue& value, Packet& packet) const override { Read(value, packet); }
    void Decode(VarValue& value, BucketPacket& packet) const override { Read(value, packet); }
    void Encode(const VarValue& value, Packet& packet) const override { Kind::Write(value, packet); }
    void Encode(const VarValue& value, BucketPacket& packet) const override { Kind::Write(value, packet); }

private:
    template <class P>
    static void Read(VarValue& value, P& packet) {
        // Reading into a temporary protects the caller's value: it is replaced only if the packet
        // is still good afterwards.
        VarValue read = Kind::Read(packet);
        if (packet.Ok()) value = std::move(read);
    }
};

struct IntegerKind {
    // The ID must agree with the case in GetByID that returns this kind, as nothing ties the two
    // together.
    static constexpr uint32_t ID = 0;
    template <class P>
    static VarValue Read(P& p) { return VarValue(p.g4s()); }
    template <class P>
    static void Write(const VarValue& v, P& p) { p.p4(v.GetInt()); }
};
struct LongKind {
    static constexpr uint32_t ID = 1;
    template <class P>
    static VarValue Read(P& p) { return VarValue(p.g8s()); }
    template <class P>
    static void Write(const VarValue& v, P& p) { p.p8(v.GetInt64()); }
};
struct StringKind {
    static constexpr uint32_t ID = 2;
    template <class P>
    static VarValue Read(P& p) { return VarValue(p.gStringCP1252ToUTF8(false)); }
    template <class P>
    // The form Read takes: no version byte, so a written value reads back.
    static void Write(const VarValue& v, P& p) { p.pStringUTF8ToCP1252(v.GetString(), false); }
};
struct CoordFineKind {
    static constexpr uint32_t ID = 3;
    template <class P>
    static VarValue Read(P& p) { return VarValue(CoordFine(p)); }
    template <class P>
    static void Write(const VarValue& v, P& p) { v.GetCoordFine().Serialise(p); }
};

}  // namespace

const BaseVarType* BaseVarType::INTEGER = nullptr;
const BaseVarType* BaseVarType::LONG = nullptr;
const BaseVarType* BaseVarType::STRING = nullptr;
const BaseVarType* BaseVarType::COORDFINE = nullptr;

void BaseVarType::Initialise() {
    // INTEGER stands for all four, which are built and freed together.
    if (INTEGER != nullptr) return;  // built once per owner
    INTEGER = new BaseVarTypeOf<IntegerKind>();
    LONG = new BaseVarTypeOf<LongKind>();
    STRING = new BaseVarTypeOf<StringKind>();
    COORDFINE = new BaseVarTypeOf<CoordFineKind>();
}

void BaseVarType::Destroy() {
    // The loop goes over the addresses of the static pointers so that it can null the pointers
    // themselves. Deleting null does nothing, so a second Destroy is harmless, and Initialise can
    // build again afterwards. Pointers copied earlier are left dangling.
    for (const BaseVarType** kind : {&INTEGER, &LONG, &STRING, &COORDFINE}) {
        delete *kind;
        *kind = nullptr;
    }
}

const BaseVarType* BaseVarType::GetByID(uint32_t id) {
    switch (id) {
        case 0: return INTEGER;
        case 1: return LONG;
        case 2: return STRING;
        case 3: return COORDFINE;
        default:
            TVK_ASSERT_ALWAYS("BaseVarType: Invalid type requested!");
            return nullptr;
    }
}

}  // namespace tvk::game
