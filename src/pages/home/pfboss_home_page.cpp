/*
 * Shows sales figures as cards, narrowed by filters and a date range, and refreshes them on a
 * timer. A choice by the user is drawn at once and then read through readChosen; reloadData
 * fetches the items, rebuild draws them, and the timer is armed again after each pass that did not
 * fail. A failed read leaves the earlier figures in place. The filters, the dates, the items and
 * the interval are the shared state, and rebuild is the one place that turns them into widgets.
 */
#include "pages/home/pfboss_home_page.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/platform/url_launcher.h"
#include "utils/session/local_store.h"
#include "utils/theme/color_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/tab_host.h"
#include "widgets/views/small_views.h"
#include "widgets/wrap_layout.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const kIntervalKey = "pfboss_home_update_interval";
// Compared with the navigator's current route in isOnScreen, so it has to match the name the page
// is registered under.
const char *const kRoute = "/pfboss_home";
} // namespace

PfBossHomePage::PfBossHomePage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("PfBossHomePage"));
    setTitle(QStringLiteral("批发"));
    // In seconds. The stored value goes through the same function as typed text, so both obey the
    // same rules.
    m_interval = pfbossInterval(LocalStore::instance().value(QString::fromLatin1(kIntervalKey)));
    // Single shot: the next load is timed from the end of the last one, so a slow answer is never
    // overtaken by the next automatic request.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The page is passed as a guarded parameter, not captured, because the coroutine outlives
        // this lambda object.
        [](QPointer<PfBossHomePage> self) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const PageLife life = self->life;
            try {
                co_await life(self->reloadData());
            } catch (...) {
                life.rethrowIfGone();
                // a failed automatic load shows nothing and rests until the next good load
            }
        }(this);
    });
    m_date = new QToolButton(appBar());
    m_date->setObjectName(QStringLiteral("pfbossDate"));
    m_date->setAutoRaise(true);
    connect(m_date, &QToolButton::clicked, this, [this] { selectDateRange(); });
    appBar()->addActionWidget(m_date);
    // The icon font's gear: a text glyph may be missing from the fonts a computer has.
    auto *gear = new QToolButton(appBar());
    gear->setObjectName(QStringLiteral("pfbossSetting"));
    gear->setToolTip(QStringLiteral("设置"));
    gear->setAccessibleName(QStringLiteral("设置"));
    gear->setAutoRaise(true);
    gear->setCursor(Qt::PointingHandCursor);
    ctl::watchTheme(gear, [gear] { gear->setIcon(ctl::icon(QStringLiteral("settings"), ctl::onSurfaceColor(), 22)); });
    appBar()->addActionWidget(gear);
    connect(gear, &QToolButton::clicked, this, [this] { showSetting(); });
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("pfbossFilters"));
    m_strip->setMinimumHeight(36);
    bodyLayout()->addWidget(m_strip);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    bodyLayout()->addWidget(m_scroll, 1);
    // Has to come last: rebuild writes into the date button, the filter strip and the scroll area
    // made above.
    rebuild();
}

void PfBossHomePage::onReady()
{
    reload();
}

void PfBossHomePage::onClose()
{
    // A read still under way could finish after the stop and arm the timer again; reloadData tests
    // this flag to prevent that.
    m_closed = true;
    m_timer.stop();
}

QString PfBossHomePage::dateText() const
{
    const QString b = m_begin.toString(QStringLiteral("yyyy.MM.dd"));
    const QString e = m_end.toString(QStringLiteral("yyyy.MM.dd"));
    // A range of one day shows that day once; otherwise both ends are shown with a dash between.
    return b == e ? b : b + QStringLiteral(" - ") + e;
}

