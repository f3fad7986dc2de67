/*
 * Constructs the page by handing its state to the list.
 */
#include "widgets/list/money_bill_list_page.h"

#include "mixins/money_list_page_state.h"

MoneyBillListPage::MoneyBillListPage(MoneyBillListPageState *state, QWidget *parent) : ListPage(state, parent) {}
