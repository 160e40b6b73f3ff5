#pragma once
// Moved to core/AppServices.h, where every folder may include it.
#include "core/AppServices.h"
