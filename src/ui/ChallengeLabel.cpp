/*
 * Each time it is enabled, joins two localized messages as "Challenge: name" and offers the text
 * to every component of its node.
 */
#include "ui/ChallengeLabel.h"

#include "core/ComponentExtension.h"
#include "flow/GameManager.h"
#include "flow/PauseDialog.h"
#include "localization/MessageSource.h"

namespace rr {

void ChallengeLabel::OnEnable() {
  const GameManager* controller = GameManager::InstanceIfAny();
  const char* key = controller ? ChallengeMessageKey(controller->Challenge) : nullptr;
  // Without a controller or a message key, the text already there stays.
  if (!key) return;
  const std::string text = GetMessage("Challenge") + ": " + GetMessage(key);
  for (engine::Component* c : GetNode()->Components()) ComponentExtension::SetText(c, text);
}

}  // namespace rr
