/*
 * Builds the widgets of the goods report pages and registers the routes that open them. A list
 * page owns a state object and gives GoodsReportListPage a card builder function, which cardWidget
 * calls with a checked row index and which turns that row into a fresh widget. Taps go back to the
 * state or open another page, mostly as coroutines started with detach and guarded by a QPointer
 * or the page's life. The detail page and the one-goods page hold their own data instead: a load
 * stores the reply in a member, then the widgets are rebuilt from it. In both, the rebuild also
 * creates the object that the next load step uses, so the order of these calls matters.
 */
#include "pages/client/report/goods/goods_report_pages.h"

#include "mixins/goods_size_tables.h"
#include "pages/client/common/one_goods_views.h"
#include "pages/routes/route_table.h"
#include "utils/cards/num_text.h"
#include "utils/http/http_util.h"
#include "utils/image/image_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/tasks.h"
#include "utils/text/decimal.h"
#include "utils/util.h"
#include "widgets/bill/goods_size_tables.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/picture_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// With the threshold at QtWarningMsg, the debug line of this category stays silent until a logging
// rule turns it on.
Q_LOGGING_CATEGORY(lcRetailOverview, "corvane.report.retailoverview", QtWarningMsg)

using Tasks::detach;

namespace {

// A card frame that runs its action on a click (a press and release inside it).
class TapCard : public QFrame
{
public:
    // onTap may be empty: the card then keeps the normal cursor and ignores clicks, which is how
    // stockCard and structureCard show rows that lead nowhere.
    explicit TapCard(std::function<void()> onTap, QWidget *parent = nullptr) : QFrame(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("goodsReportCard"));
        // The selector names the object because QLabel is itself a QFrame: a bare QFrame rule
        // would also paint background and rounded corners on the labels inside the card. A caller
        // that renames the card therefore loses this style.
        setStyleSheet(QStringLiteral("QFrame#goodsReportCard{background:%1;border-radius:8px;}").arg(ctl::css(ctl::cardColor())));
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Qt delivers the release to the widget that took the press even if the pointer has left
        // it, so the rect test is what lets a user cancel by dragging off the card.
        if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onTap();
        // The base handler still runs on this object after the action, so an action may schedule
        // the card's deletion with deleteLater but must not delete it on the spot.
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> m_onTap;
};

// The colour is read at the call, so a label keeps the colour of the moment it was built until its
// card is rebuilt.
QString smallStyle() { return QStringLiteral("color:%1;font-size:13px;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.7))); }

// The label is made without a parent; it gets one when the caller adds it to a layout that belongs
// to a widget. An empty style is skipped, leaving the inherited look, and a null name leaves the
// object unnamed.
QLabel *text(const QString &t, const QString &style = QString(), const char *name = nullptr)
{
    auto *l = new QLabel(t);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel *titleText(const QString &t)
{
    QLabel *l = text(t, QStringLiteral("font-size:16px;font-weight:600;"), "goodsReportTitle");
    // A QLabel without word wrap normally refuses to be narrower than its text. The explicit
    // minimum overrides that, so a long goods name is cut at the edge rather than widening the
    // whole card.
    l->setMinimumWidth(10);
    return l;
}

QWidget *picture(const QString &url, int size)
{
    WidgetUtil::PictureBoxOptions options;
    // Without a url there is nothing to preview, so the tap handler is left unset. The lambda
    // holds its own copy of the url because it runs long after this function returns.
    if (!url.isEmpty())
        options.onTap = [url] { ImageUtil::previewImage(url); };
    return WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), size, size, options);
}

QWidget *badge(const QString &t)
{
    QLabel *l = text(t, QStringLiteral("background:%1;color:%2;border-radius:12px;").arg(ctl::css(ctl::withOpacity(ctl::primaryColor(), 0.18)),
                                                                                      ctl::css(ctl::primaryColor())),
                     "goodsReportRank");
    l->setAlignment(Qt::AlignCenter);
    // The height of 24 goes with the 12px radius in the style: half the height rounds the ends
    // fully. Change both together.
    l->setFixedSize(60, 24);
    return l;
}

// Two texts at the ends of a line; the right one at least 80 wide so the columns line up.
QHBoxLayout *endsLine(const QString &left, const QString &right)
{
    auto *line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the left text all the spare width, which pushes the right text to the end
    // of the line.
    line->addWidget(text(left, smallStyle(), "goodsReportLine"), 1);
    QLabel *r = text(right, smallStyle(), "goodsReportLine");
    r->setMinimumWidth(80);
    line->addWidget(r);
    return line;
}

// Trimming is used for the test alone: a value of blanks counts as unset, while \" A \" is
// returned with its blanks.
QString unsetOr(const Row &row, const char *key)
{
    const QString v = rowText(row, key);
    return v.trimmed().isEmpty() ? QStringLiteral("未设置") : v;
}

// Only null turns into \"0\" here. Other values, a zero included, go through NumText::plain
// without the thousands form that comma3 asks for.
QString rawOr0(const Row &row, const char *key)
{
    const Row &v = rowValue(row, key);
    return v.is_null() ? QStringLiteral("0") : NumText::plain(v);
}

QString comma3(const Row &row, const char *key) { return reportNumText(rowValue(row, key), ReportNumForm::Comma3); }

// ---------------------------------------------------------------- cards

QWidget *rankCard(GoodsReportListPage *page, int index)
{
    // The index needs no check here because cardWidget has already rejected anything outside the
    // loaded rows; the builders below rely on the same check.
    const Row row = page->state()->datas()[size_t(index)];
    const Row goodsId = rowValue(row, "goods_id");
    // The target is decided at the tap: the account set's interface may change meanwhile.
    auto *card = new TapCard([goodsId] { GoodsReports::openGoods(goodsId); });
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(10, 10, 10, 10);
    h->setSpacing(8);
    h->addWidget(picture(rowText(row, "avatar_url"), 80), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout();
    col->setSpacing(4);
    auto *first = new QHBoxLayout();
    first->addWidget(titleText(rowText(row, "goods_name")), 1);
    first->addWidget(badge(jsonText(rowValue(row, "ordidx"))));
    col->addLayout(first);
    col->addLayout(endsLine(QStringLiteral("编号: ") + rowText(row, "goods_code"), QStringLiteral("吊牌价: ") + rawOr0(row, "unit_price")));
    col->addLayout(endsLine(QStringLiteral("品牌: ") + unsetOr(row, "brand_name"), QStringLiteral("分类: ") + unsetOr(row, "category_name")));
    col->addLayout(endsLine(QStringLiteral("数量: ") + rawOr0(row, "sales_quantity"), QStringLiteral("金额: ") + rawOr0(row, "sales_amount")));
    h->addLayout(col, 1);
    return card;
}

// Unlike rankCard, the target is worked out while the card is built, so route and arguments belong
// to the row as it was then.
QWidget *stockCard(GoodsReportListPage *page, int index)
{
    const Row row = page->state()->datas()[size_t(index)];
    const QString route = GoodsReports::stockDrillRoute(row);
    const Row args = GoodsReports::stockDrillArgs(row);
    // An empty route yields an empty function and so a card that does not react. The explicit
    // std::function gives both branches of the conditional one common type, which a lambda alone
    // would not.
    auto *card = new TapCard(route.isEmpty() ? std::function<void()>() : [route, args] { GoodsReports::openPage(route, args); });
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    auto *first = new QHBoxLayout();
    first->addWidget(titleText(GoodsReports::stockItemTitle(row)), 1);
    first->addWidget(text(rowText(row, "stock_item_code"), smallStyle(), "goodsReportLine"));
    col->addLayout(first);
    auto *second = new QHBoxLayout();
    second->addWidget(text(QStringLiteral("数量: ") + comma3(row, "quantity"), smallStyle(), "goodsReportLine"));
    const Row &cost = rowValue(row, "cost_amount");
    // The cost is left out when it is null or a numeric zero. With a cost, the two stretches put
    // it between quantity and amount; without one, the single stretch below still keeps quantity
    // left and amount right. A zero sent as a string is not a number and would be shown.
    if (!cost.is_null() && !(cost.is_number() && cost.get<double>() == 0)) {
        second->addStretch(1);
        second->addWidget(text(QStringLiteral("成本: ") + comma3(row, "cost_amount"), smallStyle(), "goodsReportLine"));
    }
    second->addStretch(1);
    second->addWidget(text(QStringLiteral("金额: ") + comma3(row, "amount"), smallStyle(), "goodsReportLine"));
    col->addLayout(second);
    return card;
}

// The card is built in full from the state's present fold and layout settings, so a change becomes
// visible when the page rebuilds this row. The cast holds because OneItemGoodsStockPage, which
// passes this builder, creates that state class itself.
QWidget *stockDataCard(GoodsReportListPage *page, int index)
{
    auto *state = static_cast<OneItemGoodsStockPageState *>(page->state());
    const Row row = state->datas()[size_t(index)];
    const bool unfolded = state->isUnfolded(index);
    // A plain frame, not a TapCard: the title line folds the card and the figures open the goods,
    // so the card as a whole has no action.
    auto *card = new QFrame();
    card->setObjectName(QStringLiteral("goodsReportCard"));
    card->setStyleSheet(QStringLiteral("QFrame#goodsReportCard{background:%1;border-radius:8px;}").arg(ctl::css(ctl::cardColor())));
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *top = new QHBoxLayout();
    top->setSpacing(8);
    top->addWidget(picture(rowText(row, "avatar_url"), 80), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout();
    // The handlers below reach the state through this pointer, so a click that arrives after the
    // state is destroyed does nothing.
    QPointer<OneItemGoodsStockPageState> s(state);
    auto fold = [s, index] {
        if (s)
            detach(s->toggleFold(index));
    };
    auto *titleLine = new TapCard(fold);
    titleLine->setObjectName(QStringLiteral("goodsStockTitleLine"));
    // The new name no longer matches the style set by TapCard's constructor; clearing the sheet
    // removes it altogether, so the line shows the card's own background.
    titleLine->setStyleSheet(QString());
    auto *tl = new QHBoxLayout(titleLine);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(titleText(rowText(row, "goods_name")), 1);
    tl->addWidget(badge(jsonText(rowValue(row, "ordidx"))));
    auto *arrow = new QToolButton();
    arrow->setObjectName(QStringLiteral("goodsStockFold"));
    arrow->setAutoRaise(true);
    arrow->setIcon(ctl::icon(unfolded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), ctl::onSurfaceColor(), 20));
    // The button consumes its own mouse events, so a click on the arrow does not also reach the
    // title line's TapCard. Without that, one click would fold twice and appear to do nothing.
    QObject::connect(arrow, &QToolButton::clicked, arrow, fold);
    tl->addWidget(arrow);
    col->addWidget(titleLine);
    const Row goodsId = rowValue(row, "goods_id");
    auto *figures = new TapCard([goodsId] { GoodsReports::openGoods(goodsId, true); });
    figures->setObjectName(QStringLiteral("goodsStockFigures"));
    figures->setStyleSheet(QString());
    auto *grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    // Gives an empty text for null or a numeric zero, so the grid cell stays blank instead of
    // reading as a cost of 0. With a value of 0, even the label is dropped.
    const auto nonZero = [&row](const char *label, const char *key) {
        const Row &v = rowValue(row, key);
        if (v.is_null() || (v.is_number() && v.get<double>() == 0))
            return QString();
        return QString::fromUtf8(label) + comma3(row, key);
    };
    const QStringList left{QStringLiteral("编号: ") + rowText(row, "goods_code"), QStringLiteral("品牌: ") + unsetOr(row, "brand_name"),
                           QStringLiteral("数量: ") + comma3(row, "quantity")};
    // The first entry is blank on purpose: it moves the two cost figures down to the second and
    // third grid rows, beside the brand and quantity of the left column.
    const QStringList middle{QString(), nonZero("成本价: ", "cost_price"), nonZero("成本额: ", "cost_amount")};
    const QStringList right{QStringLiteral("分类: ") + unsetOr(row, "category_name"), QStringLiteral("吊牌价: ") + rawOr0(row, "unit_price"),
                            QStringLiteral("吊牌额: ") + comma3(row, "amount")};
    // The three lists are read in step, so each must keep exactly three entries; a further line
    // needs an entry in all of them and a new bound here.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(text(left[i], smallStyle(), "goodsReportLine"), i, 0);
        grid->addWidget(text(middle[i], smallStyle(), "goodsReportLine"), i, 1);
        QLabel *r = text(right[i], smallStyle(), "goodsReportLine");
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(r, i, 2);
    }
    col->addWidget(figures);
    top->addLayout(col, 1);
    outer->addLayout(top);
    if (unfolded) {
        const Row *reply = state->stockOf(index);
        // stockOf may return null and the reply may lack a size array. Both cases end in an empty
        // array, so sizes.size() and the horizontal table below always get an array to work on.
        const Row sizes = reply && rowValue(*reply, "sizes").is_array() ? rowValue(*reply, "sizes") : Row::array();
        const int layout = state->sizeLayout(index);
        // Each group gets its own frame with a layout switch, but the switch passes only the row
        // index, so the layout belongs to the whole card and not to one group.
        for (const Row &group : state->itemGroupsOf(index)) {
            auto *inner = new QFrame();
            inner->setObjectName(QStringLiteral("goodsStockGroup"));
            auto *il = new QVBoxLayout(inner);
            il->setContentsMargins(0, 6, 0, 0);
            auto *head = new QHBoxLayout();
            head->addWidget(titleText(rowText(row, "goods_name")), 1);
            head->addWidget(text(QStringLiteral("尺码竖排"), smallStyle()));
            auto *sw = new QCheckBox();
            sw->setObjectName(QStringLiteral("goodsStockSizeLayout"));
            // Set before the connect below, so showing the stored setting does not fire toggled
            // and report a change nobody made.
            sw->setChecked(layout == 1);
            QObject::connect(sw, &QCheckBox::toggled, sw, [s, index](bool on) {
                if (s)
                    s->setSizeLayout(index, on ? 1 : 0);
            });
            head->addWidget(sw);
            il->addLayout(head);
            il->addWidget(text(rowText(group, "stock_item_code") + QLatin1Char(' ') + rowText(group, "stock_item_name"), smallStyle()));
            const Row colours = rowValue(group, "detail");
            // Layout 1 lists the sizes downwards and takes them from the colour rows alone; the
            // horizontal table also needs the list of sizes, which become its columns.
            QWidget *table = layout == 1 ? static_cast<QWidget *>(new GoodsSizeTables::GoodsVSizeDataTableWidget(colours, "stock"))
                                         : static_cast<QWidget *>(new GoodsSizeTables::GoodsHSizeDataTableWidget(sizes, colours, "stock"));
            // Only the horizontal table grows sideways with the number of sizes: 6 sizes are
            // placed directly in the card, 7 or more get a scroll area. The vertical one gets
            // longer instead and needs none.
            if (layout == 0 && sizes.size() >= 7) {
                auto *scroll = new QScrollArea();
                scroll->setObjectName(QStringLiteral("goodsStockTableScroll"));
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setWidget(table);
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                // With the vertical bar switched off, the area must be tall enough for the whole
                // table; the extra 16 leaves room for the horizontal bar below it.
                scroll->setMinimumHeight(table->sizeHint().height() + 16);
                il->addWidget(scroll);
            } else {
                il->addWidget(table);
            }
            outer->addWidget(inner);
        }
    }
    return card;
}

// ---------------------------------------------------------------- structure analysis

// The chip bar: a click flips a chip, a drag onto another chip moves it there.
class ChipBar : public QWidget
{
public:
    // Takes a snapshot of the state's items: look, order and index of the chips are fixed here,
    // and a flip or a move is shown by building a new bar.
    ChipBar(RptGoodsStructureAnalysePageState *state, QWidget *parent = nullptr) : QWidget(parent), m_state(state)
    {
        setObjectName(QStringLiteral("structureChipBar"));
        setFixedHeight(42);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 10, 10);
        row->setSpacing(5);
        row->addStretch(1);
        const Row &items = state->analyseItems();
        for (size_t i = 0; i < items.size(); ++i) {
            auto *chip = new QToolButton(this);
            chip->setObjectName(QStringLiteral("structureChip"));
            chip->setText(rowText(items[i], "title"));
            chip->setCheckable(true);
            chip->setChecked(rowIsTrue(items[i], "selected"));
            // The position in the item list at build time. toggleItem and moveItem get these
            // numbers, so they fit only as long as the state's order is the one this bar was built
            // from.
            chip->setProperty("chipIndex", int(i));
            // The bar sees each chip's mouse events before the chip does, which lets it tell a
            // click from a drag.
            chip->installEventFilter(this);
            // The colours can be chosen once because the filter swallows the press, so a click
            // with the mouse does not change the chip's own checked flag.
            const bool on = chip->isChecked();
            chip->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:12px;padding:3px 10px;background:%2;color:%3;}")
                                    .arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.3)),
                                         on ? ctl::css(ctl::withOpacity(ctl::primaryColor(), 0.2)) : QStringLiteral("transparent"),
                                         on ? ctl::css(ctl::primaryColor()) : ctl::css(ctl::onSurfaceColor())));
            m_chips.append(chip);
            row->addWidget(chip);
        }
        row->addStretch(1);
    }
    QList<QAbstractButton *> chips() const { return m_chips; }

