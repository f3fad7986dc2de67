#include "pages/client/bill/sale_inbound_return/return_detail_view.h"

#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "utils/text/number_input_limit.h"
#include "widgets/bill/bill_goods_card_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

ReturnDetailPage::ReturnDetailPage(ReturnBillState *state, SaleInboundReturnDetailPageState *money, QWidget *parent)
    : BillGoodsEditorPage(state, parent), m_return(money)
{
    // A phone's goods tiles mark goods new to the customer (上新) or shipped before (补货).
    if (BillGoodsCardList *cards = goodsCards()) {
        cards->tileMark = [state](const Row &line) {
            const QString mark = state->lastOutbound.mark(line);
            return BillGoodsCardList::TileMark{mark, mark == QLatin1String("上新") ? QColor(0x2e, 0x7d, 0x32) : QColor(0x15, 0x65, 0xc0)};
        };
    }
    if (QLineEdit *remark = remarkInput())
        remark->setMaxLength(200);
    if (!m_return) {
        scrollWithCardsWhenNarrow(headerForm());
        return;
    }
    m_money = new QWidget(this);
    m_money->setObjectName(QStringLiteral("returnMoney"));
    auto *column = new QVBoxLayout(m_money);
    column->setContentsMargins(12, 2, 12, 2);
    auto *figures = new QHBoxLayout();
    m_payable = new QLabel(m_money);
    m_payable->setObjectName(QStringLiteral("payable"));
    m_paid = new QLabel(m_money);
    m_paid->setObjectName(QStringLiteral("paid"));
    figures->addWidget(m_payable);
    figures->addWidget(m_paid);
    figures->addStretch(1);
    column->addLayout(figures);
    m_payGrid = new QGridLayout();
    m_payGrid->setHorizontalSpacing(5);
    m_payGrid->setVerticalSpacing(5);
    column->addLayout(m_payGrid);
    // Under the header, above the barcode line and the goods.
    bodyLayout()->insertWidget(1, m_money);
    scrollWithCardsWhenNarrow(headerForm());
    scrollWithCardsWhenNarrow(m_money);
    connect(state, &BillCommonCore::changed, this, [this] {
        refreshMoney();
        // After the page's own (queued) rebuild, which may have moved the body's parts.
        QTimer::singleShot(0, this, [this] { placeMoney(); });
    });
    refreshMoney();
    QTimer::singleShot(0, this, [this] { placeMoney(); });
}

void ReturnDetailPage::resizeEvent(QResizeEvent *event)
{
    BillGoodsEditorPage::resizeEvent(event);
    if (m_return) {
        refreshMoney();
        QTimer::singleShot(0, this, [this] { placeMoney(); });
    }
}

void ReturnDetailPage::placeMoney()
{
    QVBoxLayout *body = bodyLayout();
    // On a phone the header and the money scroll with the goods cards, in their own order.
    if (body->indexOf(headerForm()) < 0 || body->indexOf(m_money) < 0)
        return;
    // The tool block's strip comes first, then the fields: a header back from a phone's cards
    // lands at its old place above the strip.
    if (showsToolBlock()) {
        QWidget *strip = findChild<QWidget *>(QStringLiteral("billTools"));
        if (strip && body->indexOf(strip) > body->indexOf(headerForm())) {
            body->removeWidget(headerForm());
            body->insertWidget(body->indexOf(strip) + 1, headerForm());
        }
    }
    if (body->indexOf(m_money) == body->indexOf(headerForm()) + 1)
        return;
    body->removeWidget(m_money);
    body->insertWidget(body->indexOf(headerForm()) + 1, m_money);
}

void ReturnDetailPage::refreshMoney()
{
    SaleInboundReturnDetailPageState &s = *m_return;
    const auto &entries = s.payWays.entries();
    const int columns = width() >= 720 ? 4 : 2;
    // The inputs are made again only when the list or the columns changed, so typing keeps focus.
    if (m_payInputs.size() != int(entries.size()) || columns != m_columns) {
        qDeleteAll(m_payLabels);
        qDeleteAll(m_payInputs);
        m_payLabels.clear();
        m_payInputs.clear();
        m_columns = columns;
        NumberInputRule rule;
        rule.digit = 2;
        rule.isNegative = true;
        QWidget *previous = nullptr;
        for (int i = 0; i < int(entries.size()); ++i) {
            auto *label = new QLabel(m_money);
            label->setObjectName(QStringLiteral("payLabel_%1").arg(i));
            label->setMaximumWidth(50);
            auto *input = new QLineEdit(m_money);
            input->setObjectName(QStringLiteral("payInput_%1").arg(i));
            input->setAlignment(Qt::AlignRight);
            input->setValidator(new NumberInputLimit(rule, input));
            connect(input, &QLineEdit::textEdited, this, [this, i](const QString &text) { m_return->setPayWayText(i, text); });
            m_payGrid->addWidget(label, i / columns, (i % columns) * 2);
            m_payGrid->addWidget(input, i / columns, (i % columns) * 2 + 1);
            // Tab runs through the pay ways in list order.
            if (previous)
                setTabOrder(previous, input);
            previous = input;
            m_payLabels << label;
            m_payInputs << input;
        }
    }
    for (int i = 0; i < int(entries.size()); ++i) {
        m_payLabels[i]->setText(entries[size_t(i)].name);
        QLineEdit *input = m_payInputs[i];
        if (input->text() != entries[size_t(i)].text)
            input->setText(entries[size_t(i)].text);
        input->setReadOnly(!s.editable);
        // A bill looked at on a phone lists only what was paid.
        const bool shown = columns == 4 || s.editable || !s.payWays.amount(i).isZero();
        m_payLabels[i]->setVisible(shown);
        input->setVisible(shown);
    }
    m_payable->setText(QStringLiteral("本单应退：") + s.money().receivable().toStringAsFixed(2));
    m_paid->setText(QStringLiteral("本单实退：") + s.money().received.toStringAsFixed(2));
}
