#include "pages/client/bill/receipt/receipt_multipay_view.h"

#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "utils/util.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/label_focus.h"
#include "widgets/controls/typed_number_field.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

ReceiptMultipayPage::ReceiptMultipayPage(ReceiptMultipayPageState *state, QWidget *parent) : BillMoneyEditorPage(state, parent)
{
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("payWayCard"));
    m_grid = new QGridLayout(m_card);
    m_grid->setContentsMargins(12, 5, 12, 5);
    m_grid->setHorizontalSpacing(5);
    m_grid->setVerticalSpacing(5);
    // Under the header form, above the stretch.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(headerForm()) + 1, m_card);
    connect(state, &BillCommonCore::changed, this, &ReceiptMultipayPage::refreshPayWays);
    // A phone shows the header, the date and the remark as cards of tiles, as the receipt does.
    setHeaderTilesWhenNarrow({QStringLiteral("bill_date"), QStringLiteral("remark")});
    refreshPayWays();
}

ReceiptMultipayPageState *ReceiptMultipayPage::multipayState() const { return static_cast<ReceiptMultipayPageState *>(state()); }

QLineEdit *ReceiptMultipayPage::payWayField(int index) const { return index >= 0 && index < m_fields.size() ? m_fields[index] : nullptr; }

void ReceiptMultipayPage::resizeEvent(QResizeEvent *event)
{
    BillMoneyEditorPage::resizeEvent(event);
    refreshPayWays();
}

void ReceiptMultipayPage::refreshPayWays()
{
    const ReceiptMultipayPageState *s = multipayState();
    const auto &entries = s->payWays().entries();
    QStringList ids;
    for (const PayWays::Entry &e : entries)
        ids << e.id;
    const int columns = Util::isMobileSize(width()) ? 2 : 4;
    if (ids.join(QLatin1Char(',')) != m_shownIds || columns != m_columns || m_fields.size() != int(entries.size())) {
        m_shownIds = ids.join(QLatin1Char(','));
        m_columns = columns;
        while (QLayoutItem *item = m_grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_fields.clear();
        for (int i = 0; i < int(entries.size()); ++i) {
            auto *label = new QLabel(entries[size_t(i)].name, m_card);
            label->setFixedWidth(50);
            auto *field = new QLineEdit(m_card);
            field->setObjectName(QStringLiteral("payWay_") + entries[size_t(i)].id);
            ctl::takeTypedNumbers(field, PayWays::amountRule(), nullptr, [this](const QString &) { showRefusal(); });
            field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            connect(field, &QLineEdit::textEdited, this, [this, i](const QString &text) { multipayState()->setPayWayText(i, text); });
            ctl::focusFieldOnLabelClick(label, field);
            m_grid->addWidget(label, i / columns, 2 * (i % columns));
            m_grid->addWidget(field, i / columns, 2 * (i % columns) + 1);
            m_fields << field;
        }
        // Under the amounts, the reason one of them is refused (none while every one is taken).
        m_reason = new QLabel(m_card);
        m_reason->setObjectName(QStringLiteral("payRefusal"));
        m_reason->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::errorColor())));
        m_reason->setWordWrap(true);
        m_reason->hide();
        m_grid->addWidget(m_reason, (int(entries.size()) + columns - 1) / columns, 0, 1, 2 * columns);
        for (int c = 0; c < columns; ++c)
            m_grid->setColumnStretch(2 * c + 1, 1);
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit *field = m_fields[i];
        const QString &text = entries[size_t(i)].text;
        if (field->text() != text && !field->hasFocus())
            field->setText(text);
    }
    showRefusal();
    m_card->setVisible(!s->loading);
}

void ReceiptMultipayPage::showRefusal()
{
    if (!m_reason)
        return;
    // From the fields: a field tells of its text before the bill has it.
    const auto &entries = multipayState()->payWays().entries();
    QString refusal;
    for (int i = 0; i < m_fields.size() && i < int(entries.size()) && refusal.isEmpty(); ++i)
        if (const QString r = ctl::typedRefusal(m_fields[i]); !r.isEmpty())
            refusal = entries[size_t(i)].name + QStringLiteral("：") + r;
    m_reason->setText(refusal);
    m_reason->setVisible(!refusal.isEmpty());
}