protected:
    // Handles press and release for all chips. Returning true keeps both from the button, so the
    // mouse never toggles a chip directly: the state decides, and the chip follows through a
    // rebuild. Other events pass through untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *chip = qobject_cast<QAbstractButton *>(watched);
        if (!chip)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            // Remembers where the gesture began. Global coordinates are used because the release
            // may happen over another chip, whose local coordinates would not compare.
            m_pressIndex = chip->property("chipIndex").toInt();
            m_pressPos = e->globalPosition().toPoint();
            return true;
        }
        // A release with no remembered press is not ours and goes on to the chip.
        if (event->type() == QEvent::MouseButtonRelease && m_pressIndex >= 0) {
            auto *e = static_cast<QMouseEvent *>(event);
            const int from = m_pressIndex;
            // Cleared before anything else, so each press leads to at most one action.
            m_pressIndex = -1;
            const QPoint global = e->globalPosition().toPoint();
            QPointer<RptGoodsStructureAnalysePageState> s(m_state);
            // Decides between click and drag by the distance travelled. With a start distance of
            // 10, a shift of 3 and 4 pixels makes 7 and counts as a click, while 8 and 5 make 13
            // and count as a drag.
            if ((global - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
                // Queued because a change of the items can replace this bar while one of its chips
                // is still handling the event. If the bar is destroyed first, Qt drops the call;
                // if the state is gone, the pointer test stops it.
                QMetaObject::invokeMethod(this, [s, from] { if (s) s->toggleItem(from); }, Qt::QueuedConnection);
                return true;
            }
            // The release goes to the chip that was pressed, not the one under the pointer, so the
            // target is looked up by global position. A drop between or outside the chips matches
            // none and leaves the order as it was.
            for (QAbstractButton *other : m_chips)
                if (other->rect().contains(other->mapFromGlobal(global))) {
                    // Dropping a chip back on itself after a long drag passes equal indexes, for
                    // example moveItem(2, 2).
                    const int to = other->property("chipIndex").toInt();
                    QMetaObject::invokeMethod(this, [s, from, to] { if (s) s->moveItem(from, to); }, Qt::QueuedConnection);
                    break;
                }
            return true;
        }
        return false;
    }

