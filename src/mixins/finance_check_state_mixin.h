#pragma once
// FinanceCheckStateMixin: the statement behaviour (customer, company customer and supplier
// statements). One party (or two) and a date window give the query filter; the rows come page by
// page through the shared paged result set in the statements' own body form; the server's `ui`
// map of the totals says how a bill type's tag is coloured and which route opens its bill; the
// statement exports as a PDF that is downloaded and opened.
//
// A statement page is a declaration (StatementDecl): its statement name, its parties with their
// pickers, its totals bars and its title. The date window is pure (FinanceCheckDates) and reads
// today from DateRangeUtil's replaceable clock.
#include "mixins/paged_result_set.h"
#include "utils/page_life.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

namespace FinanceCheckDates {

// The date kinds: 0 今日, 1 本周, 2 本月, 3 本年, 4 自定义, -1 全部.
enum Kind { Today = 0, Week = 1, Month = 2, Year = 3, Custom = 4, All = -1 };

struct Period {
    QDate begin;
    QDate end;
    bool operator==(const Period &) const = default;
};

// A date from numbers that may lie outside their range, rolling over as the calendar does: month
// 0 is December of the year before, day 0 the last day of the month before.
QDate ymd(int year, int month, int day);
// The three periods around `reference` for kinds 0 to 3 (the middle one holds it); none else.
QList<Period> window(int kind, const QDate &reference);
// The label of one cell of the date bar ("2024.05.01", "2024.04.29-05.05", "2024.05", "2024").
QString cellLabel(int kind, const Period &period);
// The query range of a window: its middle period for kinds 0 to 3, the custom range for kind 4
// (none while it lacks a date), none for 全部.
std::optional<Period> queryRange(int kind, const QList<Period> &window);
// The six kinds as {id, name} in the order the sheet offers them.
Rows kindItems();
QString kindName(int kind);

} // namespace FinanceCheckDates

// One party of a statement: its keys in the route arguments and the request filter, and its picker.
struct StatementParty {
    QString idKey;          // "customer_id": route argument and filter key
    QString codeKey;        // "customer_code"
    QString nameKey;        // "customer_name"
    QString pickerRoute;    // "/customer_list"
    Row pickerFilter;       // the picker's "filter"
    QString placeholder;    // "点击选择客户"
    bool abbrevAsName = false; // a picked row's `abbrev` stands for its name when the configuration says so
};

// One amount of a totals bar: its label and the key of `extra.total`.
struct StatementAmount {
    QString label;
    QString key;
};

struct StatementDecl {
    QString name;               // "receivable_check"
    QString title;              // "客户对账单"
    QString ownEntryId;         // the page's own statement switch entry; empty: no switch
    QList<StatementParty> parties; // in the order their keys go into the filter
    QList<int> barOrder;           // the parties' places in the bar, left to right; empty: as above
    QList<StatementAmount> balanceBar; // "期初欠款" ... side by side (inline) or label above value
    bool balanceInline = true;
    QList<StatementAmount> itemsBar;   // the period totals, label above value; may be empty

    QString listMethod() const { return name + QStringLiteral(".list"); }
    QString exportMethod() const { return name + QStringLiteral(".create_file"); }
    QString permAppId() const { return QStringLiteral("app_") + name; }
};

class FinanceCheckStateMixin : public QObject
{
    Q_OBJECT
public:
    explicit FinanceCheckStateMixin(StatementDecl decl, QObject *parent = nullptr);
    ~FinanceCheckStateMixin() override;

    // The statement's life (docs/pages.md): every wait of it goes through it and its own requests
    // carry its token; it ends as the state is destroyed, while it is whole.
    const PageLife life{this};

    const StatementDecl &decl() const { return m_decl; }

    // Opening: the route arguments (date kind, custom dates, parties), then one reload behind the
    // loading overlay (the permission lookup, and the first page when every party is there).
    QCoro::Task<void> initState(Row args);

    // ---- date window ----
    int dateFilterType() const { return m_dateFilterType; }
    const QList<FinanceCheckDates::Period> &dateFilterList() const { return m_dateFilterList; }
    // Rebuilds the window around `reference` (default today) and reloads behind the overlay.
    QCoro::Task<void> initDateFilterList(std::optional<QDate> reference = std::nullopt);
    // A kind chosen in the sheet other than 自定义: the window around today.
    QCoro::Task<void> chooseKind(int kind);
    // A range chosen in the custom range picker.
    QCoro::Task<void> setCustomRange(QDate begin, QDate end);
    // The range the custom picker opens on: the current month, whatever is held.
    std::pair<QDate, QDate> customPickerInitialRange() const;

