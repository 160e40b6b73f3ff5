#pragma once
// A game-like frame for the drawing benchmarks: the rink, boards, goals, holes and zones, the
// puck, an aiming path of dots and a trail (about 40 sprites), two lines, and a HUD with text,
// buttons and the joystick.
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace rr_bench {

inline engine::SpriteRenderer* Sprite(engine::World& w, const std::string& name, engine::Vec2 at,
                                      int order = 0, float rotation = 0, engine::Vec2 size = {}) {
  engine::Node* n = w.CreateNode(name);
  n->SetLocalPosition({at.x, at.y, 0});
  n->SetLocalRotation(rotation);
  auto* s = n->AddComponent<engine::SpriteRenderer>();
  s->Sprite = name;
  s->OrderInLayer = order;
  s->Size = size;
  return s;
}

inline engine::Node* UiBox(engine::World& w, engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 pos, engine::Vec2 size) {
  engine::Node* n = w.CreateNode(name, parent);
  auto* rt = n->AddComponent<engine::RectTransform>();
  rt->AnchorMin = rt->AnchorMax = rt->Pivot = anchor;
  rt->AnchoredPosition = pos;
  rt->SizeDelta = size;
  return n;
}

inline int BuildGameFrame(engine::World& w) {
  using engine::Vec2;
  engine::Node* cam = w.CreateNode("Camera");
  cam->SetLocalPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
  int sprites = 0;
  auto add = [&](const std::string& name, Vec2 at, int order = 0, float rotation = 0, Vec2 size = {}) {
    ++sprites;
    return Sprite(w, name, at, order, rotation, size);
  };
  add("Rink", {0, 0}, -10);
  add("Board Horizontal", {0, 7.9f}, 5, 0, {8.6f, 0.25f});
  add("Board Horizontal", {0, -7.9f}, 5, 0, {8.6f, 0.25f});
  add("Board Vertical", {-4.4f, 0}, 5, 0, {0.25f, 15.4f});
  add("Board Vertical", {4.4f, 0}, 5, 0, {0.25f, 15.4f});
  add("Goal", {0, 6.9f}, 2);
  add("Goal", {0, -6.9f}, 2, 180);
  add("Ice Hole", {-2, 2}, 1);
  add("Ice Hole", {2.2f, -1.5f}, 1);
  add("Ice Hole", {0.5f, 4}, 1);
  add("Stop Zone", {-2.5f, -4}, 0);
  add("Stop Zone", {2.5f, 3.5f}, 0, 30);
  for (int i = 0; i < 20; ++i) add("Path Dot", {-1.5f + i * 0.15f, -5.f + i * 0.5f}, 3);
  for (int i = 0; i < 8; ++i) add("Trail Dot", {0.8f - i * 0.1f, -5.5f - i * 0.2f}, 3);
  add("Puck", {-1.5f, -5}, 4);
  add("Star", {-1, 7.3f}, 6);
  add("Star", {0, 7.3f}, 6);
  add("Star Empty", {1, 7.3f}, 6);

  auto* path = w.CreateNode("Path")->AddComponent<engine::LineRenderer>();
  for (int i = 0; i < 12; ++i) path->Points.push_back({-1.5f + i * 0.25f, -5.f + i * 0.9f});
  path->Points.push_back({1.4f, 6.f});
  path->Width = 0.06f;
  path->Color = {1, 1, 1, 0.6f};
  path->OrderInLayer = 3;
  auto* ring = w.CreateNode("Ring")->AddComponent<engine::LineRenderer>();
  for (int i = 0; i < 24; ++i) {
    float a = i * 6.2831853f / 24;
    ring->Points.push_back({2.5f + std::cos(a) * 1.1f, 3.5f + std::sin(a) * 1.1f});
  }
  ring->Loop = true;
  ring->Width = 0.05f;
  ring->StartColor = {1, 0.3f, 0.2f, 0.9f};
  ring->EndColor = {0.2f, 0.3f, 1, 0.9f};

  engine::Node* hud = w.CreateNode("HUD");
  hud->AddComponent<engine::Canvas>();
  auto text = [&](engine::Node* n, const std::string& value, float size, bool bold) {
    auto* t = n->AddComponent<engine::Text>();
    t->Value = value;
    t->FontSize = size;
    t->Bold = bold;
    return t;
  };
  text(UiBox(w, hud, "Score", {0.5f, 1}, {0, -40}, {600, 120}), "3 : 2", 96, true);
  text(UiBox(w, hud, "Help", {0.5f, 0}, {0, 420}, {900, 160}), "Оттяните шайбу и отпустите — бросок!", 44, false)
      ->Color = {1, 1, 1, 0.9f};
  text(UiBox(w, hud, "Tries", {0, 1}, {40, -40}, {300, 80}), "Tries: 3", 40, false)->Alignment =
      engine::TextAlignment::MiddleLeft;
  UiBox(w, hud, "Pause", {1, 1}, {-30, -30}, {120, 120})->AddComponent<engine::Image>()->Sprite = "Pause Button";
  engine::Node* stick = UiBox(w, hud, "Joystick", {0.5f, 0}, {0, 60}, {300, 300});
  stick->AddComponent<engine::Image>()->Sprite = "Joystick Base";
  UiBox(w, stick, "Knob", {0.5f, 0.5f}, {40, 30}, {120, 120})->AddComponent<engine::Image>()->Sprite =
      "Joystick Knob";
  return sprites;
}

}  // namespace rr_bench
