#pragma once
// The report kit: a report page is a declaration (ReportPageDecl) that ReportPageState runs on
// the list framework and ReportPage (widgets/list/report_page.h) shows. Everything here is plain
// data and pure functions, so the pages' settings, header items, presets, footers, drill
// arguments and card texts are tested without widgets.
//
//   ReportPageDecl d;
//   d.key = "rpt_pf_sales_analyse_by_brand";          // method key + ".list", app_id, store key
//   d.title = "品牌销售分析";
//   d.searchHint = "品牌";
//   d.headerItems = [] { return Row::array({ReportItems::dateTypeItem(), ...}); };
//   d.footer = ReportFooterDecl::cells({{"实销数:", "fact_quantity"}, ...});
#include "utils/row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// How a figure is written.
enum class ReportNumForm {
    Comma3,   // thousands separators, whole values without decimals; missing: 0
    Raw,      // the number's own text as the reply gives it (12, 12.5, 100.0); missing: 0
    NumValue, // whole values without decimals, no separators (12.0 as 12); missing: 0
};
QString reportNumText(const Row &value, ReportNumForm form);

// ---------------------------------------------------------------- totals strip

// A band of equal cells above a report's rows, each one figure of the page totals (the reply's
// extra.total) over its label. The strip computes nothing: each cell shows one value as it is.
struct TotalsStripCell {
    QString key;
    QString label;
};
struct TotalsStripDecl {
    QList<TotalsStripCell> cells;
    ReportNumForm form = ReportNumForm::NumValue; // NumValue (1234.0 as 1234) or Raw (150.0 as sent)
};
// The value texts, one per cell in order; an absent key or null shows 0.
QStringList totalsStripValues(const TotalsStripDecl &decl, const Row &total);

// ---------------------------------------------------------------- header items

namespace ReportItems {

using Choice = std::pair<Row, QString>; // id (its JSON type kept) and label

// {id, name, currentId, datas} with the first choice current; extra keys may be added after.
Row choiceItem(const QString &id, const QList<Choice> &choices);
// The period: today, yesterday, week, month, year, 7days, custom and the empty id labelled
// `allLabel` ("全部" on most reports, "所有" on some).
Row dateTypeItem(const QString &allLabel = QStringLiteral("全部"));
// The sort types, the first current.
Row orderItem(const QList<Choice> &choices);
// "折叠显示"/"展开显示"; a choice does not reload.
Row displayModeItem();
// A picker item: "all" until the page `pageName` returns a record; `resNameField` names the
// record's field shown. `arguments` go to the picker page with the others; `startLabel` is the
// label before a choice (the all-name when empty).
Row pickerItem(const QString &id, const QString &allName, const QString &pageName, const Row &filter,
               const QString &resNameField = QStringLiteral("name"), const Row &arguments = Row(),
               const QString &startLabel = QString());

// The filter of pickers that offer enabled records only: {"state": 1}.
Row enabledFilter();
// The report interface's shop item: a choice between all shops and the route's shop ("店铺:" and
// its code, current), or null without a route shop ("shop_id"/"shop_code" of `args`).
Row routeShopChoice(const Row &args);
// The usual header: the date item, the page's own items, the sort item with choice
// `orderDefault` current (none without choices) and the display-mode item; a new list per call.
std::function<Row()> dateOwnOrderDisplay(std::function<Rows()> own, QList<Choice> orders, int orderDefault = 0);

} // namespace ReportItems

// A header item preset from route arguments: when the argument `idArg` is given (not null), the
// item `itemId` takes it as its current id and, as its label, the argument `nameArg` when that
// is given, else the id itself.
struct ReportArgPreset {
    QString itemId;
    QString idArg;
    QString nameArg;
    bool idAsLabel = true; // without the name argument: the id as the label (false: "")
};

// A choice item preset from a route argument: when the argument equals one of the item's choice
// ids (as JSON values: the text "1" is not the number 1), that choice becomes current.
struct ReportChoicePreset {
    QString itemId;
    QString arg;
};

// ---------------------------------------------------------------- footer

struct ReportFooterCell {
    QString label;
    QString key;
    ReportNumForm form = ReportNumForm::Comma3;
};

struct ReportFooterDecl {
    enum class Kind {
        Cells,       // "记录数: " then the cells from extra.total
        ReplyTotals, // "记录数: ", the first cell, then every other key of extra.total in reply order
        Count,       // "共N条记录", then the cells that extra.total holds (label and value, plain)
    };
    Kind kind = Kind::Count;
    QList<ReportFooterCell> cells;
    bool plain = false; // the figures in the text colour rather than the primary colour
    ReportNumForm totalsForm = ReportNumForm::Raw; // ReplyTotals: the other keys' form

    static ReportFooterDecl fromCells(QList<ReportFooterCell> cells);
    static ReportFooterDecl plainCells(QList<ReportFooterCell> cells);
    static ReportFooterDecl replyTotals(ReportFooterCell first, ReportNumForm others = ReportNumForm::Raw);
};

// One entry of a footer: a label and, when `primary`, a value in the primary colour.
struct ReportFooterEntry {
    QString label;
    QString value;
    bool primary = false;
    bool operator==(const ReportFooterEntry &) const = default;
};
// The footer's entries; none while `rptcount` is below 1 (no footer at all).
QList<ReportFooterEntry> reportFooterEntries(const ReportFooterDecl &decl, const Row &total, int rptcount);

// ---------------------------------------------------------------- drills

// An argument of a drill: taken from the header filter (null when it has none) or from the row
// (null when it lacks the key).
struct ReportDrillArg {
    enum class From { Filter, Row };
    QString name;
    From from = From::Filter;
    QString key;
};

