// Cube map to equirectangular (longitude by latitude) image. u runs once
// round the horizon starting from -z, v from straight down (v = 0) to
// straight up (v = 1).
in vec2 vTexCoord;

uniform samplerCube sCubeMap;

void main()
{
    const float PI = 3.14159265358979;
    float longitude = 2.0 * PI * vTexCoord.x;
    float latitude = PI * vTexCoord.y;
    vec3 direction = vec3(sin(longitude) * sin(latitude), -cos(latitude), -cos(longitude) * sin(latitude));
    gl_FragColor = vec4(textureCubeLodCompat(sCubeMap, direction, 0.0).rgb, 1.0);
}