private:
    // Not owned by the bar. The queued calls go through a QPointer made from it, since they may
    // run later than the state lives.
    RptGoodsStructureAnalysePageState *m_state;
    QList<QAbstractButton *> m_chips;
    // Index of the chip under the current press, or -1 while no press is in progress.
    int m_pressIndex = -1;
    QPoint m_pressPos;
};

// One row of the analysis. Whether it can be tapped depends on drillArgs: with arguments the card
// gets both an action and the arrow, without them neither, so the arrow is shown exactly on the
// cards that open a further level.
QWidget *structureCard(GoodsReportListPage *page, int index)
{
    auto *state = static_cast<RptGoodsStructureAnalysePageState *>(page->state());
    const Row row = state->datas()[size_t(index)];
    const std::optional<Row> drill = state->drillArgs(index);
    std::function<void()> tap;
    if (drill) {
        // The arguments are copied so the action does not depend on this function's local optional
        // or on rows loaded later.
        const Row args = *drill;
        tap = [args] { GoodsReports::openPage(QString::fromLatin1(GoodsReports::structureRoute()), args); };
    }
    auto *card = new TapCard(tap);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 10, 16, 10);
    auto *caption = new QHBoxLayout();
    if (drill) {
        auto *arrow = new QLabel();
        arrow->setObjectName(QStringLiteral("structureArrow"));
        arrow->setPixmap(ctl::iconPixmap(QStringLiteral("chevron_right"), ctl::primaryColor(), 18));
        caption->addWidget(arrow);
    }
    caption->addWidget(text(state->targetTitle() + QStringLiteral(": "), QStringLiteral("font-weight:600;")));
    // The caption's value is read under the key that targetId names, so the same card serves
    // whatever item the analysis is grouped by.
    caption->addWidget(titleText(jsonText(rowValue(row, toStd(state->targetId())))), 1);
    col->addLayout(caption);
    auto *inner = new QWidget();
    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<QList<GoodsReports::StructureCell>> rows = GoodsReports::structureCells(row);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const GoodsReports::StructureCell &cell = rows[r][c];
            std::function<void()> help;
            if (!cell.help.isEmpty()) {
                // cell refers into the local rows list, which is gone by the time of a click, so
                // the lambda takes its own copy of the text.
                const QString t = cell.help;
                help = [t] { detach(DialogUtil::showTextDialog(t)); };
            }
            // A cell without a caption becomes a blank widget that holds its place, so the
            // following cells stay in their columns.
            QWidget *w = cell.caption.isEmpty() ? new QWidget() : WidgetUtil::defaultVTitleValueButton(cell.caption, cell.value, help);
            w->setObjectName(QStringLiteral("structureCell"));
            grid->addWidget(w, r, c);
            // Equal stretch for each used column keeps the figures in line between rows of the
            // grid.
            grid->setColumnStretch(c, 1);
        }
    col->addWidget(inner);
    return card;
}

} // namespace

// ---------------------------------------------------------------- goods report list

RptGoodsListPage::RptGoodsListPage(bool isMainTab, QWidget *parent) : ListPage(new RptGoodsListPageState(isMainTab), parent) {}

// The cast is valid because the constructor creates this state class; giving the page another
// state would break every method that goes through here.
RptGoodsListPageState *RptGoodsListPage::goodsState() const { return static_cast<RptGoodsListPageState *>(state()); }

void RptGoodsListPage::extendSearchBar(QHBoxLayout *row)
{
    // Opened by route (over the page it goes back to) both buttons follow the field; as the main
    // page's tab the scan button comes before it.
    const bool canGoBack = !goodsState()->isMainTab();
    // The second argument is the position in the row: row->count() appends, 0 puts the button
    // first. As the filter button is appended afterwards, the main tab shows scan, field, filter
    // and a routed page shows field, scan, filter.
    m_scan = addScanButton(row, canGoBack ? row->count() : 0, -1, QStringLiteral("rptGoodsScan"));
    auto *filter = WidgetUtil::iconMiniTextButton(QStringLiteral("filter_list"), [this] { detach(state()->tapFilterButton()); },
                                                  QStringLiteral("筛选"), ctl::withOpacity(ctl::onSurfaceColor(), 0.7));
    filter->setObjectName(QStringLiteral("rptGoodsFilter"));
    m_filter = filter;
    row->addWidget(filter);
}

