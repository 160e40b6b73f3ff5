#pragma once
// Moved to core/AppTypes.h, where every folder may include it.
#include "core/AppTypes.h"
