/*
 * Builds the figure widgets of a dashboard's cards: sales, class sales, stock, members, a
 * configurable analysis card, a line chart, shop sales and bills. A static factory turns JSON
 * settings into a DataCardSettings, constructs the card with it and then calls init(), so whatever
 * a card's builders read must be stored before that call. Data reaches the builders through card
 * state: a model, a raw Row, or the texts handed to a bill card. buildFigures() makes a fresh
 * widget from that state and buildFolded() makes the short version for cards that have one.
 * Choices made on a card, such as a class, hidden values or fetched payment details, go into its
 * fields first and are then shown by a reload or a rebuild.
 */
#include "widgets/cards/dashboard_cards.h"

#include "utils/cards/card_registry.h"
#include "utils/cards/num_text.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/local_store.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "widgets/chart/common_flchart.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/plain_text_label.h"
#include "widgets/views/picture_views.h"

#include <QGridLayout>
#include <array>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the size in pixels on a copy of the label's font, so the weight stays at the label's
// default unless bold is asked for. The optional name becomes the objectName, by which a single
// figure can be found in the widget tree; it must be Latin-1.
QLabel *label(const QString &text, QWidget *parent, int pixelSize = 14, bool bold = false, const char *name = nullptr)
{
    auto *l = new PlainTextLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    if (bold)
        f.setWeight(QFont::DemiBold);
    l->setFont(f);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Returns a style sheet rule with the theme's text colour at 70 % opacity. HexArgb is needed
// because the default colour name leaves out the alpha, which would make the text fully opaque
// again. The colour is fixed when the string is made, so a later theme change needs a new style
// sheet.
QString dimStyle()
{
    QColor c = ThemeUtil::currentThemeColorScheme().onSurface;
    c.setAlphaF(0.7);
    return QStringLiteral("color:%1").arg(c.name(QColor::HexArgb));
}

// The sales column: amount, the margin line and the gross profit.
void addSalesColumn(QVBoxLayout *col, QWidget *parent, const SalesDataModel &m)
{
    // One call yields the amount, margin and profit texts together, so the three lines agree on
    // show_gross_profit. ShopSalesDataCard::buildFigures() repeats this column with its own model,
    // so a change to the wording here is needed there too.
    const auto t = CardModels::salesTexts(m.sales_amount, m.cost_amount, m.show_gross_profit);
    col->addWidget(label(QStringLiteral("销售金额(元)"), parent));
    col->addWidget(label(t.sales, parent, 22, true, "salesAmount"));
    col->addWidget(label(QStringLiteral("销售毛利(元) 毛利率: ") + t.margin + QStringLiteral("%"), parent, 14, false, "marginLine"));
    col->addWidget(label(t.profit, parent, 22, true, "grossProfit"));
}

// The bottom row: 同比, 环比 (hidden for all time) and 平均折扣.
QWidget *compareRow(QWidget *parent, const SalesDataModel &m, bool isAll)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    // Puts a stretch behind each figure, which spreads the row evenly whether it holds one figure
    // or three.
    auto add = [&](const QString &text, const char *name) {
        QLabel *l = label(text, w, 13, false, name);
        l->setStyleSheet(dimStyle());
        row->addWidget(l);
        row->addStretch(1);
    };
    if (!isAll) {
        add(QStringLiteral("同比:") + NumText::numValue(m.same_compare) + QStringLiteral("%") + changeArrow(m.same_compare), "sameCompare");
        add(QStringLiteral("环比:") + NumText::numValue(m.ring_compare) + QStringLiteral("%") + changeArrow(m.ring_compare), "ringCompare");
    }
    add(QStringLiteral("平均折扣:") + NumText::numValue(m.avg_discount), "avgDiscount");
    // The discount is added in both cases, so there is at least one label and one stretch here.
    // With three figures the row has 6 items and index 5 goes; for all time it has 2 and index 1
    // goes. takeAt() hands the item over to the caller, hence the delete.
    delete row->takeAt(row->count() - 1); // no stretch after the last figure
    return w;
}

// Maps the class kind to the page that picks such a class. An unknown kind gives an empty route,
// which selectClass() takes as nothing to open.
QString classRoute(const QString &kind)
{
    if (kind == QLatin1String("category"))
        return QStringLiteral("/client_goods_base_category_list");
    if (kind == QLatin1String("brand"))
        return QStringLiteral("/client_brand_list");
    return {};
}

} // namespace

// ---- SalesDataCard ----

SalesDataCard::SalesDataCard(DataCardSettings settings, double height, QWidget *parent)
    : DataCardBase(std::move(settings), Row::object(), parent), m_height(height)
{
}

SalesDataCard *SalesDataCard::fromJson(const Row &settings, double height, QWidget *parent)
{
    // The settings are adjusted before they are moved into the card; s must not be read after
    // that. init() is kept out of the constructor because virtual calls made while a base is being
    // constructed do not reach the overrides of the derived card.
    DataCardSettings s = DataCardSettings::fromJson(settings);
    s.errorHeight = 220;
    auto *card = new SalesDataCard(std::move(s), height, parent);
    card->init();
    return card;
}

// Draws m_model as it stands and parents the widget to the card, so Qt deletes it with the card at
// the latest. The final stretch takes up spare height and keeps the figures at the top.
QWidget *SalesDataCard::buildFigures()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    addSalesColumn(col, w, m_model);
    col->addWidget(compareRow(w, m_model, settings().isAll));
    col->addStretch(1);
    return w;
}

// ---- GoodsClassSalesDataCard ----

GoodsClassSalesDataCard::GoodsClassSalesDataCard(DataCardSettings settings, QString classKind, QWidget *parent)
    : SalesDataCard(std::move(settings), 230, parent), m_kind(std::move(classKind))
{
}

