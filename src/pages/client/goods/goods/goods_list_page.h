#pragma once
// The goods list in its four roles: the goods page, the main page's 货品 tab (kept alive while
// other tabs show), the read-only goods report that leads to the goods overview, and the goods
// picker of report, one-goods and filter pages.
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

class GoodsListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    // mode 0: goods management; 1: the goods report (no purchase or wholesale prices, a tap opens
    // the overview). keepAlive: the page lives in a host's tab and asks for its rights at every
    // reload, as they may change while the host stays open.
    explicit GoodsListPageState(int mode = 0, bool keepAlive = false, QObject *parent = nullptr);

    int mode() const { return m_mode; }
    bool keepAlive() const { return m_keepAlive; }
    bool onlySelect() const { return m_onlySelect; }
    bool autoLoad() const { return m_autoLoad; }
    const Row &appAddPerms() const { return m_appAddPerms; }

    QString appId() const override { return QStringLiteral("goods"); }
    QString title() const override { return QStringLiteral("货品"); }
    QString selectTitle() const override { return QStringLiteral("选择货品"); }
    QString dropDownOrderTypeKey() const override { return QStringLiteral("_goods_list_order_type_"); }
    QString searchHint() const override { return QStringLiteral("货号、品名"); }
    QList<MenuItemType> searchItemTypes() const override { return MenuItemType::goodsSearchTypes(); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    bool itemShowsPicture() const override { return true; }
    QString filterPageName() const override { return QStringLiteral("/client_goods_filter"); }
    bool canShowFilterButtonInBar() const override { return m_mode == 0; }
    bool offersAdd() const override { return m_mode == 0 && !m_onlySelect; }
    bool autoReload() const override { return m_autoLoad; }
    QString detailPageName() const override { return QStringLiteral("/client_goods_detail"); }

    void commonInitState(const Row &args) override;
    QCoro::Task<void> extraInitState() override;
    Row defaultDropDownHeaderItemsData() const override;
    QCoro::Task<bool> beforeReload() override;
    bool beforeLoadData() override;
    std::optional<ListTableConfig> initDataTableConfig() const override;
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    // The goods record, or the goods overview.
    bool hasRecordPage() const override { return true; }
    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
    QList<SlidableActionDesc> startSlidableActions(const Row &row) override;

    bool canShowWholePrice() const;
    bool canShowPurchasePrice() const;
    // Whether the user may add the three bills behind the card shortcuts; of overlapping
    // requests only the newest one's reply counts, a failure keeps what was known.
    QCoro::Task<void> resetAppAddPerms();

    static const QStringList &billAppIds();
    // "apps_user_perm_rule.get" for the three bill apps and the rule "add": the map of app id to
    // right, none after a failure or a reply that is not a map. The request carries the asking
    // page's `token`: it is cut, and the lookup ends as cancelled, when that page goes.
    static QCoro::Task<std::optional<Row>> fetchBillAddRights(CancelToken token);

private:
    bool priceRight(const char *key) const;

    int m_mode;
    bool m_keepAlive;
    bool m_onlySelect = false;
    bool m_autoLoad = true;
    Row m_routeArgs = Row::object();
    Row m_appAddPerms = Row::object();
    quint64 m_appAddSerial = 0;
};

// The view: the framework's list with the scan button ("扫一扫") beside the search field.
class GoodsListPage : public ListPage
{
    Q_OBJECT
public:
    explicit GoodsListPage(int mode = 0, bool keepAlive = false, QWidget *parent = nullptr);
    GoodsListPageState *goodsState() const;
    QToolButton *scanButton() const { return m_scan; }

protected:
    void extendSearchBar(QHBoxLayout *row) override;

private:
    QToolButton *m_scan = nullptr;
};

// A header item that picks its value on a list page: {id, name, all_name, currentId "all",
// tapParams {idField, nameField, pageName}}.
Row goodsHeaderPickerItem(const char *id, const char *name, const char *allName, const char *page, const char *nameField);
// The header items of the goods attributes: category, brand, year and season (which reads
// "货品季节" until it is cleared).
Row goodsAttributeHeaderItems();

// A goods field as the goods pages show it: trimmed, "未设置" when it is empty.
QString goodsFieldOrUnset(const Row &row, const char *key);

void registerGoodsListPages();
