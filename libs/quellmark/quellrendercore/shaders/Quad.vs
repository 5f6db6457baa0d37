// A quad over the whole target: positions run from 0 to 1.
attribute vec2 aPosition;

out vec2 vUV;

void main()
{
    vUV = vec2(aPosition.x, 1.0 - aPosition.y);
    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);
}