GoodsClassSalesDataCard *GoodsClassSalesDataCard::fromJson(const Row &settings, QWidget *parent)
{
    // The setting called className holds the kind of class, such as "category" or "brand", not the
    // name of a chosen one. If it is empty the card has no selector and sends no class filter.
    DataCardSettings s = DataCardSettings::fromJson(settings);
    s.errorHeight = 220;
    auto *card = new GoodsClassSalesDataCard(std::move(s), rowText(settings, "className"), parent);
    card->init();
    return card;
}

// Starts from a copy of the configured query parameters, or an empty object if they are not an
// object, so the settings stay unchanged. A chosen class with id 12 adds class_ids as ["12"],
// replacing a class_ids already present. The marker ^#_all_#^ means no restriction, and then the
// field is not added.
Row GoodsClassSalesDataCard::requestBody() const
{
    Row body = settings().queryParams.is_object() ? settings().queryParams : Row::object();
    if (!m_kind.isEmpty() && m_classId != QLatin1String("^#_all_#^")) {
        Row ids = Row::array();
        ids.push_back(m_classId.toStdString());
        body["class_ids"] = std::move(ids);
    }
    return body;
}

// Adds the class button only if the card has a kind. The button is kept in m_selector so that
// selectClass() can change its text in place once a class has been picked.
void GoodsClassSalesDataCard::addTitleControls(QHBoxLayout *row)
{
    if (m_kind.isEmpty())
        return;
    auto *b = new QToolButton(titleRow());
    b->setObjectName(QStringLiteral("classSelector"));
    b->setAutoRaise(true);
    b->setText(m_className + QStringLiteral(" ▾"));
    b->setStyleSheet(QStringLiteral("color:%1").arg(ThemeUtil::currentThemeColorScheme().primary.name()));
    connect(b, &QToolButton::clicked, this, [this] { selectClass(); });
    m_selector = b;
    row->addWidget(b);
}

// Opens the selection page, stores the answer and reloads. The page gets the current class as its
// preselection, or an empty list while all classes are shown. Nothing on the card changes before
// the page has answered.
QCoro::Task<void> GoodsClassSalesDataCard::selectClass()
{
    const QString route = classRoute(m_kind);
    if (route.isEmpty() || !Navigator::instance())
        co_return;
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 1;
    Row selected = Row::array();
    if (m_classId != QLatin1String("^#_all_#^"))
        selected.push_back(m_classId.toStdString());
    args["selectedItems"] = std::move(selected);
    // Three answers are told apart: no value means the page was left without a choice and the card
    // stays as it is, a filled object is the new class, and an empty object or another type goes
    // back to all classes.
    const std::optional<Row> picked = co_await life(Navigator::instance()->push(route, args));
    if (!picked)
        co_return;
    if (picked->is_object() && !picked->empty()) {
        m_classId = rowText(*picked, "id");
        m_className = rowText(*picked, "name");
    } else {
        m_classId = QStringLiteral("^#_all_#^");
        m_className = QStringLiteral("全部");
    }
    // qobject_cast gives null for a null pointer, so the text is set only if there is a selector
    // button.
    if (auto *b = qobject_cast<QToolButton *>(m_selector))
        b->setText(m_className + QStringLiteral(" ▾"));
    // The id has to be stored before this reload, because requestBody() reads m_classId to build
    // the class filter.
    co_await life(reloadData());
}

// Places the shared sales column on the left and the quantities on the right. Only the left side
// has a stretch factor, so it takes the spare width and the right column stays as narrow as its
// texts.
QWidget *GoodsClassSalesDataCard::buildFigures()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    addSalesColumn(left, w, m_model);
    auto *right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("销售数量"), w), 0, Qt::AlignRight);
    right->addWidget(label(NumText::comma3(m_model.sales_quantity), w, 22, true, "salesQuantity"), 0, Qt::AlignRight);
    right->addWidget(label(QStringLiteral("货品个数"), w), 0, Qt::AlignRight);
    right->addWidget(label(NumText::comma3(m_model.goods_count), w, 22, true, "goodsCount"), 0, Qt::AlignRight);
    top->addLayout(left, 1);
    top->addLayout(right);
    col->addLayout(top);
    col->addWidget(compareRow(w, m_model, settings().isAll));
    col->addStretch(1);
    return w;
}

// ---- GoodsStockDataCard ----

GoodsStockDataCard::GoodsStockDataCard(DataCardSettings settings, QString classKind, QWidget *parent)
    : GoodsClassSalesDataCard(std::move(settings), std::move(classKind), parent)
{
}

GoodsStockDataCard *GoodsStockDataCard::fromJson(const Row &settings, QWidget *parent)
{
    DataCardSettings s = DataCardSettings::fromJson(settings);
    auto *card = new GoodsStockDataCard(std::move(s), rowText(settings, "className"), parent);
    card->init();
    return card;
}

// Accepts null as no data and turns it into an empty object, so after a successful call m_data is
// an object and buildFigures() can look up keys in it. An array or a plain value throws and leaves
// the former data in place.
void GoodsStockDataCard::applyData(const Row &data)
{
    if (!data.is_null() && !data.is_object())
        throw AppError::text(QStringLiteral("数据格式错误: 应为对象"));
    m_data = data.is_object() ? data : Row::object();
}

