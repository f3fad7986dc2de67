#pragma once
// The one-goods views of the goods overview's tabs (and of the one-goods report pages): the
// movement tables (rows of one method grouped by party, colour and size) and the retail overview
// (key figures, trend, sales by colour and size, members paged from a server result set). Their
// holders drive the loading through OneGoodsTab: reloadData() never fails while the tab is there
// and completes with the last reply received successfully (a movement table's without its rows,
// which it keeps grouped); once the tab went it ends as cancelled; isFirstLoaded() holds once a
// load has ended.
#include "mixins/load_state.h"
#include "mixins/paged_result_set.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class OneGoodsTab
{
public:
    virtual ~OneGoodsTab() = default;
    virtual QCoro::Task<Row> reloadData() = 0;
    virtual bool isFirstLoaded() const = 0;
};

// The settings of one movement table.
struct OneGoodsDetailDef {
    QString apiMethod;
    Row requestParams = Row::object();
    QString searchLabel;
    std::string groupField;
    std::string groupCodeField;
    std::string groupNameField;
    std::vector<std::string> sumFields;
    std::string quantityField;
    QString quantityTitle;
    Row titleFields = Row::array();
    Row subtitleFields = Row::array();
    int initialDisplayMode = 0;

    // The four wrappers: purchases by supplier, retail by shop, stock by warehouse and shop,
    // wholesale by customer.
    static OneGoodsDetailDef purchase(Row requestParams = Row::object());
    static OneGoodsDetailDef sales(Row requestParams = Row::object());
    static OneGoodsDetailDef stock();
    static OneGoodsDetailDef wholeSales(Row requestParams = Row::object());
};

class OneGoodsDetailState : public QObject, public OneGoodsTab
{
    Q_OBJECT
public:
    OneGoodsDetailState(QString goodsId, OneGoodsDetailDef def, QObject *parent = nullptr);
    ~OneGoodsDetailState() override;

    // The table's life (docs/pages.md): its loads wait through it and their requests carry its
    // token; it ends as the table's state is destroyed, while it is whole.
    const PageLife life{this};

    const OneGoodsDetailDef &def() const { return m_def; }
    // The search field's text, sent as "keywords".
    QString keywords;

    // Of overlapping loads only the newest one's reply counts.
    QCoro::Task<Row> reloadData() override;
    bool isFirstLoaded() const override { return m_loaded; }

    const Rows &groups() const { return m_groups; }
    const Row &sizes() const { return m_sizes; }
    const QString &errorText() const { return m_error; }
    bool isLoading() const { return m_loading; }
    // The last reply without its "detail" rows (they are in groups()).
    const Row &lastReply() const { return m_reply; }
    QString groupTitle(int index) const;
    QString groupSubtitle(int index) const;
    int displayMode(int index) const;
    void setDisplayMode(int index, int mode);

Q_SIGNALS:
    void changed();

private:
    QString m_goodsId;
    OneGoodsDetailDef m_def;
    Rows m_groups;
    Row m_sizes = Row::array();
    Row m_reply = Row::object();
    QString m_error;
    bool m_loading = false;
    bool m_loaded = false;
    quint64 m_serial = 0;
    bool m_alive = true;
};

class OneGoodsRetailState : public QObject, public OneGoodsTab
{
    Q_OBJECT
public:
    explicit OneGoodsRetailState(QString goodsId, QObject *parent = nullptr);
    ~OneGoodsRetailState() override;

    // The overview's life (docs/pages.md): its loads wait through it and their requests carry
    // its token; it ends with dispose (the destructor at the latest).
    const PageLife life{this};

    // Starts the first load (the view is created showing it).
    void start();
    QCoro::Task<Row> reloadData() override;
    // The same, its awaits through `life` and its request carrying that life's token: the read of
    // a filter's wait (applyFilter) is cut at its stop, and then fails as cancelled.
    QCoro::Task<Row> reloadData(PageLife life);
    bool isFirstLoaded() const override { return m_loaded; }

