#include "pages/client/common/one_goods_views.h"

#include "utils/tasks.h"
#include "widgets/bill/goods_size_tables.h"
#include "widgets/chart/common_flchart.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/card_columns.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using Tasks::detach;
using namespace GoodsSizeTables;

namespace {

void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QLabel *centred(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QFrame *card(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("oneGoodsCard"));
    f->setStyleSheet(QStringLiteral("QFrame#oneGoodsCard{background:%1;border-radius:6px;}").arg(ctl::css(ctl::surfaceColor())));
    return f;
}

} // namespace

// ---------------------------------------------------------------- movement table

OneGoodsDetailWidget::OneGoodsDetailWidget(const QString &goodsId, OneGoodsDetailDef def, QWidget *parent)
    : QWidget(parent), m_state(new OneGoodsDetailState(goodsId, std::move(def), this))
{
    setObjectName(QStringLiteral("oneGoodsDetail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(8, 4, 8, 4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("oneGoodsSearch"));
    m_search->setPlaceholderText(m_state->def().searchLabel);
    m_search->setClearButtonEnabled(true);
    auto submit = [this] {
        m_state->keywords = m_search->text();
        detach(m_state->reloadData());
    };
    connect(m_search, &QLineEdit::returnPressed, this, submit);
    auto *go = new QToolButton(this);
    go->setObjectName(QStringLiteral("oneGoodsSearchGo"));
    go->setAutoRaise(true);
    go->setIcon(QIcon(ctl::iconPixmap(QStringLiteral("arrow_circle_right"), ctl::primaryColor(), 22)));
    connect(go, &QToolButton::clicked, this, submit);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(go);
    column->addLayout(searchRow);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("oneGoodsCards"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A goods held in hundreds of places has hundreds of cards of a hundred cells each: only the
    // cards in and near the view exist, so the first screen shows as soon after the reply as a
    // goods held in three places.
    m_cards = new CardColumns(m_scroll, [this](int row) { return buildCard(row); });
    m_status = new QLabel;
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(36);
    m_status->hide();
    m_cards->setFooter(m_status);
    column->addWidget(m_scroll, 1);
    connect(m_state, &OneGoodsDetailState::changed, this, [this] { rebuild(); });
}

OneGoodsDetailWidget *OneGoodsDetailWidget::purchase(const QString &goodsId, const Row &requestParams)
{
    return new OneGoodsDetailWidget(goodsId, OneGoodsDetailDef::purchase(requestParams));
}

OneGoodsDetailWidget *OneGoodsDetailWidget::sales(const QString &goodsId, const Row &requestParams)
{
    return new OneGoodsDetailWidget(goodsId, OneGoodsDetailDef::sales(requestParams));
}

OneGoodsDetailWidget *OneGoodsDetailWidget::stock(const QString &goodsId)
{
    return new OneGoodsDetailWidget(goodsId, OneGoodsDetailDef::stock());
}

OneGoodsDetailWidget *OneGoodsDetailWidget::wholeSales(const QString &goodsId, const Row &requestParams)
{
    return new OneGoodsDetailWidget(goodsId, OneGoodsDetailDef::wholeSales(requestParams));
}

QWidget *OneGoodsDetailWidget::body() const { return m_cards; }

void OneGoodsDetailWidget::rebuild()
{
    if (m_modeRow >= 0) {
        // One card switched its table: only that card is built again, the others and the scroll
        // position stay.
        m_cards->rowsChanged(m_modeRow, m_modeRow);
        return;
    }
    if (!m_state->errorText().isEmpty()) {
        m_status->setObjectName(QStringLiteral("oneGoodsError"));
        m_status->setText(m_state->errorText());
        m_status->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::errorColor())));
        m_status->show();
        m_cards->reset(0);
    } else if (m_state->isLoading()) {
        m_status->setObjectName(QStringLiteral("oneGoodsLoading"));
        m_status->setText(QStringLiteral("载入中..."));
        m_status->setStyleSheet(QString());
        m_status->show();
        m_cards->reset(0);
    } else {
        m_status->hide();
        m_cards->reset(int(m_state->groups().size()));
    }
}

