#pragma once
// Moved to core/PlayoffTypes.h, where every folder may include it.
#include "core/PlayoffTypes.h"
