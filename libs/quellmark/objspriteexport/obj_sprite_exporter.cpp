#include "quellmark/objspriteexport/obj_sprite_exporter.h"

#include <cstdio>

#include "hal/thread/this_thread.h"
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark::debug {

using configdecoder::ObjSprite;
using configdecoder::ObjType;

bool ObjSpriteExporter::ExportObjSprite(int objectId, int width, int height, const Filename& folder) {
    const shared_ptr<ObjType> obj = ObjType::List(objectId);
    if (!obj || obj->m_id == -1) return false;
    if (obj->m_certTemplate != -1 || obj->m_boughtTemplate != -1 || obj->m_placeholderTemplate != -1) return false;
    const int passes = width / 50 + 1;
    shared_ptr<ObjSprite> sprite = ObjType::GetBaseSprite(*obj, width, height, 1, passes, 1);
    // The model may still be on its way.
    for (int retry = 0; !sprite && retry < MODEL_RETRIES; ++retry) {
        this_thread::Sleep(1);
        sprite = ObjType::GetBaseSprite(*obj, width, height, 1, passes, 1);
    }
    if (!sprite) return false;
    char name[260];
    std::snprintf(name, sizeof(name), "%d_%s.png", objectId, obj->m_name.c_str());
    const fixed_string<260> file = Filename::SanitiseFileName(fixed_string<260>(name));
    javapal::Pix32Tools::ExportPix32ToPNG(*sprite, folder / std::string(file.c_str()));
    return true;
}

int ObjSpriteExporter::ExportAllObjSprites(int width, int height, const Filename& folder) {
    int written = 0;
    for (int id = 0; id < ObjType::m_numDefinitions; ++id) written += ExportObjSprite(id, width, height, folder) ? 1 : 0;
    return written;
}

}  // namespace tvk::quellmark::debug