QWidget *OneGoodsDetailWidget::buildCard(int i)
{
    const Row &group = m_state->groups()[size_t(i)];
    // Made where it will stand: a card moved into the window afterwards has every widget in it
    // re-styled and put into the window's focus chain once more.
    QFrame *c = card(m_cards);
    auto *v = new QVBoxLayout(c);
    auto *head = new QHBoxLayout();
    auto *title = new QLabel(m_state->groupTitle(i), c);
    title->setObjectName(QStringLiteral("oneGoodsGroupTitle"));
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    head->addWidget(title, 1);
    auto *toggle = new QCheckBox(QStringLiteral("尺码竖排"), c);
    toggle->setObjectName(QStringLiteral("oneGoodsSizeDown"));
    toggle->setChecked(m_state->displayMode(i) == 1);
    connect(toggle, &QCheckBox::toggled, this, [this, i](bool on) {
        m_modeRow = i;
        m_state->setDisplayMode(i, on ? 1 : 0);
        m_modeRow = -1;
    });
    head->addWidget(toggle);
    v->addLayout(head);
    const QString sub = m_state->groupSubtitle(i);
    if (!sub.isEmpty()) {
        auto *s = new QLabel(sub, c);
        s->setObjectName(QStringLiteral("oneGoodsGroupSubtitle"));
        v->addWidget(s);
    }
    const Row &colours = rowValue(group, "detail");
    if (m_state->displayMode(i) == 1) {
        v->addWidget(new GoodsVSizeDataTableWidget(colours, m_state->def().quantityField, m_state->def().quantityTitle, c));
    } else {
        auto *table = new GoodsHSizeDataTableWidget(m_state->sizes(), colours, m_state->def().quantityField);
        if (table->hasFixedWidths()) {
            auto *side = new QScrollArea(c);
            side->setFrameShape(QFrame::NoFrame);
            side->setWidgetResizable(false);
            side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            side->setWidget(table);
            side->setMinimumHeight(table->sizeHint().height() + 16);
            v->addWidget(side);
        } else {
            v->addWidget(table);
        }
    }
    return c;
}

int OneGoodsDetailWidget::cardCount() const { return m_cards->rowCount(); }

int OneGoodsDetailWidget::builtCardCount() const { return m_cards->builtCount(); }

QWidget *OneGoodsDetailWidget::cardOf(int row) const { return m_cards->cardOf(row); }

QScrollArea *OneGoodsDetailWidget::cardArea() const { return m_scroll; }

// ---------------------------------------------------------------- retail overview

