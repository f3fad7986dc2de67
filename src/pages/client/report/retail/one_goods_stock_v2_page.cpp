/*
 * Shows where one goods lies in stock and lets the user change the goods, the stock item type and,
 * through a link, the stock type. Goods id and item type decide which list widget is on screen;
 * the header map feeds the bar above it, first from the route arguments or the picked row, then
 * from the list's reply. A change of goods or item type writes these fields, calls rebuild to
 * bring the widgets in line, and reloads once control is back in the event loop.
 */
#include "pages/client/report/retail/one_goods_stock_v2_page.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/routes/route_table.h"
#include "utils/image/image_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock_report {

// Starts from the stock preset and changes what the v2 method needs. The search label follows the
// item type: 0 names number and name of both kinds, 1 only the warehouse pair, 2 only the shop
// pair; another value leaves it empty.
OneGoodsDetailDef oneGoodsStockV2Def(int stockType, int itemType)
{
    // The stock table's grouping, title and sums; the v2 method with the stock and item types.
    OneGoodsDetailDef d = OneGoodsDetailDef::stock();
    d.apiMethod = QStringLiteral("one_goods_stock_v2.get");
    d.requestParams = Row::object();
    d.requestParams["stock_type"] = stockType;
    d.requestParams["item_type"] = itemType;
    QStringList labels;
    if (itemType == 0 || itemType == 1)
        labels << QStringLiteral("仓库编号") << QStringLiteral("仓库名称");
    if (itemType == 0 || itemType == 2)
        labels << QStringLiteral("店铺编号") << QStringLiteral("店铺名称");
    d.searchLabel = labels.join(QStringLiteral("、"));
    d.initialDisplayMode = 0;
    return d;
}

} // namespace stock_report

using namespace stock_report;

RptOneGoodsStockV2Page::RptOneGoodsStockV2Page(int stockType, QString permAppId, QWidget *parent)
    : Page(parent), m_stockType(stockType), m_permAppId(std::move(permAppId))
{
    setObjectName(QStringLiteral("rptOneGoodsStockV2"));
    setTitle(stockType == 1 ? QStringLiteral("单货品可用库存") : QStringLiteral("单货品库存"));
    m_itemBox = new QComboBox(this);
    m_itemBox->setObjectName(QStringLiteral("oneGoodsItemType"));
    m_itemBox->setFrame(false);
    m_itemBox->setStyleSheet(QStringLiteral("QComboBox { color: %1; }").arg(ctl::primaryColor().name()));
    m_itemBox->hide();
    appBar()->addActionWidget(m_itemBox);
    // activated is emitted for the user's choice only, so setting the index from code does not
    // start another rebuild and reload.
    connect(m_itemBox, &QComboBox::activated, this, [this](int index) { chooseItemType(index); });
    m_select = appBar()->addTextAction(QStringLiteral("选货品"), QStringLiteral("selectGoods"));
    connect(m_select, &QToolButton::clicked, this, [this] { Tasks::detach(selectGoods()); });
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    connect(f5, &QShortcut::activated, this, [this] { Tasks::detach(reloadData()); });

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("oneGoodsHeader"));
    m_barRow = new QHBoxLayout(m_bar);
    m_barRow->setContentsMargins(10, 0, 10, 0);
    m_barRow->setSpacing(0);
    m_goodsText = new QLabel(m_bar);
    m_goodsText->setFont(views::font(16, QFont::Normal));
    auto *scroll = new QScrollArea(m_bar);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_goodsText);
    scroll->setWidgetResizable(true);
    m_barRow->addWidget(scroll, 1);
    m_sister = new QToolButton(m_bar);
    m_sister->setObjectName(QStringLiteral("oneGoodsSister"));
    m_sister->setAutoRaise(true);
    m_sister->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(ctl::primaryColor().name()));
    m_sister->hide();
    connect(m_sister, &QToolButton::clicked, this, [this] {
        const QString route = m_stockType == 1 ? QStringLiteral("/client_rpt_one_goods_stock_v2")
                                               : QStringLiteral("/client_rpt_one_goods_usable_stock_v2");
        if (Navigator *nav = Navigator::instance())
            nav->pushReplacement(route, getPageArgs());
    });
    m_barRow->addWidget(m_sister);
    m_quantity = new QLabel(m_bar);
    m_quantity->setFont(views::font(16, QFont::Normal));
    m_barRow->addSpacing(8);
    m_barRow->addWidget(m_quantity);
    // One line of 16-point text and a margin.
    m_bar->setFixedHeight(QFontMetrics(views::font(16, QFont::Normal)).height() + 10);
    bodyLayout()->addWidget(m_bar);

    m_stack = new QStackedWidget(this);
    m_placeholder = new QLabel(QStringLiteral("点击右上角图标选择货品"), m_stack);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_placeholder);
    bodyLayout()->addWidget(m_stack, 1);
    rebuild();
}

