/*
 * Builds the cards that show goods and their quantities by colour and size, as a plain card, a
 * foldable card and a dialog. GoodsWidget draws picture, title and text lines;
 * GoodsColorSizeDatasWidget draws the size tables; the foldable card stacks the two and the dialog
 * scrolls the second. The foldable card works on a shared GoodsFoldState, so the loaded detail,
 * the fold and the table layout outlive its child widgets. A change of fold or layout writes the
 * state first and then rebuilds the children from it. The foldable card is also registered as a
 * view kind, created from the properties of a node.
 */
#include "widgets/bill/goods_detail_views.h"

#include "mixins/record_page_state.h"
#include "utils/image/image_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/session/app_util.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "utils/viewtree/view_values.h"
#include "widgets/bill/goods_size_tables.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace GoodsSizeTables {

namespace {

// The first count of sizes that no longer shares the card's width; from here on the tables scroll
// sideways.
constexpr int kWideSizes = kMaxSharedWidthSizes + 1;

// Runs `onTap` on a left click anywhere inside the widget that no child takes.
class TapArea : public QWidget
{
public:
    // Without a handler the area keeps the normal cursor, so it does not look clickable.
    explicit TapArea(std::function<void()> onTap, QWidget *parent = nullptr) : QWidget(parent), m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The handler may replace the card this area belongs to, so a local copy is called and
            // no member is touched afterwards.
            const auto onTap = m_onTap;
            onTap();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QString lineStyle(const QWidget *context)
{
    // The colour is written into the style sheet as text when the label is made, with its alpha,
    // hence HexArgb.
    const QColor c = ColorUtil::withOpacity(context->palette().color(QPalette::WindowText), 0.7);
    return QStringLiteral("color: %1; font-size: 13px;").arg(c.name(QColor::HexArgb));
}

QLabel *lineLabel(const QString &text, const QWidget *context)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(lineStyle(context));
    return label;
}

// Each element of `lines` is one line of items; see GoodsWidget.
void addRowLines(QVBoxLayout *into, const Row &lines, const Row &data, const QWidget *context)
{
    if (!lines.is_array())
        return;
    for (const Row &line : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        if (line.is_array()) {
            for (const Row &item : line) {
                // A spacer takes the free width, so the items after it move to the right edge; a
                // SizedBox is a fixed gap; anything else becomes a label.
                if (rowIsTrue(item, "spacer"))
                    row->addStretch(1);
                else if (rowText(item, "widget") == QLatin1String("SizedBox"))
                    row->addSpacing(int(rowNum(item, "width")));
                else
                    row->addWidget(lineLabel(goodsLineItemText(item, data), context));
            }
        }
        // With stretch 0 this takes the leftover width only if the line has no spacer. The labels
        // then stay together on the left, and a line with a spacer still reaches the right edge.
        row->addStretch(0);
        into->addLayout(row);
    }
}

// Each element of `columns` is a list of items set one below the other. The stretch goes between
// columns only, so the first stands at the left and the last at the right.
QWidget *columnLines(const Row &columns, const Row &data, const QWidget *context)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    if (columns.is_array()) {
        for (const Row &column : columns) {
            if (!first)
                row->addStretch(1);
            first = false;
            auto *col = new QVBoxLayout;
            if (column.is_array())
                for (const Row &item : column)
                    col->addWidget(lineLabel(goodsLineItemText(item, data), context));
            row->addLayout(col);
        }
    }
    return w;
}

QFrame *cardFrame(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("goodsCard"));
    // The selector names the object because QLabel is a QFrame too: a bare QFrame rule would paint
    // the card's background and corners on the labels inside it.
    card->setStyleSheet(QStringLiteral("QFrame#goodsCard { background: %1; border-radius: 4px; }")
                            .arg(ThemeUtil::currentThemeData().cardColor.name(QColor::HexArgb)));
    return card;
}

} // namespace

// A fixed "value" wins over a "field" looked up in the data, and with neither the text ends at the
// colon. The label 货号 with field goods_code and a row holding A100 gives "货号:A100".
// GoodsWidget::lineTexts finds the lines by that colon.
QString goodsLineItemText(const Row &item, const Row &data)
{
    QString value;
    if (rowHas(item, "value"))
        value = jsonText(rowValue(item, "value"));
    else if (rowHas(item, "field"))
        value = jsonText(rowValue(data, rowText(item, "field").toStdString()));
    return rowText(item, "label") + QLatin1Char(':') + value;
}

// ---- detail card ----