// The reference to the row is used only while the title is built; the labels keep copies of the
// texts, so a later reload cannot leave them pointing at old data.
QWidget *RptGoodsListPage::itemTitleBuilder(int index)
{
    const Row &row = state()->datas()[size_t(index)];
    auto *w = new QWidget();
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(titleText(rowText(row, "name")), 1);
    const Row &stock = rowValue(row, "stock");
    // The card adds the "未启用" tag of a row in state 0 after the title.
    h->addWidget(text(QStringLiteral("库存:") + (stock.is_null() ? QStringLiteral("0") : NumText::plain(stock)), QString(), "rptGoodsStock"));
    return w;
}

QWidget *RptGoodsListPage::itemSubTitleBuilder(int index)
{
    const Row &row = state()->datas()[size_t(index)];
    auto *w = new QWidget();
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    const Row &price = rowValue(row, "unit_price");
    // The price goes through Decimal to show a fixed two places, so 12.5 appears as 12.50.
    const QString priceText = Decimal::fromRow(price).toStringAsFixed(2);
    col->addLayout(endsLine(QStringLiteral("编号: ") + rowText(row, "code"), QStringLiteral("吊牌价: ") + priceText));
    col->addLayout(endsLine(QStringLiteral("品牌: ") + unsetOr(row, "brand_name"), QStringLiteral("分类: ") + unsetOr(row, "category_name")));
    return w;
}

// Shows just the totals present in the reply. The two tests are independent, and with neither
// figure the result is an empty widget, not null.
QWidget *RptGoodsListPage::extraFooterWidget()
{
    const Row &total = state()->total();
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("rptGoodsTotals"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    const QString value = QStringLiteral("font-size:15px;font-weight:600;color:%1;").arg(ctl::css(ctl::primaryColor()));
    if (rowHas(total, "quantity")) {
        h->addWidget(text(QStringLiteral("数量: ")));
        h->addWidget(text(NumText::numValue(rowValue(total, "quantity")), value, "rptGoodsTotal"));
    }
    if (rowHas(total, "amount")) {
        h->addWidget(text(QStringLiteral("金额: ")));
        h->addWidget(text(NumText::numValue(rowValue(total, "amount")), value, "rptGoodsTotal"));
    }
    return w;
}

QLabel *RptGoodsListPage::userErrorLabel() const { return m_userError.data(); }

// The error text stands for the header's content: it differs whenever the retry label has to
// appear, change or go away, and headerExtraWidget reads the same value.
QString RptGoodsListPage::headerSignature() const { return goodsState()->userError(); }

// Null means no extra header. With an error the whole label is the retry button, and it is
// remembered in m_userError so userErrorLabel can return it.
QWidget *RptGoodsListPage::headerExtraWidget()
{
    const QString error = goodsState()->userError();
    if (error.isEmpty())
        return nullptr;
    QPointer<RptGoodsListPageState> s(goodsState());
    auto *label = new TapLabel([s] {
        if (s)
            detach(s->retryUser());
    });
    label->setObjectName(QStringLiteral("rptGoodsUserError"));
    label->setText(error + QStringLiteral(" [点击重试]"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(36);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::errorColor())));
    label->setCursor(Qt::PointingHandCursor);
    m_userError = label;
    return label;
}

// ---------------------------------------------------------------- report pages with own cards

GoodsReportListPage::GoodsReportListPage(ReportPageState *state, CardBuilder card, QWidget *parent)
    : ReportListPage(state, ReportCardFactory(), parent), m_card(std::move(card))
{
}

// For pages that need no state of their own: wraps the declaration in a plain ReportPageState and
// goes on to the other constructor.
GoodsReportListPage::GoodsReportListPage(ReportPageDecl decl, CardBuilder card, QWidget *parent)
    : GoodsReportListPage(new ReportPageState(std::move(decl)), std::move(card), parent)
{
}

// Bridges the base list and the card builder. The range test here is what allows the builders to
// index the rows directly, and null is returned for a row that does not exist.
QWidget *GoodsReportListPage::cardWidget(int index)
{
    if (!m_card || index < 0 || index >= state()->rowCount())
        return nullptr;
    QWidget *card = m_card(this, index);
    // The result is used without a test, so a card builder must return a widget and never null.
    // The property ties the card to its row number.
    card->setProperty("row", index);
    return card;
}

QWidget *GoodsReportListPage::goodsCard(int index) const { return cardRow(index); }

RptGoodsSalesRankPage::RptGoodsSalesRankPage(QWidget *parent) : GoodsReportListPage(GoodsReports::salesRankDecl(), rankCard, parent) {}

RptGoodsPfSalesRankPage::RptGoodsPfSalesRankPage(QWidget *parent) : GoodsReportListPage(GoodsReports::pfSalesRankDecl(), rankCard, parent) {}

RptGoodsStockPage::RptGoodsStockPage(const QString &stockKind, QWidget *parent)
    : GoodsReportListPage(new RptGoodsStockPageState(stockKind), stockCard, parent)
{
}

OneItemGoodsStockPage::OneItemGoodsStockPage(const QString &stockKind, QWidget *parent)
    : GoodsReportListPage(new OneItemGoodsStockPageState(stockKind), stockDataCard, parent)
{
    m_pick = new QToolButton(this);
    m_pick->setObjectName(QStringLiteral("oneItemStockPick"));
    m_pick->setAutoRaise(true);
    // Choosing the item is offered in the app bar; the handler below goes through a QPointer to
    // the state, like the card handlers.
    m_pick->setIcon(ctl::icon(QStringLiteral("filter_list"), ctl::onSurfaceColor(), 22));
    appBar()->addActionWidget(m_pick);
    QPointer<OneItemGoodsStockPageState> s(itemState());
    connect(m_pick, &QToolButton::clicked, this, [s] {
        if (s)
            detach(s->chooseStockItem());
    });
    // A fold or layout change rebuilds the one row it concerns; the other cards keep their
    // widgets.
    connect(itemState(), &OneItemGoodsStockPageState::cardChanged, this, [this](int index) { rebuildRow(index); });
}

OneItemGoodsStockPageState *OneItemGoodsStockPage::itemState() const { return static_cast<OneItemGoodsStockPageState *>(state()); }

QString OneItemGoodsStockPage::headerSignature() const
{
    // The unit separator keeps the parts apart: id 1 with code 23 and id 12 with code 3 would
    // otherwise join into the same text, and a change between them would go unnoticed.
    return itemState()->currentItemId + QLatin1Char('\x1f') + itemState()->currentItemCode + QLatin1Char('\x1f') + itemState()->currentItemName;
}

// Builds its texts from the current item at the time of the call, from the same code and name that
// headerSignature includes. A field added to this bar has to be added there too.
QWidget *OneItemGoodsStockPage::headerTopExtraWidget()
{
    auto *bar = new QWidget();
    bar->setObjectName(QStringLiteral("oneItemStockBar"));
    bar->setFixedHeight(42);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 0, 12, 0);
    const QString label = GoodsReports::stockItemLabel(itemState()->stockKind());
    h->addWidget(text(label + QStringLiteral("编号: ") + itemState()->currentItemCode, QString(), "oneItemStockCode"));
    QLabel *name = text(label + QStringLiteral("名称: ") + itemState()->currentItemName, QString(), "oneItemStockName");
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(name, 1);
    return bar;
}

