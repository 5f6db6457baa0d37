// Horizon-based ambient occlusion: along four rotated directions in screen
// space, the highest horizon angle above the pixel's tangent plane is
// found by marching the depth; occlusion is the sine of that angle,
// attenuated with distance.
#include "Shared/AmbientOcclusion.inc"

uniform highp vec2 uTexelSize;

void main()
{
    vec2 uv = OcclusionUV();
    vec3 position = OcclusionViewPosition(uv);
    vec3 normal = NormalUnpackSphereMap(OcclusionTexel(uv).xy);
    float jitter = OcclusionNoise().r;
    float radius = uParams.x;
    float stepPixels = max(radius / max(position.z, 0.0001) * uParams.w / 4.0, 1.0);
    float occlusion = 0.0;
    for (int d = 0; d < 4; ++d)
    {
        float angle = (float(d) + jitter) * 1.5707963;
        vec2 direction = vec2(cos(angle), sin(angle));
        float horizon = -1.0;
        for (int s = 1; s <= 4; ++s)
        {
            vec2 sampleUV = uv + direction * uTexelSize * stepPixels * float(s);
            vec3 toSample = OcclusionViewPosition(sampleUV) - position;
            float distance = length(toSample);
            float sine = dot(normal, toSample) / max(distance, 0.0001);
            float falloff = clamp(1.0 - distance * distance / max(radius * radius, 0.0001), 0.0, 1.0);
            horizon = max(horizon, sine * falloff);
        }
        occlusion += clamp(horizon - uParams.y, 0.0, 1.0);
    }
    gl_FragColor = vec4(clamp(1.0 - occlusion * 0.25 * uParams.z, 0.0, 1.0), 0.0, 0.0, 1.0);
}
