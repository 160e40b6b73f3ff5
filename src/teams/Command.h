#pragma once
// Moved to core/Command.h, where every folder may include it.
#include "core/Command.h"
