#pragma once
// A list too long for one screen, split into pages side by side: the arrows slide the current
// page out and its neighbour in, and the pager text ("[*] * *") shows which page is on screen.
// Pages are interface rectangles under PagesContainer and slide by the canvas width; only the
// page on screen (and, while sliding, the one coming in) is shown, so no neighbour peeks in
// whatever the window's shape.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

namespace rr {

class Page;

class Pages : public engine::Component {
  RR_OBJECT(Pages, engine::Component)

 public:
  static void Reflect(engine::Fields<Pages>& f);

  static constexpr const char* DISABLED_COLOR = "#CCCCCC";

  engine::Ref<engine::Node> PagesContainer;  // its children are the pages, the first is page 1
  float PageMovingTime = 1;                   // seconds a slide takes
  engine::Ref<engine::Text> Pager;            // optional
  engine::Ref<engine::Text> Prev;
  engine::Ref<engine::Text> Next;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Reset();
  // Slides forward for the Next arrow, back for any other; nothing for a grey arrow, during a
  // slide or without a current page.
  void MoveToPage(engine::Text* arrow);
  // The arrows' buttons.
  void NextPage();
  void PrevPage();

  // "[" and "]" around the current page's asterisk.
  static std::string PagerText(int pageCount, int currentPageIndex);

  int PageCount() const { return pageCount; }
  int CurrentPageIndex() const { return currentPageIndex; }
  Page* CurrentPage() const { return currentPage.Get(); }
  bool IsLocked() const { return isLock; }

 private:
  void PrintPager();
  void SetArrowActivity(engine::Text* arrow);
  float PageWidth() const;

  engine::Ref<Page> currentPage;
  engine::Ref<Page> outgoing;  // sliding off while isLock
  int pageCount = 0;
  int currentPageIndex = 1;
  bool isLock = false;
  float slideTime = 0;
  float direction = 0;  // -1 forward (pages move left), +1 back
};

}  // namespace rr
