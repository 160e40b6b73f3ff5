/*
 * Gives menus a shared state request, GoTo, and at Awake fills and shows the link button once the
 * setting, the text widget and the remote configuration are all present.
 */
#include "ui/MenuScreen.h"

#include <cctype>
#include <string>

#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "localization/Language.h"
#include "localization/Localization.h"

namespace rr {

void MenuScreen::Reflect(engine::Fields<MenuScreen>& f) {
  f.Field("NFTLink", &MenuScreen::NFTLink).Method("NTF", &MenuScreen::NTF);
}

void MenuScreen::GoTo(AppState state) {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(state, true, 0);
}

void MenuScreen::NTF() { GoTo(AppState::NFTLink); }

void MenuScreen::Awake() {
  const AppSettings* settings = AppSettings::GetSettings();
  engine::Text* caption = NFTLink.Get();
  if (!settings || !settings->IsShowNFTLink || !caption || !RemoteConfig::IsInit()) return;
  std::string language = CurrentLanguageCode();
  // The remote key ends in capitals: a code of "en_EN" looks up "NFT_LINK_TEXT_EN_EN". The
  // unsigned char cast is needed because toupper is undefined for negative values.
  for (char& ch : language) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  caption->SetText(Localization::ProcessMessage(RemoteConfig::Get<std::string>(NFT_LINK_TEXT + language), false));
  engine::Node* button = caption->GetNode();
  button->SetActive(true);
  // The column makes room for the extra button below the others.
  auto* column = GetComponent<engine::RectTransform>();
  auto* rect = button->GetComponent<engine::RectTransform>();
  // The column is the rectangle on this component's own node. The height is added to the present
  // one, so running this twice would enlarge the column twice.
  if (column && rect) column->SizeDelta.y += rect->SizeDelta.y;
}

}  // namespace rr