GoodsColorSizeDatasWidget::GoodsColorSizeDatasWidget(const Row &goodsRow, int displayMode,
                                                     std::function<void(bool)> onChanged,
                                                     const std::string &detailField, QWidget *parent)
    : QWidget(parent)
{
    auto *card = cardFrame(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto *lay = new QVBoxLayout(card);
    lay->setContentsMargins(10, 2, 10, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(WidgetUtil::defaultAutoSizeText(rowText(goodsRow, "goods_name")), 1);
    top->addWidget(lineLabel(QStringLiteral("尺码竖排"), this));
    m_switch = new QCheckBox;
    // Set before the signal is connected, so building the card does not report a change; a handler
    // that rebuilds the card on each report would otherwise never come to rest.
    m_switch->setChecked(displayMode == RowPerSize);
    connect(m_switch, &QCheckBox::toggled, this, [onChanged](bool on) {
        if (onChanged)
            onChanged(on);
    });
    top->addWidget(m_switch);
    lay->addLayout(top);

    const Row colours = colourRowsOf(goodsRow, detailField);
    const Row &sizesValue = rowValue(goodsRow, "sizes");
    // Anything but a list counts as no sizes, so the tables and the count below can rely on an
    // array.
    const Row sizes = sizesValue.is_array() ? sizesValue : Row::array();
    auto *tables = new QWidget;
    auto *tablesLay = new QVBoxLayout(tables);
    tablesLay->setContentsMargins(0, 0, 0, 0);
    tablesLay->setSpacing(0);
    // A mode other than these three adds no table. TablePerColour adds one for each colour row,
    // stacked without gaps.
    if (displayMode == SizesAsColumns)
        tablesLay->addWidget(new GoodsHSizeDataTableWidget(sizes, colours, "quantity"));
    else if (displayMode == RowPerSize)
        tablesLay->addWidget(new GoodsVSizeDataTableWidget(colours, "quantity"));
    else if (displayMode == TablePerColour)
        for (const Row &colour : colours)
            tablesLay->addWidget(new GoodsHSizeDataGroupByColorTableWidget(sizes, colour, "quantity"));

    // Only the modes with a column per size grow wider with the sizes; a row per size grows
    // downwards and never needs the sideways scroll.
    m_scrolls = int(sizes.size()) >= kWideSizes && displayMode != RowPerSize;
    if (m_scrolls) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(tables);
        scroll->setWidgetResizable(false);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        // QScrollArea::setWidget turns this flag on, so it has to be cleared after that call for
        // the card's colour to show through.
        tables->setAutoFillBackground(false);
        // The scroll area does not resize its widget here, so the tables must take their full size
        // themselves.
        tables->adjustSize();
        // The vertical scroll bar is off, so the area is made as high as the tables plus the
        // horizontal bar. Tables 120 high with a bar of 14 give 134; without the bar's share the
        // last row could be covered.
        scroll->setFixedHeight(tables->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
        lay->addWidget(scroll);
    } else {
        lay->addWidget(tables);
    }
}

// Searches all levels below the card, so the tables are found whether or not they sit in the
// scroll area.
QList<GoodsSizeTable *> GoodsColorSizeDatasWidget::tables() const
{
    return findChildren<GoodsSizeTable *>();
}

// ---- goods card ----

GoodsWidget::GoodsWidget(Settings s, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(s.margin.value_or(QMargins()));
    auto *box = new QWidget;
    outer->addWidget(box);
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(s.padding.value_or(QMargins(10, 8, 10, 8)));
    lay->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    if (s.showAvatar && !s.avatarUrlField.isEmpty()) {
        const QString url = AppUtil::currentClientHttpUrl(rowText(s.data, s.avatarUrlField.toStdString()));
        WidgetUtil::PictureBoxOptions options;
        // The address is captured by value, as the settings are gone by the time the picture is
        // tapped.
        options.onTap = [url] { ImageUtil::previewImage(url); };
        top->addWidget(WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), s.avatarHeight,
                                                              s.avatarWidth, options),
                       0, Qt::AlignTop);
        top->addSpacing(8);
    }
    auto *right = new QVBoxLayout;
    // A title that is set wins even when empty; the data's title field is read only if none was
    // given.
    m_titleText = s.title ? *s.title : rowText(s.data, s.titleField.toStdString());
    m_titleLine = new TapArea(s.onTapTitle);
    auto *titleLay = new QHBoxLayout(m_titleLine);
    titleLay->setContentsMargins(0, 0, 0, 0);
    AutoSizeText::Style titleStyle;
    titleStyle.fontSize = 16;
    titleStyle.weight = 500;
    auto *titleText = new AutoSizeText(m_titleText, titleStyle);
    // Lets a click on the text fall through to the TapArea around it, which runs the title's
    // handler.
    titleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLay->addWidget(titleText, 1);
    if (s.showIndex) {
        IndexWidget::Settings is;
        is.index = rowValue(s.data, s.indexField.toStdString());
        is.fontSize = 16;
        titleLay->addWidget(new IndexWidget(is));
    }
    right->addWidget(m_titleLine);
    m_content = new TapArea(s.onTapContent);
    auto *contentLay = new QVBoxLayout(m_content);
    contentLay->setContentsMargins(0, 0, 0, 0);
    if (s.useGoodsColumnDatas)
        contentLay->addWidget(columnLines(s.goodsColumnDatas, s.data, this));
    else
        addRowLines(contentLay, s.goodsRowDatas, s.data, this);
    right->addWidget(m_content);
    // Keeps title and lines at the top when the picture is taller than they are.
    right->addStretch(1);
    top->addLayout(right, 1);
    lay->addLayout(top);
    // These lines stand below the picture and the text, across the card's whole width.
    if (s.extraGoodsRowDatas.is_array() && !s.extraGoodsRowDatas.empty()) {
        lay->addSpacing(8);
        auto *extra = new QVBoxLayout;
        addRowLines(extra, s.extraGoodsRowDatas, s.data, this);
        lay->addLayout(extra);
    }
}

