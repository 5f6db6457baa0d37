#pragma once
// The engine's shader text streams: after the device's header for the
// stage, the effect-defines block and the mandatory fragments every engine
// shader starts with (quality levels, the material-settings texture layout
// and the shared maths, conversion, packing, multisample and viewport-scale
// library files). A stream made for a source defines only the requested
// effects that the source understands; one made without a source defines
// every requested effect.
#include <ostream>
#include <string>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::graphics {

// The mandatory block as written after the defines.
void AppendMandatoryShaderFragments(std::ostream& stream);

// One engine stream over the device's stream of a stage (vertex or pixel);
// the two differ only in that base and in their default precisions.
template <class StageStream>
class MW7ShaderSourceStream : public StageStream {
public:
    static render::ShaderPrecisionProfile DefaultPrecisions();

    MW7ShaderSourceStream(const ShaderSource& source, const EffectList& requested,
                          const render::ShaderPrecisionProfile& precisions = DefaultPrecisions());
    MW7ShaderSourceStream(const EffectList& requested,
                          const render::ShaderPrecisionProfile& precisions = DefaultPrecisions());
};

using MW7VertexShaderSourceStream = MW7ShaderSourceStream<render::VertexShaderSourceStream>;
using MW7PixelShaderSourceStream = MW7ShaderSourceStream<render::PixelShaderSourceStream>;

template <>
render::ShaderPrecisionProfile MW7VertexShaderSourceStream::DefaultPrecisions();
template <>
render::ShaderPrecisionProfile MW7PixelShaderSourceStream::DefaultPrecisions();
extern template class MW7ShaderSourceStream<render::VertexShaderSourceStream>;
extern template class MW7ShaderSourceStream<render::PixelShaderSourceStream>;

}  // namespace tvk::graphics
