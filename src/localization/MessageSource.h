#pragma once
// Moved to core/MessageSource.h, where every folder may include it.
#include "core/MessageSource.h"
