/*
 * Shows one goods' records and the detail of a chosen record as two stacked grid pages, each
 * filled from its own server query. load() either shows the list it already has or sends
 * readList() through the gate; a tap on a list row starts loadDetail(), and the back button
 * returns to the list. Both reads pass their reply to makeSource(), which turns the server's
 * column descriptions into a grid source and wires its taps. The tag of the last list reply is
 * kept in m_rpttag and sent with the next list query.
 */
#include "widgets/bill/goods_entry_record_overlay.h"

#include "datasource/json_list_data_grid_source.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/grid/data_grid_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An empty id goes out as JSON null instead of an empty string.
Row idOrNull(const QString &id)
{
    return id.isEmpty() ? Row() : Row(toStd(id));
}

// The whole reply (data and extra) behind the loading overlay; a failure is shown and gives none.
// A read of the overlay's: cut, its mask gone and its failure untold, as the overlay goes.
QCoro::Task<std::optional<Row>> postForWholeReply(QString method, Row body, PageLife life, WaitText words)
{
    // Method, body and life come by value because this is a coroutine: the caller's copies may be
    // gone while the reply is awaited.
    const Util::ClientRead read = Util::clientRead(std::move(method), std::move(body), true);
    std::optional<Row> reply = co_await life(Util::execRead(life, words, read));
    co_return reply;
}

QLabel *footerLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-size:12px;padding:2px 8px;"));
    return label;
}

} // namespace

GoodsEntryRecordOverlay::GoodsEntryRecordOverlay(const GoodsEntryPanelArgs &args, QWidget *parent)
    : QWidget(parent), m_args(args)
{
    // The style sheet below selects by this name, so the border and background apply to the card
    // and not to the widgets inside it.
    setObjectName(QStringLiteral("recordOverlay"));
    // A card over the quantity table: nothing of the table shows through it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ctl::cardColor());
    setPalette(p);
    // A QWidget subclass paints the background and border of its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#recordOverlay{background:%1;border:1px solid %2;}")
                      .arg(ctl::css(ctl::cardColor()), ctl::css(ctl::borderColor())));
    auto *column = new QVBoxLayout(this);
    // One pixel on each side leaves the 1px border uncovered by the pages.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);

    // Each page: its grid over a bottom line.
    auto addPage = [this](DataGridView *&grid, const QString &name) {
        auto *page = new QWidget(m_pages);
        auto *pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->setSpacing(0);
        // The reference is to m_list or m_detail, so the member itself is set here.
        grid = new DataGridView(page);
        grid->setObjectName(name);
        pageColumn->addWidget(grid, 1);
        m_pages->addWidget(page);
        return std::make_pair(page, pageColumn);
    };
    // The order of these two calls fixes the page numbers used elsewhere: the list is 0, the
    // detail 1.
    auto [listPage, listColumn] = addPage(m_list, QStringLiteral("recordList"));
    m_listFooter = footerLabel(listPage);
    m_listFooter->setObjectName(QStringLiteral("recordListFooter"));
    listColumn->addWidget(m_listFooter);
    auto [detailPage, detailColumn] = addPage(m_detail, QStringLiteral("recordDetail"));
    auto *bar = new QHBoxLayout();
    m_back = new QToolButton(detailPage);
    m_back->setObjectName(QStringLiteral("recordBack"));
    m_back->setText(QStringLiteral("返回"));
    m_back->setAutoRaise(true);
    m_back->setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;}").arg(ctl::css(ctl::primaryColor())));
    connect(m_back, &QToolButton::clicked, this, &GoodsEntryRecordOverlay::showList);
    bar->addWidget(m_back);
    bar->addStretch(1);
    m_detailFooter = footerLabel(detailPage);
    m_detailFooter->setObjectName(QStringLiteral("recordDetailFooter"));
    bar->addWidget(m_detailFooter);
    detailColumn->addLayout(bar);

    for (DataGridView *grid : {m_list, m_detail}) {
        grid->setRowHeights(24, 24);
        grid->setSortingEnabled(false);
        grid->setColumnWidthMode(GridColumnWidthMode::LastColumnFill);
    }
}

