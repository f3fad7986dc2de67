#pragma once
// The view of the money bill lists (receipts, payments, fee bills): the generic list whose card body
// shows the number and the date one above the other in small text at the left and the amount in
// orange at the right.
#include "widgets/list/list_page.h"

class MoneyBillListPageState;

class MoneyBillListPage : public ListPage
{
    Q_OBJECT
public:
    // Takes the state over.
    explicit MoneyBillListPage(MoneyBillListPageState *state, QWidget *parent = nullptr);

protected:
    QWidget *itemSubTitleBuilder(int index) override;
};
