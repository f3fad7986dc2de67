#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"

#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/routes/route_table.h"
#include "utils/image/image_util.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/text/decimal.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/picture_views.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString smallStyle(const QWidget *context)
{
    const QColor c = ColorUtil::withOpacity(context->palette().color(QPalette::WindowText), 0.7);
    return QStringLiteral("color: %1; font-size: 13px;").arg(c.name(QColor::HexArgb));
}

QLabel *small(const QString &text, const QWidget *context, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
              int width = 0, bool exact = false)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(smallStyle(context));
    l->setAlignment(align);
    if (width > 0) {
        if (exact)
            l->setFixedWidth(width);
        else
            l->setMinimumWidth(width);
    }
    return l;
}

QFrame *card(QMargins padding, QVBoxLayout **lay)
{
    auto *c = new QFrame;
    c->setObjectName(QStringLiteral("billDetailCard"));
    // Styled by a property, not by its name: a page's own card takes a name of its own.
    c->setProperty("billCard", true);
    c->setStyleSheet(QStringLiteral("QFrame[billCard=\"true\"] { background: %1; border-radius: 4px; }")
                         .arg(ThemeUtil::currentThemeData().cardColor.name(QColor::HexArgb)));
    *lay = new QVBoxLayout(c);
    (*lay)->setContentsMargins(padding);
    (*lay)->setSpacing(4);
    return c;
}

QFrame *hLine(double thickness)
{
    auto *line = new QFrame;
    line->setFixedHeight(std::max(1, int(thickness + 0.5)));
    line->setStyleSheet(QStringLiteral("background: %1;").arg(ColorUtil::borderColor().name(QColor::HexArgb)));
    return line;
}

