// Model geometry pixel shader (version-7 materials): the shared model
// shader, whose lighting follows MW7_MATERIAL.
#include "ModelGeometry.fs"
