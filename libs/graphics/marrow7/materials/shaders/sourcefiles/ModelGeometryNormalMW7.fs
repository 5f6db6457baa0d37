// Normal and depth output pixel shader (version-7 materials): the shared
// one, taking the normal-map strength from the version-7 record.
#include "ModelGeometryNormal.fs"
