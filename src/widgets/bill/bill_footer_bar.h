#pragma once
// The footer bar a phone's bill shows under its goods: 数量 and 金额 on the left, the bill's own
// buttons on the right. The buttons are made from the state's menu items and made again only when
// their keys change, so a press in flight keeps its button.
#include "mixins/bill_common_goods_mixin.h"
#include "mixins/bill_common_mixin_ex.h"
#include "widgets/controls/keyed_buttons.h"

#include <QFrame>
#include <QList>

class QBoxLayout;
class QLabel;

namespace billbar {

// Fills `row` after its other widgets with one push button per item ("footer_<id>", 保存 the
// default button). Keeps the buttons while the keys stay the same.
void setButtons(KeyedButtons &buttons, QBoxLayout *row, QWidget *parent, const QList<BillMenuItem> &items, bool flat = false);

} // namespace billbar

class BillFooterBar : public QFrame
{
public:
    explicit BillFooterBar(QWidget *parent = nullptr);

    // "数量: " and "金额: ¥" with the figures in the primary colour at 16 px.
    void setTotals(const BillTotals &totals);
    void setButtons(const QList<BillMenuItem> &items) { billbar::setButtons(m_buttons, m_row, this, items, true); }
    void clearButtons() { m_buttons.deleteAll(); }
    // The button of `key` while the bar shows, else none.
    QAbstractButton *button(const QString &key) const;

    QLabel *quantityLabel() const { return m_quantity; }
    QLabel *amountLabel() const { return m_amount; }

private:
    QBoxLayout *m_row;
    QLabel *m_quantity;
    QLabel *m_amount;
    KeyedButtons m_buttons;
};
