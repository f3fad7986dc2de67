/*
 * Shows a configurable chart and keeps it in step with a shared state object. The first show
 * starts reload(), which runs the query if there is one, stores rows and configuration, lets
 * fill() turn them into chart data and calls rebuild(). That picks the error, loading or chart
 * page, and for the chart page it lays out canvas and legend before handing them their data. A
 * touch on the canvas takes the same rebuild() path without a reload. The state can pass to
 * another view while a query runs, so code after the wait reaches the view through the state's
 * guarded pointer.
 */
#include "widgets/chart/common_flchart.h"

#include "utils/http/app_error.h"
#include "utils/chart/chart_format.h"
#include "utils/chart/chart_query.h"
#include "utils/chart/chart_values.h"
#include "utils/page_life.h"
#include "widgets/chart/chart_canvas.h"
#include "widgets/chart/common_flchart_indicator.h"
#include "widgets/viewtree/parse_widget.h"

#include "utils/theme/theme_util.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>

using namespace chart;

namespace {

// A missing entry, or one that is not an object, comes back as an empty object, so callers can
// look up keys in the result without testing its type first.
Row objectEntry(const Row &config, const char *key)
{
    const Row &v = rowValue(config, key);
    return v.is_object() ? v : Row::object();
}

QColor errorColorOf(const QWidget *)
{
    return ThemeUtil::currentThemeColorScheme().error;
}

// Flex helpers: a main-axis alignment name spreads the items with stretches; a cross-axis one
// aligns each item across the direction.
enum class MainAlign { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };

// An absent or unknown name ends up as Start, so a misspelt alignment packs the items at the
// beginning instead of failing.
MainAlign mainAlign(const Row &config, const char *key)
{
    const QString v = optText(config, key).value_or(QString());
    if (v == QLatin1String("end")) return MainAlign::End;
    if (v == QLatin1String("center")) return MainAlign::Center;
    if (v == QLatin1String("spaceBetween")) return MainAlign::SpaceBetween;
    if (v == QLatin1String("spaceAround")) return MainAlign::SpaceAround;
    if (v == QLatin1String("spaceEvenly")) return MainAlign::SpaceEvenly;
    return MainAlign::Start;
}

// `vertical` tells how the box runs, and the result aligns on the other axis: "end" gives
// AlignRight in a vertical box and AlignBottom in a horizontal one. Absent and unknown names are
// centred.
Qt::Alignment crossAlign(const Row &config, const char *key, bool vertical)
{
    const QString v = optText(config, key).value_or(QStringLiteral("center"));
    // With an empty alignment the box layout lets the widget fill the whole width or height across
    // the direction.
    if (v == QLatin1String("stretch"))
        return {};
    if (v == QLatin1String("start") || v == QLatin1String("baseline"))
        return vertical ? Qt::AlignLeft : Qt::AlignTop;
    if (v == QLatin1String("end"))
        return vertical ? Qt::AlignRight : Qt::AlignBottom;
    return vertical ? Qt::AlignHCenter : Qt::AlignVCenter;
}

// Anything but "horizontal" is vertical, and `verticalKey` is read only in that case. Callers test
// for LeftToRight to tell the two apart, so a right-to-left result added here would be taken for a
// vertical box.
QBoxLayout::Direction boxDirection(const Row &config, const char *dirKey, const char *verticalKey)
{
    if (optText(config, dirKey).value_or(QString()) == QLatin1String("horizontal"))
        return QBoxLayout::LeftToRight;
    return optText(config, verticalKey).value_or(QString()) == QLatin1String("up") ? QBoxLayout::BottomToTop
                                                                                   : QBoxLayout::TopToBottom;
}

// The stretches share the free space in proportion to their factors. With three items and 60 free
// pixels, spaceAround adds 1, 2, 2, 1 and so gaps of 10, 20, 20 and 10, while spaceEvenly adds 1,
// 1, 1, 1 and gaps of 15.
void addSpread(QBoxLayout *box, const QList<QWidget *> &items, MainAlign align, Qt::Alignment cross)
{
    const int n = int(items.size());
    const int before = align == MainAlign::Start || align == MainAlign::SpaceBetween ? 0 : 1;
    const int between = align == MainAlign::SpaceBetween || align == MainAlign::SpaceEvenly ? 1
                        : align == MainAlign::SpaceAround                                  ? 2
                                                                                           : 0;
    // A lone item under spaceBetween has no gap to widen, so it gets a trailing stretch and stays
    // at the start. With two or more, the last item ends flush with the edge.
    const int after = align == MainAlign::End ? 0 : (align == MainAlign::SpaceBetween && n > 1) ? 0 : 1;
    if (before)
        box->addStretch(before);
    for (int i = 0; i < n; ++i) {
        box->addWidget(items[i], 0, cross);
        if (i + 1 < n && between)
            box->addStretch(between);
    }
    if (after)
        box->addStretch(after);
}

// Anything that is not an array gives no rows instead of an error.
Rows rowsOf(const Row &list)
{
    Rows rows;
    if (list.is_array())
        rows.assign(list.begin(), list.end());
    return rows;
}

} // namespace