bool PfBossHomePage::isOnScreen() const
{
    // As the tab of a main screen: while its tab is the current one and that screen is on top.
    // A tab not in front and a covered screen are hidden on purpose; a screen that is being built
    // starts its first tab a moment before it shows it, and that tab is on screen all the same.
    if (qobject_cast<const TabHost *>(parentWidget())) {
        // Climbs from the page to its window. Qt also reports a widget that was never shown as
        // hidden, so only one with the explicit show/hide mark counts as hidden on purpose.
        for (const QWidget *w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                return false;
        return true;
    }
    // Opened as a page: while its route is the top-most one.
    Navigator *nav = Navigator::instance();
    // Without a navigator or a current route there is nothing to compare, and the page counts as
    // shown.
    return !nav || nav->currentRoute().isEmpty() || normalizeRouteName(nav->currentRoute()) == QLatin1String(kRoute);
}

QCoro::Task<void> PfBossHomePage::reloadData()
{
    co_await life(reloadData(life));
}

QCoro::Task<void> PfBossHomePage::reloadData(PageLife life)
{
    // Off screen the request is skipped but the timer is still armed, so the page looks again
    // after each interval and catches up once it is back in front. An exception leaves before the
    // timer line, so a failed read arms nothing.
    if (isOnScreen()) {
        ApiPostArgs args;
        args.data = getFilter(false);
        args.cancelToken = life.token();
        const Row reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("pfboss.home"), std::move(args)));
        // Tested before any member changes, so a malformed answer leaves the old figures and the
        // old notice as they were.
        if (!reply.is_array())
            throw AppError::text(QStringLiteral("数据格式错误"));
        m_notRead.clear();
        m_items.clear();
        for (const Row &r : reply)
            m_items.push_back(r);
        rebuild();
    }
    // One pending automatic load: scheduling replaces it.
    if (!m_closed)
        m_timer.start(m_interval * 1000);
}

QCoro::Task<void> PfBossHomePage::reload(bool throwError)
{
    co_await life(Util::tryReload(this, reloadData(), throwError));
}

QCoro::Task<void> PfBossHomePage::tapFilter(int index)
{
    if (index < 0 || index >= m_filters.size() || !Navigator::instance())
        co_return;
    const PfBossFilterItem item = m_filters[index];
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 1;
    Row selected = Row::array();
    // The picking page is told the current choice; with no id yet the list stays empty.
    if (!item.currentId.isEmpty())
        selected.push_back(item.currentId.toStdString());
    args["selectedItems"] = selected;
    args["filter"] = Row::object();
    const std::optional<Row> picked = co_await life(Navigator::instance()->push(item.pageName, args));
    // No result means the picker was left without a choice: the filter stays and nothing is read.
    if (!picked)
        co_return;
    // Taken after the picker closed, so it holds the state right before this change, which is what
    // putBack has to restore.
    const PfBossFilterItem before = m_filters[index];
    PfBossFilterItem &f = m_filters[index];
    // An object with content is a picked entry. An empty one means everything: the filter gets the
    // marker id and its own name for all.
    if (picked->is_object() && !picked->empty()) {
        f.currentId = rowText(*picked, "id");
        f.name = rowText(*picked, "name");
    } else {
        f.currentId = QStringLiteral("^#_all_#^");
        f.name = f.allName;
    }
    rebuild();
    std::function<void()> putBack = [this, index, before] {
        m_filters[index] = before;
        rebuild();
    };
    QCoro::Task<void> reading = readChosen(std::move(putBack));
    co_await life(std::move(reading));
}

QCoro::Task<void> PfBossHomePage::setDateRange(QDate begin, QDate end)
{
    // Both ends are kept because putBack has to restore them together; the new range is drawn
    // before the read begins.
    const QDate beginBefore = m_begin, endBefore = m_end;
    m_begin = begin;
    m_end = end;
    rebuild();
    std::function<void()> putBack = [this, beginBefore, endBefore] {
        m_begin = beginBefore;
        m_end = endBefore;
        rebuild();
    };
    QCoro::Task<void> reading = readChosen(std::move(putBack));
    co_await life(std::move(reading));
}

// Common path of the filter, date and retry reads. putBack travels with the read into the wait
// helper so that a choice whose figures were not read can be undone. If the read fails the timer
// stays stopped, and automatic loading resumes with the next good read.
QCoro::Task<void> PfBossHomePage::readChosen(std::function<void()> putBack)
{
    // The read schedules the next automatic load once it read; meanwhile none mixes in.
    m_timer.stop();
    auto read = [this](const PageLife &through) { return reloadData(through); };
    QCoro::Task<std::optional<QString>> reading = Util::readOrSayWhatWasNot(life, "正在读取首页数据…", std::move(read), std::move(putBack));
    // The figures read before stay, under the words of what was not read.
    if (const std::optional<QString> notRead = co_await life(std::move(reading))) {
        m_notRead = *notRead;
        rebuild();
    }
}

