#pragma once
// The last outbound of one goods to the bill's customer, under the goods line while the bill is
// edited: a hint to tap until it is loaded, then the last bill's number, date, salesman, pieces
// and amount, or 还未发过货. A tap (re)loads it; without a customer it asks for one first.
#include <QWidget>

class QGridLayout;
class QLabel;
class SaleOutboundDetailPageState;

class OutboundLastSaleBlock : public QWidget
{
    Q_OBJECT
public:
    OutboundLastSaleBlock(SaleOutboundDetailPageState *state, QString goodsId, QWidget *parent = nullptr);

    // Shows what the page holds for the goods now.
    void refresh();
    // The shown texts, row by row (empty cells left out).
    QStringList texts() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SaleOutboundDetailPageState *m_state;
    QString m_goodsId;
    QGridLayout *m_grid;
    QList<QLabel *> m_cells;
};
