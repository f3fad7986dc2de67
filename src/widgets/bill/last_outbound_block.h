#pragma once
// The last outbound of one goods to the bill's customer, under the goods line while a bill is
// edited (the outbound and the order): a hint to tap until it is loaded, then the last bill's
// number, date, salesman, pieces and amount, or 还未发过货. A tap (re)loads it; without a customer
// the page asks for one first.
#include "utils/row.h"

#include <QWidget>
#include <functional>

class BillCommonCore;
class BillGoodsCardList;
class LastOutboundInfos;
class QGridLayout;
class QLabel;

class LastOutboundBlock : public QWidget
{
    Q_OBJECT
public:
    // `infos`: the page's last-outbound information by goods id; `load`: starts loading one goods'.
    LastOutboundBlock(BillCommonCore *state, std::function<const Row &()> infos, std::function<void(QString goodsId)> load,
                      QString goodsId, QWidget *parent = nullptr);
    // Over the page's LastOutboundInfos.
    LastOutboundBlock(BillCommonCore *state, LastOutboundInfos &lastOutbound, QString goodsId, QWidget *parent = nullptr);

    // A phone's goods cards of a customer bill: each tile marks a goods new to the customer (上新)
    // or had before (补货); `withBlocks`: each tile also carries the goods' block while editing.
    static void markCards(BillGoodsCardList *cards, BillCommonCore *state, LastOutboundInfos &lastOutbound, bool withBlocks);

    // Shows what the page holds for the goods now.
    void refresh();
    // The shown texts, cell by cell (empty cells left out).
    QStringList texts() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<const Row &()> m_infos;
    std::function<void(QString)> m_load;
    QString m_goodsId;
    QGridLayout *m_grid;
    QList<QLabel *> m_cells;
};
