#pragma once
// Where one goods lies in stock: one card per warehouse and shop with its colour-by-size stock,
// under a header with the goods' picture, code, name and total. The physical-stock page and the
// usable-stock page are one page with two settings; each links to the other.
#include "pages/client/common/one_goods_views.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>

class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace stock_report {

// The one-goods table's settings for a stock type and stock item type (0 all, 1 warehouses, 2 shops).
OneGoodsDetailDef oneGoodsStockV2Def(int stockType, int itemType);

} // namespace stock_report

class RptOneGoodsStockV2Page : public Page
{
    Q_OBJECT
public:
    explicit RptOneGoodsStockV2Page(QWidget *parent = nullptr) : RptOneGoodsStockV2Page(0, QStringLiteral("rpt_one_goods_stock_v2"), parent) {}

    int stockType() const { return m_stockType; }
    const QString &goodsId() const { return m_goodsId; }
    const Row &headerMap() const { return m_header; }
    const Row &perms() const { return m_perms; }
    QList<std::pair<int, QString>> itemTypes() const { return m_itemTypes; }
    int currentItemType() const { return m_itemType; }
    // The sister route's arguments.
    Row getPageArgs() const;

    QComboBox *itemTypeBox() const { return m_itemBox; }
    QToolButton *selectButton() const { return m_select; }
    QWidget *headerBar() const { return m_bar; }
    QLabel *titleLabel() const { return m_goodsText; }
    QLabel *quantityLabel() const { return m_quantity; }
    QToolButton *sisterLink() const { return m_sister; }
    QLabel *placeholder() const { return m_placeholder; }
    OneGoodsDetailWidget *stockList() const { return m_list; }

    void onReady() override;
    QCoro::Task<void> reloadData();
    QCoro::Task<void> selectGoods();
    void chooseItemType(int index);

protected:
    RptOneGoodsStockV2Page(int stockType, QString permAppId, QWidget *parent);

private:
    QCoro::Task<void> start();
    void rebuild();
    void rebuildList();
    void reloadAfterFrame();

    int m_stockType;
    QString m_permAppId;
    QString m_goodsId;
    Row m_header = Row::object();
    Row m_perms = Row::object();
    QList<std::pair<int, QString>> m_itemTypes;
    int m_itemType = 0;
    QString m_listKey; // goods id and item type the list was built for

    QComboBox *m_itemBox = nullptr;
    QToolButton *m_select = nullptr;
    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barRow = nullptr;
    QPointer<QWidget> m_avatar;
    QLabel *m_goodsText = nullptr;
    QToolButton *m_sister = nullptr;
    QLabel *m_quantity = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_placeholder = nullptr;
    QPointer<OneGoodsDetailWidget> m_list;
};

class RptOneGoodsUsableStockV2Page : public RptOneGoodsStockV2Page
{
    Q_OBJECT
public:
    explicit RptOneGoodsUsableStockV2Page(QWidget *parent = nullptr)
        : RptOneGoodsStockV2Page(1, QStringLiteral("rpt_one_goods_usable_stock_v2"), parent)
    {
    }
};

// "/client_rpt_one_goods_stock_v2" and "/client_rpt_one_goods_usable_stock_v2".
void registerOneGoodsStockV2Pages();
