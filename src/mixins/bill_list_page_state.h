#pragma once
// The list page of a bill kind, as a declaration: a party picker item (the shop, the customer …),
// the date item and, browsing, the audit state item in the header; "未审核" on drafts and the
// slide action 删除 for them where deleting is allowed; the quantity and amount totals in the
// footer; 新增, the search row and the filter page of the kind. Every bill list's card reads the
// same way: the number, the kind's lines and the date small at the left, "数量：" and the amount
// as an orange "¥12.50" at the right, and amounts (cards, footer, grid) only for a user with the
// money right (isadmin or show_amount). A bill list is one BillListDecl:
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
    // What the party is, shown before its value in the header where two parties of one kind stand
    // side by side ("调出" and "调入" shops); empty: the value alone.
    QString label = {};
};

// A line of a bill card between the number and the date: the row's value under `key`, after
// `prefix`; a line whose value is empty stays (an empty line) unless `keptWhenEmpty` is false.
struct BillCardLine {
    BillCardLine(QString key, QString prefix = {}, bool keptWhenEmpty = true)
        : key(std::move(key)), prefix(std::move(prefix)), keptWhenEmpty(keptWhenEmpty)
    {
    }
    QString key;
    QString prefix;
    bool keptWhenEmpty = true;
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
    // The card title: `titlePrefix` and the row's value under `titleKey`.
    QString titleKey = QStringLiteral("shop_name");
    QString titlePrefix;
    // The card's lines between the number and the date.
    QList<BillCardLine> cardLines;
    // The card's right column: "数量：" and the money line (false: the bill has no figures).
    bool figures = true;
    // The remark under both columns when it is not empty.
    bool remarkLine = false;
    // The tag of a draft's card.
    QString draftText = QStringLiteral("未审核");
    // The grid colours each row by its `state_code` (the row state colours; none without one)
    // rather than by draft or not.
    bool coloursByStateCode = false;
    // The right that shows a price column: the wholesale price on the customer's side, the
    // purchase price on the supplier's.
    QString priceRight = QStringLiteral("show_whole_price");
    // The deep-orange tag at the right end of the title of an audited bill, not finished, whose
    // amount is above what was settled on it (`owedKey`: "received_money", "paid_money"):
    // "还有未收款", "还有未付款", "还有未退款". None when empty.
    QString owedText;
    QString owedKey;
};

namespace BillListItems {
// The date of a card: "yyyy-MM-dd" (empty for none or an unreadable one).
QString cardDate(const Row &row);
// The money figure of a card: "¥" and the amount with two decimals (0.00 when absent).
QString cardMoney(const Row &row);
// The right that covers a grid column of a bill list: what the bills' rows carry of money (the
// amount, what was received or paid on it, on the retail lists each way of payment's amount)
// needs the amount right, a price `priceRight`; any other column that names money (namesMoney)
// the amount right too; the rest none.
QString columnRight(const QString &field, const QString &priceRight);
// A column named as money: *_amount, *_money, *_price, or one with "cost" or "profit" as a word.
bool namesMoney(const QString &field);
// An audited bill (state 1), not finished, whose amount is above `settledKey` (both as decimals,
// missing as 0).
bool owes(const Row &row, const char *settledKey);
// The bill lists' header items: the party picker, the date (本月 at start; 全部 sends "") and the
// audit state (未审核 at start).
Row partyItem(const BillListParty &party);
Row dateItem();
Row stateItem();
// The parties another page opens the list with: each {idKey, nameKey} the route gives an id for,
// the id standing in for an absent name (a name given empty stays empty); {} without one.
Row routeParties(const Row &args, std::initializer_list<std::pair<const char *, const char *>> keys);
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
    QString draftLabel() const override { return m_decl.draftText; }
    bool canShowMoney() const override;
    QString columnRight(const QString &field) const override { return BillListItems::columnRight(field, m_decl.priceRight); }
    QString itemTitle(const Row &row) const override;
    // The draft's tag, then the decl's owed tag.
    QList<ListCardTag> itemTrailingTags(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    std::optional<ListCardBody> itemCardBody(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
    bool coloursByStateCode() const override { return m_decl.coloursByStateCode; }
    bool rowsAreBills() const override { return true; }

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