QStringList GoodsWidget::lineTexts() const
{
    QStringList out;
    for (const QLabel *l : findChildren<QLabel *>())
        if (l->text().contains(QLatin1Char(':')))
            out << l->text();
    return out;
}

// ---- foldable card ----

GoodsFlodColorSizeDatasWidget::GoodsFlodColorSizeDatasWidget(std::shared_ptr<GoodsFoldState> state, Settings settings,
                                                             QWidget *parent)
    : QWidget(parent), m_state(std::move(state)), m_settings(std::move(settings))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Reads the shared row at the time of the tap and passes on only these four fields, not the sizes
// or the detail.
Row GoodsFlodColorSizeDatasWidget::getTapParams() const
{
    Row p = Row::object();
    for (const char *key : {"goods_id", "goods_code", "goods_name", "avatar_url"})
        p[key] = rowValue(*m_state->row, key);
    return p;
}

// Loads the detail if it is needed, then flips the fold and rebuilds. An empty list counts as not
// loaded; with no address to load from, the card opens with what the row has.
QCoro::Task<void> GoodsFlodColorSizeDatasWidget::toggleFold()
{
    // A tap during a load is dropped. Otherwise it would start a second load, and the two flips
    // would cancel each other out.
    if (m_busy)
        co_return;
    const Row &detail = rowValue(*m_state->row, m_settings.unfoldDataField);
    if (!(detail.is_array() && !detail.empty()) && !m_settings.unfoldDataApiUrl.isEmpty()) {
        m_busy = true;
        // A share of its own keeps the row alive for the request, which fills the detail into that
        // same row.
        std::shared_ptr<Row> row = m_state->row;
        QCoro::Task<void> load = goodsFillUnfoldData(m_settings.unfoldDataApiUrl, row, m_settings.unfoldDataField, life);
        co_await life(std::move(load));
        m_busy = false;
    }
    // Flipped only after the wait, so the tables are built from the loaded row and the card stays
    // as it was until then.
    m_state->unfolded = !m_state->unfolded;
    rebuild();
}

