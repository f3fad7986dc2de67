/*
 * Shows one goods on a page: a card with its figures above three tabs whose views are made on
 * first showing. The goods id comes from the route in onReady or from the picker in selectGoods.
 * Both then use rebuild to fill the card from m_record, reloadData to refresh that record and the
 * views already made, and showTab to make the view of the current tab. While the id is empty, the
 * stack shows a placeholder label, and reloadData and showTab return at once. A null entry in
 * m_views means that its tab holds a blank widget, the state dropViews restores when the goods
 * changes.
 */
#include "pages/client/report/retail/goods_overview_retail_page.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/routes/route_table.h"
#include "utils/http/http_util.h"
#include "utils/image/image_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The position here is the tab index that showTab and dropViews use to pick the view and its
// title, so the order and the count must match m_views and the branches in showTab.
const QStringList kTabNames{QStringLiteral("库存明细"), QStringLiteral("零售概况"), QStringLiteral("零售明细")};

// The record's value as it holds it; `missing` when it has none.
QString shown(const Row &record, const char *key, const QString &missing)
{
    const Row &v = rowValue(record, key);
    return v.is_null() ? missing : jsonText(v);
}

// The view is tried as one widget class, then the other, to reach its loading state. A null view,
// as for a tab not yet made, fails both casts and gives nullptr, so callers test the result.
OneGoodsTab *tabOf(QWidget *view)
{
    if (auto *d = qobject_cast<OneGoodsDetailWidget *>(view))
        return d->state();
    if (auto *r = qobject_cast<OneGoodsRetailWidget *>(view))
        return r->state();
    return nullptr;
}

} // namespace

RptGoodsOverviewRetailPage::RptGoodsOverviewRetailPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("rptGoodsOverviewRetail"));
    setTitle(QStringLiteral("货品零售概况"));
    m_select = appBar()->addTextAction(QStringLiteral("选货品"), QStringLiteral("selectGoods"));
    connect(m_select, &QToolButton::clicked, this, [this] { Tasks::detach(selectGoods()); });
    // The desktop form of the title's double tap.
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    connect(f5, &QShortcut::activated, this, [this] { Tasks::detach(reloadData()); });

    m_stack = new QStackedWidget(this);
    m_placeholder = new QLabel(QStringLiteral("点击右上角选货品"), m_stack);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_placeholder);

    m_body = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    m_card = new QWidget(m_body);
    auto *cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(12, 10, 12, 10);
    cardRow->setSpacing(12);
    auto *text = new QWidget(m_card);
    auto *grid = new QGridLayout(text);
    grid->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(text);
    m_name->setFont(views::font(16, QFont::DemiBold)); // the large body text, semi-bold
    grid->addWidget(m_name, 0, 0, 1, 2);
    // The four lines fill two rows of two below the name: i = 0 to 3 give rows 1, 1, 2, 2 and
    // columns 0, 1, 0, 1. So i = 3 lands in row 2, column 1, aligned right.
    for (int i = 0; i < 4; ++i) {
        m_lines[std::size_t(i)] = new QLabel(text);
        QPalette pal = m_lines[std::size_t(i)]->palette();
        pal.setColor(QPalette::WindowText, views::withOpacity(views::bodyText(), 0.7));
        m_lines[std::size_t(i)]->setPalette(pal);
        grid->addWidget(m_lines[std::size_t(i)], 1 + i / 2, i % 2, i % 2 ? Qt::AlignRight : Qt::AlignLeft);
    }
    cardRow->addWidget(text, 1);
    column->addWidget(m_card);
    m_tabs = new QTabWidget(m_body);
    m_tabs->setObjectName(QStringLiteral("goodsOverviewRetailTabs"));
    m_tabs->tabBar()->setFixedHeight(32);
    for (const QString &name : kTabNames)
        m_tabs->addTab(new QWidget(), name);
    // Connected after the tabs are added, because adding the first one moves the current index
    // from -1 to 0 and would already call showTab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { showTab(i); });
    column->addWidget(m_tabs, 1);
    m_stack->addWidget(m_body);
    bodyLayout()->addWidget(m_stack, 1);
    rebuild();
}

void RptGoodsOverviewRetailPage::onReady()
{
    m_goodsId = rowText(routeArgs(), "id");
    // With an id the card appears at once, showing 无 for the two quantities until the reply fills
    // m_record.
    rebuild();
    QPointer<RptGoodsOverviewRetailPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->m_goodsId.isEmpty())
            return;
        Tasks::detach(self->reloadData());
        // The current tab gives no currentChanged, so it is shown by hand. QCoro tasks start at
        // once, so reloadData has already passed over the still empty m_views, and the view made
        // here is not loaded twice.
        self->showTab(self->m_tabs->currentIndex());
    });
}

QCoro::Task<void> RptGoodsOverviewRetailPage::reloadData()
{
    if (m_goodsId.isEmpty())
        co_return;
    QPointer<RptGoodsOverviewRetailPage> self(this);
    // The tabs reload beside the card, without waiting for it.
    for (const QPointer<QWidget> &view : m_views)
        if (OneGoodsTab *tab = tabOf(view))
            Tasks::detach(tab->reloadData());
    Row body = Row::object();
    body["id"] = toStd(m_goodsId);
    const Util::ClientRead read = Util::clientRead(QStringLiteral("goods.overview"), std::move(body));
    std::optional<Row> reply = co_await life(Util::execRead(life, "正在读取货品概况…", read));
    // Without a reply the card keeps the record it had.
    if (!reply)
        co_return;
    if (!reply->is_object()) {
        MessageUtil::showErrorMessage(QStringLiteral("数据格式错误"));
        co_return;
    }
    self->m_record = *reply;
    self->rebuild();
}