QCoro::Task<void> PfBossHomePage::selectDateRange()
{
    const auto range = co_await life(ListDatePickers::pickDateRange(this, m_begin, m_end, QDate(1900, 1, 1), QDate(9999, 12, 1)));
    if (!range)
        co_return; // cancelled: nothing changes
    co_await life(setDateRange(range->first, range->second));
}

void PfBossHomePage::applyIntervalText(const QString &text)
{
    // The text is wrapped as a Row because the parser takes the stored form. A timer already
    // running keeps its old delay; the new interval counts from the next time it is armed.
    m_interval = pfbossInterval(Row(text.toStdString()));
    LocalStore::instance().setValue(QString::fromLatin1(kIntervalKey), m_interval);
}

QCoro::Task<void> PfBossHomePage::showSetting()
{
    // The dialog's action may run when the page is already gone, so it holds a guarded pointer.
    QPointer<PfBossHomePage> self(this);
    InputDialogOptions options;
    options.barrierDismissible = true;
    options.keyboardType = KeyboardType::Number;
    // A named action: GCC 12 destroys a capturing temporary of a co_await expression twice.
    TextOkAction onOk = [self](QString text, WaitSteps) -> QCoro::Task<bool> {
        if (self)
            self->applyIntervalText(text);
        co_return true;
    };
    co_await life(DialogUtil::showInputDialog(QString::number(m_interval), onOk, QStringLiteral("刷新间隔(最小5秒)"), options));
}

void PfBossHomePage::openUrl(const Row &target)
{
    const QString url = rowText(target, "url");
    if (url.isEmpty())
        return;
    // A web address is launched just as the server gave it; only a page of this program receives
    // the filters and the dates as arguments.
    if (pfbossIsWebUrl(url)) {
        UrlLauncher::launch(url);
        return;
    }
    // The server names the figure's page: one this program has not is told, never opened blank.
    pushServerNamedRoute(url, pfbossUrlArguments(m_filters, m_begin, m_end, target));
}