// Replaces everything below the outer layout with widgets made from the current state. m_goods,
// m_detail and m_arrow point into the new body afterwards, so pointers to them must not be kept
// across a call.
void GoodsFlodColorSizeDatasWidget::rebuild()
{
    if (m_body) {
        m_body->hide();
        // A rebuild can start from a click on a child of this body, the arrow or the title, so the
        // body is hidden at once but deleted only when control is back in the event loop.
        m_body->deleteLater();
    }
    QWidget *frame = m_settings.isCard ? cardFrame(nullptr) : new QWidget;
    m_body = frame;
    auto *lay = new QVBoxLayout(frame);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    GoodsWidget::Settings gs = m_settings.goods;
    gs.data = *m_state->row;
    gs.margin = m_settings.margin;
    // With no title handler a tap on the title folds the card, as the arrow does. The content has
    // no such fallback and stays inert without a handler.
    if (m_settings.onTapGoodsTitle)
        gs.onTapTitle = [this] { m_settings.onTapGoodsTitle(getTapParams()); };
    else
        gs.onTapTitle = [this] { RecordPageState::start(toggleFold()); };
    if (m_settings.onTapGoodsContent)
        gs.onTapContent = [this] { m_settings.onTapGoodsContent(getTapParams()); };
    m_goods = new GoodsWidget(gs);
    lay->addWidget(m_goods);
    // The old detail goes with the old body; a folded card has none.
    m_detail = nullptr;
    if (m_state->unfolded) {
        if (m_settings.divideLine) {
            auto *line = new QFrame;
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(ColorUtil::borderColor().name(QColor::HexArgb)));
            lay->addWidget(line);
        }
        m_detail = new GoodsColorSizeDatasWidget(*m_state->row, m_state->displayMode, [this](bool on) {
            m_state->displayMode = on ? RowPerSize : SizesAsColumns;
            // Queued because the signal comes from the switch inside the card being replaced; the
            // rebuild runs after the switch has finished its own handling.
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        }, m_settings.unfoldDataField);
        lay->addWidget(m_detail);
    }
    auto *outer = static_cast<QVBoxLayout *>(layout());
    if (m_settings.isCard && m_settings.margin) {
        auto *wrap = new QWidget;
        auto *wl = new QVBoxLayout(wrap);
        wl->setContentsMargins(*m_settings.margin);
        wl->addWidget(frame);
        // The wrapper becomes the body, so the next rebuild removes it together with the frame
        // inside.
        m_body = wrap;
    }
    outer->addWidget(m_body);
    // The arrow stands over the card's top right corner, above everything in it.
    m_arrow = new QToolButton(frame);
    m_arrow->setObjectName(QStringLiteral("foldArrow"));
    m_arrow->setAutoRaise(true);
    m_arrow->setCursor(Qt::PointingHandCursor);
    connect(m_arrow, &QToolButton::clicked, this, [this] { RecordPageState::start(toggleFold()); });
    m_arrow->setIcon(ctl::icon(m_state->unfolded ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down"),
                               palette().color(QPalette::WindowText), 28));
    m_arrow->setIconSize(QSize(28, 28));
    m_arrow->resize(m_arrow->sizeHint());
    placeArrow();
    updateGeometry();
}

// Uses the frame's width once it is shown. Right after a rebuild the frame is not shown yet, so
// the width is worked out from this widget less its side margins: 400 wide with margins of 10
// gives 380, and an arrow 34 wide goes to x = 380 - 34 - 2 = 344. It never goes left of 0.
void GoodsFlodColorSizeDatasWidget::placeArrow()
{
    QWidget *frame = m_arrow->parentWidget();
    const int w = frame->width() > 0 && frame->isVisible() ? frame->width() : width() - (m_settings.margin ? m_settings.margin->left() + m_settings.margin->right() : 0);
    m_arrow->move(std::max(0, w - m_arrow->width() - 2), 2);
    m_arrow->raise();
}

void GoodsFlodColorSizeDatasWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Put off to the next turn of the event loop, when the layout has given the frame its new
    // width. The timer is tied to this widget and does not fire once it is destroyed.
    QTimer::singleShot(0, this, [this] { placeArrow(); });
}

namespace {

// No value means the node does not set the property, so the default of GoodsWidget applies, such
// as its 10, 8, 10, 8 padding. Fractions are cut off: 7.5 becomes 7.
std::optional<QMargins> insets(const viewtree::Node &node, std::string_view key)
{
    const auto *e = node.get<viewtree::EdgeInsets>(key);
    if (!e)
        return std::nullopt;
    return QMargins(int(e->left), int(e->top), int(e->right), int(e->bottom));
}

// Anything but a list becomes a null Row, which addRowLines and columnLines treat as no lines.
Row listProp(const viewtree::Node &node, std::string_view key)
{
    const Row *r = node.raw(key);
    return r && r->is_array() ? *r : Row();
}

} // namespace

