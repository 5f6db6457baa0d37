// The engine's config records on stored bytes: the first byte picks the
// record type, the rest is one record's file (or, for the last type, an item
// customisation packet from the server). Whatever the bytes, decoding ends
// and the derived lookups stay in range.
#include "fuzz_registry.h"
#include <cmath>
#include <cstdint>

#include "engine_record_decode.h"
#include "fuzz_input.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/types/achievement_type.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/types/db_types.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/enum_type.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/idk_type.h"
#include "game/marrow5/types/inv_type.h"
#include "game/marrow5/types/light_type.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/types/npc_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "game/marrow5/types/param_type.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/types/seq_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "game/marrow5/types/water_type.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/marrow5/vars/var_domain_type.h"

namespace {

// The constructor does all the work, so the target can hold one static instance and have both type
// tables filled once, before its first record is decoded.
struct Tables {
    Tables() {
        tvk::game::BaseVarType::Initialise();
        tvk::game::ScriptVarType::Initialise();
    }
};

// A player without skills: achievement evaluation reads stats by id.
const tvk::game::PlayerGameState& NoSkills() {
    // A record of a single zero byte. Each static below is built from the one before it, so their
    // order matters, and the returned reference stays valid because the state is static too.
    static const uint8_t kNone[] = {0};
    static tvk::Packet packet(kNone, sizeof(kNone));
    static const tvk::game::SkillDefaults skills(packet);
    static const tvk::game::PlayerGameState state(skills);
    return state;
}

// Holds a decoded row to whole tuples: with two types in a column, six values pass as three tuples
// and seven fail. Columns without values are skipped, as there is no tuple to read from them.
template <class Row>
void CheckColumns(const Row& row, uint32_t columns) {
    for (uint32_t c = 0; c < columns; ++c) {
        if (!row.HasColumnVarValues(c)) continue;
        const size_t width = row.GetColumnVarType(c).size();
        // The width is tested for zero first because a remainder by zero is undefined. Only after
        // this check is the first value of the first tuple read.
        FUZZ_CHECK(width != 0 && row.GetColumnVarValues(c).size() % width == 0);
        (void)row.GetColumnVarValue(c, 0, 0);
    }
}

// Takes the packet by reference, so what a decoder does to its position and error state can be
// seen by the caller.
template <class T>
tvk::shared_ptr<T> Decode(tvk::Packet& packet) {
    return tvk::fuzz::DecodeEngineRecord<T>(packet);
}

// Items a customisation applies to: one with every worn model, four
// recolours and two rematerials, and one with nothing of its own.
const std::vector<tvk::shared_ptr<tvk::game::ObjType>>& CustomisedItems() {
    // Built on first use and kept for later inputs. The items come from fixed bytes, so a failure
    // in the customisation case depends on the input's packet alone.
    static const std::vector<tvk::shared_ptr<tvk::game::ObjType>> items = [] {
        static const uint8_t kWorn[] = {23, 0, 1, 24, 0, 2, 25, 0, 3, 26, 0, 4, 78, 0, 5, 79, 0, 6, 90, 0, 7, 91, 0, 8,
                                        92, 0, 9, 93, 0, 10, 40, 4, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8,
                                        41, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0};
        static const uint8_t kPlain[] = {0};
        tvk::Packet worn(kWorn, sizeof(kWorn));
        tvk::Packet plain(kPlain, sizeof(kPlain));
        return std::vector<tvk::shared_ptr<tvk::game::ObjType>>{Decode<tvk::game::ObjType>(worn),
                                                               Decode<tvk::game::ObjType>(plain)};
    }();
    return items;
}

}  // namespace

