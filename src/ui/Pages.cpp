/*
 * Runs the pager over the children of PagesContainer. Reset shows page 1 and parks the rest one
 * width to the right; an arrow press reaches MoveToPage, which switches the index, pager text and
 * current page at once and sets isLock; Update then slides both pages and clears the lock at the
 * end. The count comes from the container's children but each step follows the Page links, so both
 * must describe the same order.
 */
#include "ui/Pages.h"

#include <algorithm>

#include "audio/Sounds.h"
#include "core/ColorExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Page.h"

namespace rr {
namespace {

engine::RectTransform* RectOf(Page* page) { return page ? page->GetComponent<engine::RectTransform>() : nullptr; }

void PlaceAt(Page* page, float x) {
  if (engine::RectTransform* rect = RectOf(page)) rect->AnchoredPosition.x = x;
}

}  // namespace

void Pages::Reflect(engine::Fields<Pages>& f) {
  f.Field("PagesContainer", &Pages::PagesContainer)
      .Field("PageMovingTime", &Pages::PageMovingTime)
      .Field("Pager", &Pages::Pager)
      .Field("Prev", &Pages::Prev)
      .Field("Next", &Pages::Next)
      .Method("NextPage", &Pages::NextPage)
      .Method("PrevPage", &Pages::PrevPage)
      .Method("Reset", &Pages::Reset);
}

void Pages::Awake() { pageCount = PagesContainer ? static_cast<int>(PagesContainer->ChildCount()) : 0; }

void Pages::Start() { Reset(); }

// Read afresh on each call, so a slide adapts if the canvas width changes midway; the engine's
// constant serves when there is no canvas.
float Pages::PageWidth() const {
  auto* rect = PagesContainer ? PagesContainer->GetComponent<engine::RectTransform>() : nullptr;
  engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  return canvas ? canvas->RootRect().w : engine::kCanvasWidth;
}

void Pages::Reset() {
  pageCount = PagesContainer ? static_cast<int>(PagesContainer->ChildCount()) : 0;
  currentPageIndex = 1;
  // Also drops a slide in progress; otherwise Update would go on moving the pages placed below.
  currentPage.Reset();
  outgoing.Reset();
  isLock = false;
  if (PagesContainer) {
    const std::vector<engine::Node*> pages = PagesContainer->Children();
    for (size_t i = 0; i < pages.size(); ++i) {
      Page* page = pages[i]->GetComponent<Page>();
      if (i == 0) currentPage = page;
      // A child without a Page is not moved, but it is still counted and shown or hidden.
      PlaceAt(page, i == 0 ? 0 : PageWidth());
      pages[i]->SetActive(i == 0);
    }
  }
  PrintPager();
  SetArrowActivity(Prev.Get());
  SetArrowActivity(Next.Get());
}

std::string Pages::PagerText(int pageCount, int currentPageIndex) {
  // Asterisks take the odd positions, with a slot on either side for brackets: 3 pages give 7
  // characters, and page 2 puts "[" at 2 and "]" at 4. An index out of range draws no brackets,
  // and a count of 0 or less gives one space.
  std::string text(static_cast<size_t>(2 * std::max(pageCount, 0) + 1), ' ');
  for (int i = 0; i < pageCount; ++i) text[2 * i + 1] = '*';
  if (currentPageIndex >= 1 && currentPageIndex <= pageCount) {
    text[2 * currentPageIndex - 2] = '[';
    text[2 * currentPageIndex] = ']';
  }
  return text;
}

void Pages::PrintPager() {
  if (engine::Text* pager = Pager.Get()) pager->SetText(PagerText(pageCount, currentPageIndex));
}

void Pages::SetArrowActivity(engine::Text* arrow) {
  if (!arrow) return;
  // Any arrow other than Next is treated as Prev.
  const bool usable = arrow == Next.Get() ? currentPageIndex < pageCount : currentPageIndex > 1;
  arrow->Color = usable ? engine::Color{1, 1, 1, 1} : ColorExtension::Color(DISABLED_COLOR);
}

void Pages::NextPage() { MoveToPage(Next.Get()); }
void Pages::PrevPage() { MoveToPage(Prev.Get()); }

void Pages::MoveToPage(engine::Text* arrow) {
  if (!arrow) return;
  const engine::Color grey = ColorExtension::Color(DISABLED_COLOR);
  const engine::Color c = arrow->Color;
  const float d2 = (c.r - grey.r) * (c.r - grey.r) + (c.g - grey.g) * (c.g - grey.g) + (c.b - grey.b) * (c.b - grey.b) +
                   (c.a - grey.a) * (c.a - grey.a);
  // The arrow's colour is its enabled state: a squared distance to the grey of almost 0 blocks the
  // press, while white is about 3 x 0.2 x 0.2 = 0.12 away. Recolouring an arrow elsewhere can
  // therefore change whether it works.
  if (d2 < 9.9999994e-11f || isLock || !currentPage) return;
  const bool forward = arrow == Next.Get();
  Page* incoming = forward ? currentPage->NextPage.Get() : currentPage->PrevPage.Get();
  currentPageIndex += forward ? 1 : -1;
  PrintPager();
  SetArrowActivity(Prev.Get());
  SetArrowActivity(Next.Get());
  outgoing = currentPage;
  currentPage = incoming;
  direction = forward ? -1.f : 1.f;
  slideTime = 0;
  isLock = true;
  if (incoming) {
    // Going forward, direction is -1 and the page starts at +width, on the right; going back, at
    // -width. It is placed before it is shown so that it does not appear at its old position.
    PlaceAt(incoming, -direction * PageWidth());
    incoming->GetNode()->SetActive(true);
  }
  if (Sounds* sounds = Sounds::Instance()) sounds->PlaySound("Scroll", false, 1, 0);
}

void Pages::Update() {
  if (!isLock) return;
  engine::World* world = GetWorld();
  // Unscaled time keeps the slide running while game time is slowed or stopped.
  slideTime += world ? static_cast<float>(world->Time().unscaledDeltaTime) : 0.f;
  // Capped at 1 so a long frame cannot overshoot; a moving time of 0 or less finishes in the first
  // update.
  const float t = PageMovingTime > 0 ? std::min(slideTime / PageMovingTime, 1.f) : 1.f;
  const float width = PageWidth();
  // With a width of 1000, forward, at t = 0.25 the old page is at -250 and the new one at 750:
  // they stay one width apart.
  PlaceAt(outgoing.Get(), direction * width * t);
  PlaceAt(currentPage.Get(), -direction * width * (1 - t));
  if (t < 1) return;
  if (Page* out = outgoing.Get()) out->GetNode()->SetActive(false);
  outgoing.Reset();
  isLock = false;
}

}  // namespace rr
