// Outline and drop shadow of an object icon, one pixel a pass. An outline
// pass colours every transparent pixel next to a visible one; a shadow pass
// (uOutlineAndShadowSwitch) only those whose top-left neighbour is visible;
// the clamp pass makes each pixel fully opaque or fully transparent.
in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform vec4 uOutlineAndShadowRcpFrame;
uniform vec4 uOutlineAndShadowColour;
uniform float uOutlineAndShadowSwitch;
uniform float uOutlineAndShadowClampSwitch;

// Faint borders that compressed textures leave around icon models do not count.
bool IsVisible(vec4 colour)
{
    return colour.a > 0.02;
}

vec4 Sample(vec2 offset)
{
    return texture2DLodCompat(sSourceTex, vTexCoord + offset * uOutlineAndShadowRcpFrame.xy, 0.0);
}

void main()
{
    vec4 s = Sample(vec2(0.0, 0.0));
    if (uOutlineAndShadowClampSwitch > 0.5)
    {
        gl_FragColor = IsVisible(s) ? vec4(s.rgb, 1.0) : vec4(0.0);
        return;
    }
    if (IsVisible(s))
    {
        gl_FragColor = s;
        return;
    }
    vec4 sum = Sample(vec2(-1.0, 0.0)) + Sample(vec2(1.0, 0.0)) + Sample(vec2(0.0, 1.0)) + Sample(vec2(0.0, -1.0));
    vec4 topLeft = Sample(vec2(-1.0, 1.0));
    bool shadowMode = uOutlineAndShadowSwitch > 0.5;
    if (!IsVisible(sum) || (shadowMode && !IsVisible(topLeft)))
    {
        gl_FragColor = vec4(0.0);
    }
    else
    {
        gl_FragColor = uOutlineAndShadowColour;
    }
}
