/*
 * Turns menu items into push buttons for a bill's bottom bar and shows the bill's totals beside
 * them. The free setButtons does the button work on whatever row and button set it is given, and
 * the bar's own setButtons passes its members to it.
 */
#include "widgets/bill/bill_footer_bar.h"

#include "utils/theme/theme_util.h"
#include "widgets/views/view_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace billbar {

void setButtons(KeyedButtons &buttons, QBoxLayout *row, QWidget *parent, const QList<BillMenuItem> &items, bool flat)
{
    QStringList keys;
    for (const BillMenuItem &item : items)
        keys << item.id;
    // Only the ids and their order are compared. An item with the same id but a new name or
    // callback leaves the existing button with its old text and callback.
    if (keys == buttons.keys())
        return;
    buttons.deleteAll();
    for (const BillMenuItem &item : items) {
        auto *b = new QPushButton(item.name, parent);
        b->setObjectName(QStringLiteral("footer_") + item.id);
        b->setFlat(flat);
        if (item.id == QLatin1String("save"))
            b->setDefault(true);
        // The callback is copied into the connection, because the items list may be gone by the
        // time of the click.
        QObject::connect(b, &QPushButton::clicked, b, [tap = item.onTap] {
            if (tap)
                tap();
        });
        row->addWidget(b);
        b->show(); // at once, also in a bar already shown
        buttons.add(item.id, b);
    }
}

} // namespace billbar

BillFooterBar::BillFooterBar(QWidget *parent)
    : QFrame(parent)
{
    setFixedHeight(60);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, views::scheme().surfaceVariant);
    setPalette(p);
    auto *row = new QHBoxLayout(this);
    m_row = row;
    row->setContentsMargins(12, 4, 12, 4);
    auto *totals = new QVBoxLayout();
    totals->setSpacing(0);
    m_quantity = new QLabel(this);
    m_quantity->setObjectName(QStringLiteral("footerQuantity"));
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("footerAmount"));
    totals->addWidget(m_quantity);
    totals->addWidget(m_amount);
    row->addLayout(totals);
    row->addStretch(1);
}

void BillFooterBar::setTotals(const BillTotals &t)
{
    const QString primary = ThemeUtil::currentThemeData().primaryColor().name();
    auto figure = [&primary](const QString &value) {
        // Both values go in through one arg call, so a percent sign in the value is not taken for
        // a placeholder.
        return QStringLiteral("<span style=\"color:%1; font-size:16px;\">%2</span>").arg(primary, value.toHtmlEscaped());
    };
    m_quantity->setText(QStringLiteral("数量: ") + figure(QString::number(t.quantity)));
    m_amount->setText(QStringLiteral("金额: ") + figure(QStringLiteral("¥") + QString::number(t.amount, 'f', 2)));
}

QAbstractButton *BillFooterBar::button(const QString &key) const
{
    // isHidden() looks at the bar's own state, so a bar inside a page not yet on screen still
    // gives its button.
    return isHidden() ? nullptr : m_buttons.button(key);
}