    // {"date_range": {"dtype": 0}} at first; the filter panel replaces the custom values.
    Row requestFilter() const;
    Row customValues = Row::object();
    Row chosenRows = Row::object();
    Row keywordsMap = Row::object();
    QString filterText = QStringLiteral("今日");
    // The filter panel's two items: the date range (常用) and the shops (店铺).
    static Row filterItems();
    // A confirmed filter panel: its choices, custom values, summary and keywords; then a reload
    // behind the loading overlay.
    QCoro::Task<void> applyFilter(Row selected, Row custom, QString text, Row keywords);

    const Row &reply() const { return m_reply; }
    const QString &errorText() const { return m_error; }
    bool isLoading() const { return m_loading; }
    // The trend as chart rows [{label, qty, amount}], its type and field titles.
    const Rows &trendRows() const { return m_trendRows; }
    const QString &trendType() const { return m_trendType; }
    QStringList trendTitles() const;
    int chartSelection = 1; // 1 quantity, 2 amount

    // Members: a page of the server's result set; a reset starts anew. A reset or closing that
    // cancels a page in flight ends it silently.
    QCoro::Task<void> loadVipDetail(int pageNumber, bool reset);
    QCoro::Task<void> loadNextVipPage() { return loadVipDetail(m_members.pageNumber() + 1, false); }
    const Rows &members() const { return m_members.rows(); }
    const Row &memberTotals() const { return m_members.total(); }
    int memberCount() const { return m_members.rptcount(); }
    bool hasMoreMembers() const { return m_members.hasMore(); }
    static constexpr int memberPageSize = 10;

    // Cancels the member page in flight and releases the member result set on the server.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void fillTrend();

    QString m_goodsId;
    Row m_reply = Row::object();
    QString m_error;
    bool m_loading = false;
    bool m_loaded = false;
    quint64 m_serial = 0;
    Rows m_trendRows;
    QString m_trendType;
    Row m_trendFields = Row::array();
    PagedResultSet m_members;
    bool m_disposed = false;
};

// The goods overview: the goods' key figures and its five lazily loaded tabs.
class GoodsOverviewState : public QObject
{
    Q_OBJECT
public:
    explicit GoodsOverviewState(QString goodsId, QObject *parent = nullptr);
    ~GoodsOverviewState() override;

    // The overview's life (docs/pages.md): its loads wait through it and their requests carry
    // its token; it ends as the state is destroyed, while it is whole.
    const PageLife life{this};

    const QString &goodsId() const { return m_goodsId; }
    bool folded = false;
    const Row &overview() const { return m_overview; }
    bool firstLoadDone() const { return m_load.loaded() || m_load.failed(); }
    const QString &firstLoadError() const { return m_load.failure(); }
    bool isLoading() const { return m_loading; }

    // "goods.overview"; then every tab that exists reloads (not awaited). Raises a failure.
    QCoro::Task<void> reloadData(bool reloadTabs = true);
    // The pull-down: a failure is shown, or raised with throwError. One load at a time: asked
    // while one runs (the first load, an earlier F5) it posts nothing and gives false, so no
    // older reply can land after a newer one.
    QCoro::Task<bool> reload(bool throwError = false);
    void start();

    // The tabs: 库存, 零售概况, 零售, 采购, 批发; a tab exists once it has been shown.
    static const QStringList &tabNames();
    // `tab` is a QObject that is a OneGoodsTab; it is forgotten when it goes.
    void setTab(int index, QObject *tab);
    OneGoodsTab *tab(int index) const;
    // A tab change settled: the tab (now existing) loads unless it has loaded before.
    void tabShown(int index, QObject *tab);

    // The key-figure cards by page: {name, value, route, args, dialog}.
    struct Card {
        QString name;
        QString value;
        QString route;
        Row args;
        QString dialog;
    };
    QList<QList<Card>> cards() const;
    static void tapCard(const Card &card);

Q_SIGNALS:
    void changed();

private:
    QString m_goodsId;
    Row m_overview = Row::object();
    LoadState m_load;
    bool m_loading = false;
    QList<QPointer<QObject>> m_tabs{nullptr, nullptr, nullptr, nullptr, nullptr};
};
