// One direction of the separable 13-tap Gaussian blur: xy of each entry is
// the tap's offset, z its normalised weight.
in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform vec4 uSampleOffsetsWeights[13];

void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 13; ++i)
    {
        sum += texture2DLodCompat(sSourceTex, vTexCoord + uSampleOffsetsWeights[i].xy, 0.0).rgb *
               uSampleOffsetsWeights[i].z;
    }
    gl_FragColor = vec4(sum, 1.0);
}