// Runs `onTap` on a click that no child takes.
class Tappable : public QWidget
{
public:
    explicit Tappable(std::function<void()> onTap) : m_onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            const auto onTap = m_onTap;
            onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

BillGoodsDetailPage::BillGoodsDetailPage(std::unique_ptr<BillGoodsDetailMixin> state, InfoCard infoCard, QWidget *parent)
    : Page(parent), m_state(std::move(state)), m_infoCard(std::move(infoCard))
{
    holdLife(m_state->life);
    setTitle(m_state->billDetailTitle());
    m_placeholder = firstLoadBusyRow();
    bodyLayout()->addWidget(m_placeholder, 1);
}

void BillGoodsDetailPage::onReady()
{
    m_state->init(routeArgs());
    firstLoad();
}

QCoro::Task<void> BillGoodsDetailPage::firstLoad()
{
    QPointer<BillGoodsDetailPage> self(this);
    std::exception_ptr failure;
    try {
        co_await life(m_state->reloadData());
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The first load decides once: its failure stays on the page, with no retry.
        auto *text = new QLabel(MessageUtil::errorString(failure));
        text->setObjectName(QStringLiteral("billDetailError"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        // The layout hands back the item it held the placeholder in; it is ours to delete.
        delete bodyLayout()->replaceWidget(m_placeholder, text);
        delete m_placeholder;
        m_placeholder = text;
        co_return;
    }
    m_list = new PullRefreshList(this);
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] { reload(); });
    delete bodyLayout()->replaceWidget(m_placeholder, m_list);
    delete m_placeholder;
    m_placeholder = nullptr;
    showBody();
}

QCoro::Task<void> BillGoodsDetailPage::reload(bool throwError)
{
    QCoro::Task<void> load = m_state->reloadData();
    const bool ok = co_await life(refreshWithPull(m_list, std::move(load), throwError));
    if (ok)
        showBody();
}

void BillGoodsDetailPage::showBody()
{
    if (m_list)
        m_list->setRows(billBodyContentWidget());
}

QList<QWidget *> BillGoodsDetailPage::billBodyContentWidget()
{
    QList<QWidget *> rows;
    auto pad = [](QWidget *w) {
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(10, 5, 10, 5);
        l->addWidget(w);
        return box;
    };
    rows << pad(m_infoCard(m_state->dataItem()));
    if (!m_state->detailDatas().empty())
        rows << pad(billGoodsDetailCard());
    if (m_middleCards)
        for (QWidget *w : m_middleCards(m_state->dataItem()))
            rows << pad(w);
    if (!rowText(m_state->dataItem(), "remark").isEmpty())
        rows << pad(billExtraInfoCard());
    auto *gap = new QWidget;
    gap->setFixedHeight(10);
    rows << gap;
    return rows;
}

QWidget *BillGoodsDetailPage::billGoodsDetailCard()
{
    QVBoxLayout *lay = nullptr;
    QFrame *c = card(QMargins(16, 10, 16, 0), &lay);
    c->setObjectName(QStringLiteral("billDetailCard"));
    auto *head = new QHBoxLayout;
    const QString headStyle = QStringLiteral("font-size: 16px; font-weight: 600;");
    auto *title = new QLabel(QStringLiteral("货品明细"));
    title->setStyleSheet(headStyle);
    head->addWidget(title, 1);
    const Row &item = m_state->dataItem();
    auto *qty = new QLabel(QStringLiteral("数量:") + (rowHas(item, "quantity") ? jsonText(rowValue(item, "quantity")) : QStringLiteral("0")));
    qty->setObjectName(QStringLiteral("billDetailQuantity"));
    qty->setStyleSheet(headStyle);
    qty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    qty->setMinimumWidth(80);
    head->addWidget(qty);
    auto *amount = new QLabel(QStringLiteral("¥ ") + BillGoodsDetailMixin::fixed2(rowValue(item, "amount")));
    amount->setObjectName(QStringLiteral("billDetailAmount"));
    amount->setStyleSheet(headStyle);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setMinimumWidth(120);
    head->addWidget(amount);
    lay->addLayout(head);
    lay->addSpacing(10);
    const Row detail = m_state->detailDatas();
    for (size_t i = 0; i < detail.size(); ++i) {
        lay->addWidget(hLine(1));
        lay->addWidget(billGoodsDetailWidget(int(i), detail[i]));
    }
    return c;
}

QWidget *BillGoodsDetailPage::billGoodsDetailWidget(int index, const Row &entry)
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("billGoodsEntry"));
    auto *lay = new QVBoxLayout(block);
    lay->setContentsMargins(0, 8, 0, 8);
    const QString goodsId = rowText(entry, "goods_id");
    auto *top = new Tappable([goodsId] {
        views::openRoute(AppUtil::isReportUI() ? QStringLiteral("/client_rpt_goods_detail_page")
                                               : QStringLiteral("/client_goods_overview_page"),
                         Row{{"id", goodsId.toStdString()}});
    });
    auto *topLay = new QHBoxLayout(top);
    topLay->setContentsMargins(0, 0, 0, 0);
    const QString url = AppUtil::currentClientHttpUrl(rowText(entry, "avatar_url"));
    WidgetUtil::PictureBoxOptions options;
    options.onTap = [url] { ImageUtil::previewImage(url); };
    topLay->addWidget(WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), 80, 80, options));
    topLay->addSpacing(8);
    auto *right = new QVBoxLayout;
    const bool expanded = m_state->isExpanded(index);
    auto *nameLine = new Tappable([this, index] {
        m_state->toggleExpanded(index);
        QMetaObject::invokeMethod(this, [this] { showBody(); }, Qt::QueuedConnection);
    });
    nameLine->setObjectName(QStringLiteral("billGoodsName"));
    auto *nameLay = new QHBoxLayout(nameLine);
    nameLay->setContentsMargins(0, 0, 0, 0);
    AutoSizeText::Style ts;
    ts.fontSize = 16;
    ts.weight = 500;
    auto *name = new AutoSizeText(rowText(entry, "goods_name"), ts);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLay->addWidget(name, 1);
    auto *arrow = new QLabel;
    arrow->setPixmap(ctl::iconPixmap(expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                                     palette().color(QPalette::WindowText), 20));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLay->addWidget(arrow);
    right->addWidget(nameLine);
    auto line = [&](std::initializer_list<std::pair<QString, int>> parts) {
        auto *h = new QHBoxLayout;
        bool first = true;
        for (const auto &[text, width] : parts) {
            if (!first)
                h->addStretch(1);
            first = false;
            h->addWidget(small(text, this, Qt::AlignLeft | Qt::AlignVCenter, width));
        }
        right->addLayout(h);
    };
    line({{QStringLiteral("编号: ") + rowText(entry, "goods_code"), 0},
          {QStringLiteral("价格: ") + BillGoodsDetailMixin::fixed2(rowValue(entry, "price")), 80}});
    line({{QStringLiteral("数量: ") + BillGoodsDetailMixin::numberText(rowValue(entry, "quantity")), 0},
          {QStringLiteral("折扣: ") + BillGoodsDetailMixin::numberText(rowValue(entry, "discount")), 0},
          {QStringLiteral("金额: ") + BillGoodsDetailMixin::fixed2(rowValue(entry, "amount")), 80}});
    topLay->addLayout(right, 1);
    lay->addWidget(top);
    if (expanded) {
        for (const Row &sizeLine : BillGoodsDetailMixin::visibleSizeLines(entry)) {
            lay->addWidget(hLine(0.5));
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("billSizeLine"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 8, 0, 8);
            h->addWidget(small(rowText(sizeLine, "color_name"), this), 1);
            h->addWidget(small(rowText(sizeLine, "size_id"), this, Qt::AlignRight | Qt::AlignVCenter, 80, true));
            h->addWidget(small(BillGoodsDetailMixin::numberText(rowValue(sizeLine, "quantity")), this,
                               Qt::AlignRight | Qt::AlignVCenter, 80, true));
            h->addWidget(small(QStringLiteral("¥") + BillGoodsDetailMixin::lineAmountText(sizeLine, entry), this,
                               Qt::AlignRight | Qt::AlignVCenter, 120, true));
            lay->addWidget(row);
        }
    }
    return block;
}