QCoro::Task<void> RptGoodsOverviewRetailPage::selectGoods()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    QPointer<RptGoodsOverviewRetailPage> self(this);
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (!m_goodsId.isEmpty())
        selected.push_back(toStd(m_goodsId));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    args["filter"] = std::move(filter);
    args["onlySelect"] = true;
    std::optional<Row> picked = co_await life(nav->push(QStringLiteral("/client_goods_list"), std::move(args)));
    if (!picked)
        co_return;
    // The picker's result may be a list or a single row. A list gives its first entry; an empty
    // one gives a null Row, which the next check turns away, leaving the current goods in place.
    const Row row = picked->is_array() ? (picked->empty() ? Row() : picked->at(0)) : *picked;
    if (!row.is_object() || rowText(row, "id").isEmpty())
        co_return;
    self->m_goodsId = rowText(row, "id");
    // The picked row fills the card until the overview arrives. Sales and stock are not copied, so
    // those lines read 无 meanwhile rather than showing the previous goods' figures.
    Row record = Row::object();
    for (const char *key : {"code", "name", "unit_price", "avatar_url"})
        record[key] = rowValue(row, key);
    self->m_record = std::move(record);
    // The views belong to the previous goods.
    self->dropViews();
    self->rebuild();
    // Runs after dropViews, so no view of the previous goods is reloaded; showTab then makes the
    // current tab's view with the new id.
    Tasks::detach(self->reloadData());
    self->showTab(self->m_tabs->currentIndex());
}

void RptGoodsOverviewRetailPage::dropViews()
{
    for (int i = 0; i < 3; ++i) {
        QPointer<QWidget> &view = m_views.at(std::size_t(i));
        if (!view)
            continue;
        // Noted before the removal, which moves the selection to a neighbour. If tab 1 was
        // current, inserting the blank at 1 does not select it again, so it is set back below.
        const bool current = m_tabs->currentIndex() == i;
        // Removing and inserting tabs can change the current index; unblocked, that would call
        // showTab in the middle of the swap and make a view there.
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(i);
        // removeTab only takes the widget out of the tabs, so the view must be deleted here.
        view->deleteLater();
        // The QPointer clears itself only once the deferred deletion has run. Until then showTab
        // would take the old view for one already made.
        view = nullptr;
        m_tabs->insertTab(i, new QWidget(), kTabNames.at(i));
        if (current)
            m_tabs->setCurrentIndex(i);
    }
}

void RptGoodsOverviewRetailPage::showTab(int index)
{
    if (m_goodsId.isEmpty() || index < 0 || index > 2)
        return;
    QPointer<QWidget> &view = m_views.at(std::size_t(index));
    if (!view) {
        QWidget *made = nullptr;
        if (index == 0)
            made = OneGoodsDetailWidget::stock(m_goodsId);
        else if (index == 1)
            made = new OneGoodsRetailWidget(m_goodsId); // loads as it is made
        else
            made = OneGoodsDetailWidget::sales(m_goodsId, Row::object());
        // Keeps the swap from calling showTab again through currentChanged, while m_views still
        // has no entry for this tab.
        const QSignalBlocker block(m_tabs);
        QWidget *placeholder = m_tabs->widget(index);
        m_tabs->removeTab(index);
        delete placeholder;
        m_tabs->insertTab(index, made, kTabNames.at(index));
        m_tabs->setCurrentIndex(index);
        view = made;
    }
    OneGoodsTab *tab = tabOf(view);
    // The stock and sales views get their first load here, and showing them again once loaded asks
    // for nothing. Tab 1 is left out because its view loads itself when made.
    if (tab && !tab->isFirstLoaded() && index != 1)
        Tasks::detach(tab->reloadData());
}

QStringList RptGoodsOverviewRetailPage::cardTexts() const
{
    QStringList out;
    for (const QLabel *l : m_lines)
        out << l->text();
    return out;
}

QString RptGoodsOverviewRetailPage::cardName() const { return m_name->text(); }

void RptGoodsOverviewRetailPage::rebuild()
{
    if (m_goodsId.isEmpty()) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_name->setText(rowText(m_record, "name"));
    m_lines[0]->setText(QStringLiteral("编号: ") + shown(m_record, "code", QString()));
    m_lines[1]->setText(QStringLiteral("吊牌价: ") + shown(m_record, "unit_price", QString()));
    m_lines[2]->setText(QStringLiteral("累计销量: ") + shown(m_record, "sales_quantity", QStringLiteral("无")));
    m_lines[3]->setText(QStringLiteral("总库存: ") + shown(m_record, "stock", QStringLiteral("无")));
    // The picture is built for one url, so each rebuild replaces it. The old one leaves the layout
    // before the new one takes position 0, left of the text.
    if (m_picture) {
        m_card->layout()->removeWidget(m_picture);
        m_picture->deleteLater();
    }
    const QString url = AppUtil::currentClientHttpUrl(rowText(m_record, "avatar_url"));
    WidgetUtil::PictureBoxOptions options;
    options.onTap = [url] { ImageUtil::previewImage(url); };
    m_picture = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), 80, 80, options, m_card);
    static_cast<QHBoxLayout *>(m_card->layout())->insertWidget(0, m_picture);
    m_stack->setCurrentWidget(m_body);
}

void registerGoodsOverviewRetailPage()
{
    routes::registerPage(QStringLiteral("/rpt_goodsoverview_retail"), [] { return static_cast<Page *>(new RptGoodsOverviewRetailPage()); });
}