// A button under an unfolded card that opens another report for the row.
struct ReportDrill {
    QString label;
    QString route;
    QList<ReportDrillArg> args;

    // date_type, begin_date and end_date from the header filter, then the given row arguments
    // ({argument, row key}).
    static ReportDrill periodAnd(QString label, QString route, const QList<std::pair<QString, QString>> &rowArgs);
};
// The route arguments of a drill, in the declared order.
Row reportDrillArguments(const ReportDrill &drill, const Row &headerFilter, const Row &row);

// ---------------------------------------------------------------- title drop-down

// A family of reports behind a title drop-down: entries {id, name, routeName, arguments: {}}.
struct ReportSibling {
    QString id;
    QString name;
};
Rows reportSiblingItems(const QList<ReportSibling> &family);
int reportSiblingIndex(const Rows &items, const QString &id);

// ---------------------------------------------------------------- the declaration

struct ReportPageDecl {
    QString key;                     // the report key: method key + ".list"
    std::optional<QString> appId;    // app_id of the requests; none: the key ("" is sent as "")
    QString title;
    std::optional<QString> searchHint; // none: no search row
    int dateItemIndex = 0;           // the date item's place among the header items
    QString permApp;                 // the permission app; empty: no permission request
    std::function<Row()> headerItems; // a new list at every call
    // When set, the header items built from the route arguments (presets that shape the items).
    std::function<Row(const Row &args)> headerItemsFor;
    QList<ReportArgPreset> presets;  // id presets from route arguments
    QList<ReportChoicePreset> choicePresets;
    // Items that depend on the route arguments (added, removed or preset), after the presets.
    std::function<void(Row &items, const Row &args)> routeItems;
    ReportFooterDecl footer;
    QString detailRoute;             // a grid row's page; empty: a grid row opens nothing
    Rows siblings;                   // the title drop-down's family (none: the plain title)
    QString siblingId;               // this page's entry (the key when empty)
    std::optional<ReportDrill> drill; // the button under an unfolded card
    bool noColumns = true;           // false: the reply carries the grid's columns
    // A grid row's tap in browse mode when set (what the row's card does), before detailRoute.
    std::function<void(const Row &row)> rowTap;

    // A report of that key, title and search hint, its date item first.
    static ReportPageDecl named(QString key, QString title, QString searchHint);

    QString listMethod() const { return key + QStringLiteral(".list"); }
    QString requestAppId() const { return appId.value_or(key); }
    // From the request's app id: reports with an empty app id share "__list_order_type_".
    QString orderTypeStoreKey() const { return QStringLiteral("_") + requestAppId() + QStringLiteral("_list_order_type_"); }
    QString currentSiblingId() const { return siblingId.isEmpty() ? key : siblingId; }
};

// ---------------------------------------------------------------- presets

// The second step of the date preset: when the route arguments hold `date_type` (also "", not
// null), the date item takes the first choice whose id equals it (id and label); an unknown id
// changes nothing. (The list framework's start already took a non-empty value as the current id.)
void applyDateTypePreset(Row &items, int dateItemIndex, const Row &args);
// The id presets: each present, non-null argument sets its item.
void applyArgPresets(Row &items, const QList<ReportArgPreset> &presets, const Row &args);
void applyChoicePresets(Row &items, const QList<ReportChoicePreset> &presets, const Row &args);

// ---------------------------------------------------------------- card content

// The texts of a report card: blocks of lines. A line is one label and its value.
struct ReportCardLine {
    QString label;
    QString value;
    QString text() const { return label + value; }
    bool operator==(const ReportCardLine &) const = default;
};
struct ReportCardBlock {
    enum class Layout {
        Ends,    // columns pushed to the card's two edges
        Equal,   // columns of equal width
        TwoData, // the first column takes what is left, the second at least 150 wide
    };
    enum class Style {
        Normal,
        Secondary, // dimmed, 13
        Small,     // dimmed, 11
        Large,     // the label on its own line, the value large and bold under it
    };
    Layout layout = Layout::Ends;
    QList<QList<ReportCardLine>> columns;
    Style style = Style::Normal;
};
using ReportCardContent = QList<ReportCardBlock>;

namespace ReportCardTexts {

// The title of a fold card: code, one blank and name (no name field: the code alone).
QString codeNameTitle(const Row &row, const QString &codeField, const QString &nameField);
// The rank badge: the row's ordidx as a whole number (0 when missing) or, with `emptyWhenMissing`,
// the empty text.
QString rankText(const Row &row, bool emptyWhenMissing = false);

// Sales analysis: folded one line of 销售数/销售额; unfolded sold, returned and net figures and,
// with `showCost`, cost, margin and profit.
ReportCardContent salesAnalyse(const Row &row, bool showCost, bool folded);
// Sales detail: folded 日期 + the label's value, 销售数 + 销售额; unfolded two columns.
ReportCardContent salesDetail(const Row &row, bool showCost, bool folded, const QString &titleField,
                              const QString &titleLabel);
// Profit: 利润 and the two rates (with "%"); unfolded three columns of the amounts behind them.
ReportCardContent profit(const Row &row, bool folded);
// Receipts: 总金额 (the detail also 日期); unfolded the pay ways split in two columns.
ReportCardContent receiptSum(const Row &row, const Row &paywaylist, bool folded);
ReportCardContent receiptDetail(const Row &row, const Row &paywaylist, bool folded);

// The pay ways whose value is not 0, "name: value", alternately left and right; an odd count
// gets an empty line on the right.
std::pair<QList<ReportCardLine>, QList<ReportCardLine>> paywaySplit(const Row &row, const Row &paywaylist);

} // namespace ReportCardTexts
