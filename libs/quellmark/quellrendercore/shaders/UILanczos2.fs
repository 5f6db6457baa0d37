// The interface image scaled up with a sharp 4 x 4 jinc-windowed kernel.
// Colours are weighted by alpha so that transparent texels do not darken
// edges, and the result is pulled back into the range of the four nearest
// texels to keep ringing down.
uniform sampler2D uUITexture;
uniform vec2 uUITextureSize;
uniform vec2 uInvUITextureSize;

in vec2 vUV;

const float WINDOW = 0.5;
const float SINC = 1.0;
const float ANTI_RINGING = 0.8;
const float PI = 3.1415926535897932;

vec4 UITexel(vec2 texel)
{
    vec4 c = texture2DLod(uUITexture, (texel + 0.5) * uInvUITextureSize, 0.0);
    if (c.a == 0.0 && (c.r + c.g + c.b) > 0.0)
    {
        c.a = 1.0;
    }
    return c;
}

float Kernel(float x)
{
    return (sin(x * WINDOW * PI) * sin(x * SINC * PI) + 0.000493) / (x * x + 0.0001);
}

void main()
{
    vec2 pos = vUV * uUITextureSize - 0.5;
    vec2 base = floor(pos);
    vec2 f = pos - base;

    float weightSum = 0.0;
    float alphaSum = 0.0;
    float colourWeightSum = 0.0;
    vec3 colourSum = vec3(0.0);
    vec3 lowest = vec3(1.0);
    vec3 highest = vec3(0.0);
    for (int y = -1; y <= 2; ++y)
    {
        for (int x = -1; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y));
            vec4 texel = UITexel(base + offset);
            float w = Kernel(length(offset - f));
            weightSum += w;
            alphaSum += w * texel.a;
            float cw = w * max(texel.a, 1.0 / 65536.0);
            colourWeightSum += cw;
            colourSum += cw * texel.rgb;
            if (x >= 0 && x <= 1 && y >= 0 && y <= 1)
            {
                lowest = min(lowest, texel.rgb);
                highest = max(highest, texel.rgb);
            }
        }
    }
    float alpha = clamp(alphaSum / weightSum, 0.0, 1.0);
    vec3 colour = colourSum / colourWeightSum;
    colour = mix(colour, clamp(colour, lowest, highest), ANTI_RINGING);
    gl_FragColor = vec4(colour, alpha);
}