// One input decodes one record of one type. The calls cast to void have no answer to compare: they
// are made so that lookups driven by decoded values run, and a bad index inside them can show
// itself.
TVK_FUZZ_TARGET(engine_config_records) {
    static const Tables tables;
    tvk::fuzz::FuzzInput input(data, size);
    // Must equal the number of cases below, numbered 0 to 25. A new record type needs both a
    // higher count here and its own case, or the default branch fails.
    const uint32_t what = input.Choice(26);
    const std::string_view rest = input.Rest();
    tvk::Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    using namespace tvk::game;
    switch (what) {
        case 0: (void)Decode<ParamType>(packet); break;
        case 1: {
            const auto e = Decode<EnumType>(packet);
            bool found = false;
            // Keys that the record may well not hold, a negative one included: the lookup has to
            // end either way.
            for (int32_t key : {-1, 0, 1, 65535}) (void)e->GetOutputInner(found, key);
            const std::vector<VarValue>* keys = nullptr;
            // A reverse lookup that reports success must have set the pointer and found at least
            // one key. The null test comes first so that the list is not touched without one.
            if (e->GetReverseLookup(keys, VarValue(int32_t(0)))) FUZZ_CHECK(keys != nullptr && !keys->empty());
            break;
        }
        case 2: (void)Decode<HeadbarType>(packet); break;
        case 3: {
            // The text is asked for with the lowest 32-bit integer, the value whose negation does
            // not fit. It is written as a subtraction because 2147483648 alone is too large for an
            // int literal.
            const auto h = Decode<HitmarkType>(packet);
            (void)h->GetText(-2147483647 - 1);
            // Nothing has been set in this container, so the record's choice of variant is made
            // without any stored variable value.
            VarContainerSparse vars;
            (void)h->GetMultiHitmark(&vars, nullptr);
            break;
        }
        case 4: (void)Decode<FloorUnderlayType>(packet); break;
        case 5: (void)Decode<FloorOverlayType>(packet); break;
        case 6: (void)Decode<SkyBoxType>(packet); break;
        case 7: (void)Decode<MSIType>(packet); break;
        case 8: (void)Decode<LightType>(packet); break;
        case 9: (void)Decode<InvType>(packet); break;
        case 10: (void)Decode<EffectAnimType>(packet); break;
        case 11: (void)Decode<IDKType>(packet); break;
        case 12: {
            const auto b = Decode<BASType>(packet);
            for (int32_t previous : {-1, 0, 1}) (void)b->GetReadyAnim(previous);
            // Runs from -1 to 2, so the index before the first is tried as well as small ones that
            // a short list may not have.
            for (int i = -1; i < 3; ++i) (void)b->GetRandomReadyAnimFromPrev(i);
            break;
        }
        case 13: (void)Decode<QuestType>(packet); break;
        case 14: (void)Decode<WaterType>(packet); break;
        case 15: {
            const auto q = Decode<SeqType>(packet);
            if (q->HasSounds()) {
                // Frame -1 becomes 4294967295 in the unsigned parameter, so the two lookups are
                // tried below the range and far above it.
                for (int f = -1; f < 3; ++f) (void)(q->GetVolume(f) + q->GetRandomRateForSound(uint32_t(f)));
            }
            break;
        }
        case 16: (void)Decode<SeqGroupType>(packet); break;
        case 17: {
            const auto e = Decode<MapElementType>(packet);
            if (const MapElementType::Polygon* polygon = e->GetPolygon()) {
                // The cast turns a negative corner into a huge number, so one comparison covers
                // both ends: with four points, 0 to 3 pass and -1 fails.
                for (int32_t corner : polygon->triangles) FUZZ_CHECK(size_t(corner) < polygon->points.size());
                // Here -1 is an accepted value and must be let through before the cast, which
                // would make it fail the range test.
                for (int32_t c : polygon->edgeColourIndices) FUZZ_CHECK(c == -1 || size_t(c) < polygon->outlineRgba.size());
            }
            bool visible = false;
            VarContainerSparse vars;
            (void)e->VariableTest(visible, &vars, nullptr);
            break;
        }
        case 18: {
            const auto n = Decode<NPCType>(packet);
            for (size_t i = 0; i < n->GetHeadIconCount(); ++i) (void)n->GetHeadIconIndex(int(i));
            FUZZ_CHECK(n->GetBodyModelOffsets().empty() || n->GetBodyModelOffsets().size() <= 255);
            VarContainerSparse vars;
            (void)n->GetMultiNPC(&vars, nullptr);
            break;
        }
        case 19: {
            const auto l = Decode<LocType>(packet);
            (void)l->GetAnimation();
            (void)l->GenerateBackgroundSoundRandomRate();
            for (uint32_t t : {0u, 65534u}) (void)l->AnimationForTarget(t);
            // Shapes come from the stored bytes: every placement answer stays
            // defined, whatever their values.
            for (LocShape shape : l->GetShapes()) {
                (void)l->GetModelHash(shape);
                (void)LocShapes::GetLayer(shape);
                (void)LocShapes::GetShapeDescription(shape);
                // All four quarter turns are tried for each shape.
                for (unsigned r = 0; r < 4; ++r) {
                    float angle = 0;
                    int x = 0, z = 0;
                    LocShapes::GetShapeOffsetAndRotation(angle, x, z, shape, tvk::Rotation90(r), l->GetWallWidth(),
                                                         true, l->GetResize());
                    (void)l->GetLocationWorldMatrix(tvk::math::Matrix44T<float>(), tvk::Rotation90(r));
                    FUZZ_CHECK(l->GetGridWidth(tvk::Rotation90(r)) >= 0 && l->GetGridLength(tvk::Rotation90(r)) >= 0);
                }
            }
            if (l->IsMultiLoc()) {
                // The index must stay inside the list after a step and after being set far too
                // high, here to 1048576. With a single id, index 0 is the only one that passes
                // both checks.
                l->IncrementMultiLocIndex();
                FUZZ_CHECK(size_t(l->GetMultiLocIndex()) < l->GetMultiLocIDs().size());
                l->SetMultiLocIndex(1 << 20);
                FUZZ_CHECK(size_t(l->GetMultiLocIndex()) < l->GetMultiLocIDs().size());
            }
            if (const std::vector<int32_t>* sounds = l->GetRandomSounds()) FUZZ_CHECK(sounds->size() <= 255);
            // Effect attachments: a whole list or none, each keeping only its
            // one flag bit; a finite angle gives a rotation of unit rows.
            FUZZ_CHECK(l->GetVFXAttachmentsRawData().size() <= 255);
            FUZZ_CHECK(l->HasVFX() == !l->GetVFXAttachmentsRawData().empty());
            for (const tvk::graphics::VFXAttachmentRawData& vfx : l->GetVFXAttachmentsRawData()) {
                FUZZ_CHECK(vfx.m_id <= 0xFFFF && vfx.m_flags <= 1);
                const tvk::math::Matrix33T<float> rotation = vfx.m_localTransform.GetRot();
                for (unsigned r = 0; r < 3; ++r) {
                    // This is the squared length, which needs no root because one squared is still
                    // one: a row of 0.6, 0.8, 0 gives 0.36 + 0.64 = 1.
                    const float length = rotation.m[r].x * rotation.m[r].x + rotation.m[r].y * rotation.m[r].y +
                                         rotation.m[r].z * rotation.m[r].z;
                    // NaN fails every comparison, so it has to be allowed by name. An infinite
                    // length is not excused and fails the check.
                    FUZZ_CHECK(std::isnan(length) || std::fabs(length - 1.0f) < 1e-3f);
                }
            }
            break;
        }
        case 20: {
            const auto o = Decode<ObjType>(packet);
            // The answer is compared by address: for every count the item must return itself, even
            // for 2 to the power 40, which does not fit in 32 bits.
            for (int64_t count : {int64_t(1), int64_t(2), int64_t(1) << 40}) FUZZ_CHECK(o->GetStackSizeAlt(count) == o.get());
            break;
        }
        case 21: {
            const auto a = Decode<WorldAreaType>(packet);
            ClientCompositeZone zone;
            // Each value serves as both coordinates. The zone is shared by the rounds and looked
            // at only after a call that reports having filled it.
            for (int z : {-9, 0, 401, 4095}) {
                if (a->FillImpostorForCompositeZone(zone, 1, z, z)) FUZZ_CHECK(zone.rotation < 4 && zone.level < 4);
            }
            (void)a->HasImpostorsForMapSquare(50, 50);
            break;
        }
        case 22: {
            const auto a = Decode<AchievementType>(packet);
            FUZZ_CHECK(a->GetNumPrereqGroupsToComplete() >= 0 && a->GetNumReqGroupsToComplete() >= 0);
            // Either every group has its own number to complete, or the list holds exactly one
            // number. Three groups pass with three numbers or with one, and fail with two.
            FUZZ_CHECK(a->GetReqGroupItemCount().size() == a->GetReqGroupItemsToComplete().size() ||
                       a->GetReqGroupItemsToComplete().size() == 1);
            VarContainerSparse vars;
            // With no skills and no variables set, progress must still land between the two named
            // limits.
            const int32_t progress = a->GetProgress(NoSkills(), vars, 0);
            FUZZ_CHECK(progress >= AchievementType::DISABLED && progress <= AchievementType::WHOLE);
            (void)a->GetTallyProgress(NoSkills(), vars);
            (void)a->GetTallyTarget();
            break;
        }
        case 23: {
            const auto t = Decode<DBTableType>(packet);
            // Column numbers are asked for whether or not the table has them, so a value is read
            // only after the table says that the column has defaults.
            for (uint32_t c = 0; c < 130; ++c) {
                if (t->HasColumnDefaultValues(c)) (void)t->GetColumnDefaultValue(c, 0, 0);
            }
            break;
        }
        case 24: {
            // A refused record keeps what it read before the refusal: a row
            // refused inside its columns has none, one refused at a later
            // opcode keeps its whole columns. Either way every column holds
            // whole tuples of its own types.
            const auto r = Decode<DBRowType>(packet);
            FUZZ_CHECK(r->GetColumnCount() <= 255);
            CheckColumns(*r, r->GetColumnCount());
            break;
        }
        case 25: {
            for (const auto& item : CustomisedItems()) {
                // Both items read the same bytes. Without the rewind and the cleared error, the
                // second would start where the first stopped, possibly with its failure still set.
                packet.SetPos(0);
                packet.ClearError();
                const ObjTypeCustomisation custom(item, packet);
                // The replacement lists must be as long as the item's own, whatever the packet
                // says: four recolours and two rematerials for the first item, none for the plain
                // one.
                FUZZ_CHECK(custom.GetRecolourDest().size() == item->GetRecolourDest().size());
                FUZZ_CHECK(custom.GetRematerialDest().size() == item->GetRematerialDest().size());
            }
            break;
        }
        // Reached only when the choice above allows more values than there are cases. The text is
        // there to be shown with the failed check.
        default: FUZZ_CHECK(false && "a record type without a case");
    }
    // Holds for every record type: a decoder that runs out of bytes must not leave the position
    // past the end. After a customisation it speaks for the last item only, because of the rewind.
    FUZZ_CHECK(packet.GetPos() <= rest.size());
    return 0;
}