QWidget *GoodsStockDataCard::buildFigures()
{
    // The key serves twice, as the field read from m_data and as the button's objectName. The
    // count flag selects the number format and what a missing value looks like.
    struct Cell {
        const char *label, *key;
        bool count;
    };
    // Each line of the table is one scope: total, warehouse, shop. The line index also selects the
    // entry in routes, so both tables must keep the same order.
    static const Cell cells[3][3] = {
        {{"总库存", "stock", false}, {"总库存金额", "stock_unit_amount", false}, {"库存单位数", "stock_item_count", true}},
        {{"仓库库存", "warehouse_stock", false}, {"仓库库存金额", "warehouse_stock_unit_amount", false}, {"仓库个数", "warehouse_count", true}},
        {{"店铺库存", "shop_stock", false}, {"店铺库存金额", "shop_stock_unit_amount", false}, {"店铺个数", "shop_count", true}},
    };
    static const char *routes[3] = {"/client_rpt_goods_stock_page", "/client_rpt_warehouse_goods_stock_page",
                                    "/client_rpt_shop_goods_stock_page"};
    auto *w = new QWidget(this);
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const Cell &cell = cells[r][c];
            QString value;
            // A count that is missing or null is left blank, while the other figures fall back to
            // 0. Without stock_item_count its tile has a title only; without stock the tile shows
            // a formatted zero.
            if (cell.count)
                value = m_data.contains(cell.key) && !m_data[cell.key].is_null() ? NumText::plain(m_data[cell.key]) : QString();
            else
                value = NumText::comma3(rowNum(m_data, cell.key, 0));
            const QString route = QString::fromLatin1(routes[r]);
            // The route is captured by value because the tap comes long after this loop has ended.
            // The three tiles of a line open the same report, with empty arguments.
            auto *b = WidgetUtil::defaultVTitleValueButton(QString::fromUtf8(cell.label), value, [route] { runCardTap(cardTap(route, Row::object())); }, w);
            b->setObjectName(QString::fromLatin1(cell.key));
            grid->addWidget(b, r, c);
        }
        // The row index is used as a column index here, which covers the columns exactly because
        // the table is 3 by 3. A table with more columns than rows would need a loop of its own.
        grid->setColumnStretch(r, 1);
    }
    return w;
}

// ---- VipTotalDataCard ----

VipTotalDataCard::VipTotalDataCard(DataCardSettings settings, bool showVipAmount, const Row &filter, QWidget *parent)
    : DataCardBase(std::move(settings), filter, parent), m_showVipAmount(showVipAmount)
{
}

VipTotalDataCard *VipTotalDataCard::fromJson(const Row &settings, const Row &filter, QWidget *parent)
{
    DataCardSettings s = DataCardSettings::fromJson(settings);
    // The flag comes from the raw settings and is read only if they are an object; otherwise the
    // balance line stays off.
    const bool showVipAmount = settings.is_object() && rowBool(settings, "showVipAmount", false);
    auto *card = new VipTotalDataCard(std::move(s), showVipAmount, filter, parent);
    card->init();
    return card;
}

// Collects title and value pairs line by line first and creates the tiles in one loop afterwards,
// so an optional line needs no layout code of its own.
QWidget *VipTotalDataCard::buildFigures()
{
    const VipTotalDataModel &m = m_model;
    using NumText::plain;
    // There is no fallback in this conversion, so the amounts in the model have to be numbers by
    // the time the figures are built.
    auto grouped = [](const Row &v) { return NumText::comma3(v.get<double>()); };
    std::vector<std::array<std::pair<QString, QString>, 3>> rows = {
        {{{QStringLiteral("新增会员"), plain(m.add_count)}, {QStringLiteral("会员总数"), plain(m.total_count)},
          {QStringLiteral("生日会员"), plain(m.birthday_count)}}},
        {{{QStringLiteral("会员消费金额"), grouped(m.sales_amount)}, {QStringLiteral("会员消费单数"), plain(m.sales_bill_count)},
          {QStringLiteral("生日会员消费"), grouped(m.birthday_sales_amount)}}},
        {{{QStringLiteral("会员充值金额"), grouped(m.add_amount)}, {QStringLiteral("会员充值单数"), plain(m.add_amount_bill_count)},
          {QStringLiteral("资金收入"), grouped(m.fund_amount)}}},
    };
    // A line has exactly three places, so the single balance figure is padded with two empty
    // pairs. They still become tiles, which keeps the balance in the first column.
    if (m_showVipAmount)
        rows.push_back({{{QStringLiteral("会员余额"), plain(m.sum_vip_amount)}, {QString(), QString()}, {QString(), QString()}}});
    auto *w = new QWidget(this);
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            auto *b = WidgetUtil::defaultVTitleValueButton(rows[r][size_t(c)].first, rows[r][size_t(c)].second, {}, w);
            // The tiles have no action of their own. With this attribute a click goes to the
            // widget beneath them instead of being taken by the button.
            b->setAttribute(Qt::WA_TransparentForMouseEvents);
            grid->addWidget(b, int(r), c);
            grid->setColumnStretch(c, 1);
        }
    return w;
}

// Shows the three head counts that also form the first line of buildFigures(). Equal stretch
// factors share the width among the tiles, and clicks pass through them as they do in the full
// view.
QWidget *VipTotalDataCard::buildFolded()
{
    auto *w = new QWidget(this);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, Row> tiles[] = {{QStringLiteral("新增会员"), m_model.add_count},
                                             {QStringLiteral("会员总数"), m_model.total_count},
                                             {QStringLiteral("生日会员"), m_model.birthday_count}};
    for (const auto &[title, value] : tiles) {
        auto *b = WidgetUtil::defaultVTitleValueButton(title, NumText::plain(value), {}, w);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(b, 1);
    }
    return w;
}

// ---- AnalysisCard1 ----

AnalysisCard1::AnalysisCard1(DataCardSettings settings, double height, QWidget *parent)
    : DataCardBase(std::move(settings), Row::object(), parent), m_height(height)
{
    // The choice is stored under one key for the application rather than per card, so a newly made
    // card starts with the setting last saved from another.
    m_hidden = Util::toBool(LocalStore::instance().value(QStringLiteral("data_hidden")));
}

AnalysisCard1 *AnalysisCard1::fromJson(const Row &settings, QWidget *parent)
{
    // The help text is copied out before it is cleared in the settings. It then travels as a
    // dynamic property, which must be set before buildFigures() runs, since that is where it is
    // read to add the help button.
    DataCardSettings s = DataCardSettings::fromJson(settings);
    s.title.clear();
    const QString help = s.helpText;
    s.helpText.clear(); // shown in the headline, not a title row
    // Only a real JSON number counts as a height. A missing height, or a string such as "300",
    // gives 210.
    const double height = settings.is_object() && settings.contains("height") && settings["height"].is_number()
                              ? settings["height"].get<double>()
                              : 210;
    auto *card = new AnalysisCard1(std::move(s), height, parent);
    card->setProperty("cardHelp", help);
    card->init();
    card->titleRow()->hide();
    // The conversion cuts off the fraction, so a height of 210.9 gives 210 pixels.
    card->setFixedHeight(int(height));
    return card;
}