QWidget *BillGoodsDetailPage::billExtraInfoCard()
{
    QVBoxLayout *lay = nullptr;
    QFrame *c = card(QMargins(16, 10, 16, 10), &lay);
    auto *text = new QLabel(rowText(m_state->dataItem(), "remark"));
    text->setObjectName(QStringLiteral("billDetailRemark"));
    text->setWordWrap(true);
    lay->addWidget(text);
    return c;
}

// ---- the five pages ----

namespace {

// A header card of label lines: the party's code and name with its group at the right, a
// divider, the bill code and date spread apart, and the place line.
struct HeaderDecl {
    const char *partyCode;
    const char *partyName;
    const char *partyGroup;
    const char *placeLabel;
    const char *placeCode;
    const char *placeName;
};

QWidget *headerCard(const Row &item, const HeaderDecl &d)
{
    QVBoxLayout *lay = nullptr;
    QFrame *c = card(QMargins(16, 10, 16, 10), &lay);
    auto *party = new QHBoxLayout;
    auto *name = new QLabel(rowText(item, d.partyCode) + QLatin1Char(' ') + rowText(item, d.partyName));
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    party->addWidget(name, 1);
    party->addWidget(small(rowText(item, d.partyGroup), c));
    lay->addLayout(party);
    lay->addWidget(hLine(1));
    auto *code = new QHBoxLayout;
    code->addWidget(small(QStringLiteral("单据编号: ") + rowText(item, "code"), c), 1);
    code->addWidget(small(rowText(item, "bill_date"), c));
    lay->addLayout(code);
    lay->addWidget(small(QString::fromUtf8(d.placeLabel) + rowText(item, d.placeCode) + QLatin1Char(' ')
                             + rowText(item, d.placeName), c));
    return c;
}

class DeclaredBillDetailState : public BillGoodsDetailMixin
{
public:
    DeclaredBillDetailState(QString title, QString api) : m_title(std::move(title)), m_api(std::move(api)) {}
    QString billDetailTitle() const override { return m_title; }
    QString billDetailApiUrl() const override { return m_api; }

private:
    QString m_title;
    QString m_api;
};

Page *declaredPage(const char *title, const char *api, HeaderDecl header)
{
    auto state = std::make_unique<DeclaredBillDetailState>(QString::fromUtf8(title), QString::fromUtf8(api));
    return new BillGoodsDetailPage(std::move(state), [header](const Row &item) { return headerCard(item, header); });
}

const HeaderDecl kSupplierInbound{"supplier_code", "supplier_name", "supplier_group", "收货仓库: ", "warehouse_code", "warehouse_name"};
const HeaderDecl kSupplierReturn{"supplier_code", "supplier_name", "supplier_group", "退货仓库: ", "warehouse_code", "warehouse_name"};
const HeaderDecl kCustomerOut{"customer_code", "customer_name", "customer_group", "出货仓库: ", "warehouse_code", "warehouse_name"};
const HeaderDecl kCustomerReturn{"customer_code", "customer_name", "customer_group", "收货仓库: ", "warehouse_code", "warehouse_name"};

} // namespace

