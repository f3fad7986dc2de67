#pragma once
// The list page of a bill kind, as a declaration: a party picker item (the shop, the customer …),
// the date item and, browsing, the audit state item in the header; "未审核" on drafts and the
// slide action 删除 for them where deleting is allowed; the quantity and amount totals in the
// footer; 新增, the search row and the filter page of the kind. A bill list is one BillListDecl:
//
//   BillListDecl d;
//   d.appId = "shop_retailsale"; d.title = "店铺零售单"; ...
//   new ListPage(new BillListPageState(d));
#include "mixins/filter_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"

#include <functional>

// A picker item of the header: its filter key, its "all" text, its picker page and its title, and
// the filter its picker lists with (none by default).
struct BillListParty {
    QString key;
    QString allName;
    QString route;
    QString pickTitle;
    Row filter = Row::object();
};

struct BillListDecl {
    QString appId;       // list method appId + ".list", delete appId + ".del", request app_id
    QString permAppId;   // empty: "app_" + appId
    QString title;       // browse mode
    QString selectTitle; // picker modes
    QString searchHint;
    // The picker items, first in the header; the date item follows them.
    QList<BillListParty> parties = {{QStringLiteral("shop_id"), QStringLiteral("全部店铺"), QStringLiteral("/client_shop_list"),
                                     QStringLiteral("选择店铺")}};
    // The card title's record key, and the keys shown after the code and the date when not empty.
    QString titleKey = QStringLiteral("shop_name");
    QStringList subTitleKeys;
    // The grid colours each row by its `state_code` (the row state colours; none without one)
    // rather than by draft or not.
    bool coloursByStateCode = false;
};

namespace BillListItems {
// The bill lists' header items: the party picker, the date (本月 at start; 全部 sends "") and the
// audit state (未审核 at start).
Row partyItem(const BillListParty &party);
Row dateItem();
Row stateItem();
} // namespace BillListItems

class BillListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit BillListPageState(BillListDecl decl, QObject *parent = nullptr);

    const BillListDecl &decl() const { return m_decl; }

    QString appId() const override { return m_decl.appId; }
    QString nodeAppId() const override { return m_decl.permAppId; }
    QString title() const override { return m_decl.title; }
    QString selectTitle() const override { return m_decl.selectTitle; }
    QString searchHint() const override { return m_decl.searchHint; }
    QString filterPageName() const override;
    std::optional<int> dateTypeItemIndex() const override { return int(m_decl.parties.size()); }
    Row defaultDropDownHeaderItemsData() const override;
    QString draftLabel() const override { return QStringLiteral("未审核"); }
    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
    std::optional<QColor> tableRowBgColor(int index) const override;
    std::optional<QColor> tableRowTextColor(int index) const override;

private:
    BillListDecl m_decl;
};

// The filter page of a bill list, as a declaration: its title, the shown fields in order and
// every field's settings (fields of the table not in the list are kept but never shown).
struct BillFilterDecl {
    QString title;
    QStringList fields;
    QHash<QString, FilterFieldSettings> settings;
};

namespace BillFilterFields {
// 单据编号: typed, capitals, at most 20 characters.
FilterFieldSettings code();
// A read-only, clearable picker field.
FilterFieldSettings picker(const QString &label, const QString &pageName, const QString &idField, const QString &nameField,
                           const Row &filter = Row::object());
// A read-only, clearable date field.
FilterFieldSettings date(const QString &label);
// The four date fields of every bill filter: bill_begin 业务开始日期, bill_end 业务截止日期,
// created_begin 创建开始日期, created_end 创建截止日期.
void addDates(BillFilterDecl &decl);
} // namespace BillFilterFields

class BillFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    explicit BillFilterPageState(BillFilterDecl decl, QObject *parent = nullptr)
        : FilterPageStateMixin(parent), m_decl(std::move(decl))
    {
    }
    QString title() const override { return m_decl.title; }
    QStringList formFields() const override { return m_decl.fields; }
    QHash<QString, FilterFieldSettings> fieldSettings() const override { return m_decl.settings; }

private:
    BillFilterDecl m_decl;
};