// Unlike the stock card, this one stores null as it is. buildFigures() and dataText() therefore
// test is_object() before they look into m_data, and new readers have to do the same.
void AnalysisCard1::applyData(const Row &data)
{
    if (!data.is_null() && !data.is_object())
        throw AppError::text(QStringLiteral("数据格式错误: 应为对象"));
    m_data = data;
}

// Flips the display at once and saves the choice alongside it, so a slow or failed save does not
// hold up the redraw. m_hidden must change before rebuild(), because the icon and dataText()
// depend on it.
void AnalysisCard1::toggleHidden()
{
    const bool next = !m_hidden;
    // The value is passed as a parameter and not captured. A coroutine's parameters are copied
    // into its frame, while the captures belong to this temporary lambda, which is gone before a
    // suspended save resumes.
    [](bool v) -> QCoro::Task<void> {
        try {
            co_await ownerless(LocalStore::instance().setValue(QStringLiteral("data_hidden"), v));
        } catch (...) {
            PageLife::rethrowCancelled();
        }
    }(next);
    m_hidden = next;
    rebuild();
}

// Finds the text for one layout item: field_name says which field of m_data to read and value_type
// how to format it. With field_name "amt" and no such field, an item of type double3 shows a
// formatted 0, while one without a type shows a single space. Hidden data is masked before
// anything is looked up.
QString AnalysisCard1::dataText(const Row &item) const
{
    if (m_hidden)
        return QStringLiteral("******");
    const std::string field = item.is_object() && item.contains("field_name") && item["field_name"].is_string()
                                  ? item["field_name"].get<std::string>()
                                  : std::string();
    const Row value = m_data.is_object() && !field.empty() && m_data.contains(field) ? m_data[field] : Row();
    if (rowText(item, "value_type") == QLatin1String("double3"))
        return NumText::double3(value.is_number() ? value.get<double>() : 0);
    if (value.is_null())
        return QStringLiteral(" ");
    return NumText::plain(value);
}

// The answer brings its own layout: an object "top" for the headline and an array "bottom" for the
// small figures. Missing or wrongly typed parts become empty ones, so the caption and the eye
// button are there even with no data.
QWidget *AnalysisCard1::buildFigures()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    const Row layout = m_data.is_object() && m_data.contains("layout") && m_data["layout"].is_object() ? m_data["layout"] : Row::object();
    const Row top = layout.contains("top") && layout["top"].is_object() ? layout["top"] : Row::object();
    auto *head = new QHBoxLayout;
    auto *caption = new QToolButton(w);
    caption->setObjectName(QStringLiteral("headCaption"));
    caption->setAutoRaise(true);
    caption->setText(rowText(top, "label"));
    caption->setStyleSheet(QStringLiteral("font-size:16px;"));
    // The card's title row is hidden, so the caption offers the tap that loads the data again.
    connect(caption, &QToolButton::clicked, this, [this] { startLoad(); });
    head->addWidget(caption);
    auto *eye = new QToolButton(w);
    eye->setObjectName(QStringLiteral("eye"));
    eye->setAutoRaise(true);
    // The icon shows the present state and the tooltip names what a click will do, so the two
    // texts are opposites on purpose.
    eye->setIcon(IconUtil::glyphIcon(m_hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                     ThemeUtil::currentThemeColorScheme().onSurfaceVariant, 20));
    eye->setToolTip(m_hidden ? QStringLiteral("显示数据") : QStringLiteral("隐藏数据"));
    connect(eye, &QToolButton::clicked, this, [this] { toggleHidden(); });
    head->addWidget(eye);
    head->addStretch(1);
    const QString help = property("cardHelp").toString();
    if (!help.isEmpty())
        head->addWidget(cardHelpButton(help, w));
    col->addLayout(head);
    col->addWidget(label(dataText(top), w, 32, false, "headValue"));
    col->addStretch(1);
    auto *bottom = new QHBoxLayout;
    if (layout.contains("bottom") && layout["bottom"].is_array()) {
        for (const Row &item : layout["bottom"]) {
            if (!item.is_object())
                continue; // an item the card cannot show is left out
            auto *cell = new QVBoxLayout;
            cell->setSpacing(5);
            cell->addWidget(label(rowText(item, "label"), w));
            cell->addWidget(label(dataText(item), w, 18, false, "bottomValue"));
            bottom->addLayout(cell);
            bottom->addStretch(1);
        }
        // The row is empty if no item was an object, and then there is no stretch to remove. With
        // three items it holds 6 entries, and taking index 5 lets the last figure end at the
        // card's edge.
        if (bottom->count() > 0)
            delete bottom->takeAt(bottom->count() - 1);
    }
    col->addLayout(bottom);
    return w;
}

// ---- LineChartCard ----

LineChartCard::LineChartCard(DataCardSettings settings, QString xField, QString yField, double height, QWidget *parent)
    : DataCardBase(std::move(settings), Row::object(), parent), m_xField(std::move(xField)), m_yField(std::move(yField)),
      m_height(height)
{
}

LineChartCard *LineChartCard::fromJson(const Row &settings, QWidget *parent)
{
    DataCardSettings s = DataCardSettings::fromJson(settings);
    // As on the analysis card, only a JSON number is taken; the fallback here is 200. The value is
    // the height of the whole card, from which buildFigures() works out the chart's share.
    const double height = settings.is_object() && settings.contains("height") && settings["height"].is_number()
                              ? settings["height"].get<double>()
                              : 200;
    auto *card = new LineChartCard(std::move(s), rowText(settings, "xField"), rowText(settings, "yField"), height, parent);
    card->init();
    return card;
}