// Starts a state of its own. A configuration that is not an object is replaced by an empty one, so
// later lookups work on an object.
CommonFlChart::CommonFlChart(const QString &queryApi, Rows data, Row config, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<CommonFlChartState>())
{
    m_state->queryApi = queryApi;
    m_state->rows = std::move(data);
    m_state->config = config.is_object() ? std::move(config) : Row::object();
    init();
}

// Takes over an existing state, with its rows, touched index and any query still running. A null
// pointer gets a fresh state, so m_state can be used without a test everywhere else.
CommonFlChart::CommonFlChart(std::shared_ptr<CommonFlChartState> state, QWidget *parent)
    : QWidget(parent), m_state(state ? std::move(state) : std::make_shared<CommonFlChartState>())
{
    init();
}

void CommonFlChart::init()
{
    // From here on a reload() started by an earlier view of this state refreshes this view
    // instead. The pointer is a QPointer and turns null by itself when the view is destroyed.
    m_state->view = this;
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches it for the tap that retries.
    m_errorLabel->installEventFilter(this);
    m_stack->addWidget(m_errorLabel);

    m_loadingLabel = new QLabel(QStringLiteral("载入中..."), this);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_loadingLabel);

    m_chartPage = new QWidget(this);
    m_stack->addWidget(m_chartPage);
    // The canvas gets its parent from the slot's layout further down, and the slot gets one when
    // rebuildChartPage() puts it into the chart page.
    m_canvas = new chart::ChartCanvas;
    connect(m_canvas, &chart::ChartCanvas::touched, this, &CommonFlChart::setTouchedIndex);
    m_chartSlot = new QWidget;
    auto *slotLayout = new QGridLayout(m_chartSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(m_canvas, 0, 0, Qt::AlignCenter);
    // Called here as well as in rebuild(), which returns early for a state that is loading or has
    // failed. The page thus has a layout, and the slot an owner, from the start.
    rebuildChartPage();
    rebuild();
}

CommonFlChart::~CommonFlChart() = default;

QSize CommonFlChart::sizeHint() const
{
    return QSize(360, 240);
}

// Empty when the type is absent or not a string.
QString CommonFlChart::chartType() const
{
    const Row &t = rowValue(m_state->config, "type");
    return t.is_string() ? QString::fromStdString(t.get<std::string>()) : QString();
}

Row CommonFlChart::axisFieldMap() const
{
    return objectEntry(m_state->config, "axisFieldMap");
}

Row CommonFlChart::barRodsConfig() const
{
    return objectEntry(m_state->config, "barRodsConfig");
}

Row CommonFlChart::sectionConfig() const
{
    return objectEntry(m_state->config, "sectionConfig");
}

// The flag lives in the state, not in the view, so hiding and showing again, or a new view on the
// same state, does not repeat the query.
void CommonFlChart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_state->started) {
        m_state->started = true;
        // The empty callback is enough, because reload() rebuilds the view itself.
        QCoro::connect(reload(), this, [] {});
    }
}

