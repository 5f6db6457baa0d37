// Terrain pixel shader (version-7 materials): the shared terrain shader,
// whose layer lighting follows MW7_MATERIAL.
#include "Terrain.fs"
