#include "graphics/graphicutils/primitive_shader_family.h"

namespace tvk {

PrimitiveShaderFamily::PrimitiveShaderFamily() : RenderDeviceCallback(true, DEVICE_CALLBACK_PRIORITY) {}

PrimitiveShaderFamily::~PrimitiveShaderFamily() = default;

}  // namespace tvk
