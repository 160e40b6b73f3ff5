#pragma once

namespace rr {

// The menu screens content may name.
void RegisterMenuTypes();

}  // namespace rr