OneGoodsRetailWidget::OneGoodsRetailWidget(const QString &goodsId, QWidget *parent)
    : QWidget(parent), m_state(new OneGoodsRetailState(goodsId, this))
{
    setObjectName(QStringLiteral("oneGoodsRetail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(8, 4, 8, 8);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    connect(m_state, &OneGoodsRetailState::changed, this, [this] { rebuild(); });
    rebuild();
    m_state->start();
}

OneGoodsRetailWidget::~OneGoodsRetailWidget()
{
    // The filter's wait ends while the widget is whole.
    life.end();
    m_state->dispose();
}

QCoro::Task<void> OneGoodsRetailWidget::openFilter()
{
    FilterPanelState::Args a;
    a.items = OneGoodsRetailState::filterItems();
    a.selectedDatas = m_state->chosenRows;
    a.customSelectedDatas = m_state->customValues;
    a.keywordsMap = m_state->keywordsMap;
    const std::optional<FilterPanelResult> result = co_await life(FilterPanelHost::show(new FilterPanelState(a), this));
    if (!result)
        co_return;
    co_await life(m_state->applyFilter(result->selectedDatas, result->customSelectedDatas, result->filterText, result->keywordsMap));
}

void OneGoodsRetailWidget::rebuild()
{
    clearLayout(m_bodyLayout);
    QWidget *parent = m_bodyLayout->parentWidget();
    auto *bar = new QPushButton(m_state->filterText.isEmpty() ? QStringLiteral("点击选择过滤条件") : m_state->filterText, parent);
    bar->setObjectName(QStringLiteral("retailFilterBar"));
    bar->setToolTip(QStringLiteral("点击选择过滤条件"));
    bar->setFlat(true);
    bar->setIcon(QIcon(ctl::iconPixmap(QStringLiteral("filter_list"), ctl::withOpacity(ctl::onSurfaceColor(), 0.7), 18)));
    bar->setLayoutDirection(Qt::RightToLeft);
    connect(bar, &QPushButton::clicked, this, [this] { detach(openFilter()); });
    m_bodyLayout->addWidget(bar);
    if (m_state->isLoading()) {
        m_bodyLayout->addWidget(centred(QStringLiteral("载入中..."), parent));
        m_bodyLayout->addStretch(1);
        return;
    }
    if (!m_state->errorText().isEmpty()) {
        auto *retry = new QPushButton(m_state->errorText() + QStringLiteral(" 点击重试"), parent);
        retry->setObjectName(QStringLiteral("retailRetry"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [this] { detach(m_state->reloadData()); });
        m_bodyLayout->addWidget(retry);
        m_bodyLayout->addStretch(1);
        return;
    }
    const Row &r = m_state->reply();
    // Key figures.
    QFrame *sums = card(parent);
    sums->setObjectName(QStringLiteral("retailSums"));
    auto *h = new QHBoxLayout(sums);
    const std::pair<const char *, const char *> figures[] = {
        {"sales_qty", "销售数"}, {"sales_amount", "销售额"}, {"all_sales_qty", "累计销售数"}, {"all_sales_amount", "累计销售额"}};
    for (const auto &[key, caption] : figures) {
        const Row &v = rowValue(r, key);
        auto *cell = centred((v.is_null() ? QStringLiteral("0") : jsonText(v)) + QLatin1Char('\n') + QString::fromUtf8(caption), sums);
        h->addWidget(cell, 1);
    }
    m_bodyLayout->addWidget(sums);
    // Trend.
    QFrame *trend = card(parent);
    auto *tv = new QVBoxLayout(trend);
    auto *th = new QHBoxLayout();
    for (int seg : {1, 2}) {
        auto *b = new QPushButton(seg == 1 ? QStringLiteral("数量") : QStringLiteral("金额"), trend);
        b->setCheckable(true);
        b->setChecked(m_state->chartSelection == seg);
        connect(b, &QPushButton::clicked, this, [this, seg] {
            m_state->chartSelection = seg;
            rebuild();
        });
        th->addWidget(b);
    }
    const QString type = m_state->trendType();
    th->addWidget(centred(QStringLiteral("销售趋势") + (type.isEmpty() ? QString() : QLatin1Char('(') + type + QLatin1Char(')')), trend), 1);
    tv->addLayout(th);
    Row config = Row::object();
    config["type"] = "line";
    Row axis = Row::object();
    axis["x"] = "label";
    axis["yFields"] = Row::array({m_state->chartSelection == 1 ? "qty" : "amount"});
    config["axisFieldMap"] = axis;
    auto *chart = new CommonFlChart(QString(), m_state->trendRows(), config, trend);
    chart->setObjectName(QStringLiteral("retailTrendChart"));
    chart->setMinimumHeight(250);
    tv->addWidget(chart);
    m_bodyLayout->addWidget(trend);
    // Sales by colour and size, and the members: four equal columns each.
    auto table = [parent](const QStringList &header, const QList<QStringList> &rows, const QStringList &footer) {
        auto *t = new GoodsSizeTable(4, std::nullopt, parent);
        auto cells = [](const QStringList &texts, std::optional<QColor> bg, int darken) {
            TableRow row;
            for (const QString &s : texts)
                row << cellBox(autoCellText(s), bg, darken);
            return row;
        };
        t->addRow(cells(header, std::nullopt, 8));
        for (const QStringList &r : rows)
            t->addRow(cells(r, ctl::surfaceColor(), 0));
        if (!footer.isEmpty())
            t->addRow(cells(footer, std::nullopt, 8));
        return t;
    };
    QList<QStringList> detailRows;
    double qty = 0, amount = 0;
    const Row &detail = rowValue(r, "sales_detail");
    if (detail.is_array())
        for (const Row &d : detail) {
            detailRows << QStringList{rowText(d, "color_id") + QLatin1Char('(') + rowText(d, "color_name") + QLatin1Char(')'),
                                      rowText(d, "size"), rowText(d, "qty"), rowText(d, "amount")};
            qty += rowNum(d, "qty");
            amount += rowNum(d, "amount");
        }
    auto *salesTable = table({QStringLiteral("颜色"), QStringLiteral("尺码"), QStringLiteral("销售数"), QStringLiteral("销售额")},
                             detailRows, {QStringLiteral("合计"), QString(), numberText(Row(qty)), numberText(Row(amount))});
    salesTable->setObjectName(QStringLiteral("retailSalesDetail"));
    m_bodyLayout->addWidget(salesTable);
    QList<QStringList> memberRows;
    for (const Row &m : m_state->members())
        memberRows << QStringList{rowText(m, "vip_name"), rowText(m, "qty"), rowText(m, "times"), rowText(m, "last_date")};
    const Row &totals = m_state->memberTotals();
    auto total = [&totals](const char *k) {
        const Row &v = rowValue(totals, k);
        return v.is_null() ? QStringLiteral("0") : jsonText(v);
    };
    auto *members = table({QStringLiteral("会员(%1)").arg(m_state->memberCount()), QStringLiteral("购买数量(") + total("qty") + QLatin1Char(')'),
                           QStringLiteral("购买次数(") + total("times") + QLatin1Char(')'), QStringLiteral("上次购买")},
                          memberRows, {});
    members->setObjectName(QStringLiteral("retailMembers"));
    m_bodyLayout->addWidget(members);
    if (m_state->hasMoreMembers()) {
        auto *more = new QPushButton(QStringLiteral("加载更多会员"), parent);
        more->setObjectName(QStringLiteral("retailMoreMembers"));
        more->setFlat(true);
        connect(more, &QPushButton::clicked, this, [this] { detach(m_state->loadNextVipPage()); });
        m_bodyLayout->addWidget(more);
    }
    m_bodyLayout->addSpacing(32);
    m_bodyLayout->addStretch(1);
}