void registerGoodsFlodColorSizeDatasWidget()
{
    viewtree::ViewKindRegistry::registerKind(
        QStringLiteral("GoodsFlodColorSizeDatasWidget"),
        [](const viewtree::Node &node, const viewtree::BuildContext &context) -> QWidget * {
            auto initial = [&node] {
                GoodsFoldState s;
                const Row *data = node.raw("data");
                // The row is a copy of the node's data, so a detail loaded later does not change
                // the node. Data that is no object starts as an empty one.
                s.row = std::make_shared<Row>(data && data->is_object() ? *data : Row::object());
                s.unfolded = node.flag("unfolded", false);
                return s;
            };
            std::shared_ptr<GoodsFoldState> state =
                context.state ? context.state->state<GoodsFoldState>(QStringLiteral("GoodsFlod@") + node.path, initial)
                              : std::make_shared<GoodsFoldState>(initial());
            GoodsFlodColorSizeDatasWidget::Settings s;
            s.divideLine = node.flag("divideLine", true);
            s.unfoldDataField = node.text("unfoldDataField").value_or(QStringLiteral("detail")).toStdString();
            s.unfoldDataApiUrl = node.text("unfoldDataApiUrl").value_or(QString());
            s.isCard = node.flag("isCard", true);
            s.margin = insets(node, "margin");
            s.goods.padding = insets(node, "padding");
            s.goods.showAvatar = node.flag("showAvatar", true);
            s.goods.showIndex = node.flag("showIndex", false);
            s.goods.avatarUrlField = node.text("avatarUrlField").value_or(QStringLiteral("avatar_url"));
            s.goods.title = node.text("title");
            s.goods.titleField = node.text("titleField").value_or(QStringLiteral("goods_name"));
            s.goods.indexField = node.text("indexField").value_or(QStringLiteral("ordidx"));
            s.goods.avatarWidth = node.number("avatarWidth", 80);
            s.goods.avatarHeight = node.number("avatarHeight", 80);
            s.goods.goodsRowDatas = listProp(node, "goodsRowDatas");
            s.goods.goodsColumnDatas = listProp(node, "goodsColumnDatas");
            s.goods.extraGoodsRowDatas = listProp(node, "extraGoodsRowDatas");
            s.goods.useGoodsColumnDatas = node.flag("useGoodsColumnDatas", false);
            for (const auto &[key, target] : {std::pair{"onTapGoodsTitle", &s.onTapGoodsTitle},
                                              std::pair{"onTapGoodsContent", &s.onTapGoodsContent}}) {
                // The target stays empty when no action is parsed, and rebuild tests for that. The
                // parsed callback is copied into the handler, as it must outlast this loop.
                if (auto cb = viewtree::ParseWidgetHelper::parseCustomAction(node.raw(key), context.actions))
                    *target = [cb = *cb](const Row &params) { cb(params); };
            }
            return new GoodsFlodColorSizeDatasWidget(state, std::move(s));
        });
}

namespace {
// Registers the kind while static objects are being initialised, so the registry has to be usable
// before main runs.
const bool kRegistered = [] {
    registerGoodsFlodColorSizeDatasWidget();
    return true;
}();
} // namespace

// ---- dialog ----

namespace {

// Starts with sizes as columns each time the dialog opens, since the chosen layout lives only in
// this object and not in the row.
class DetailDialogContent : public QScrollArea
{
public:
    DetailDialogContent(std::shared_ptr<Row> row, std::string field) : m_row(std::move(row)), m_field(std::move(field))
    {
        setFixedWidth(350);
        setMaximumHeight(350);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rebuild();
    }

private:
    void rebuild()
    {
        auto *card = new GoodsColorSizeDatasWidget(*m_row, m_mode, [this](bool on) {
            m_mode = on ? RowPerSize : SizesAsColumns;
            // Queued for the sake of the switch, which is inside the card that setWidget deletes.
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        }, m_field);
        setWidget(card);
        // The area is as high as its card up to 350 and scrolls beyond that: a card of 200 gives
        // 200, one of 600 gives 350.
        setMinimumHeight(std::min(350, card->sizeHint().height()));
    }
    std::shared_ptr<Row> m_row;
    std::string m_field;
    int m_mode = SizesAsColumns;
};

} // namespace

QCoro::Task<bool> showGoodsColorSizeDatasDialog(std::shared_ptr<Row> row, std::string detailField)
{
    BaseDialogOptions options;
    options.barrierDismissible = true;
    options.titlePadding = QMargins(16, 10, 16, 10);
    options.contentPadding = QMargins(10, 0, 10, 0);
    options.actionsPadding = QMargins(10, 10, 10, 10);
    // The view is made from captured copies, so it holds its own share of the row and does not
    // depend on this coroutine's variables.
    DialogContent content = DialogContent::fromView([row, detailField]() -> QObject * {
        return new DetailDialogContent(row, detailField);
    });
    const bool ok = co_await ownerless(DialogUtil::showBaseDialog(std::move(content), QStringLiteral("确定"),
                                                                  QStringLiteral("明细数据"), options));
    co_return ok;
}

} // namespace GoodsSizeTables
