/*
 * Registers the sound components' types with the engine through one call.
 */
#include "audio/AudioTypes.h"

#include "audio/PlaySound.h"
#include "audio/SoundTrack.h"

namespace rr {

void RegisterAudioTypes() {
  engine::RegisterType<SoundTrack>();
  engine::RegisterType<PlaySound>();
}

}  // namespace rr
