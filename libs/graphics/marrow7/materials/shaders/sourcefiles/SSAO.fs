// Screen-space ambient occlusion: around each pixel, samples from a
// rotated kernel in the hemisphere of its view-space normal (from the
// normal and depth target); a sample occludes when the scene at its
// screen position is in front of it and near enough.
#include "Shared/DepthUtils.inc"

uniform SAMPLER_2D_AUTO_MULTISAMPLE uNormalTexture;
uniform sampler2D uNoiseTexture;
uniform vec2 uInverseNoiseTexSize;
uniform highp vec4 uParams;
uniform highp mat4 uProjectionMatrix;
uniform highp mat4 uInvProjectionMatrix;
uniform highp float uZFar;
in vec2 vTextureUV;

vec3 ViewPositionAt(vec2 uv)
{
    vec4 texel = texture2DMultisample(uNormalTexture, uv, uFullScreenLookupScale.zw);
    float depth = (texel.z + texel.w / 255.0) * uZFar;
    vec4 ray = uInvProjectionMatrix * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
    return ray.xyz / ray.z * depth;
}

void main()
{
    vec2 uv = vTextureUV * uViewportOffsetScale.zw + uViewportOffsetScale.xy;
    vec4 texel = texture2DMultisample(uNormalTexture, uv, uFullScreenLookupScale.zw);
    vec3 normal = NormalUnpackSphereMap(texel.xy);
    vec3 position = ViewPositionAt(uv);
    vec3 random = texture2D(uNoiseTexture, gl_FragCoord.xy * uInverseNoiseTexSize).xyz * 2.0 - 1.0;
    float radius = uParams.x;
    float occlusion = 0.0;
    const int SAMPLES = 8;
    for (int i = 0; i < SAMPLES; ++i)
    {
        float f = (float(i) + 0.5) / float(SAMPLES);
        vec3 direction = normalize(reflect(vec3(cos(f * 6.2831853), sin(f * 6.2831853), f), random));
        direction *= sign(dot(direction, normal));
        vec3 samplePosition = position + direction * radius * mix(0.1, 1.0, f * f);
        vec4 projected = uProjectionMatrix * vec4(samplePosition, 1.0);
        vec2 sampleUV = projected.xy / projected.w * 0.5 + 0.5;
        float sceneDepth = ViewPositionAt(sampleUV).z;
        float range = clamp(radius / max(abs(position.z - sceneDepth), 0.0001), 0.0, 1.0);
        occlusion += (sceneDepth <= samplePosition.z - uParams.y ? 1.0 : 0.0) * range;
    }
    float ao = 1.0 - occlusion / float(SAMPLES) * uParams.z;
    gl_FragColor = vec4(clamp(ao, 0.0, 1.0), 0.0, 0.0, 1.0);
}