// Accepts a left-button release on the error label while an error is shown and no query runs.
// Returning true ends the event there; everything else goes on to the base class.
bool CommonFlChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_errorLabel && event->type() == QEvent::MouseButtonRelease && !m_state->errorText.isEmpty()
        && !m_state->loading) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QCoro::connect(reload(), this, [] {});
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> CommonFlChart::reload()
{
    // The coroutine works on the state, which outlives this view when a rebuilt tree hands it to
    // a new one; whichever view shows the state when the reply comes is rebuilt.
    const std::shared_ptr<CommonFlChartState> st = m_state;
    // Copied before the first wait: this view may be destroyed while the query runs, and after
    // that no member may be touched. The code below uses the local copies `st` and `colorSource`
    // for the same reason.
    const chart::ColorSource colorSource = m_colorSource;
    if (st->loading)
        co_return; // one query at a time; the loading text offers nothing to tap
    // Holds its own reference to the state and looks up the view at each call, so a change of view
    // between two calls is picked up.
    auto refresh = [st] {
        if (st->view)
            st->view->rebuild();
    };
    // Without a query method nothing is awaited: the rows already in the state are filled and
    // shown straight away.
    if (!st->queryApi.isEmpty()) {
        // Both fields are set before the refresh because rebuild() tests the error text first. A
        // retry with the old text still in place would go on showing the error instead of the
        // loading label.
        st->loading = true;
        st->errorText.clear();
        refresh();
        std::exception_ptr failure;
        Row reply;
        try {
            // The state's read, not the view's: the view showing the state when it ends (another
            // one after a rebuild) takes it, and none when the state is no view's any more.
            reply = co_await ownerless(chart::postChartQuery(st->queryApi));
        } catch (...) {
            PageLife::rethrowCancelled();
            // Kept for later so that a failed query and a reply that cannot be read, caught
            // further down, end in the same cleanup.
            failure = std::current_exception();
        }
        if (!failure) {
            try {
                // Rows and configuration are taken out together before either is stored. The
                // reply's configuration replaces the one the view was created with.
                auto [rows, config] = chart::chartReplyContent(reply);
                st->rows = std::move(rows);
                st->config = std::move(config);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            // Old rows and configuration go too, so after a failure the accessors do not return
            // data from an earlier reload next to the error text.
            st->rows.clear();
            st->config = Row::object();
            st->errorText = chart::chartErrorText(failure);
        }
        // Must be cleared before the refresh below, or rebuild() would stay on the loading label;
        // it also lets the next reload() past its test at the top.
        st->loading = false;
        if (!st->view)
            co_return; // no view shows it any more: the reply is dropped
    }
    // Also runs after a failure, then on empty rows and an empty configuration. The error page is
    // still the one shown, since rebuild() looks at the error text first.
    fill(*st, colorSource);
    refresh();
    // Emitted after the rebuild, so a receiver finds the new content in place. The pointer is
    // tested again because the view may be gone by now.
    if (st->view)
        Q_EMIT st->view->reloaded();
}

// Static, so that it cannot use the members of a view that may no longer exist. The state's slice
// colours are passed in by address, which lets them carry over from one filling to the next.
void CommonFlChart::fill(CommonFlChartState &st, const chart::ColorSource &colorSource)
{
    st.fillError.clear();
    try {
        st.filledData = chart::fillChartData(st.rows, st.config, colorSource, &st.sliceColours);
    } catch (const chart::FormatError &e) {
        // Emptied so that no slices of an earlier filling remain; wantsLegend() then finds none
        // and the legend goes away.
        st.filledData = Row::object();
        st.fillError = e.message();
    }
    // Set after a failed filling too: rebuild() uses it to tell "nothing tried yet" from "tried,
    // with an error to show".
    st.filled = true;
}

// A legend needs showIndicators to be the boolean true, a chart height or width in the
// configuration and at least one filled section. One of the two measures is enough; a text such as
// "true" does not count.
bool CommonFlChart::wantsLegend() const
{
    const Row &show = rowValue(m_state->config, "showIndicators");
    if (!show.is_boolean() || !show.get<bool>())
        return false;
    if (rowValue(m_state->config, "chartHeight").is_null() && rowValue(m_state->config, "chartWidth").is_null())
        return false;
    const Row &sections = rowValue(m_state->filledData, "sections");
    return sections.is_array() && !sections.empty();
}

void CommonFlChart::setTouchedIndex(int index)
{
    // Without this test, repeated reports of the same index would rebuild the view each time for
    // nothing.
    if (index == m_state->touchedIndex)
        return;
    m_state->touchedIndex = index;
    rebuild();
}

void CommonFlChart::rebuildChartPage()
{
    // The chart page is rebuilt only when the legend or its placement changes.
    Row key = Row::object();
    // The key gathers what the layout depends on. Colours, titles and sizes of the entries are
    // left out on purpose, as updateLegend() sets them without a new layout; a new option that
    // affects the layout has to be added to the list below.
    const bool legend = wantsLegend();
    key["legend"] = legend;
    if (legend) {
        for (const char *k : {"chartHeight", "chartWidth", "indicatorPosition", "flexDirection", "flexVerticalDirection",
                              "flexMainAxisAlignment", "flexCrossAxisAlignment", "indicatorDirection",
                              "indicatorVerticalDirection", "indicatorMainAxisAlignment", "indicatorCrossAxisAlignment"})
            key[k] = rowValue(m_state->config, k);
        // A changed number of slices needs a new set of entries: going from three sections to four
        // changes the key and rebuilds the page.
        key["count"] = rowValue(m_state->filledData, "sections").size();
    }
    if (key == m_layoutKey && m_chartPage->layout())
        return;
    m_layoutKey = key;

    // Detach the parts that survive, then drop the old layout and legend.
    m_chartSlot->setParent(nullptr);
    // Deleting a layout leaves its widgets alive, so the legend is deleted separately. Its entries
    // are its children and go with it, which is why the list of pointers to them is emptied as
    // well.
    delete m_chartPage->layout();
    delete m_legend;
    m_legend = nullptr;
    m_indicators.clear();

    // Undoes the fixed size and centring of an earlier legend layout, so that without a legend the
    // canvas fills the slot again.
    m_canvas->setMinimumSize(0, 0);
    m_canvas->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto *slotLayout = static_cast<QGridLayout *>(m_chartSlot->layout());
    slotLayout->setAlignment(m_canvas, Qt::Alignment());

    if (!legend) {
        auto *box = new QVBoxLayout(m_chartPage);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_chartSlot);
        return;
    }
    try {
        const std::optional<double> h = optNumber(m_state->config, "chartHeight");
        const std::optional<double> w = optNumber(m_state->config, "chartWidth");
        // A measure that is absent leaves that side free. Values are rounded and negative ones
        // become 0, for example 199.6 gives 200 pixels and -5 gives 0.
        if (w)
            m_canvas->setFixedWidth(std::max(0, int(std::lround(*w))));
        if (h)
            m_canvas->setFixedHeight(std::max(0, int(std::lround(*h))));
        slotLayout->setAlignment(m_canvas, Qt::AlignCenter);

        m_legend = new QWidget;
        const QBoxLayout::Direction legendDir = boxDirection(m_state->config, "indicatorDirection", "indicatorVerticalDirection");
        auto *legendBox = new QBoxLayout(legendDir, m_legend);
        legendBox->setContentsMargins(4, 4, 4, 4);
        legendBox->setSpacing(6);
        const Row &sections = rowValue(m_state->filledData, "sections");
        QList<QWidget *> items;
        for (size_t i = 0; i < sections.size(); ++i) {
            // The entries are placeholders for now; updateLegend() gives them colour, text and
            // size.
            auto *ind = new CommonFlChartIndicator(QColor(), QString(), true, 16, 16, QColor(), QColor());
            m_indicators.push_back(ind);
            items.push_back(ind);
        }
        const bool legendVertical = legendDir != QBoxLayout::LeftToRight;
        addSpread(legendBox, items, mainAlign(m_state->config, "indicatorMainAxisAlignment"),
                  crossAlign(m_state->config, "indicatorCrossAxisAlignment", legendVertical));

        const QBoxLayout::Direction flexDir = boxDirection(m_state->config, "flexDirection", "flexVerticalDirection");
        const bool flexVertical = flexDir != QBoxLayout::LeftToRight;
        auto *flex = new QBoxLayout(flexDir, m_chartPage);
        flex->setContentsMargins(0, 0, 0, 0);
        const bool legendAfter = optText(m_state->config, "indicatorPosition").value_or(QString()) == QLatin1String("end");
        const Qt::Alignment legendCross = crossAlign(m_state->config, "flexCrossAxisAlignment", flexVertical);
        if (!legendAfter)
            flex->addWidget(m_legend, 0, legendCross);
        // The chart slot has the only stretch factor in this box, so it takes the room the legend
        // leaves. The legend comes before or after it in the direction of the box: with "up", the
        // first one added is at the bottom.
        flex->addWidget(m_chartSlot, 1);
        if (legendAfter)
            flex->addWidget(m_legend, 0, legendCross);
    } catch (const FormatError &) {
        // A legend whose keys break the format is left out; the chart still shows.
        delete m_legend;
        m_legend = nullptr;
        m_indicators.clear();
        delete m_chartPage->layout();
        auto *box = new QVBoxLayout(m_chartPage);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_chartSlot);
    }
}

