#pragma once

namespace rr {

// Makes every component and record type of the game nameable in content files.
void RegisterGameTypes();

}  // namespace rr
