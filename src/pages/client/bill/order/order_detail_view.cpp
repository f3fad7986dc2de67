#include "pages/client/bill/order/order_detail_view.h"

#include "pages/client/bill/order/order_detail_page.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/last_outbound_block.h"

#include <QLineEdit>

OrderDetailPage::OrderDetailPage(OrderDetailPageState *state, QWidget *parent) : BillGoodsEditorPage(state, parent), m_order(state)
{
    // A phone shows the goods as cards: each tile marks a goods new to the customer (上新) or
    // ordered again (补货) and carries the last-outbound block while editing.
    LastOutboundBlock::markCards(goodsCards(), state, state->lastOutbound, true);
    // On a phone the header scrolls with the goods cards.
    scrollWithCardsWhenNarrow(headerForm());
    if (QLineEdit *remark = remarkInput())
        remark->setMaxLength(200);
}
