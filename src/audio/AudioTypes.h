#pragma once

namespace rr {

// Makes the sound components nameable in content files.
void RegisterAudioTypes();

}  // namespace rr
