/*
 * Keeps one constant table of uniform and sampler descriptions and looks entries up by enum value.
 * The enumerator is used directly as the array index, so the order of the rows has to match the
 * numbers in ShaderVariable; two rows swapped would still compile and hand out the wrong name.
 * Callers get either the whole entry or, through the dereference operator, just its hashed name,
 * and both take the same checked path. Lookups only read the table and return references into it,
 * so nothing is copied or allocated per call.
 */
#include "graphics/postprocess/shader_variables.h"

#include "core/assert.h"

namespace tvk::postprocess {

namespace {

using render::ShaderInputFormat;
using render::ShaderProgramVariable;

// Uniforms are never normalised and carry usage 14.
const ShaderProgramVariable _shaderVariables[SHADER_VARIABLE_COUNT] = {
    {HashedString("sSceneHDRTex"), ShaderInputFormat(9), false, 14},
    {HashedString("sAvgLumTex"), ShaderInputFormat(9), false, 14},
    {HashedString("sSourceTex"), ShaderInputFormat(9), false, 14},
    {HashedString("sSourceDepthTex"), ShaderInputFormat(9), false, 14},
    {HashedString("sDepthTex"), ShaderInputFormat(9), false, 14},
    {HashedString("uMinBlackLum"), ShaderInputFormat(0), false, 14},
    {HashedString("uMaxWhiteLum"), ShaderInputFormat(0), false, 14},
    {HashedString("uMaxLum"), ShaderInputFormat(0), false, 14},
    {HashedString("uExposureKey"), ShaderInputFormat(0), false, 14},
    {HashedString("uMinAutoExposure"), ShaderInputFormat(0), false, 14},
    {HashedString("uMaxAutoExposure"), ShaderInputFormat(0), false, 14},
    {HashedString("uZBufferParams"), ShaderInputFormat(3), false, 14},
    {HashedString("uViewportLookupScale"), ShaderInputFormat(3), false, 14},
    {HashedString("uSampleOffsets3x3"), ShaderInputFormat(3), false, 14},
    {HashedString("uSampleOffsets2x2"), ShaderInputFormat(3), false, 14},
    {HashedString("uSampleOffsets4x4"), ShaderInputFormat(3), false, 14},
    {HashedString("sLogLumTex"), ShaderInputFormat(9), false, 14},
    {HashedString("uTimeDelta"), ShaderInputFormat(0), false, 14},
    {HashedString("uExposureSpeedMul"), ShaderInputFormat(0), false, 14},
    {HashedString("sPrevAdaptedLumTex"), ShaderInputFormat(9), false, 14},
    {HashedString("uBrightnessThreshold"), ShaderInputFormat(0), false, 14},
    {HashedString("uSampleOffsetsWeights"), ShaderInputFormat(3), false, 14},
    {HashedString("uSourceTexSlice"), ShaderInputFormat(0), false, 14},
    {HashedString("uSamplePixelSizeAndIteration"), ShaderInputFormat(2), false, 14},
    {HashedString("uSamplePixelAndHalfPixelSizes"), ShaderInputFormat(3), false, 14},
    {HashedString("uBlueShiftCoef"), ShaderInputFormat(0), false, 14},
    {HashedString("uBloomScale"), ShaderInputFormat(0), false, 14},
    {HashedString("sBloomTex"), ShaderInputFormat(9), false, 14},
    {HashedString("uFxaaQualityRcpFrame"), ShaderInputFormat(1), false, 14},
    {HashedString("uFxaaQualitySubpix"), ShaderInputFormat(0), false, 14},
    {HashedString("uFxaaQualityEdgeThreshold"), ShaderInputFormat(0), false, 14},
    {HashedString("uFxaaQualityEdgeThresholdMin"), ShaderInputFormat(0), false, 14},
    {HashedString("uColourRemapWeightings"), ShaderInputFormat(3), false, 14},
    {HashedString("sColourRemapTex1"), ShaderInputFormat(9), false, 14},
    {HashedString("sColourRemapTex2"), ShaderInputFormat(9), false, 14},
    {HashedString("sColourRemapTex3"), ShaderInputFormat(9), false, 14},
    {HashedString("uOutlineAndShadowRcpFrame"), ShaderInputFormat(1), false, 14},
    {HashedString("uOutlineAndShadowColour"), ShaderInputFormat(3), false, 14},
    {HashedString("uOutlineAndShadowSwitch"), ShaderInputFormat(9), false, 14},
    {HashedString("uOutlineAndShadowClampSwitch"), ShaderInputFormat(9), false, 14},
    {HashedString("sCubeMap"), ShaderInputFormat(9), false, 14},
    {HashedString("uDofFocalPoint"), ShaderInputFormat(0), false, 14},
    {HashedString("uDofParams"), ShaderInputFormat(3), false, 14},
    {HashedString("uBokehParams"), ShaderInputFormat(3), false, 14},
    {HashedString("uFocusSize"), ShaderInputFormat(1), false, 14},
    {HashedString("sBlurNearTex"), ShaderInputFormat(9), false, 14},
    {HashedString("sBlurFarTex"), ShaderInputFormat(9), false, 14},
    {HashedString("sFocusTex"), ShaderInputFormat(9), false, 14},
};

}  // namespace

// The reference points into the constant table with static storage, so callers may keep it and
// have nothing to release.
const render::ShaderProgramVariable& GetShaderVariable(ShaderVariable variable) {
    // The enum has int as its fixed underlying type, so a cast can carry any int in here, negative
    // ones included; hence both bounds. SHADER_VARIABLE_COUNT is itself a ShaderVariable but is
    // one past the last row, and fails the test.
    TVK_ASSERT(variable >= 0 && variable < SHADER_VARIABLE_COUNT);
    // The range is tested again so that the index stays inside the array even where the assert
    // lets execution go on. 27 gives the sBloomTex row, while -1 or 48 falls back to row 0,
    // sSceneHDRTex.
    return _shaderVariables[variable >= 0 && variable < SHADER_VARIABLE_COUNT ? variable : 0];
}

// Overloading unary * works because the operand is an enumeration type: *SV_S_SOURCE_TEX is entry
// 2's name, sSourceTex. Arithmetic on an enumerator yields a plain int, which does not convert
// back, so *(SV_S_SOURCE_TEX + 1) does not compile without a cast.
const HashedString& operator*(ShaderVariable variable) { return GetShaderVariable(variable).m_name; }

}  // namespace tvk::postprocess
