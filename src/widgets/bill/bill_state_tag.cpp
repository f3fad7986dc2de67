/*
 * Maps a bill's state to the app bar's tag: green when audited, blue when finished, red when
 * canceled; None and Draft leave the colour a default, invalid QColor, and stateTagText supplies
 * the wording.
 */
#include "widgets/bill/bill_state_tag.h"

#include "widgets/page.h"

#include <QColor>

void showBillStateTag(AppBar *bar, BillAppBarMixin::StateTag tag, bool moneyBill)
{
    using T = BillAppBarMixin::StateTag;
    QColor color; // a draft in the muted text colour
    switch (tag) {
    case T::Audited:
        color = QColor(0x2E, 0x7D, 0x32);
        break;
    case T::Finished:
        color = QColor(0x15, 0x65, 0xC0);
        break;
    case T::Canceled:
        color = QColor(0xC6, 0x28, 0x28);
        break;
    case T::None:
    case T::Draft:
        break;
    }
    bar->setTag(BillAppBarMixin::stateTagText(tag, moneyBill), color);
}
