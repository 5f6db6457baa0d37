// One direction of the separable 13-tap Gaussian blur: xy of each entry is
// the tap's offset, z its normalised weight. With USE_TEXTURE_ARRAY the
// source is one layer (uSourceTexSlice) of a 2-D array.
in vec2 vTexCoord;

#ifdef USE_TEXTURE_ARRAY
uniform sampler2DArray sSourceTex;
uniform float uSourceTexSlice;
#define SampleSource(uv) textureLod(sSourceTex, vec3(uv, uSourceTexSlice), 0.0)
#else
uniform sampler2D sSourceTex;
#define SampleSource(uv) texture2DLodCompat(sSourceTex, uv, 0.0)
#endif
uniform vec4 uSampleOffsetsWeights[13];

void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 13; ++i)
    {
        sum += SampleSource(vTexCoord + uSampleOffsetsWeights[i].xy).rgb * uSampleOffsetsWeights[i].z;
    }
    gl_FragColor = vec4(sum, 1.0);
}
