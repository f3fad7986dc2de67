/*
 * Builds a money editor page around a bill kind copied from the registered payable_fee one, with
 * its save fields replaced. That list routes amount to pageSaveValue, which turns the text held in
 * dataItem into a number. initAfterDoAdd presets the bill date there, and afterReload decides
 * whether a loaded record opens for editing.
 */
#pragma once
// The money editor's framework tests run over a sample kind of their own: the payable fee's row
// with the amount as a page value (a text that is no number refuses the save), today's date
// preset, so they test BillCommonMixin and not a page.
#include "mixins/bill_common_mixin.h"
#include "mixins/bill_goods_grid.h"
#include "utils/http/app_error.h"
#include "utils/text/decimal.h"
#include "widgets/bill/bill_money_editor_page.h"

class SampleMoneyState : public BillCommonMixin
{
public:
    const BillKind &kind() const override
    {
        // The lambda runs once, on the first call. It edits its own copy, so the registered
        // payable_fee kind stays as it was.
        static const BillKind sample = [] {
            BillKind k = BillKinds::get(QStringLiteral("payable_fee"));
            k.saveFields = {{QStringLiteral("supplier_id")}, {QStringLiteral("bill_date")}, {QStringLiteral("amount"), SaveSource::Page},
                            {QStringLiteral("item_id")}, {QStringLiteral("state"), SaveSource::StateInt},
                            {QStringLiteral("remark"), SaveSource::TrimmedRemark}};
            return k;
        }();
        return sample;
    }
    QList<BillHeaderField> headerFields() const override
    {
        using T = BillHeaderField::Type;
        return {
            {QStringLiteral("供应商"), T::Picker, QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), QStringLiteral("/client_supplier_list")},
            {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
            {QStringLiteral("费用项目"), T::Picker, QStringLiteral("item_id"), QStringLiteral("item_name"), QStringLiteral("/client_fee_item_list")},
            {QStringLiteral("金额"), T::Text, QStringLiteral("amount"), {}, {}},
            {QStringLiteral("备注"), T::Text, QStringLiteral("remark"), {}, {}},
        };
    }
    QCoro::Task<void> initAfterDoAdd() override
    {
        dataItem["bill_date"] = "2026-12-17";
        repaint();
        co_return;
    }
    QCoro::Task<void> afterReload(Row record) override
    {
        // A record in another state, or a user without the right, leaves the editable flag
        // untouched; nothing here sets it to false.
        if (rowInt(record, "state") == 0 && canEdit())
            setEditable(true);
        co_return;
    }
    std::optional<Row> pageSaveValue(const QString &field) const override
    {
        // No value means the page has nothing to say about this field.
        if (field != QLatin1String("amount"))
            return std::nullopt;
        const QString text = rowText(dataItem, "amount").trimmed();
        // Blank text saves as 0 and not as an error: "  " gives 0, " 12.5 " gives 12.5, "abc"
        // throws.
        if (text.isEmpty())
            return Row(0);
        const std::optional<Decimal> amount = Decimal::parse(QStringView(text));
        if (!amount)
            throw AppError::text(QStringLiteral("金额必须是数字"));
        return numberRow(*amount);
    }
};

inline BillMoneyEditorPage *createSampleMoneyPage()
{
    return new BillMoneyEditorPage(new SampleMoneyState());
}
