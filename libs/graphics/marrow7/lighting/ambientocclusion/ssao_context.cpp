/*
 * Gives Render an empty body, so the targets, textures, viewport and matrices are left untouched.
 */
#include "graphics/marrow7/lighting/ambientocclusion/ssao_context.h"

namespace tvk::graphics {

void SSAOContext::Render(render::RenderTargets&, const render::Texture*, const render::Texture*,
                         const render::Viewport&, const math::Matrix44T<float>&, const math::Matrix44T<float>&) {}

}  // namespace tvk::graphics
