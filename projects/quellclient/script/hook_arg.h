#pragma once
// Script hook arguments are shared with the interface component records of
// the data library, which is where the type lives.
#include "quellmark/vd2lib/shared/hook_arg.h"
