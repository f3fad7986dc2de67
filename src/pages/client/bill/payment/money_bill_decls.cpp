/*
 * Gives the money forms ready-made descriptions of their parties and pickers, each returned by
 * value, so a form can alter its own without touching another's. The initializers are positional:
 * their order has to follow the members of MoneyFormParty and BillHeaderField.
 */
#include "pages/client/bill/payment/money_bill_decls.h"

namespace MoneyBillDecls {

MoneyFormParty supplierParty()
{
    // After the label come the id, name and code keys, then the route to pick from and the route
    // of the statement.
    return {QStringLiteral("供应商"), QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), QStringLiteral("supplier_code"),
            QStringLiteral("/client_supplier_list"), QStringLiteral("/client_payable_check")};
}

MoneyFormParty customerParty()
{
    return {QStringLiteral("客户"), QStringLiteral("customer_id"), QStringLiteral("customer_name"), QStringLiteral("customer_code"),
            QStringLiteral("/customer_list"), QStringLiteral("/client_receivable_check")};
}

BillHeaderField feeItemPicker()
{
    return {QStringLiteral("费用项目"), BillHeaderField::Type::Picker, QStringLiteral("item_id"), QStringLiteral("item_name"),
            QStringLiteral("/client_fee_item_list")};
}

BillHeaderField accountPicker()
{
    // The payment form repeats this id key in its required and presetKeys lists, so a rename has
    // to reach both.
    return {QStringLiteral("付款方式"), BillHeaderField::Type::Picker, QStringLiteral("balance_account_id"),
            QStringLiteral("balance_account_name"), QStringLiteral("/client_balance_account_list")};
}

BillHeaderField companyPicker()
{
    return {QStringLiteral("公司"), BillHeaderField::Type::Picker, QStringLiteral("company_id"), QStringLiteral("company_name"),
            QStringLiteral("/company_list")};
}

BillHeaderField salesmanPicker()
{
    return {QStringLiteral("销售员"), BillHeaderField::Type::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"),
            QStringLiteral("/pf_salesman_list")};
}

} // namespace MoneyBillDecls