// The header takes the texts the caller already knows, so the bar can show code and name before
// any reply. No quantity is copied, so the total stays blank until then.
void RptOneGoodsStockV2Page::onReady()
{
    const Row &args = routeArgs();
    m_goodsId = rowText(args, "goods_id");
    for (const char *key : {"goods_id", "goods_code", "goods_name", "avatar_url"})
        m_header[key] = toStd(rowText(args, key));
    rebuild();
    QPointer<RptOneGoodsStockV2Page> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            Tasks::detach(self->start());
    });
}

// Reads the permissions if none are held, offers the item types they allow, and loads only if a
// goods id came with the route. When the read yields no object, m_perms stays as it was and the
// offers are decided on that.
QCoro::Task<void> RptOneGoodsStockV2Page::start()
{
    if (m_perms.empty() || !m_perms.is_object()) {
        const QString appId = QStringLiteral("app_") + m_permAppId;
        auto read = [appId](const PageLife &through) { return AppUtil::getClientAppUserPerms(appId, through.token()); };
        std::optional<Row> perms = co_await life(Util::execRead(life, "正在读取权限…", std::move(read)));
        if (perms && perms->is_object())
            m_perms = *perms;
    }
    m_itemTypes = {{0, QStringLiteral("全部")}};
    if (permCanShowWarehouseStock(m_perms))
        m_itemTypes.append({1, QStringLiteral("仓库")});
    if (permCanShowShopStock(m_perms))
        m_itemTypes.append({2, QStringLiteral("店铺")});
    // The wanted type counts only if it is offered: item_type 2 without the shop permission ends
    // as 0, the whole stock.
    const qint64 wanted = rowInt(routeArgs(), "item_type", 0);
    m_itemType = 0;
    for (const auto &t : std::as_const(m_itemTypes))
        if (t.first != 0 && t.first == wanted)
            m_itemType = t.first;
    {
        const QSignalBlocker block(m_itemBox);
        m_itemBox->clear();
        for (const auto &t : std::as_const(m_itemTypes))
            m_itemBox->addItem(t.second, t.first);
        // Looked up by the stored type, not by position: with the shop permission alone the box
        // holds types 0 and 2, so type 2 sits at index 1.
        m_itemBox->setCurrentIndex(m_itemBox->findData(m_itemType));
    }
    m_itemBox->show();
    // onReady built the list for type 0; if the route asked for another type, the list must be
    // replaced before it loads.
    rebuild();
    if (!m_goodsId.isEmpty())
        reloadAfterFrame();
}

// Waits for the event loop, so the caller's rebuild is finished first. The list is looked up when
// the timer fires, which makes it the new one.
void RptOneGoodsStockV2Page::reloadAfterFrame()
{
    QPointer<RptOneGoodsStockV2Page> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            Tasks::detach(self->reloadData());
    });
}

// Carries goods and item type over, so the sister page opens on the same choice; code and name
// fill its header until its own reply.
Row RptOneGoodsStockV2Page::getPageArgs() const
{
    Row args = Row::object();
    args["goods_id"] = toStd(m_goodsId);
    args["item_type"] = m_itemType;
    args["goods_code"] = toStd(rowText(m_header, "goods_code"));
    args["goods_name"] = toStd(rowText(m_header, "goods_name"));
    return args;
}

// Loads through the list's own state and takes the header from the same reply, so total and rows
// belong together. Without a list, as on F5 before goods are chosen, nothing happens. An empty or
// non-object reply leaves the old header standing.
QCoro::Task<void> RptOneGoodsStockV2Page::reloadData()
{
    if (!m_list)
        co_return;
    QPointer<RptOneGoodsStockV2Page> self(this);
    Row reply = co_await life(m_list->state()->reloadData());
    if (!reply.is_object() || reply.empty())
        co_return;
    // The header is the whole reply but its rows (the list holds them, grouped).
    self->m_header = std::move(reply);
    // A new header changes neither goods id nor item type, so rebuildList keeps the list that has
    // just loaded.
    self->rebuild();
}

void RptOneGoodsStockV2Page::chooseItemType(int index)
{
    if (index < 0 || index >= m_itemTypes.size())
        return;
    m_itemType = m_itemTypes[index].first;
    rebuild();
    reloadAfterFrame();
}

