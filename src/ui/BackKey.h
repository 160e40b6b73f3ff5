#pragma once
// The platform's back key: in a stage it pauses (or resumes) as the pause button does; on any
// other screen it does what that screen's Back does. The main menu has no Back: nothing happens.
namespace engine {
class World;
}

namespace rr {

void PressBackKey(engine::World& world);

}  // namespace rr