// Takes the y values from the data, keeps the rows for the chart and derives the vertical range.
// Data that is not an array is stored as an empty one, so chartConfig() can rely on m_rows being a
// list.
void LineChartCard::applyData(const Row &data)
{
    const std::vector<double> values = CardModels::trendValues(data, m_yField.toStdString().c_str());
    m_rows = data.is_array() ? data : Row::array();
    m_range = CardModels::trendRange(values);
}

// Clears the range together with the rows; otherwise an empty chart would keep the vertical bounds
// of the former data.
void LineChartCard::applyEmpty()
{
    m_rows = Row::array();
    m_range.reset();
}

// Describes the chart as a JSON object for CommonFlChart, from the rows' count, the range and the
// theme. The rows themselves are not part of it: axisFieldMap names the fields to plot, and
// buildFigures() passes the rows next to this object.
Row LineChartCard::chartConfig() const
{
    const size_t n = m_rows.size();
    Row config = Row::object();
    config["type"] = "line";
    Row axis = Row::object();
    axis["x"] = m_xField.toStdString();
    Row ys = Row::array();
    ys.push_back(m_yField.toStdString());
    axis["yFields"] = ys;
    config["axisFieldMap"] = axis;
    Row data = Row::object();
    Row series = Row::object();
    series["color"] = ThemeUtil::currentThemeColorScheme().primary.name().toStdString();
    series["barWidth"] = 2;
    Row seriesList = Row::array();
    seriesList.push_back(series);
    data["lineBarsData"] = seriesList;
    // Every point keeps its value shown.
    Row spots = Row::array();
    // One entry per row is needed for each point to have its value shown. The entries are empty,
    // so only their number and order carry meaning: 7 rows give 7 objects.
    for (size_t i = 0; i < n; ++i)
        spots.push_back(Row::object());
    Row shown = Row::object();
    shown["showingSpots"] = spots;
    Row shownList = Row::array();
    shownList.push_back(shown);
    data["showingTooltipIndicators"] = shownList;
    Row touch = Row::object();
    // Touch is off because the values are shown permanently. The tooltip settings below still
    // matter, as they style those permanent values.
    touch["enabled"] = false;
    // The value above each point: no box, 5 above, 12 bold, the line colour darkened by 40 %.
    Row tooltip = Row::object();
    tooltip["tooltipBgColor"] = "transparent";
    Row noPadding = Row::object();
    noPadding["all"] = 0;
    tooltip["tooltipPadding"] = noPadding;
    tooltip["tooltipMargin"] = 5;
    tooltip["tooltipRoundedRadius"] = 0;
    tooltip["tooltipFontSize"] = 12;
    tooltip["wholeNumbers"] = true;
    tooltip["textColorScale"] = 0.6;
    touch["touchTooltipData"] = tooltip;
    data["lineTouchData"] = touch;
    // Rows sit at x 1..n in the chart model: one free step at each end.
    data["minX"] = 0;
    // With 7 rows the axis runs from 0 to 8 and the points sit at 1 to 7, so neither the first nor
    // the last value is drawn on the edge. With no rows it runs from 0 to 1, which still has a
    // width.
    data["maxX"] = double(n + 1);
    // Without a range both bounds are left out, never just one of them, and the vertical scale is
    // up to the chart.
    if (m_range) {
        data["minY"] = m_range->first;
        data["maxY"] = m_range->second;
    }
    Row grid = Row::object();
    grid["show"] = false;
    data["gridData"] = grid;
    Row titles = Row::object();
    titles["show"] = true;
    // One description of an axis without titles is reused for the left, right and top sides; only
    // the bottom axis is labelled.
    Row hiddenAxis = Row::object();
    Row noTitles = Row::object();
    noTitles["showTitles"] = false;
    hiddenAxis["sideTitles"] = noTitles;
    titles["leftTitles"] = hiddenAxis;
    titles["rightTitles"] = hiddenAxis;
    titles["topTitles"] = hiddenAxis;
    Row bottom = Row::object();
    Row bottomSide = Row::object();
    bottomSide["showTitles"] = true;
    // The points are one step apart, so an interval of 1 asks for one label per row. The font size
    // below depends on the row count so that the labels can fit.
    bottomSide["interval"] = 1;
    bottomSide["reservedSize"] = 24;
    Row labelStyle = Row::object();
    labelStyle["fontSize"] = CardModels::trendLabelSize(n);
    labelStyle["fontWeight"] = "bold";
    Row labelView = Row::object();
    labelView["widget"] = "SideTitleWidget";
    labelView["space"] = 0;
    labelView["style"] = labelStyle;
    bottomSide["getTitlesWidget"] = labelView;
    bottom["sideTitles"] = bottomSide;
    titles["bottomTitles"] = bottom;
    data["titlesData"] = titles;
    Row border = Row::object();
    border["show"] = true;
    Row sides = Row::object();
    Row bottomSideBorder = Row::object();
    bottomSideBorder["color"] = "borderColor";
    bottomSideBorder["width"] = 0.5;
    sides["bottom"] = bottomSideBorder;
    border["border"] = sides;
    data["borderData"] = border;
    config["data"] = data;
    return config;
}

// Copies the rows into the chart and hands it out as the card's figures. m_chart is set again on
// each call, so a pointer taken from an earlier build should not be kept.
QWidget *LineChartCard::buildFigures()
{
    Rows rows;
    for (const Row &r : m_rows)
        rows.push_back(r);
    m_chart = new CommonFlChart(QString(), std::move(rows), chartConfig(), this);
    m_chart->setObjectName(QStringLiteral("trendChart"));
    m_chart->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card as a whole is `height` tall: the chart takes what its title row and the card's
    // margins leave, so a box of that height (the 统计 tab's) never cuts off the day labels under
    // the plot.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    // A negative spacing is counted as 0, as it would otherwise add to the chart's height.
    const int spacing = layout() ? std::max(0, layout()->spacing()) : 0;
    const int titleHeight = titleRow() ? titleRow()->sizeHint().height() : 28;
    // With a height of 200, margins of 10 above and below, a spacing of 6 and a title row of 28,
    // the chart gets 200 - 10 - 10 - 6 - 28 = 146. Very low cards still give it 80. This is a
    // minimum, so the layout may make the chart taller.
    m_chart->setMinimumHeight(std::max(80, int(m_height) - margins.top() - margins.bottom() - spacing - titleHeight));
    return m_chart;
}