void PfBossHomePage::rebuild()
{
    m_date->setText(dateText());
    // The filter buttons are made once and only relabelled afterwards. They hold their index and
    // are found again by id, so m_filters must keep its length and order, and the ids must differ.
    if (!m_strip->layout()) {
        // The filters wrap into a second row rather than widen a narrow window once a long
        // name is picked.
        auto *strip = new WrapLayout(m_strip, 4, 0);
        strip->setContentsMargins(10, 2, 10, 2);
        for (int i = 0; i < m_filters.size(); ++i) {
            auto *b = new QToolButton(m_strip);
            b->setObjectName(QStringLiteral("filter_") + m_filters[i].id);
            b->setAutoRaise(true);
            b->setMaximumWidth(130);
            b->setMinimumHeight(32);
            connect(b, &QToolButton::clicked, this, [this, i] { tapFilter(i); });
            strip->addWidget(b);
        }
    }
    for (const PfBossFilterItem &f : m_filters)
        if (auto *b = m_strip->findChild<QToolButton *>(QStringLiteral("filter_") + f.id))
            b->setText(f.name + QStringLiteral(" ▾"));

    // Narrow windows: one column; from 720 two, from 1200 three, each card put in the shortest
    // column (cards of different heights packed into columns).
    const int columns = width() >= 1200 ? 3 : width() >= 720 ? 2 : 1;
    // Remembered so that resizeEvent can tell whether a new width needs another layout.
    m_builtColumns = columns;
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(0, 0, 0, 0);
    if (!m_notRead.isEmpty()) {
        auto *notRead = new LoadFailureView(m_notRead, content);
        notRead->layout()->setContentsMargins(10, 10, 10, 0);
        // The retry passes no putBack: it reads with the choices as they stand, so there is
        // nothing to undo.
        connect(notRead, &LoadFailureView::retryRequested, this, [this] { readChosen({}); });
        page->addWidget(notRead);
    }
    auto *outer = new QHBoxLayout;
    page->addLayout(outer, 1);
    outer->setContentsMargins(10, 10, 10, 20);
    outer->setSpacing(10);
    QList<QVBoxLayout *> cols;
    QList<int> heights;
    for (int c = 0; c < columns; ++c) {
        auto *v = new QVBoxLayout;
        v->setSpacing(10);
        outer->addLayout(v, 1);
        cols.push_back(v);
        heights.push_back(0);
    }
    for (const Row &item : m_items) {
        const Row children = item.value("children", Row::array());
        // An item without figures gets no card and takes up no room in a column.
        if (!children.is_array() || children.empty())
            continue;
        auto *card = new QFrame(content);
        card->setProperty("pfbossCard", true);
        card->setObjectName(QStringLiteral("pfbossItem"));
        // The selector names the card itself, so the white background and the rounded corners do
        // not spread to the labels and buttons inside.
        card->setStyleSheet(QStringLiteral("QFrame#pfbossItem{background:white;border-radius:10px;}"));
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(16, 10, 16, 0);
        const QString label = rowText(item, "label");
        const QString urlIcon = rowText(item, "urlIcon");
        if (!label.isEmpty() || !rowText(item, "icon").isEmpty() || !urlIcon.isEmpty()) {
            auto *row = new QHBoxLayout;
            auto *title = new QLabel(label, card);
            QFont f = title->font();
            f.setPixelSize(16);
            f.setWeight(QFont::DemiBold);
            title->setFont(f);
            if (auto c = ColorUtil::hexStringColor(rowText(item, "labelColor")))
                title->setStyleSheet(QStringLiteral("color:%1").arg(c->name()));
            row->addWidget(title);
            row->addStretch(1);
            if (!urlIcon.isEmpty()) {
                auto *more = new QToolButton(card);
                more->setObjectName(QStringLiteral("urlIcon"));
                more->setAutoRaise(true);
                more->setText(QStringLiteral("›"));
                // The arrow shows whenever the server sends urlIcon, but without a url it cannot
                // be clicked.
                more->setEnabled(!rowText(item, "url").isEmpty());
                // The item is captured by value, since m_items is emptied and filled again by the
                // next read while this button may still exist.
                connect(more, &QToolButton::clicked, this, [this, item] { openUrl(item); });
                row->addWidget(more);
            }
            cl->addLayout(row);
        }
        auto *grid = new QGridLayout;
        int i = 0;
        for (const Row &fig : children) {
            auto *b = new QToolButton(card);
            b->setObjectName(QStringLiteral("figure"));
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // A missing or null value leaves the first line blank, so the label stays on the
            // second line like its neighbours.
            const QString value = fig.contains("value") && !fig["value"].is_null() ? jsonText(fig["value"]) : QString();
            b->setText(value + QStringLiteral("\n") + rowText(fig, "label"));
            b->setStyleSheet(QStringLiteral("font-size:18px;font-weight:600;padding:16px 0;"));
            // A figure without url is inert but drawn like the others.
            if (!rowText(fig, "url").isEmpty())
                connect(b, &QToolButton::clicked, this, [this, fig] { openUrl(fig); });
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // Three figures to a row: the fifth, i = 4, lands in row 1, column 1, counted from 0.
            grid->addWidget(b, i / 3, i % 3);
            ++i;
        }
        cl->addLayout(grid);
        // On a tie the leftmost column wins. With two columns and cards of 100, 60 and 30, the
        // first goes left (110 with its gap), the second right (70) and the third right again
        // (110).
        const int shortest = int(std::min_element(heights.begin(), heights.end()) - heights.begin());
        cols[shortest]->addWidget(card);
        // The size hint is read only now because the card must hold its title and figures before
        // its height means anything.
        heights[shortest] += card->sizeHint().height() + 10;
    }
    // The stretch takes up the spare height, so the cards of a short column stay at the top.
    for (QVBoxLayout *v : cols)
        v->addStretch(1);
    // The scroll area takes ownership and deletes the previous content with all its cards; no
    // pointer into it is stored here.
    m_scroll->setWidget(content);
}

void PfBossHomePage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The same limits as in rebuild, and both places must change together: from 1190 to 1210 goes
    // from two columns to three and rebuilds, from 800 to 900 does nothing.
    const int columns = width() >= 1200 ? 3 : width() >= 720 ? 2 : 1;
    if (columns != m_builtColumns)
        rebuild();
}

void PfBossHomePage::keyPressEvent(QKeyEvent *event)
{
    // A manual load leaves the pending timer alone; when it succeeds, reloadData restarts that one
    // timer, so no second cycle begins.
    if (event->key() == Qt::Key_F5) {
        reload();
        return;
    }
    Page::keyPressEvent(event);
}
