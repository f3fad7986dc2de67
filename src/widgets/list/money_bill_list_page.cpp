#include "widgets/list/money_bill_list_page.h"

#include "mixins/money_list_page_state.h"
#include "widgets/controls/control_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MoneyBillListPage::MoneyBillListPage(MoneyBillListPageState *state, QWidget *parent) : ListPage(state, parent) {}

QWidget *MoneyBillListPage::itemSubTitleBuilder(int index)
{
    const auto *s = static_cast<const MoneyBillListPageState *>(state());
    const Row &row = s->datas()[static_cast<size_t>(index)];
    auto *body = new QWidget();
    body->setObjectName(QStringLiteral("listCardSubtitle"));
    auto *line = new QHBoxLayout(body);
    line->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout();
    left->setSpacing(2);
    for (const auto &[name, text] : {std::pair{"moneyBillCode", MoneyBillListPageState::itemCode(row)},
                                     std::pair{"moneyBillDate", MoneyBillListPageState::itemDate(row)}}) {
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
    amount->setObjectName(QStringLiteral("moneyBillAmount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setStyleSheet(QStringLiteral("color: #ff9800;"));
    line->addWidget(amount, 0, Qt::AlignRight | Qt::AlignVCenter);
    return body;
}