// ---- ShopSalesDataCard ----

ShopSalesDataCard::ShopSalesDataCard(DataCardSettings settings, const Row &s, const Row &filter, QWidget *parent)
    : DataCardBase(std::move(settings), filter, parent), m_filter(filter.is_object() ? filter : Row::object())
{
    // The display switches are read from the raw settings row, and each one is off unless it is
    // set there.
    m_showNongiveawayqty = rowBool(s, "showNongiveawayqty", false);
    m_showGrossProfit = rowBool(s, "showGrossProfit", false);
    m_showSalesPayInfo = rowBool(s, "showSalesPayInfo", false);
    m_showVipStorePayInfo = rowBool(s, "showVipStorePayInfo", false);
}

ShopSalesDataCard *ShopSalesDataCard::fromJson(const QString &, const Row &settings, const Row &filter, QWidget *parent)
{
    DataCardSettings s = DataCardSettings::fromJson(settings);
    s.canFold = true;
    auto *card = new ShopSalesDataCard(std::move(s), settings, filter, parent);
    card->init();
    return card;
}

// Opens a report for this shop over the period the card was filtered by. Dates missing from the
// filter are sent as null. The constructor makes m_filter an object, which these lookups by key
// depend on.
void ShopSalesDataCard::openReport(const QString &route)
{
    Row args = Row::object();
    for (const char *k : {"date_type"})
        args[k] = m_filter.value(k, Row());
    args["shop_id"] = m_model.shop_id.toStdString();
    args["shop_code"] = m_model.shop_code.toStdString();
    args["begin_date"] = m_filter.value("begin_date", Row());
    args["end_date"] = m_filter.value("end_date", Row());
    runCardTap(cardTap(route, args));
}

// Handles the tap on the one label that buildFigures() marks with the dongxiaolv property; a
// widget without that property reads as false. The dialog spells out the two counts behind the
// rate. Returning true ends the handling of this release, and everything else goes to the base
// class.
bool ShopSalesDataCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->property("dongxiaolv").toBool()) {
        const QString text = QStringLiteral("动销率 = 销售SKC个数(") + NumText::plain(m_model.skc_count) + QStringLiteral(") / 总SKC个数(")
                             + NumText::plain(m_model.total_skc_count) + QStringLiteral(")。");
        // The text goes in as a parameter, so the coroutine owns a copy while the dialog is open
        // and does not depend on this function's local variable.
        [](QString t) -> QCoro::Task<void> { co_await ownerless(DialogUtil::showTextDialog(t)); }(text);
        return true;
    }
    return DataCardBase::eventFilter(watched, event);
}

// A configured title wins over the shop's name. For a shop A of type B the result is A(B), two
// spaces, # and the value of ordidx; without a type the brackets are left out.
QString ShopSalesDataCard::displayTitle() const
{
    QString t = settings().title.isEmpty() ? m_model.shop_name : settings().title;
    if (!m_model.shop_type.isEmpty())
        t += QStringLiteral("(") + m_model.shop_type + QStringLiteral(")");
    return t + QStringLiteral("  #") + NumText::plain(m_model.ordidx);
}

