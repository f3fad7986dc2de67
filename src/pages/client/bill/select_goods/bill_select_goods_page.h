#pragma once
// The goods picker of the goods bill editors ("/client_bill_select_goods"): the goods of the
// account set with search, header filters and the goods filter page; a tap opens the goods entry
// panel for that goods, whose confirmed entry goes into the page's working copy of the editor's
// goods map. "选好了" hands the copy back; back (after a confirmation) hands nothing.
#include "mixins/list_page_state_mixin.h"
#include "utils/text/decimal.h"

class Page;

class BillSelectGoodsPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit BillSelectGoodsPageState(QObject *parent = nullptr);

    QString appId() const override { return QStringLiteral("goods"); }
    QString title() const override { return QStringLiteral("选择货品"); }
    QString selectTitle() const override { return QStringLiteral("选择货品"); }
    // Goods are picked by what is typed or scanned into the search field.
    bool restsInSearch() const override { return true; }
    QString detailPageName() const override { return QStringLiteral("/client_goods_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_goods_filter"); }
    QString searchHint() const override { return QStringLiteral("货号、品名"); }
    QList<MenuItemType> searchItemTypes() const override { return MenuItemType::goodsSearchTypes(); }
    bool autoReload() const override { return m_autoLoad; }
    Row defaultDropDownHeaderItemsData() const override;
    void commonInitState(const Row &args) override;
    QCoro::Task<void> extraInitState() override;
    bool beforeLoadData() override;
    // A tap on a card or a table row opens the entry panel of that goods.
    void tapItem(int index) override;

    bool canShowWholePrice() const;
    bool canShowPurchasePrice() const;

    // The working map's entry of the goods, fetched ("goods.get") when asked to, or when there is
    // none or it lacks colours or sizes. The lines typed so far (detail, price, remark, delivery
    // date) stay with the fetched entry.
    QCoro::Task<Row> getGoodsData(QString goodsId, bool reload = false);
    // The same read through `life` (a read of the page's wait, cut at its stop: what it brings
    // then is not taken).
    QCoro::Task<Row> getGoodsData(QString goodsId, bool reload, PageLife life);
    // Opens the entry panel of one goods; a second call while one is open does nothing.
    QCoro::Task<void> showInputGoodsPanel(QString goodsId);
    bool panelOpening() const { return m_panelOpening; }

    // The working copy of the editor's goods map (id -> entry), the page's result.
    const Row &workingMap() const { return m_working; }
    // The quantity of one goods in the working map (its strip), and of all of them with their
    // amount (the footer).
    qint64 goodsQuantity(const QString &goodsId) const;
    struct Totals {
        qint64 quantity = 0;
        Decimal amount;
    };
    Totals totals() const;
    // The card's price: `price`, else the bill's price field, else 0, written without ".0".
    QString cardPrice(const Row &row) const;
    // Usable and physical stock as the box card writes them ("5/8", "5/", "8", "").
    static QString stockText(const Row &row);
    const QString &priceField() const { return m_priceField; }
    bool showStock() const { return m_showStock; }
    int inputStockType() const { return m_inputStockType; }

    // "选好了": the page closes with the working map.
    void confirmSelection();
    // Back asks first; the working map is dropped only when the user agrees.
    QCoro::Task<bool> onWillPop();

Q_SIGNALS:
    // The working map changed (cards' strips and the footer follow).
    void workingMapChanged();
    // The search bar's text is selected and it takes the focus (after a panel closed).
    void searchFocusRequested();

private:
    void workingChanged();
    Row m_working = Row::object();
    QString m_priceField = QStringLiteral("buprice");
    QStringList m_priceFields;
    double m_discount = 1.0;
    bool m_showStock = false;
    bool m_priceEditable = false;
    bool m_mustPositive = false;
    bool m_mustPriceInteger = false;
    QString m_warehouseId, m_customerId, m_shopId, m_supplierId, m_priceType;
    bool m_showNonSupplier = true;
    int m_inputStockType = -1;
    QString m_billId;
    QString m_titleActionLabel, m_titleActionQueryApi, m_titleActionDetailApi;
    QString m_mode;
    bool m_showDeliveryDate = false;
    // The bill's entry check the route names (GoodsPickCheck), kept as the route gave it.
    Row m_checkArgs = Row::object();
    bool m_autoLoad = true;
    bool m_panelOpening = false;
};

Page *createBillSelectGoodsPage();