RptGoodsStructureAnalysePage::RptGoodsStructureAnalysePage(QWidget *parent)
    : GoodsReportListPage(new RptGoodsStructureAnalysePageState(), structureCard, parent)
{
    m_help = new QToolButton(this);
    m_help->setObjectName(QStringLiteral("structureHelp"));
    m_help->setAutoRaise(true);
    m_help->setIcon(ctl::icon(QStringLiteral("help_outline"), ctl::onSurfaceColor(), 22));
    appBar()->addActionWidget(m_help);
    // The level is asked at the click, so the help text fits the page as it then is; chips and
    // drilling are mentioned on the first level only, where the chip bar exists.
    connect(m_help, &QToolButton::clicked, this, [this] {
        detach(DialogUtil::showTextDialog(structureState()->isFirstLevel()
                                              ? QStringLiteral("点击选中要分析的项目，也可以长按拖动调整顺序，点击内容可以查看下一层数据。下拉可以刷新数据。")
                                              : QStringLiteral("下拉可以刷新数据。")));
    });
}

RptGoodsStructureAnalysePageState *RptGoodsStructureAnalysePage::structureState() const
{
    return static_cast<RptGoodsStructureAnalysePageState *>(state());
}

// The dump covers titles, selected flags and order, so both a flipped and a moved chip change the
// signature.
QString RptGoodsStructureAnalysePage::headerSignature() const { return QString::fromStdString(structureState()->analyseItems().dump()); }

// Only the first level has the bar; below it the analysis is fixed by the arguments the page was
// opened with. m_chipBar is kept for chips().
QWidget *RptGoodsStructureAnalysePage::headerExtraWidget()
{
    if (!structureState()->isFirstLevel())
        return nullptr;
    auto *bar = new ChipBar(structureState());
    m_chipBar = bar;
    return bar;
}

// Gives an empty list while there is no bar, as on the lower levels. The cast works because
// headerExtraWidget stores nothing but a ChipBar there.
QList<QAbstractButton *> RptGoodsStructureAnalysePage::chips() const
{
    auto *bar = static_cast<ChipBar *>(m_chipBar.data());
    return bar ? bar->chips() : QList<QAbstractButton *>();
}

// ---------------------------------------------------------------- detail page

RptGoodsDetailPage::RptGoodsDetailPage(QWidget *parent) : Page(parent)
{
    setTitle(QStringLiteral("货品详情"));
    // The message is added first and so is the page the stack starts on; it stays in front until
    // showContent switches to the content.
    m_stack = new QStackedWidget(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("rptGoodsDetailMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_stack->addWidget(m_message);
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(10, 10, 10, 10);
    m_contentLayout->setSpacing(10);
    m_stack->addWidget(m_content);
    bodyLayout()->addWidget(m_stack, 1);
    auto *refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("rptGoodsDetailRefresh"));
    refresh->setAutoRaise(true);
    refresh->setToolTip(QStringLiteral("刷新"));
    refresh->setIcon(ctl::icon(QStringLiteral("refresh"), ctl::onSurfaceColor(), 22));
    appBar()->addActionWidget(refresh);
    // The page is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone after this
    // statement although the coroutine may still be waiting.
    connect(refresh, &QToolButton::clicked, this, [this] { detach([](QPointer<RptGoodsDetailPage> p) -> QCoro::Task<void> {
        if (!p)
            co_return;
        // A copy in the coroutine's frame, so the wait below does not depend on a member of a page
        // that may be closed meanwhile.
        const PageLife life = p->life;
        co_await life(p->reload());
    }(this)); });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 presses the button instead of calling reload itself, so both ways share one handler.
    connect(f5, &QShortcut::activated, refresh, &QToolButton::click);
}

// The id must be set before firstLoad, because reloadData puts it into the request and showContent
// hands it to the tabs.
void RptGoodsDetailPage::onReady()
{
    m_id = rowText(routeArgs(), "id");
    m_message->setText(QStringLiteral("载入中..."));
    detach(firstLoad());
}

// True once a load has succeeded. showContent is the only switch to the content, and nothing
// switches back to the message, so a failed refresh leaves the earlier figures on screen.
bool RptGoodsDetailPage::showsContent() const { return m_stack->currentWidget() == m_content; }

// Loads the goods and fills the page; errors are left to the callers, which report them
// differently. The members are written only after the reply has been checked, so a failure keeps
// the old detail.
QCoro::Task<void> RptGoodsDetailPage::reloadData()
{
    QPointer<RptGoodsDetailPage> self(this);
    Row body = Row::object();
    body["id"] = toStd(m_id);
    body["fetch_stock"] = true;
    body["fetch_usable_stock"] = true;
    body["fetch_sales"] = true;
    ApiPostArgs post;
    post.data = body;
    // Ties the request to the page's life, so it can be cancelled when the page goes.
    post.cancelToken = life.token();
    const Row reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("rpt_goods_detail.get"), post));
    if (!reply.is_object())
        throw AppError::text(HttpUtil::badReplyText());
    self->m_detail = reply;
    self->showContent();
    // The order is fixed: m_detail feeds showContent, and the first showContent creates m_tabs,
    // which this line uses. The tabs' own load is not awaited, so this coroutine ends without
    // waiting for them.
    self->m_tabs->reloadData();
}

// Used for the opening load. As the message page is still in front, an error simply replaces the
// loading text there; a later refresh can still bring up the content.
QCoro::Task<void> RptGoodsDetailPage::firstLoad()
{
    QPointer<RptGoodsDetailPage> self(this);
    try {
        co_await life(reloadData());
    } catch (...) {
        // Comes first so that the closing of the page is passed on and not reported to the user as
        // a load error.
        life.rethrowIfGone();
        if (self)
            self->m_message->setText(MessageUtil::errorString(std::current_exception()));
    }
}

// Refresh for a page that is already open: an error is shown as a message over the present content
// and gives false, or is passed on to the caller when throwError is set.
QCoro::Task<bool> RptGoodsDetailPage::reload(bool throwError)
{
    QPointer<RptGoodsDetailPage> self(this);
    try {
        co_await life(reloadData());
    } catch (...) {
        life.rethrowIfGone();
        if (throwError)
            throw;
        MessageUtil::showErrorMessage(std::current_exception());
        co_return false;
    }
    co_return true;
}

namespace {

// A label above its value, both centred. The detail figures and the sales sums share it, so they
// look alike.
QWidget *figureCell(const QString &label, const QString &value)
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("rptGoodsFigure"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 8);
    QLabel *l = text(label, smallStyle());
    l->setAlignment(Qt::AlignCenter);
    QLabel *v = text(value, QStringLiteral("font-size:16px;font-weight:600;"), "rptGoodsFigureValue");
    v->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    col->addWidget(v);
    return w;
}

// setLayout hands the layout to the card, and the widgets already in it become the card's
// children; the caller must not use that layout for another widget.
QWidget *flatCard(QLayout *layout)
{
    auto *card = new QFrame();
    card->setObjectName(QStringLiteral("goodsReportCard"));
    card->setStyleSheet(QStringLiteral("QFrame#goodsReportCard{background:%1;border-radius:6px;}").arg(ctl::css(ctl::cardColor())));
    card->setLayout(layout);
    return card;
}

