#include "quellclient/scene/spot_anim_look.h"

#include "quellmark/vd2lib/configdecoder/spot_type.h"

namespace tvk::quellmark {

SpotAnimLook LookUpSpotAnim(int32_t spotAnim) {
    SpotAnimLook look;
    shared_ptr<configdecoder::SpotType> type = configdecoder::SpotType::List(spotAnim);
    if (!type) return look;
    if (type->m_anim != -1) {
        // The record cache's pointer is held by the sequence's own deleter,
        // so the record lives as long as the animation plays it.
        shared_ptr<configdecoder::SeqType> seq = configdecoder::SeqType::List(type->m_anim);
        const configdecoder::SeqType* raw = seq.get();
        if (raw != nullptr) look.sequence = std::shared_ptr<const configdecoder::SeqType>(raw, [seq](const void*) {});
    }
    look.tempModel = [type](int32_t frame) { return type->GetTempModel2(frame); };
    return look;
}

}  // namespace tvk::quellmark
