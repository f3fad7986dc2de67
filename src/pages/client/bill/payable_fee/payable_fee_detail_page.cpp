#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"

#include "mixins/bill_goods_grid.h"
#include "utils/http/app_error.h"
#include "utils/text/decimal.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QDate>

const BillKind &PayableFeeDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("payable_fee"));
}

QList<BillHeaderField> PayableFeeDetailPageState::headerFields() const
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

QCoro::Task<void> PayableFeeDetailPageState::initAfterDoAdd()
{
    dataItem["bill_date"] = toStd(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    repaint();
    co_return;
}

QCoro::Task<void> PayableFeeDetailPageState::afterReload(Row record)
{
    if (rowInt(record, "state") == 0 && canEdit())
        setEditable(true);
    co_return;
}

std::optional<Row> PayableFeeDetailPageState::pageSaveValue(const QString &field) const
{
    if (field != QLatin1String("amount"))
        return std::nullopt;
    const QString text = rowText(dataItem, "amount").trimmed();
    if (text.isEmpty())
        return Row(0);
    const std::optional<Decimal> amount = Decimal::parse(QStringView(text));
    if (!amount)
        throw AppError::text(QStringLiteral("金额必须是数字"));
    return BillGoodsGrid::numberValue(*amount);
}

Page *createPayableFeeDetailPage()
{
    return new BillMoneyEditorPage(new PayableFeeDetailPageState());
}
