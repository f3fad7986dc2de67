#pragma once

// Brings a list to its cards for a test that means the cards, whatever the table does later: a
// wide window starts on the table but shows the cards until the table's columns have come, and a
// look at the screen before that sees cards that then give way to the table. What decides is the
// page's choice of display, not what it shows at that moment.

#include "common/test_support.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

namespace uitest {

// False when the page never showed its cards.
[[nodiscard]] inline bool showCards(ListPage *page, int ms = 20000)
{
    if (page->state()->displayMode() != 0)
        page->state()->toggleDisplayMode();
    return testsupport::waitUntil([&] { return page->shownBody() == ListPage::Body::Cards; }, ms);
}

} // namespace uitest
