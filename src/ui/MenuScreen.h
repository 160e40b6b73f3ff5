#pragma once
// What the main menu and the game-modes menu share: buttons that ask the controller for a state,
// and an extra link button whose caption comes from the remote configuration.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "core/AppTypes.h"

namespace engine {
class Text;
}

namespace rr {

class MenuScreen : public engine::Component {
  RR_OBJECT(MenuScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<MenuScreen>& f);
  static constexpr const char* NFT_LINK_TEXT = "NFT_LINK_TEXT_";  // + the language code in capitals

  // The link button's caption, inside the button column; authored hidden.
  engine::Ref<engine::Text> NFTLink;

  // Shows the link button when the settings allow it and the remote values have arrived.
  void Awake() override;
  void NTF();

 protected:
  static void GoTo(AppState state);
};

}  // namespace rr