// One colour's table: the header row (colour, sizes) and a row per field.
QWidget *sizeTable(const Row &sizes, const Row &colour, const QList<std::pair<QString, const char *>> &fields)
{
    const int n = int(sizes.size());
    std::optional<GoodsSizeTables::ColumnWidths> widths;
    // Up to the limit no widths are passed and the table divides the space itself. Beyond it each
    // column gets a fixed width, so the table may become wider than the page; groupCard tests the
    // same limit to add the scroll area.
    if (n > GoodsSizeTables::kMaxSharedWidthSizes) {
        GoodsSizeTables::ColumnWidths w;
        // Column 0 holds the colour name and the field labels, and the sizes start at 1: three
        // sizes make four columns, 0 to 3.
        w[0] = GoodsSizeTables::kSideColumnWidth;
        for (int i = 1; i <= n; ++i)
            w[i] = GoodsSizeTables::kSizeColumnWidth;
        widths = w;
    }
    auto *table = new GoodsSizeTables::GoodsSizeTable(n + 1, widths);
    table->setObjectName(QStringLiteral("rptGoodsSizeTable"));
    const QColor head = ctl::darken(ctl::cardColor(), 10);
    const QColor body = ctl::darken(ctl::cardColor(), 5);
    GoodsSizeTables::TableRow header;
    header << GoodsSizeTables::cellBox(GoodsSizeTables::plainCellText(rowText(colour, "color_name")), head, 0);
    // Header and value rows walk the same sizes list in the same order, which is what puts each
    // figure under its size.
    for (const Row &s : sizes)
        header << GoodsSizeTables::cellBox(GoodsSizeTables::plainCellText(jsonText(rowValue(s, "id"))), head, 0);
    table->addRow(header);
    for (const auto &[label, field] : fields) {
        GoodsSizeTables::TableRow r;
        r << GoodsSizeTables::cellBox(GoodsSizeTables::plainCellText(label), body, 0);
        for (const Row &s : sizes)
            r << GoodsSizeTables::cellBox(GoodsSizeTables::plainCellText(GoodsReports::sizeCellText(colour, s, field)), body, 0);
        table->addRow(r);
    }
    return table;
}

// One warehouse or shop with a table for each of its colours. nameKey and fields carry the
// difference: the stock tab passes two fields and gets two value rows per colour, the sales tab
// passes one.
QWidget *groupCard(const Row &group, const Row &sizes, const char *nameKey, const QString &line,
                   const QList<std::pair<QString, const char *>> &fields)
{
    auto *col = new QVBoxLayout();
    col->setContentsMargins(10, 8, 10, 8);
    col->addWidget(titleText(rowText(group, nameKey)));
    col->addWidget(text(line, smallStyle(), "rptGoodsGroupLine"));
    auto *tables = new QWidget();
    auto *tl = new QVBoxLayout(tables);
    tl->setContentsMargins(0, 0, 0, 0);
    for (const Row &colour : rowValue(group, "detail"))
        tl->addWidget(sizeTable(sizes, colour, fields));
    if (int(sizes.size()) > GoodsSizeTables::kMaxSharedWidthSizes) {
        // The colour tables scroll sideways together.
        auto *scroll = new QScrollArea();
        scroll->setObjectName(QStringLiteral("rptGoodsTablesScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area does not resize its widget, so the tables must have their full size
        // before they are handed over.
        tables->adjustSize();
        scroll->setWidget(tables);
        // No vertical bar is available, so the height has to cover all tables, plus 16 for the
        // horizontal bar.
        scroll->setMinimumHeight(tables->sizeHint().height() + 16);
        col->addWidget(scroll);
    } else {
        col->addWidget(tables);
    }
    return flatCard(col);
}

// Fills up to five characters with blanks on the right: \"12\" gets three, and a text of five or
// more is returned whole, never cut.
QString padded(const QString &t) { return t.leftJustified(5, QLatin1Char(' ')); }

} // namespace

// Runs after each successful load. The goods card and the figures are built anew, while the tab
// widget is made once and put back, so the chosen tab and the search text survive a refresh.
void RptGoodsDetailPage::showContent()
{
    m_stack->setCurrentWidget(m_content);
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        // The layout item is removed for every entry, but the tab widget itself is spared; it is
        // added again at the end of this method.
        if (QWidget *w = item->widget(); w && w != m_tabWidget)
            w->deleteLater();
        delete item;
    }
    const Row &d = m_detail;
    auto *goods = new QHBoxLayout();
    goods->setContentsMargins(10, 10, 10, 10);
    goods->addWidget(picture(rowText(d, "avatar_url"), 80));
    auto *gc = new QVBoxLayout();
    gc->setSpacing(5);
    gc->addWidget(titleText(rowText(d, "name")));
    gc->addLayout(endsLine(QStringLiteral("编号: ") + rowText(d, "code"),
                           QStringLiteral("吊牌价: ") + Decimal::fromRow(rowValue(d, "unit_price")).toStringAsFixed(2)));
    gc->addLayout(endsLine(QStringLiteral("品牌: ") + unsetOr(d, "brand_name"), QStringLiteral("分类: ") + unsetOr(d, "category_name")));
    goods->addLayout(gc, 1);
    m_contentLayout->addWidget(flatCard(goods));
    auto *figures = new QHBoxLayout();
    const Row &rate = rowValue(d, "sale_through_rate");
    figures->addWidget(figureCell(QStringLiteral("总库存"), GoodsReports::figureText(rowValue(d, "stock"))), 1);
    figures->addWidget(figureCell(QStringLiteral("可用库存"), GoodsReports::figureText(rowValue(d, "usable_stock"), QStringLiteral("-"))), 1);
    figures->addWidget(figureCell(QStringLiteral("在途数量"), GoodsReports::figureText(rowValue(d, "transit_quantity"), QStringLiteral("-"))), 1);
    // A null rate reads \"- %\", a rate of 35 reads \"35 %\"; the value is taken as it comes,
    // without scaling.
    figures->addWidget(figureCell(QStringLiteral("售罄率"), (rate.is_null() ? QStringLiteral("-") : jsonText(rate)) + QStringLiteral(" %")), 1);
    m_contentLayout->addWidget(flatCard(figures));
    // First load only. The tabs' state gets m_id here and is not recreated, so one page stays with
    // one goods for its whole life.
    if (!m_tabWidget) {
        m_tabs = new RptGoodsDetailTabsState(m_id, this, life.token());
        m_tabWidget = new QTabWidget(m_content);
        m_tabWidget->setObjectName(QStringLiteral("rptGoodsDetailTabs"));
        m_stockTab = new QWidget();
        m_salesTab = new QWidget();
        // A layout constructed on a widget installs itself; rebuildTabs later finds both through
        // layout().
        new QVBoxLayout(m_stockTab);
        new QVBoxLayout(m_salesTab);
        m_tabWidget->addTab(m_stockTab, QStringLiteral("库存明细"));
        m_tabWidget->addTab(m_salesTab, QStringLiteral("零售汇总"));
        connect(m_tabs, &RptGoodsDetailTabsState::changed, this, &RptGoodsDetailPage::rebuildTabs);
        // The search row outlives the tab's rebuilds: its text and focus stay while results change.
        m_stockSearchRow = new QWidget(m_stockTab);
        auto *sr = new QHBoxLayout(m_stockSearchRow);
        sr->setContentsMargins(8, 6, 8, 0);
        m_stockSearch = new QLineEdit(m_stockSearchRow);
        m_stockSearch->setObjectName(QStringLiteral("rptGoodsStockSearch"));
        m_stockSearch->setPlaceholderText(QStringLiteral("仓库编号、仓库名称"));
        m_stockSearch->setClearButtonEnabled(true);
        sr->addWidget(m_stockSearch, 1);
        auto *go = new QToolButton(m_stockSearchRow);
        go->setObjectName(QStringLiteral("rptGoodsStockSearchGo"));
        go->setAutoRaise(true);
        go->setIcon(ctl::icon(QStringLiteral("arrow_circle_right"), ctl::primaryColor(), 22));
        sr->addWidget(go);
        // Reads the field when submitted, so Enter and the button send the same current text.
        const auto submit = [this] { detach(m_tabs->reloadStock(m_stockSearch->text())); };
        connect(m_stockSearch, &QLineEdit::returnPressed, this, submit);
        connect(go, &QToolButton::clicked, this, submit);
        m_stockTab->layout()->addWidget(m_stockSearchRow);
        // Hidden until rebuildTabs finds that the stock tab has something to show.
        m_stockSearchRow->hide();
    }
    m_contentLayout->addWidget(m_tabWidget, 1);
}

