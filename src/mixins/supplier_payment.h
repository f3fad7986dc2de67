#pragma once
// The supplier payment (付款单, "/client_payment_detail") a purchase bill opens for its supplier: the
// purchase receipt's 付款, the purchase return's and the shop purchase bills' 收尾款.
#include "utils/row.h"

#include <QCoroTask>

class BillCommonCore;

// The payment editor with the bill's supplier (supplier_id, supplier_code, supplier_name), the bill
// itself ("<kind>_id", and "<kind>_code" it is shown by) and what the kind adds after them (the rest as its amount, the settlement account);
// once that page is closed, the saved bill is read again, as the payment changed what it owes.
QCoro::Task<void> paySupplier(BillCommonCore &page, Row moreArgs);
