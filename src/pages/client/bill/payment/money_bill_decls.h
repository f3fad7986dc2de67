#pragma once
// The rows the payment and fee editors share: the supplier and customer parties with their
// statements, the fee item, settlement account, salesman and company pickers (the receipts share
// them too).
#include "mixins/money_bill_form.h"

namespace MoneyBillDecls {
MoneyFormParty supplierParty();
MoneyFormParty customerParty();
BillHeaderField feeItemPicker();
BillHeaderField accountPicker();
BillHeaderField companyPicker();
BillHeaderField salesmanPicker();
} // namespace MoneyBillDecls