// Redraws both tabs from m_tabs at each change signal. Everything needed is held in that state, so
// nothing is carried over from the old widgets except the search row.
void RptGoodsDetailPage::rebuildTabs()
{
    // Everything of a tab but the stock tab's search row, which stays as it is (text and focus).
    const auto clear = [this](QWidget *tab) {
        QLayout *l = tab->layout();
        // Goes backwards because takeAt moves later items forward: the indexes still to come stay
        // correct, even with the search row left in place.
        for (int i = l->count() - 1; i >= 0; --i) {
            QWidget *w = l->itemAt(i)->widget();
            if (w && w == m_stockSearchRow)
                continue;
            QLayoutItem *item = l->takeAt(i);
            if (w)
                w->deleteLater();
            delete item;
        }
    };
    // Adds a scroll area to the tab and returns the column inside it, which the caller fills. The
    // inner widget follows the area's width, so cards use the full tab.
    const auto scrolled = [](QWidget *tab) {
        auto *scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget();
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 6, 0, 6);
        col->setSpacing(8);
        scroll->setWidget(inner);
        tab->layout()->addWidget(scroll);
        return col;
    };
    // Puts an error or the loading text into the column and returns true, telling the caller to
    // add no data. The error is tested first and so wins while a load is also marked as running.
    const auto status = [](QVBoxLayout *col, const QString &error, bool loading) {
        if (!error.isEmpty()) {
            QLabel *l = text(error, QStringLiteral("color:%1;").arg(ctl::css(ctl::errorColor())), "rptGoodsTabError");
            l->setAlignment(Qt::AlignCenter);
            l->setFixedHeight(120);
            col->addWidget(l);
            return true;
        }
        if (loading) {
            QLabel *l = text(QStringLiteral("载入中..."), QString(), "rptGoodsTabLoading");
            l->setAlignment(Qt::AlignCenter);
            col->addWidget(l);
            return true;
        }
        return false;
    };
    const Row sizes = m_tabs->sizes;

    clear(m_stockTab);
    m_stockSearchRow->hide(); // nothing at all until the tab has loaded once
    // True after the first search, or as soon as there are rows. From then on the search row stays
    // visible even when a search finds nothing or fails, so the user can try another text.
    if (m_tabs->stockSearched || !m_tabs->stockDatas.empty()) {
        m_stockSearchRow->show();
        QVBoxLayout *col = scrolled(m_stockTab);
        if (!status(col, m_tabs->stockError, m_tabs->stockLoading)) {
            // Reached only without an error and with no load running, so the empty text really
            // means a finished search with no rows.
            if (m_tabs->stockDatas.empty()) {
                QLabel *empty = text(QStringLiteral("暂无数据"), smallStyle(), "rptGoodsTabEmpty");
                empty->setAlignment(Qt::AlignCenter);
                empty->setFixedHeight(120);
                col->addWidget(empty);
            }
            for (const Row &g : m_tabs->stockDatas)
                col->addWidget(groupCard(g, sizes, "warehouse_name",
                                         QStringLiteral("总库存 ") + padded(GoodsReports::figureText(rowValue(g, "stock"))) + QStringLiteral(" | ") +
                                             QStringLiteral("可用量 ") + GoodsReports::figureText(rowValue(g, "usable_stock")),
                                         {{QStringLiteral("库存"), "stock"}, {QStringLiteral("可用"), "usable_stock"}}));
        }
        // Takes the spare height, so a few cards stay at the top and are not spread over the tab.
        col->addStretch(1);
    }

    clear(m_salesTab);
    // The tab stays blank before the first load and also after one that returned no rows and no
    // error; an error after loading is enough to show it.
    if (!m_tabs->salesDatas.empty() || (m_tabs->salesLoaded && !m_tabs->salesError.isEmpty())) {
        QVBoxLayout *col = scrolled(m_salesTab);
        auto *bar = new QHBoxLayout();
        const Row &sum = m_tabs->sum;
        bar->addWidget(figureCell(QStringLiteral("零售数量"), GoodsReports::figureText(rowValue(sum, "sales_quantity"))), 1);
        bar->addWidget(figureCell(QStringLiteral("实收金额"), GoodsReports::figureText(rowValue(sum, "sales_amount"))), 1);
        bar->addWidget(figureCell(QStringLiteral("折扣"), GoodsReports::discountText(sum)), 1);
        bar->addWidget(figureCell(QStringLiteral("近7天销量"), GoodsReports::figureText(rowValue(sum, "sales_quantity_7days"))), 1);
        col->addWidget(flatCard(bar));
        // The sums above are added before this test, so they remain visible while the rows below
        // are replaced by an error or the loading text.
        if (!status(col, m_tabs->salesError, m_tabs->salesLoading))
            for (const Row &g : m_tabs->salesDatas)
                col->addWidget(groupCard(g, sizes, "shop_name",
                                         QStringLiteral("销售数量 ") + padded(GoodsReports::figureText(rowValue(g, "quantity"))) + QStringLiteral(" | ") +
                                             QStringLiteral("实收金额 ") + GoodsReports::figureText(rowValue(g, "amount")),
                                         {{QStringLiteral("销量"), "quantity"}}));
        col->addStretch(1);
    }
}

// ---------------------------------------------------------------- retail overview

void RptRetailsOverviewPageState::onFilterChanged()
{
    // noquote prints the JSON without escaping its quotation marks. The macro skips the whole
    // expression when the category is off, so the dump costs nothing then.
    qCDebug(lcRetailOverview).noquote() << "filters: " + QString::fromStdString(getFilters().dump());
}

// The flag is only stored on the page; the state is created the same way for both routes.
RptRetailsOverviewPage::RptRetailsOverviewPage(bool isMainTab, QWidget *parent)
    : SimpleFilterPage(new RptRetailsOverviewPageState(), parent), m_isMainTab(isMainTab)
{
}

// ---------------------------------------------------------------- one-goods pages

OneGoodsReportPage::OneGoodsReportPage(GoodsReports::OneGoodsPageDecl decl, QWidget *parent) : Page(parent), m_decl(std::move(decl))
{
    // A tap on the title reloads the figures. Before any goods is chosen there is no view, and
    // reloadData returns at once.
    auto *title = new TapLabel([this] { detach(reloadData()); });
    title->setObjectName(QStringLiteral("oneGoodsTitle"));
    title->setText(m_decl.title);
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:600;"));
    title->setCursor(Qt::PointingHandCursor);
    appBar()->setTitleWidget(title);
    setTitle(m_decl.title);
    m_pick = new QToolButton(this);
    m_pick->setObjectName(QStringLiteral("oneGoodsPick"));
    m_pick->setAutoRaise(true);
    m_pick->setIcon(ctl::icon(QStringLiteral("filter_list"), ctl::onSurfaceColor(), 22));
    appBar()->addActionWidget(m_pick);
    connect(m_pick, &QToolButton::clicked, this, [this] { detach(chooseGoods()); });

    const bool stock = m_decl.view == GoodsReports::OneGoodsPageDecl::View::Stock;
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("oneGoodsHeader"));
    // The stock view puts title and quantity on one line, while the others need a second line for
    // quantity and amount, hence the two heights.
    m_header->setFixedHeight(stock ? 46 : 66);
    auto *hc = new QVBoxLayout(m_header);
    hc->setContentsMargins(12, 4, 12, 4);
    const QString big = QStringLiteral("font-size:16px;font-weight:400;");
    m_headTitle = text(QString(), big, "oneGoodsHeadTitle");
    m_headTitle->setMinimumWidth(10);
    m_headQuantity = text(QString(), big, "oneGoodsHeadQuantity");
    m_headAmount = text(QString(), big, "oneGoodsHeadAmount");
    m_headAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (stock) {
        auto *line = new QHBoxLayout();
        line->addWidget(m_headTitle, 1);
        line->addWidget(m_headQuantity);
        hc->addLayout(line);
        // The stock header never places this label in a layout, so it has no parent and would open
        // as a window of its own if shown; rebuild keeps it hidden for this view as well.
        m_headAmount->hide();
    } else {
        hc->addWidget(m_headTitle);
        auto *line = new QHBoxLayout();
        line->addWidget(m_headQuantity);
        line->addStretch(1);
        line->addWidget(m_headAmount);
        hc->addLayout(line);
    }
    bodyLayout()->addWidget(m_header);
    m_hint = text(QStringLiteral("点击右上角图标选择货品"), smallStyle(), "oneGoodsHint");
    m_hint->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_hint, 1);
    // Holds the view that rebuild creates. It is empty until goods are chosen, and the hint fills
    // the page instead.
    m_bodyBox = new QVBoxLayout();
    bodyLayout()->addLayout(m_bodyBox, 1);
}