    // ---- parties ----
    const Row &party(int index) const;
    bool hasParty(int index) const;
    // The bar text: the placeholder, else code, one blank and name.
    QString partyText(int index) const;
    // Opens the party's picker; a returned row becomes the party and the statement reloads.
    QCoro::Task<void> pickParty(int index);
    // Every party chosen: the party keys go into the base filter.
    bool beforeLoadData();

    // ---- loading ----
    Row getQueryFilter() const;
    Row dateFilter() const;
    // Cancels what is in flight, looks up the permissions once, loads the first page; its awaits go
    // through `life` (the page's, or the life of a wait whose stop cuts the read).
    QCoro::Task<void> reload();
    QCoro::Task<void> reload(PageLife life);
    // The next page. False: no more rows (also without a party); a failure is raised.
    QCoro::Task<bool> loadMore();
    bool hasMore() const;
    bool isLoading() const { return m_loading > 0; }

    const Rows &dataList() const { return m_rows.rows(); }
    const Row &totalData() const { return m_rows.total(); }
    int rowCount() const { return m_rows.rptcount(); }
    const Row &permissions() const { return m_perms; }
    const PagedResultSet &resultSet() const { return m_rows; }

    // ---- rows ----
    Row itemUiData(const QString &billType) const;
    QColor tagColor(const QString &billType) const;
    QColor tagTextColor(const QString &billType) const;
    QString itemRouteName(const QString &billType) const;
    // Opens the row's bill by the route of its type's `ui` entry; nothing without one.
    void openRow(int index);
    // An amount with exactly two decimals and no grouping; "0.00" when absent.
    static QString amountText(const Row &value);

    // ---- title and export ----
    // The statement switch entries ({id, name, routeName, arguments}); none without an own entry.
    Rows dropDownHeaderItems() const;
    int ownEntryIndex() const;
    // The export menu shows once a load with every party has begun.
    bool showsExport() const { return !m_baseFilter.empty(); }
    static QStringList exportEntries();
    // Generates, downloads and opens the statement; the local path, or "" when nothing was kept.
    QCoro::Task<QString> downloadDataFile(int dataType);
    // The folder exported files go to (default: the user's download folder).
    static void setDownloadDirectory(const QString &dir);
    static QString downloadDirectory();
    // A server's name made safe: its base name with unsafe characters replaced, always ending
    // in ".pdf".
    static QString safePdfName(const QString &serverName);
    // The name an export is kept under: the server's name (the statement's title in place of
    // an identifier such as "receivable_check_statement") and the suffix of the statement shown, made of the
    // parties, the part exported and the period
    // ("客户对账单" + "_杭州衣尚服饰店_对账明细_20261201-20261231" + ".pdf").
    QString exportNameSuffix(int dataType) const;
    static QString exportFileName(const QString &serverName, const QString &title, const QString &suffix);
    // `name`, or "name(2).pdf", "name(3).pdf" … when the folder holds a file of that name.
    static QString freeFileName(const QString &directory, const QString &name);

Q_SIGNALS:
    // Anything shown changed (rows, totals, window, parties, permissions).
    void changed();
    // A first page arrived: the list goes back to its top.
    void listReset();

private:
    QCoro::Task<void> loadFirstPage(PageLife life);
    QCoro::Task<void> reloadBehindOverlay();
    // Puts back the period and parties of the rows shown (after a read that failed or was stopped).
    void restoreShown();
    // Opens the exported file; where none opens it, says where it is, with the way to its
    // folder and to its path.
    static QCoro::Task<void> tellWhereTheFileIs(QString path);

    StatementDecl m_decl;
    int m_dateFilterType = FinanceCheckDates::Month;
    QList<FinanceCheckDates::Period> m_dateFilterList;
    QList<Row> m_parties;
    Row m_baseFilter = Row::object();
    Row m_perms = Row::object();
    bool m_permsFetched = false;
    PagedResultSet m_rows;
    // What the rows shown were loaded for.
    struct Shown {
        int kind;
        QList<FinanceCheckDates::Period> window;
        QList<Row> parties;
        Row baseFilter;
    };
    std::optional<Shown> m_shown;
    int m_loading = 0;
    int m_reloading = 0; // reloads underway: the rows shown are about to give way
    quint64 m_readSerial = 0; // of the newest read: only a failure of the newest puts back
};
