#include "pages/client/bill/receipt/receipt_list_page.h"

#include "utils/session/app_util.h"
#include "utils/text/decimal.h"
#include "widgets/controls/control_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

BillListDecl declOf(bool isCompany)
{
    BillListDecl d;
    d.appId = QStringLiteral("receipt");
    d.permAppId = isCompany ? QStringLiteral("app_company_receipt") : QStringLiteral("app_receipt");
    d.title = isCompany ? QStringLiteral("公司收款单") : QStringLiteral("收款单");
    d.selectTitle = QStringLiteral("选择收款单");
    d.searchHint = QStringLiteral("单据单号、客户编号、客户名称");
    d.parties = {{QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"),
                  QStringLiteral("选择销售员")}};
    d.titleKey = QStringLiteral("customer_name");
    return d;
}

} // namespace

ReceiptListPageState::ReceiptListPageState(bool isCompany) : BillListPageState(declOf(isCompany)), m_isCompany(isCompany) {}

QString ReceiptListPageState::detailPageName() const
{
    return m_isCompany ? QStringLiteral("client_company_receipt_detail") : QStringLiteral("client_receipt_detail");
}

Row ReceiptListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = BillListPageState::defaultDropDownHeaderItemsData();
    if (!m_isCompany)
        return items;
    // The company comes after the date, which stays the second item.
    Row company = BillListItems::partyItem({QStringLiteral("company_id"), QStringLiteral("全部公司"), QStringLiteral("/company_list"),
                                            QStringLiteral("选择公司")});
    items.insert(items.begin() + 2, std::move(company));
    return items;
}

QString ReceiptListPageState::itemCode(const Row &row) { return rowText(row, "code"); }

QString ReceiptListPageState::itemDate(const Row &row)
{
    return rowText(row, "bill_date").replace(QStringLiteral("+08:00"), QString()).left(10);
}

QString ReceiptListPageState::itemAmount(const Row &row) const
{
    return canShowMoney() ? QStringLiteral("¥") + rowDecimal(row, "amount").toStringAsFixed(2) : QString();
}

QString ReceiptListPageState::itemSubTitle(const Row &row) const
{
    QString text = itemCode(row) + QLatin1Char('\n') + itemDate(row);
    if (const QString amount = itemAmount(row); !amount.isEmpty())
        text += QStringLiteral("    ") + amount;
    return text;
}

bool ReceiptListPageState::canShowMoney() const
{
    return rowIsTrue(perms(), "isadmin") || rowIsTrue(perms(), "show_amount");
}

QCoro::Task<void> ReceiptListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's receipts first. A failed fetch
    // reaches the list's start-up, which shows it.
    const std::optional<Row> user = co_await AppUtil::getClientUserInfo();
    const QString salesman = user ? rowText(*user, "bind_pf_salesman_id") : QString();
    if (!salesman.isEmpty() && mutableHeaderItems().is_array() && !mutableHeaderItems().empty()) {
        Row &item = mutableHeaderItems()[0];
        item["currentId"] = toStd(salesman);
        item["name"] = toStd(rowText(*user, "bind_pf_salesman_name"));
    }
    // Opened for one customer: every request and the filter page carry that customer.
    const QString customer = rowText(startArgs(), "customer_id");
    if (!customer.isEmpty()) {
        Row values = Row::object();
        values["customer_id"] = toStd(customer);
        const Row &name = rowValue(startArgs(), "customer_name");
        values["customer_name"] = name.is_null() ? toStd(customer) : toStd(rowText(startArgs(), "customer_name"));
        setDataItem(std::move(values));
    }
}

ReceiptListPage::ReceiptListPage(bool isCompany, QWidget *parent) : ListPage(new ReceiptListPageState(isCompany), parent) {}

QWidget *ReceiptListPage::itemSubTitleBuilder(int index)
{
    const auto *s = static_cast<const ReceiptListPageState *>(state());
    const Row &row = s->datas()[static_cast<size_t>(index)];
    auto *body = new QWidget();
    body->setObjectName(QStringLiteral("listCardSubtitle"));
    auto *line = new QHBoxLayout(body);
    line->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout();
    left->setSpacing(2);
    for (const auto &[name, text] : {std::pair{"receiptCode", ReceiptListPageState::itemCode(row)},
                                     std::pair{"receiptDate", ReceiptListPageState::itemDate(row)}}) {
        auto *label = new QLabel(text, body);
        label->setObjectName(QString::fromLatin1(name));
        QFont f = label->font();
        f.setPixelSize(12);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
        left->addWidget(label);
    }
    line->addLayout(left, 1);
    auto *amount = new QLabel(s->itemAmount(row), body);
    amount->setObjectName(QStringLiteral("receiptAmount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setStyleSheet(QStringLiteral("color: #ff9800;"));
    line->addWidget(amount, 0, Qt::AlignRight | Qt::AlignVCenter);
    return body;
}

BillFilterDecl receiptFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("收款单过滤条件");
    d.fields = {QStringLiteral("code"), QStringLiteral("customer_name"), QStringLiteral("balance_account_name")};
    d.settings = {
        {QStringLiteral("code"), code()},
        {QStringLiteral("customer_name"),
         picker(QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"), QStringLiteral("customer_name"))},
        {QStringLiteral("balance_account_name"), picker(QStringLiteral("付款方式"), QStringLiteral("/client_balance_account_list"),
                                                        QStringLiteral("balance_account_id"), QStringLiteral("balance_account_name"))},
    };
    addDates(d);
    return d;
}
