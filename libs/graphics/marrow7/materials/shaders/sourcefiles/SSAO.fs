// Screen-space ambient occlusion: around each pixel, samples from a
// rotated kernel in the hemisphere of its view-space normal (from the
// normal and depth target); a sample occludes when the scene at its
// screen position is in front of it and near enough.
#include "Shared/DepthUtils.inc"
#include "Shared/AmbientOcclusion.inc"

uniform highp mat4 uProjectionMatrix;

void main()
{
    vec2 uv = OcclusionUV();
    vec3 normal = NormalUnpackSphereMap(OcclusionTexel(uv).xy);
    vec3 position = OcclusionViewPosition(uv);
    vec3 random = OcclusionNoise().xyz * 2.0 - 1.0;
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
        float sceneDepth = OcclusionViewPosition(sampleUV).z;
        float range = clamp(radius / max(abs(position.z - sceneDepth), 0.0001), 0.0, 1.0);
        occlusion += (sceneDepth <= samplePosition.z - uParams.y ? 1.0 : 0.0) * range;
    }
    float ao = 1.0 - occlusion / float(SAMPLES) * uParams.z;
    gl_FragColor = vec4(clamp(ao, 0.0, 1.0), 0.0, 0.0, 1.0);
}