// Fills the entries made by rebuildChartPage() by position: entry i shows section i. It must
// therefore run after that method. If one of the shared legend keys cannot be read, the entries
// keep the look they had.
void CommonFlChart::updateLegend()
{
    if (m_indicators.isEmpty())
        return;
    const Row &sections = rowValue(m_state->filledData, "sections");
    try {
        const bool square = optText(m_state->config, "indicatorShape").value_or(QString()) != QLatin1String("circle");
        const double size = number(m_state->config, "indicatorSize", 16);
        const double fontSize = number(m_state->config, "indicatorFontSize", 16);
        const QColor textColor = color(m_state->config, "indicatorTextColor").value_or(palette::grey);
        const QColor touchedTextColor = color(m_state->config, "indicatorTouchedTextColor").value_or(QColor(Qt::black));
        for (int i = 0; i < m_indicators.size() && size_t(i) < sections.size(); ++i) {
            const Row &s = sections[size_t(i)];
            std::optional<QColor> c;
            // Caught per section, so one unreadable colour turns that entry dark grey and the
            // others keep theirs.
            try {
                c = color(s, "color");
            } catch (const FormatError &) {
            }
            const QColor col = c.value_or(QColor(0x50, 0x50, 0x50));
            QString text;
            const Row &title = rowValue(s, "indicatorTitle");
            const Row &plain = rowValue(s, "title");
            // "indicatorTitle" wins over "title" whenever it is not null, so an empty string there
            // gives an entry without text.
            text = numberText(!title.is_null() ? title : plain);
            const bool touched = i == m_state->touchedIndex;
            // The touched entry gets its own text colour and a darker border; the fill stays the
            // same. With touched index -1 no entry matches.
            m_indicators[i]->setLook(col, text, square, size, fontSize, touched ? touchedTextColor : textColor,
                                     touched ? darken(col) : col);
        }
    } catch (const FormatError &) {
    }
}

