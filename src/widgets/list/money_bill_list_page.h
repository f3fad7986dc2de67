#pragma once
// The view of the money bill lists (receipts, payments, fee bills): the generic list, whose card
// body (the number and the date at the left, the amount in orange at the right) is the state's.
#include "widgets/list/list_page.h"

class MoneyBillListPageState;

class MoneyBillListPage : public ListPage
{
    Q_OBJECT
public:
    // Takes the state over.
    explicit MoneyBillListPage(MoneyBillListPageState *state, QWidget *parent = nullptr);
};