// The answer may be one row or an array, of which the first row counts. An empty array becomes a
// null row and ends like a row without an id: the page stays as it was.
QCoro::Task<void> RptOneGoodsStockV2Page::selectGoods()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    QPointer<RptOneGoodsStockV2Page> self(this);
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (!m_goodsId.isEmpty())
        selected.push_back(toStd(m_goodsId));
    args["selectedItems"] = std::move(selected);
    args["filter"] = Row({{"state", 1}});
    args["onlySelect"] = true;
    std::optional<Row> picked = co_await life(nav->push(QStringLiteral("/client_goods_list"), std::move(args)));
    if (!picked)
        co_return;
    const Row row = picked->is_array() ? (picked->empty() ? Row() : picked->at(0)) : *picked;
    if (!row.is_object() || rowText(row, "id").isEmpty())
        co_return;
    self->m_goodsId = rowText(row, "id");
    // A fresh map, not a merge: the old total belongs to the former goods and must not stand
    // beside the new name during loading.
    Row header = Row::object();
    header["goods_code"] = toStd(rowText(row, "code"));
    header["goods_name"] = toStd(rowText(row, "name"));
    header["avatar_url"] = toStd(rowText(row, "avatar_url"));
    self->m_header = std::move(header);
    self->rebuild();
    self->reloadAfterFrame();
}

// A list widget gets its goods id and definition at construction, so another goods or type needs a
// new widget. The key remembers both; while it is equal, the widget and its rows survive a rebuild
// that only changes the header.
void RptOneGoodsStockV2Page::rebuildList()
{
    const QString key = m_goodsId + QLatin1Char('\x1f') + QString::number(m_itemType);
    if (m_goodsId.isEmpty()) {
        if (m_list) {
            m_stack->removeWidget(m_list);
            m_list->deleteLater();
        }
        m_listKey.clear();
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    if (m_list && key == m_listKey)
        return;
    if (m_list) {
        m_stack->removeWidget(m_list);
        m_list->deleteLater();
    }
    m_list = new OneGoodsDetailWidget(m_goodsId, oneGoodsStockV2Def(m_stockType, m_itemType), m_stack);
    m_listKey = key;
    m_stack->addWidget(m_list);
    m_stack->setCurrentWidget(m_list);
}

// Brings the widgets in line with the fields. It calls no reload itself; callers whose goods or
// type changed do that afterwards.
void RptOneGoodsStockV2Page::rebuild()
{
    rebuildList();
    m_bar->setVisible(!m_goodsId.isEmpty());
    if (m_avatar) {
        m_barRow->removeWidget(m_avatar);
        m_avatar->deleteLater();
        m_avatar = nullptr;
    }
    const QString avatar = rowText(m_header, "avatar_url");
    if (!avatar.isEmpty()) {
        const QString url = AppUtil::currentClientHttpUrl(avatar);
        WidgetUtil::PictureBoxOptions options;
        options.onTap = [url] { ImageUtil::previewImage(url); };
        auto *holder = new QWidget(m_bar);
        holder->setObjectName(QStringLiteral("oneGoodsAvatar"));
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 5, 0);
        row->addWidget(WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), 18, 18, options, holder));
        m_avatar = holder;
        m_barRow->insertWidget(0, holder);
    }
    m_goodsText->setText(rowText(m_header, "goods_code") + QLatin1Char(' ') + rowText(m_header, "goods_name"));
    const Row &quantity = rowValue(m_header, "quantity");
    m_quantity->setText(QStringLiteral("数量: ") + (quantity.is_null() ? QString() : rowText(m_header, "quantity")));
    // The link needs the permission of the page it leads to: the usable-stock page asks for the
    // stock permission, the physical one for the usable-stock permission.
    const bool sister = m_stockType == 1 ? permCanShowStock(m_perms) : permCanShowUsableStock(m_perms);
    m_sister->setText(m_stockType == 1 ? QStringLiteral("查看库存") : QStringLiteral("查看可用库存"));
    m_sister->setVisible(sister);
    // Gives -1 while the box is still empty, before start has filled it; the box is then left
    // alone.
    const int at = m_itemBox->findData(m_itemType);
    if (at >= 0 && at != m_itemBox->currentIndex()) {
        const QSignalBlocker block(m_itemBox);
        m_itemBox->setCurrentIndex(at);
    }
}

void registerOneGoodsStockV2Pages()
{
    routes::registerPage(QStringLiteral("/client_rpt_one_goods_stock_v2"), [] { return static_cast<Page *>(new RptOneGoodsStockV2Page()); });
    routes::registerPage(QStringLiteral("/client_rpt_one_goods_usable_stock_v2"),
                         [] { return static_cast<Page *>(new RptOneGoodsUsableStockV2Page()); });
}