// The order of the tests decides what is seen: an error hides the loading label, and both hide the
// chart. The chart part sets up the layout first, because updateLegend() needs its entries.
void CommonFlChart::rebuild()
{
    if (!m_state->errorText.isEmpty()) {
        m_errorLabel->setText(m_state->errorText);
        QPalette pal = m_errorLabel->palette();
        pal.setColor(QPalette::WindowText, errorColorOf(this));
        m_errorLabel->setPalette(pal);
        m_stack->setCurrentWidget(m_errorLabel);
        return;
    }
    if (m_state->loading) {
        m_stack->setCurrentWidget(m_loadingLabel);
        return;
    }
    rebuildChartPage();
    // Before the first filling there is nothing to draw; the first reload follows at once.
    if (m_state->filled && m_state->fillError.isEmpty())
        m_canvas->setChart(m_state->filledData, m_state->config, m_state->touchedIndex);
    else if (m_state->filled)
        m_canvas->showFormatError(m_state->fillError);
    updateLegend();
    m_stack->setCurrentWidget(m_chartPage);
}

// Properties of the wrong type are treated like absent ones: no query, no rows or an empty
// configuration.
QWidget *createCommonFlChart(const Row &props, QWidget *parent)
{
    const Row &api = rowValue(props, "queryApi");
    const Row &data = rowValue(props, "data");
    const Row &config = rowValue(props, "config");
    return new CommonFlChart(api.is_string() ? QString::fromStdString(api.get<std::string>()) : QString(), rowsOf(data),
                             config.is_object() ? config : Row::object(), parent);
}

void registerCommonFlChart()
{
    viewtree::ViewKindRegistry::registerKind(QStringLiteral("CommonFlChart"),
                                             [](const viewtree::Node &node, const viewtree::BuildContext &context) -> QWidget * {
        // Refers to the node by reference, so it must be used up within this builder call and not
        // be kept.
        auto initial = [&node] {
            CommonFlChartState s;
            s.queryApi = node.text("queryApi").value_or(QString());
            if (const Row *data = node.raw("data"))
                s.rows = rowsOf(*data);
            if (const Row *config = node.raw("config"); config && config->is_object())
                s.config = *config;
            return s;
        };
        // The node's path is part of the key, so two charts in one tree have separate states and a
        // chart that moves to another path starts afresh. Without a state store the state lasts as
        // long as its view and any running reload.
        std::shared_ptr<CommonFlChartState> state =
            context.state ? context.state->state<CommonFlChartState>(QStringLiteral("CommonFlChart@") + node.path, initial)
                          : std::make_shared<CommonFlChartState>(initial());
        return new CommonFlChart(state);
    });
}

namespace {
// Registered as soon as the chart is part of the program; start-up may also call it explicitly.
const bool kRegistered = [] {
    registerCommonFlChart();
    return true;
}();
} // namespace
