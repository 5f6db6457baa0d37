/*
 * Fills a sky box from its record one opcode at a time, each opcode setting one field, and passes
 * the building of the sky model to an installed hook.
 */
#include "game/marrow5/types/skybox_type.h"

#include "core/assert.h"
#include "game/marrow5/types/record_readers.h"

namespace tvk::game {

const DataStatus* SkyBoxType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_opcode1Value = packet.g2(); break;
        // A count byte comes first: 2, 0, 1, 0, 2 gives the list {1, 2}.
        case 2: m_opcode2List = ReadCountedList<uint16_t, 2>(packet); break;
        case 3: m_opcode3Value = packet.g1(); break;
        case 4: m_opcode4Value = packet.g1(); break;
        case 5: m_modelId = packet.gSmart2or4s(); break;
        case 6: m_cubeMapMaterialId = packet.gSmart2or4s(); break;
        default: LOG_ERROR("Unrecognised .skybox config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

const DataStatus* SkyBoxType::GetStaticSkyModel(graphics::MW7Core* core, AssetBuilder& builder,
                                              ModelBuildRequest& request) const {
    // The hook must be installed before the first call, as the next line calls through the
    // pointer.
    TVK_ASSERT_MSG(ConfigModels::Get().skyModel != nullptr, "the asset builder installs the model hooks");
    return ConfigModels::Get().skyModel(*this, core, builder, request);
}

}  // namespace tvk::game
