#pragma once
// The classic customer list ("/client_customer_list"): customers page by page with five header
// filters (the salesman preset to the user's own when the house says so), a sort bar, the filter
// page's values, cards with the category, tags and debt, and swipe actions that start a bill or
// open the statement by the user's rights. A house option may keep the first load for the user.
#include "utils/list/picker_search_hints.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

namespace classic {

class CustomerListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    QString appId() const override { return QStringLiteral("customer"); }
    QString title() const override { return QStringLiteral("客户管理"); }
    QString selectTitle() const override { return QStringLiteral("选择客户"); }
    QString listApiUrl() const override { return QStringLiteral("customer.list"); }
    QString detailPageName() const override { return QStringLiteral("client_customer_detail"); }
    QString searchHint() const override { return PickerSearchHints::customer(); }
    QString filterPageName() const override { return QStringLiteral("/client_customer_filter"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    Row defaultDropDownHeaderItemsData() const override;
    QList<OrderItem> defaultOrderItems() const override;
    bool autoReload() const override { return m_autoLoad; }

    QCoro::Task<void> extraInitState() override;
    bool beforeLoadData() override;
    std::optional<ListTableConfig> initDataTableConfig() const override;
    QString itemTitle(const Row &row) const override { return itemName(row); }
    QString itemSubTitle(const Row &row) const override;
    QList<ListCardTag> itemTrailingTags(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
    QList<SlidableActionDesc> startSlidableActions(const Row &row) override;

    bool canShowReceivableMoney() const;
    bool canShowStoredMoney() const;
    static QString itemName(const Row &row);
    QCoro::Task<void> resetAppAddPerms();
    const Row &appAddPerms() const { return m_appAddPerms; }
    // The jumps of the swipe actions ("receipt", "sale_outbound", "sale_inbound_return",
    // "receivable_check") for a row.
    void runJump(const QString &key, const Row &row);

protected:
    void commonInitState(const Row &args) override;
    // Tags that came as JSON text are decoded once per reply, not at every paint.
    void prepareRows(Rows &rows, int first, int last) override;

private:
    SlidableActionDesc jumpAction(const QString &key, const QString &label, const QColor &color, const Row &row);

    bool m_autoLoad = true;
    bool m_forceLoad = false;
    QString m_beginDate;
    QString m_endDate;
    Row m_appAddPerms = Row::object();
};

class CustomerListPage : public ListPage
{
    Q_OBJECT
public:
    explicit CustomerListPage(QWidget *parent = nullptr);
    // Over a given state (it becomes the page's).
    explicit CustomerListPage(CustomerListPageState *state, QWidget *parent = nullptr);
    CustomerListPageState *customerState() const { return static_cast<CustomerListPageState *>(state()); }

protected:
    QWidget *itemSubTitleBuilder(int index) override;
};

} // namespace classic
