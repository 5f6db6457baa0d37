// Billboard pixel shader (version-7 materials): the shared one.
#include "ModelBillboard.fs"
