// Volumetric scattering ray march (full-screen): from the camera to each
// pixel's surface, or to 1.4 times the shadow distance, the sun's cascades
// are looked up at every step and lit and unlit in-scattering accumulated
// with the extinction in front of it; the stretch past the shadows counts
// as unlit. A dither pattern offsets each pixel's first step. With
// OUTPUT_SCATTERING_ONLY the result (lit, extinction, unlit, 1) is written
// for the upsample; otherwise it is applied to the source colour here.
#include "Shared/VolumetricScattering/VolumetricFunctions.inc"

in vec2 vTexCoord;

#if !defined(OUTPUT_SCATTERING_ONLY)
uniform sampler2D sSourceTex;
#endif
uniform highp sampler2D sDepthTex;
uniform sampler2D sDitherTex;
uniform highp mat4 uViewMatrix;
uniform highp mat4 uInvViewProjMatrix;
uniform highp vec3 uCameraPosition;
uniform int uSampleCount;
uniform highp vec4 uMieGSky;

void main()
{
    highp float depth = texture2DLodCompat(sDepthTex, vTexCoord, 0.0).r;
    highp vec4 world = uInvViewProjMatrix * vec4(vTexCoord * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    highp vec3 worldPosition = world.xyz / world.w;
    highp float depth01 = clamp(VolumetricLinearDepth(depth) * uZBufferParams.w, 0.0, 1.0);

    highp vec3 toSurface = worldPosition - uCameraPosition;
    highp float cameraDistance = max(length(toSurface), 0.000001);
    highp vec3 viewDirection = toSurface / cameraDistance;

    vec2 screenPosition = vTexCoord * uViewportLookupScale.zw;
    vec2 ditherUV = (mod(floor(screenPosition), DITHER_SIZE) + 0.5) * INV_DITHER_SIZE;
    float offset = texture2DLodCompat(sDitherTex, ditherUV, 0.0).r;

    highp vec4 phaseParams = mix(uMieG, uMieGSky, depth01);
    highp vec4 p = uVolumetricScatteringParameters;

    highp float shadowDistance = uSunlightFadeAttenParams.y;
    highp float rayLength = min(shadowDistance * 1.4, cameraDistance);
    int steps = max(uSampleCount, 1);
    highp float stepLength = rayLength / float(steps);
    highp float extinction = 0.0;
    highp vec2 inScatter = vec2(0.0);
    for (int i = 0; i < steps; ++i)
    {
        highp vec3 samplePosition = uCameraPosition + viewDirection * (rayLength * (offset + float(i)) / float(steps));
        highp float viewDepth = (uViewMatrix * vec4(samplePosition, 1.0)).z;
        float lit = 1.0;
#if defined(SUNLIGHT_SHADOWS)
        lit = GetSunlightShadow(samplePosition, viewDepth);
#endif
        // A uniform density of 2: no ground fog or noise.
        highp float atmosphere = 2.0 * stepLength;
        highp float scattering = p.x * atmosphere;
        extinction += p.y * atmosphere;
        inScatter += scattering * exp(-extinction) * vec2(lit, 1.0 - lit);
    }
    if (cameraDistance > shadowDistance)
    {
        highp float atmosphere = cameraDistance - rayLength;
        highp float scattering = p.x * atmosphere;
        extinction += p.y * atmosphere;
        inScatter.y += scattering * exp(-extinction);
    }
    highp float total = inScatter.x + inScatter.y;
    if (total > 0.0)
    {
        highp float proportion = pow(inScatter.x / total, p.w);
        inScatter = vec2(total * proportion, total * (1.0 - proportion));
        inScatter.x *= MiePhase(phaseParams, dot(viewDirection, uInvSunDirection));
    }
    vec4 result = vec4(inScatter.x, extinction, inScatter.y, 1.0);
    result.rgb *= mix(1.0, p.z, depth01);
#if defined(OUTPUT_SCATTERING_ONLY)
    gl_FragColor = result;
#else
    vec4 source = texture2DLodCompat(sSourceTex, vTexCoord, 0.0);
    gl_FragColor = vec4(ApplyVolumetricResult(source.rgb, result, uVolumetricLitFogColour, uVolumetricUnlitFogColour),
                        source.a);
#endif
}