int GoodsEntryRecordOverlay::page() const { return m_pages->currentIndex(); }

// Only the page turns; the detail's source stays until another detail or list replaces it.
void GoodsEntryRecordOverlay::showList() { m_pages->setCurrentIndex(0); }

// With showSn true and the columns a and b, b hidden, the result is the serial marker followed by
// a. When "columns" is not an array, the marker alone or nothing comes back.
Rows GoodsEntryRecordOverlay::replyColumns(const Row &extra)
{
    Rows columns;
    if (rowIsTrue(extra, "showSn")) {
        Row sn = Row::object();
        sn["isSn"] = true;
        columns.push_back(std::move(sn));
    }
    const Row &list = rowValue(extra, "columns");
    if (list.is_array())
        for (const Row &c : list)
            if (c.is_object() && !rowIsTrue(c, "hidden"))
                columns.push_back(c);
    return columns;
}

// For rowIndex 2 and the columns serial, name and one without a field, the pieces are 3, the row's
// name and an empty text, so the result ends with a comma. The empty piece keeps later columns in
// their places.
QString GoodsEntryRecordOverlay::rowCopyText(const Row &row, const Rows &columns, int rowIndex)
{
    QStringList pieces;
    for (const Row &c : columns) {
        if (rowIsTrue(c, "isSn"))
            pieces << QString::number(rowIndex + 1);
        else if (rowText(c, "field").isEmpty())
            pieces << QString();
        else
            pieces << JsonListDataGridSource::valueText(rowValue(row, toStd(rowText(c, "field"))));
    }
    return pieces.join(QLatin1Char(','));
}

JsonListDataGridSource *GoodsEntryRecordOverlay::makeSource(const Row &extra, Rows rows, bool detail)
{
    const Rows columns = replyColumns(extra);
    JsonListDataGridSource::Options o;
    o.headerTextFontSize = 10;
    o.rowTextFontSize = 12;
    QPointer<GoodsEntryRecordOverlay> self(this);
    // The columns are captured by value, as the local list ends with this function while the
    // source goes on using the callback.
    o.fnDoubleTap = [columns](const Row &row, const Row &, int rowIndex, int) { Util::copyText(rowCopyText(row, columns, rowIndex)); };
    if (detail)
        o.fnTap = [](const Row &row, const Row &column, int, int) {
            Util::copyText(JsonListDataGridSource::valueText(rowValue(row, toStd(rowText(column, "field")))));
        };
    else
        o.fnTap = [self](const Row &row, const Row &, int, int) {
            // Nobody awaits a read started by a tap, so it is detached.
            if (self)
                Tasks::detach(self->loadDetail(rowText(row, "bill_id"), rowText(row, "bill_type")));
        };
    auto *source = new JsonListDataGridSource(columns, std::move(rows), std::move(o), this);
    DataGridView *grid = detail ? m_detail : m_list;
    // The width of the whole window, not of the card, picks the count; a missing or non-numeric
    // one freezes nothing.
    const Row fixed = Util::isMobileSize(double(window()->width())) ? rowValue(extra, "fixedLeftColumnsSm") : rowValue(extra, "fixedLeftColumns");
    grid->setFrozenColumns(fixed.is_number() ? fixed.get<int>() : 0);
    grid->setSource(source);
    return source;
}

QCoro::Task<void> GoodsEntryRecordOverlay::load(bool quiet)
{
    // Rows already read are shown again without a query, on whichever page was last open.
    if (m_listSource && !m_listSource->rows().empty()) {
        show();
        raise();
        return ActionGate::done();
    }
    if (m_args.titleActionQueryApi.isEmpty())
        return ActionGate::done();
    QPointer<GoodsEntryRecordOverlay> self(this);
    return m_gate.guarded(QStringLiteral("records"), [self, quiet] { return self ? self->readList(quiet) : ActionGate::done(); });
}

