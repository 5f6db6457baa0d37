// Terrain normal and depth output pixel shader (version-7 materials): the
// shared one.
#include "TerrainNormal.fs"
