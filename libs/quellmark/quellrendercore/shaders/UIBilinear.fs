// The interface image scaled up bilinearly. The filter position leans
// towards the more opaque texels so that edges against transparent areas
// keep their colour instead of fading through black.
uniform sampler2D uUITexture;
uniform vec2 uUITextureSize;
uniform vec2 uInvUITextureSize;

in vec2 vUV;

vec4 UITexel(vec2 texel)
{
    vec4 c = texture2DLod(uUITexture, (texel + 0.5) * uInvUITextureSize, 0.0);
    if (c.a == 0.0 && (c.r + c.g + c.b) > 0.0)
    {
        c.a = 1.0;
    }
    return c;
}

// Colour between two texels, weighted by how opaque each is; a side with no
// alpha takes no part.
vec4 Blend(vec4 c0, vec4 c1, float f)
{
    float alpha = mix(c0.a, c1.a, f);
    vec3 colour;
    if (c0.a == 0.0)
    {
        colour = c1.rgb;
    }
    else if (c1.a == 0.0)
    {
        colour = c0.rgb;
    }
    else
    {
        colour = mix(c0.rgb, c1.rgb, pow(f, c0.a / c1.a));
    }
    return vec4(colour, alpha);
}

void main()
{
    vec2 pos = vUV * uUITextureSize - 0.5;
    vec2 base = floor(pos);
    vec2 f = pos - base;
    vec4 t00 = UITexel(base);
    vec4 t10 = UITexel(base + vec2(1.0, 0.0));
    vec4 t01 = UITexel(base + vec2(0.0, 1.0));
    vec4 t11 = UITexel(base + vec2(1.0, 1.0));

    float total = t00.a + t10.a + t01.a + t11.a + 0.001;
    vec2 offset = (t00.a * (vec2(0.0, 0.0) - f) + t10.a * (vec2(1.0, 0.0) - f) +
                   t01.a * (vec2(0.0, 1.0) - f) + t11.a * (vec2(1.0, 1.0) - f)) / total;
    f = clamp(f + offset * 0.5, 0.0, 1.0);

    vec4 top = Blend(t00, t10, f.x);
    vec4 bottom = Blend(t01, t11, f.x);
    gl_FragColor = Blend(top, bottom, f.y);
}