QCoro::Task<void> GoodsEntryRecordOverlay::readList(bool quiet)
{
    QPointer<GoodsEntryRecordOverlay> self(this);
    Row body = Row::object();
    body["limit"] = -1;
    body["reset"] = true;
    body["nocolumns"] = false;
    Row extra = Row::object();
    extra["mini_data"] = true;
    body["extra"] = extra;
    // Empty on the first read. After a reply without rows the next load() reads again and sends
    // the tag that reply brought.
    body["rpttag"] = toStd(m_rpttag);
    Row filter = Row::object();
    filter["goods_id"] = rowValue(m_args.goodsItem, "id");
    filter["customer_id"] = idOrNull(m_args.customerId);
    filter["shop_id"] = idOrNull(m_args.shopId);
    filter["supplier_id"] = idOrNull(m_args.supplierId);
    body["filter"] = filter;
    // The wait names the records the user asked for by their link (出货记录).
    const QString label = m_args.titleActionLabel.trimmed();
    QCoro::Task<std::optional<Row>> request = postForWholeReply(
        m_args.titleActionQueryApi, std::move(body), life,
        label.isEmpty() ? WaitText("正在读取货品记录…") : WaitText("正在读取%1…", label));
    // The code after this wait uses self unchecked: it relies on life not resuming it once the
    // card is gone.
    const std::optional<Row> reply = co_await life(std::move(request));
    // The failure has been shown by then; the card and its tag stay as they were.
    if (!reply)
        co_return;
    const Row &replyExtra = rowValue(*reply, "extra");
    if (!rowValue(replyExtra, "rpttag").is_string()) {
        // A list without its cursor tag cannot be asked for again: a failure.
        MessageUtil::showErrorMessage(QStringLiteral("数据格式错误"));
        co_return;
    }
    self->m_rpttag = rowText(replyExtra, "rpttag");
    const Row &data = rowValue(*reply, "data");
    Rows rows = data.is_array() ? Rows(data.begin(), data.end()) : Rows();
    if (rows.empty()) {
        if (!quiet)
            MessageUtil::showMessage(QStringLiteral("没有") + self->m_args.titleActionLabel);
        self->hide();
        co_return;
    }
    // Without a footer from the server the rows are counted, 3 rows giving 共3条. This has to come
    // before rows is moved into the source.
    const Row &footer = rowValue(replyExtra, "footer_text");
    self->m_listFooter->setText(footer.is_null() ? QStringLiteral("共%1条").arg(rows.size()) : jsonText(footer));
    // A detail belongs to the list it was opened from, so it goes too. The pointer is cleared
    // because loadDetail() deletes whatever it holds.
    delete self->m_detailSource;
    self->m_detailSource = nullptr;
    delete self->m_listSource;
    self->m_listSource = self->makeSource(replyExtra, std::move(rows), false);
    // Set before show(), so the card does not appear on an earlier detail.
    self->m_pages->setCurrentIndex(0);
    self->show();
    self->raise();
}

// The ids are taken by value since the read outlives the tap that started it.
QCoro::Task<void> GoodsEntryRecordOverlay::loadDetail(QString billId, QString billType)
{
    if (m_args.titleActionDetailApi.isEmpty())
        co_return;
    QPointer<GoodsEntryRecordOverlay> self(this);
    Row body = Row::object();
    body["goods_id"] = rowValue(m_args.goodsItem, "id");
    body["bill_id"] = toStd(billId);
    body["bill_type"] = toStd(billType);
    QCoro::Task<std::optional<Row>> request =
        postForWholeReply(m_args.titleActionDetailApi, std::move(body), life, WaitText("正在读取单据明细…"));
    const std::optional<Row> reply = co_await life(std::move(request));
    if (!reply)
        co_return;
    const Row &data = rowValue(*reply, "data");
    Rows rows = data.is_array() ? Rows(data.begin(), data.end()) : Rows();
    // Without rows the page does not turn, and an earlier detail keeps its source.
    if (rows.empty()) {
        MessageUtil::showMessage(QStringLiteral("没有明细数据"));
        co_return;
    }
    const Row &replyExtra = rowValue(*reply, "extra");
    self->m_detailFooter->setText(rowText(replyExtra, "footer_text"));
    delete self->m_detailSource;
    self->m_detailSource = self->makeSource(replyExtra, std::move(rows), true);
    // The page turns last, once the footer and rows are in place.
    self->m_pages->setCurrentIndex(1);
}
