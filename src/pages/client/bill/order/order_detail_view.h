#pragma once
// The order editor's screen: the goods bill editor with the order's goods cards on a phone (上新 /
// 补货 on each tile, the last-outbound block while editing) and a remark of at most 200 characters.
#include "widgets/bill/bill_goods_editor_page.h"

class QGridLayout;
class QLabel;
class OrderDetailPageState;

// The last outbound of one goods to the order's customer, under the goods line while the order is
// edited: a hint to tap until it is loaded, then the last bill's number, date, salesman, pieces
// and amount, or 还未发过货. A tap (re)loads it; without a customer it asks for one first.
class OrderLastSaleBlock : public QWidget
{
    Q_OBJECT
public:
    OrderLastSaleBlock(OrderDetailPageState *state, QString goodsId, QWidget *parent = nullptr);

    void refresh();
    // The shown texts, cell by cell.
    QStringList texts() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    OrderDetailPageState *m_state;
    QString m_goodsId;
    QGridLayout *m_grid;
    QList<QLabel *> m_cells;
};

class OrderDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    explicit OrderDetailPage(OrderDetailPageState *state, QWidget *parent = nullptr);

    OrderDetailPageState *order() const { return m_order; }

private:
    OrderDetailPageState *m_order;
};
