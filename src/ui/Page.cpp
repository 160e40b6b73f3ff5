/*
 * Exposes the two links to content; the sliding itself is done by Pages.
 */
#include "ui/Page.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void Page::Reflect(engine::Fields<Page>& f) { f.Field("NextPage", &Page::NextPage).Field("PrevPage", &Page::PrevPage); }

}  // namespace rr