// Fetches the payment details on request through the m_loadPayInfo callback and redraws the card
// with them. An error is shown as a message and leaves m_payInfo as it was, so the button that
// starts this remains available.
QCoro::Task<void> ShopSalesDataCard::loadPayInfo()
{
    if (!m_loadPayInfo)
        co_return;
    // The card can be deleted while the request is under way. The guarded pointer turns null in
    // that case, so it has to be tested after the wait before a member is used.
    QPointer<ShopSalesDataCard> self(this);
    Row info;
    try {
        info = co_await life(m_loadPayInfo());
    } catch (...) {
        life.rethrowIfGone();
        if (self)
            MessageUtil::showErrorMessage(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    m_payInfo = info;
    rebuild();
}

// Builds the row of report links at the foot of the full view. Each button comes after a stretch
// and one more stretch closes the row, so the gaps are equal, including those at the edges.
QWidget *ShopSalesDataCard::actions(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &text, std::function<void()> fn) {
        auto *b = new QToolButton(w);
        b->setText(text);
        b->setObjectName(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, std::move(fn));
        row->addStretch(1);
        row->addWidget(b);
    };
    add(QStringLiteral("货品零售排名"), [this] { openReport(QStringLiteral("/client_rpt_goods_sales_rank_page")); });
    add(QStringLiteral("店铺零售单"), [this] { openReport(QStringLiteral("/client_rpt_shop_bill_sales_list_page")); });
    // The payment button needs one of the two switches, a loader, and no details so far. It goes
    // away once a filled object has been loaded; an empty answer keeps it, so the request can be
    // repeated.
    if ((m_showSalesPayInfo || m_showVipStorePayInfo) && m_loadPayInfo && (!m_payInfo.is_object() || m_payInfo.empty()))
        add(QStringLiteral("支付信息"), [this] { loadPayInfo(); });
    row->addStretch(1);
    return w;
}

QWidget *ShopSalesDataCard::buildFolded()
{
    auto *w = new QWidget(this);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    const ShopSalesDataModel &m = m_model;
    // A value that is not a number counts as 0, so the folded line can be built from a model
    // without figures.
    auto num = [](const Row &v) { return NumText::comma3(v.is_number() ? v.get<double>() : 0); };
    row->addWidget(label(QStringLiteral("销售额: ") + num(m.sales_amount), w, 13, false, "foldSales"));
    if (m_showNongiveawayqty)
        row->addWidget(label(QStringLiteral("非赠送: ") + num(m.nongiveawayqty), w, 13));
    row->addWidget(label(QStringLiteral("销量: ") + num(m.quantity), w, 13));
    row->addWidget(label(QStringLiteral("客单价: ") + m.kedanjiaText(), w, 13));
    return w;
}

// Builds the sales column, a grid of small figures three to a line, the payment sections if they
// have been loaded, and the report links.
QWidget *ShopSalesDataCard::buildFigures()
{
    const ShopSalesDataModel &m = m_model;
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    const double sales = m.sales_amount.get<double>();
    const auto t = CardModels::salesTexts(sales, m.cost_amount.get<double>(), m_showGrossProfit);
    col->addWidget(label(QStringLiteral("销售金额(元)"), w));
    col->addWidget(label(t.sales, w, 22, true, "salesAmount"));
    col->addWidget(label(QStringLiteral("销售毛利(元) 毛利率: ") + t.margin + QStringLiteral("%"), w, 14, false, "marginLine"));
    col->addWidget(label(t.profit, w, 22, true, "grossProfit"));
    auto wp = [](const Row &v) { return NumText::numValue(v); };
    // The captions passed in are Chinese literals, so they must be decoded as UTF-8; reading them
    // as Latin-1 would garble them. The arrow is derived from the same value as the percentage,
    // which has to be a number.
    auto pct = [&](const char *name, const Row &v) {
        return QString::fromUtf8(name) + wp(v) + QStringLiteral("%") + changeArrow(v.get<double>());
    };
    std::vector<std::array<QString, 3>> lines = {
        {QStringLiteral("数量:") + wp(m.quantity), QStringLiteral("客单价: ") + m.kedanjiaText(), QStringLiteral("件单价: ") + m.jiandanjiaText()},
        {QStringLiteral("联单率: ") + m.liandanlvText(), QStringLiteral("连带率: ") + m.liandailvText(), QStringLiteral("动销率: ") + m.dongxiaolvText()},
        {QStringLiteral("总单数: ") + wp(m.bill_count), QStringLiteral("总单数(>1): ") + wp(m.bill_over1_count), QStringLiteral("销售SKC个数: ") + wp(m.skc_count)},
        {pct("同比:", m.same_compare), pct("环比:", m.ring_compare), QStringLiteral("平均折扣:") + wp(m.avg_discount)},
        {QStringLiteral("会员占比:") + wp(m.vip_pct) + QStringLiteral("%"), QStringLiteral("实收:") + wp(m.received_amount) + QStringLiteral("元"),
         QStringLiteral("实退:") + wp(m.backed_amount) + QStringLiteral("元")},
        {QStringLiteral("储值金额:") + wp(m.vip_add_amount) + QStringLiteral("元"), QStringLiteral("储值单数:") + wp(m.vip_add_amount_bill_count),
         QStringLiteral("资金收入:") + m.fundIncomeText() + QStringLiteral("元")},
    };
    // The optional line goes to the end, so the positions of the others are the same with and
    // without it.
    if (m_showNongiveawayqty)
        lines.push_back({QStringLiteral("非赠送量:") + wp(m.nongiveawayqty), QString(), QString()});
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    for (size_t r = 0; r < lines.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            QLabel *l = label(lines[r][size_t(c)], w, 13);
            l->setObjectName(QStringLiteral("figure_%1_%2").arg(r).arg(c));
            l->setStyleSheet(dimStyle());
            if (r == 1 && c == 2) {
                // 动销率 explains itself on a tap.
                l->setCursor(Qt::PointingHandCursor);
                // The label does not react to clicks itself, so the card watches its events. The
                // property set next is what eventFilter() looks for; without it the tap would have
                // no effect.
                l->installEventFilter(this);
                l->setProperty("dongxiaolv", true);
            }
            grid->addWidget(l, int(r), c);
        }
    col->addLayout(grid);
    if (m_payInfo.is_object()) {
        const std::pair<const char *, QString> sections[] = {{"sales", QStringLiteral("销售支付信息")},
                                                             {"vip_store", QStringLiteral("会员充值支付信息")}};
        for (const auto &[key, caption] : sections) {
            // A section that is missing, is no list or has no entries is skipped along with its
            // caption.
            if (!m_payInfo.contains(key) || !m_payInfo[key].is_array() || m_payInfo[key].empty())
                continue;
            col->addWidget(label(QStringLiteral("—— ") + caption + QStringLiteral(" ——"), w, 13), 0, Qt::AlignHCenter);
            QStringList items;
            // The entries of a section share one label that can wrap, so two of them read like A:
            // 10    B: 5 and a long list flows onto more lines.
            for (const Row &item : m_payInfo[key])
                items << rowText(item, "label") + QStringLiteral(": ") + rowText(item, "value");
            QLabel *l = label(items.join(QStringLiteral("    ")), w, 13);
            l->setWordWrap(true);
            l->setStyleSheet(dimStyle());
            col->addWidget(l);
        }
    }
    col->addWidget(actions(w));
    return w;
}

// ---- BillStripDataCard ----

namespace {

// Dimmed text by palette: a style sheet per label makes a screen of bill cards slow to build.
void dim(QLabel *l)
{
    // Works on a copy of the label's palette, so only this label changes. The colour is the
    // label's own text colour with its opacity set to 70 %, which gives the same opacity as
    // dimStyle().
    QPalette pal = l->palette();
    QColor c = pal.color(QPalette::WindowText);
    c.setAlphaF(0.7);
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

} // namespace

BillStripDataCard::BillStripDataCard(DataCardSettings settings, BillStripCardTexts texts, const Row &filter, QWidget *parent)
    : DataCardBase(std::move(settings), filter, parent), m_texts(std::move(texts))
{
}

// Settings common to the bill cards. The query address is cleared because these cards draw texts
// that are handed over when they are made, not the answer to a request.
DataCardSettings BillStripDataCard::stripSettings(const Row &settings)
{
    DataCardSettings s = DataCardSettings::fromJson(settings);
    s.canFold = true;
    s.reloadWhenTapTitle = false; // the title row folds
    s.queryApi.clear();
    return s;
}

BillStripDataCard *BillStripDataCard::make(BillStripCardTexts texts, const Row &settings, const Row &filter, QWidget *parent)
{
    DataCardSettings s = stripSettings(settings);
    // The title must be copied here, since texts is moved into the card in the next statement.
    s.title = texts.title;
    auto *card = new BillStripDataCard(std::move(s), std::move(texts), filter, parent);
    card->init();
    return card;
}

void BillStripDataCard::addTitleControls(QHBoxLayout *row)
{
    if (!m_texts.titleRight.isEmpty())
        row->addWidget(label(m_texts.titleRight, titleRow(), 14, false, "billTitleRight"));
}

// The folded line shows a missing quantity or amount as a formatted 0, whereas the full view shows
// a dash for null.
QWidget *BillStripDataCard::buildFolded()
{
    auto *w = new QWidget(this);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto comma = [](const Row &v) { return NumText::comma3(v.is_number() ? v.get<double>() : 0); };
    row->addWidget(label(m_texts.date, w, 13));
    row->addStretch(1);
    row->addWidget(label(m_texts.foldQuantityLabel + comma(m_texts.quantity), w, 13, false, "foldQuantity"));
    row->addStretch(1);
    row->addWidget(label(m_texts.foldAmountLabel + comma(m_texts.amount), w, 13, false, "foldAmount"));
    return w;
}

// Lays out the goods pictures beside quantity and amount, with customer and date beneath.
// Everything comes from m_texts, so a derived card only has to fill that before init() and needs
// no layout of its own.
QWidget *BillStripDataCard::buildFigures()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    // The goods pictures, 64 wide with their codes, scrolled sideways.
    auto *strip = new QScrollArea(w);
    strip->setObjectName(QStringLiteral("billGoodsStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(68);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the wheel scrolls it
    auto *pictures = new QWidget(strip);
    auto *pics = new QHBoxLayout(pictures);
    pics->setContentsMargins(0, 0, 0, 0);
    pics->setSpacing(3);
    // One widget a thumbnail: a screen of these cards folds and unfolds often.
    if (m_texts.goods.is_array())
        for (const Row &g : m_texts.goods)
            pics->addWidget(WidgetUtil::goodsMiniPicture(rowText(g, "avatar_url"), rowText(g, "code"), rowText(g, "id"), pictures));
    // The strip's content is stretched to the width of the view, and this keeps a few pictures
    // together at the left instead of spreading them out.
    pics->addStretch(1);
    // The layout is already filled at this point, as QScrollArea expects of a widget that it takes
    // over.
    strip->setWidget(pictures);
    strip->setWidgetResizable(true);
    // On the card's own background, as the thumbnails' row of the other bill cards.
    strip->viewport()->setAutoFillBackground(false);
    // This must stay after setWidget(), which turns the automatic background fill of its widget
    // on.
    pictures->setAutoFillBackground(false);
    top->addWidget(strip, 1);
    // Null means the bill gives no value and is shown as a dash, so it can be told apart from a
    // real 0.
    auto dash = [](const Row &v) { return v.is_null() ? QStringLiteral(" - ") : NumText::plain(v); };
    auto *right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("共 ") + dash(m_texts.quantity) + QStringLiteral(" 件"), w, 14, false, "billQuantity"), 0, Qt::AlignRight);
    right->addWidget(label(QStringLiteral("¥ ") + dash(m_texts.amount), w, 16, true, "billAmount"), 0, Qt::AlignRight);
    top->addLayout(right);
    col->addLayout(top);
    auto *bottom = new QHBoxLayout;
    QLabel *who = label(m_texts.bottomLeft, w, 13, false, "billCustomer");
    dim(who);
    bottom->addWidget(who);
    bottom->addStretch(1);
    QLabel *date = label(m_texts.date, w, 13);
    dim(date);
    bottom->addWidget(date);
    col->addLayout(bottom);
    return w;
}

// ---- ShopBillDataCard ----

ShopBillDataCard::ShopBillDataCard(DataCardSettings settings, ShopBillDataModel model, const Row &filter, QWidget *parent)
    : BillStripDataCard(std::move(settings), BillStripCardTexts(), filter, parent), m_model(std::move(model))
{
    // The base class was constructed with empty texts, which are filled here from m_model, before
    // fromJson() calls init(). The parameter model has been moved from by now, so only the member
    // may be read.
    m_texts.title = m_model.tag + QStringLiteral("  ") + m_model.code;
    m_texts.titleRight = m_model.shop_name;
    m_texts.date = m_model.bill_date;
    m_texts.foldQuantityLabel = QStringLiteral("销售数: ");
    m_texts.foldAmountLabel = QStringLiteral("销售额: ");
    m_texts.quantity = m_model.quantity;
    m_texts.amount = m_model.sales_amount;
    m_texts.goods = m_model.goods;
    // The presence of a member is decided by vip_id, but the code is what is shown: with an id and
    // the code V8 the text is 会员 V8, and without an id it is 散客 even if a code is set.
    m_texts.bottomLeft = m_model.vip_id.isEmpty() ? QStringLiteral("散客") : QStringLiteral("会员 ") + m_model.vip_code;
}

// The bill itself arrives inside the settings under "data"; if it is absent, a null Row goes to
// the model's parser. The first parameter is not used.
ShopBillDataCard *ShopBillDataCard::fromJson(const QString &, const Row &settings, const Row &filter, QWidget *parent)
{
    DataCardSettings s = stripSettings(settings);
    const Row data = settings.is_object() && settings.contains("data") ? settings["data"] : Row();
    ShopBillDataModel model = ShopBillDataModel::fromJson(data);
    // This is the same text the constructor puts into m_texts.title, so the two should be changed
    // together. It is built before model is moved into the card.
    s.title = model.tag + QStringLiteral("  ") + model.code;
    auto *card = new ShopBillDataCard(std::move(s), std::move(model), filter, parent);
    card->init();
    return card;
}