void OneGoodsReportPage::onReady()
{
    m_goodsId = rowText(routeArgs(), "goods_id");
    // Must come before the load, because it creates the view whose state reloadData asks. Without
    // an id it shows just the hint.
    rebuild();
    if (!m_goodsId.isEmpty())
        QMetaObject::invokeMethod(this, [this] { detach(reloadData()); }, Qt::QueuedConnection);
}

// Brings the page in line with m_goodsId and m_summary. It can be called at any time: a view
// already showing the right goods is kept, so calling it after a load changes only the header.
void OneGoodsReportPage::rebuild()
{
    const bool has = !m_goodsId.isEmpty();
    m_header->setVisible(has);
    m_hint->setVisible(!has);
    // The view remembers its goods in a property. Going from goods 7 to 9 discards it, while a
    // reload of 7 keeps it along with the data it has just loaded.
    if (m_view && (!has || m_view->property("goodsId").toString() != m_goodsId)) {
        m_view->deleteLater();
        // deleteLater works only afterwards, so the pointer is cleared by hand; otherwise the next
        // test would take the old view for a usable one.
        m_view = nullptr;
    }
    if (has && !m_view) {
        using V = GoodsReports::OneGoodsPageDecl::View;
        // The lines after the switch use m_view unchecked, so a new kind of view needs a case
        // here. Stock is the one kind that takes no extra parameters.
        switch (m_decl.view) {
        case V::Purchase:
            m_view = OneGoodsDetailWidget::purchase(m_goodsId, m_decl.params);
            break;
        case V::Sales:
            m_view = OneGoodsDetailWidget::sales(m_goodsId, m_decl.params);
            break;
        case V::Stock:
            m_view = OneGoodsDetailWidget::stock(m_goodsId);
            break;
        case V::WholeSales:
            m_view = OneGoodsDetailWidget::wholeSales(m_goodsId, m_decl.params);
            break;
        }
        m_view->setProperty("goodsId", m_goodsId);
        m_bodyBox->addWidget(m_view);
    }
    const Row &d = m_summary;
    m_headTitle->setText(rowText(d, "goods_code") + QLatin1Char(' ') + rowText(d, "goods_name"));
    // A key that is present but null counts as no quantity. The result also decides about the
    // amount below.
    const bool quantity = rowHas(d, "quantity") && !rowValue(d, "quantity").is_null();
    const bool stock = m_decl.view == GoodsReports::OneGoodsPageDecl::View::Stock;
    // The values as the reply holds them.
    m_headQuantity->setText(QStringLiteral("数量: ") + (quantity ? jsonText(rowValue(d, "quantity")) : QString()));
    const Row &amount = rowValue(d, "amount");
    m_headAmount->setText(QStringLiteral("金额: ") + (amount.is_null() ? QStringLiteral(" - ") : jsonText(amount)));
    // The stock header shows its quantity label even while the number is blank. The other views
    // show quantity and amount together once a quantity has arrived, and then a null amount reads
    // as a dash.
    m_headQuantity->setVisible(stock || quantity);
    m_headAmount->setVisible(!stock && quantity);
}

// The view's state does the loading and returns the summary for the header, so list and header
// come from the same call.
QCoro::Task<void> OneGoodsReportPage::reloadData()
{
    if (!m_view)
        co_return;
    QPointer<OneGoodsReportPage> self(this);
    const Row data = co_await life(m_view->state()->reloadData());
    // A reply that is not an object leaves an empty summary, which clears the header instead of
    // keeping old figures.
    self->m_summary = data.is_object() ? data : Row::object();
    self->rebuild();
}

// Opens the goods picker with arguments made from the present id and waits for it to close.
// Nothing on the page changes until a goods has been picked.
QCoro::Task<void> OneGoodsReportPage::chooseGoods()
{
    QPointer<OneGoodsReportPage> self(this);
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const Row args = GoodsReports::oneGoodsPickerArgs(m_goodsId);
    const std::optional<Row> picked = co_await life(nav->push(QStringLiteral("/client_goods_list"), args));
    // Closing the picker without a choice, or an empty result, leaves goods and figures as they
    // are.
    if (!picked || !picked->is_object() || picked->empty())
        co_return;
    self->m_goodsId = rowText(*picked, "id");
    // The header keeps the last goods' figures until the new goods' load completes.
    self->rebuild();
    // Needs the rebuild before it: that call replaced the view, and the load must go to the new
    // view's state.
    co_await life(self->reloadData());
}

// ---------------------------------------------------------------- routes

void registerGoodsReportPages()
{
    // Registers a factory for each route and builds no page here, so each opening gets a page of
    // its own.
    auto add = [](const QString &route, std::function<Page *()> build) { routes::registerPage(route, std::move(build)); };
    // False because this route opens over another page; it places the scan button after the search
    // field.
    add(QStringLiteral("/client_rpt_goods_list_page"), [] { return static_cast<Page *>(new RptGoodsListPage(false)); });
    add(QStringLiteral("/client_rpt_goods_detail_page"), [] { return static_cast<Page *>(new RptGoodsDetailPage()); });
    add(QStringLiteral("/client_rpt_goods_sales_rank_page"), [] { return static_cast<Page *>(new RptGoodsSalesRankPage()); });
    add(QStringLiteral("/client_rpt_goods_pf_sales_rank_page"), [] { return static_cast<Page *>(new RptGoodsPfSalesRankPage()); });
    add(QStringLiteral("/client_rpt_goods_stock_page"), [] { return static_cast<Page *>(new RptGoodsStockPage(QString())); });
    // The stock routes share one class, and the kind passed here is what tells their states apart.
    add(QStringLiteral("/client_rpt_warehouse_goods_stock_page"), [] { return static_cast<Page *>(new RptGoodsStockPage(QStringLiteral("warehouse"))); });
    add(QStringLiteral("/client_rpt_shop_goods_stock_page"), [] { return static_cast<Page *>(new RptGoodsStockPage(QStringLiteral("shop"))); });
    add(QStringLiteral("/client_rpt_one_warehouse_goods_stock_page"),
        [] { return static_cast<Page *>(new OneItemGoodsStockPage(QStringLiteral("warehouse"))); });
    add(QStringLiteral("/client_rpt_one_shop_goods_stock_page"), [] { return static_cast<Page *>(new OneItemGoodsStockPage(QStringLiteral("shop"))); });
    add(QStringLiteral("/client_rpt_goods_structure_analyse_page"), [] { return static_cast<Page *>(new RptGoodsStructureAnalysePage()); });
    add(QStringLiteral("/client_rpt_retails_overview_page"), [] { return static_cast<Page *>(new RptRetailsOverviewPage(false)); });
    // The same overview under two routes, which differ only in the main tab flag.
    add(QStringLiteral("/client_main_rpt_retails_overview_page"), [] { return static_cast<Page *>(new RptRetailsOverviewPage(true)); });
    for (const GoodsReports::OneGoodsPageDecl &d : GoodsReports::oneGoodsPages()) {
        // d refers into the list being walked, and the factory runs later, so it keeps a copy of
        // the declaration. A further one-goods page needs an entry in that list, and a change here
        // only if it brings a new kind of view.
        const GoodsReports::OneGoodsPageDecl one = d;
        add(d.route, [one] { return static_cast<Page *>(new OneGoodsReportPage(one)); });
    }
}