Page *createRptPurchaseInboundBillDetailPage()
{
    return declaredPage("采购收货单详情", "rpt_purchase_inbound_bill_detail.get", kSupplierInbound);
}
Page *createRptPurchaseReturnBillDetailPage()
{
    return declaredPage("采购退货单详情", "rpt_purchase_return_bill_detail.get", kSupplierReturn);
}
namespace {

QLabel *boldRight(const QString &text, const char *name)
{
    auto *l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Who bought and when; the bill number and the shop.
QWidget *shopSaleHeaderCard(const Row &item)
{
    QVBoxLayout *lay = nullptr;
    QFrame *c = card(QMargins(16, 10, 16, 10), &lay);
    auto *who = new QHBoxLayout;
    const QString vip = rowText(item, "vip_code");
    // The icon font's person (an emoji needs a font the system may not have).
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("billVipIcon"));
    icon->setPixmap(ctl::iconPixmap(QStringLiteral("person"), ctl::onSurfaceColor(), 18));
    who->addWidget(icon);
    auto *kind = new QLabel(QLatin1Char(' ') + (vip.isEmpty() ? QStringLiteral("散客") : QStringLiteral("会员")) + QLatin1Char(' '));
    kind->setObjectName(QStringLiteral("billVipKind"));
    who->addWidget(kind);
    auto *code = new QLabel(vip);
    code->setObjectName(QStringLiteral("billVipCode"));
    who->addWidget(code, 1);
    who->addWidget(small(rowText(item, "bill_date"), c));
    lay->addLayout(who);
    lay->addWidget(hLine(1));
    auto *line = new QHBoxLayout;
    line->addWidget(small(QStringLiteral("单号: ") + rowText(item, "code"), c), 1);
    line->addWidget(small(rowText(item, "shop_name"), c));
    lay->addLayout(line);
    return c;
}

// 货品总额 and 实收金额, then the payments that are not 0.
QList<QWidget *> shopSalePayCards(const Row &item)
{
    QList<QWidget *> cards;
    QVBoxLayout *lay = nullptr;
    QFrame *amounts = card(QMargins(16, 10, 16, 10), &lay);
    amounts->setObjectName(QStringLiteral("billAmountCard"));
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("货品总额"), QStringLiteral("¥") + BillGoodsDetailMixin::fixed2(rowValue(item, "amount"))},
        {QStringLiteral("实收金额"), QStringLiteral("¥") + shopBillReceivedText(item)}};
    for (const auto &[label, value] : lines) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(label), 1);
        row->addWidget(boldRight(value, "billAmountValue"));
        lay->addLayout(row);
    }
    cards << amounts;
    const Row &payments = rowValue(rowValue(item, "pay_info"), "detail");
    if (payments.is_array() && !payments.empty()) {
        QFrame *pays = card(QMargins(16, 10, 16, 10), &lay);
        pays->setObjectName(QStringLiteral("billPayCard"));
        for (const Row &p : payments) {
            if (Decimal::fromRow(rowValue(p, "pay_money")).isZero())
                continue;
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(rowText(p, "pay_name")), 1);
            row->addWidget(boldRight(QStringLiteral("¥") + BillGoodsDetailMixin::fixed2(rowValue(p, "pay_money")), "billPayValue"));
            lay->addLayout(row);
        }
        cards << pays;
    }
    return cards;
}

} // namespace

QString shopBillReceivedText(const Row &bill)
{
    const Row &payments = rowValue(rowValue(bill, "pay_info"), "detail");
    if (!payments.is_array() || payments.empty())
        return BillGoodsDetailMixin::fixed2(rowValue(bill, "amount"));
    Decimal sum;
    for (const Row &p : payments)
        sum += Decimal::fromRow(rowValue(p, "pay_money"));
    return sum.rounded(2).toStringAsFixed(2);
}

Page *createRptShopBillSalesDetailPage()
{
    auto state = std::make_unique<DeclaredBillDetailState>(QStringLiteral("零售单详情"), QStringLiteral("rpt_shop_bill_sales_detail.get"));
    auto *page = new BillGoodsDetailPage(std::move(state), shopSaleHeaderCard);
    // The payments are those of the reply's pay_info, shown in the payments card.
    page->setMiddleCards(shopSalePayCards);
    return page;
}
Page *createRptWholesalesBillDetailPage()
{
    return declaredPage("批发销售单详情", "rpt_wholesales_bill_detail.get", kCustomerOut);
}
Page *createRptWholesalesReturnBillDetailPage()
{
    return declaredPage("批发退货单详情", "rpt_wholesales_return_bill_detail.get", kCustomerReturn);
}

void registerRptBillDetailPages()
{
    routes::registerPage(QStringLiteral("/client_rpt_purchase_inbound_bill_detail_page"), [] { return createRptPurchaseInboundBillDetailPage(); });
    routes::registerPage(QStringLiteral("/client_rpt_purchase_return_bill_detail_page"), [] { return createRptPurchaseReturnBillDetailPage(); });
    routes::registerPage(QStringLiteral("/client_rpt_shop_bill_sales_detail_page"), [] { return createRptShopBillSalesDetailPage(); });
    routes::registerPage(QStringLiteral("/client_rpt_wholesales_bill_detail_page"), [] { return createRptWholesalesBillDetailPage(); });
    routes::registerPage(QStringLiteral("/client_rpt_wholesales_return_bill_detail_page"), [] { return createRptWholesalesReturnBillDetailPage(); });
}
