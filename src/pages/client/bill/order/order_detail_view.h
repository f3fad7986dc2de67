#pragma once
// The order editor's screen: the goods bill editor with the order's goods cards on a phone (上新 /
// 补货 on each tile, the last-outbound block while editing) and a remark of at most 200 characters.
#include "widgets/bill/bill_goods_editor_page.h"

class OrderDetailPageState;

class OrderDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    explicit OrderDetailPage(OrderDetailPageState *state, QWidget *parent = nullptr);

    OrderDetailPageState *order() const { return m_order; }

private:
    OrderDetailPageState *m_order;
};
