#include "pages/client/report/wholesale/wholesale_cards.h"

#include "utils/cards/num_text.h"
#include "utils/http/app_error.h"
#include "utils/image/image_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/picture_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace WholesaleCardTexts {

namespace {

using Line = ReportCardLine;
using Block = ReportCardBlock;

QString text(const Row &row, const char *key) { return jsonText(rowValue(row, key)); }

QString comma3(const Row &row, const char *key) { return reportNumText(rowValue(row, key), ReportNumForm::Comma3); }

Block block(Block::Layout layout, QList<QList<Line>> columns)
{
    Block b;
    b.layout = layout;
    b.columns = std::move(columns);
    return b;
}

} // namespace

QString rawFigure(const Row &row, const char *key, const QString &missing)
{
    const Row &v = rowValue(row, key);
    return v.is_null() ? missing : NumText::plain(v);
}

ReportCardContent pfGoods(const Row &row, int dataType, bool folded)
{
    QList<Line> second{{QStringLiteral("销售数量:"), rawFigure(row, "sales_quantity")}};
    if (dataType == 0)
        second.append({QStringLiteral("上货天数:"), rawFigure(row, "loaded_days")});
    else if (dataType == 1)
        second.append({QStringLiteral("滞销天数:"), rawFigure(row, "unsalable_days")});
    ReportCardContent c{block(Block::Layout::Ends, {{{QStringLiteral("厂商:"), text(row, "supplier_name")},
                                                     {QStringLiteral("库存:"), rawFigure(row, "stock_quantity")}},
                                                    second})};
    if (folded)
        return c;
    c.append(block(Block::Layout::Equal,
                   {{{QStringLiteral("品牌:"), text(row, "brand_name")},
                     {QStringLiteral("上架日期:"), text(row, "first_received_date")},
                     {QStringLiteral("仓库出货:"), rawFigure(row, "outbound_quantity")}},
                    {{QStringLiteral("类别:"), text(row, "category_name")},
                     {QStringLiteral("最后出货日期:"), text(row, "last_outbound_date")},
                     {QStringLiteral("收退货数:"), rawFigure(row, "return_quantity")}}}));
    return c;
}

ReportCardContent pfGoodsPsi(const Row &row, bool canShowMoney, bool folded)
{
    ReportCardContent c{block(Block::Layout::Ends, {{{QStringLiteral("厂商:"), text(row, "supplier_name")},
                                                     {QStringLiteral("库存:"), rawFigure(row, "stock_quantity")}},
                                                    {{QStringLiteral("采购欠数:"), rawFigure(row, "purch_unreceived_quantity")},
                                                     {QStringLiteral("累计销售:"), rawFigure(row, "sales_quantity")}}})};
    if (folded)
        return c;
    c.append(block(Block::Layout::Equal, {{{QStringLiteral("采购数量:"), rawFigure(row, "purchase_quantity")},
                                           {QStringLiteral("仓库出货:"), rawFigure(row, "outbound_quantity")}},
                                          {{QStringLiteral("采购收货:"), rawFigure(row, "purch_received_quantity")},
                                           {QStringLiteral("收退货数:"), rawFigure(row, "return_quantity")}},
                                          {{QStringLiteral("采购退货:"), rawFigure(row, "purch_return_quantity")}, {QString(), QString()}}}));
    if (!canShowMoney)
        return c;
    c.append(block(Block::Layout::Ends, {{{QStringLiteral("金额"), QString()}}}));
    c.append(block(Block::Layout::Equal, {{{QStringLiteral("采购金额:"), rawFigure(row, "purchase_amount")},
                                           {QStringLiteral("仓库出货:"), rawFigure(row, "outbound_amount")},
                                           {QStringLiteral("累计销售:"), rawFigure(row, "sales_amount")}},
                                          {{QStringLiteral("采购收货:"), rawFigure(row, "purch_received_amount")},
                                           {QStringLiteral("收退货额:"), rawFigure(row, "return_amount")},
                                           {QStringLiteral("库存金额:"), rawFigure(row, "stock_amount")}},
                                          {{QStringLiteral("采购退货:"), rawFigure(row, "purch_return_amount")},
                                           {QStringLiteral("采购欠数:"), rawFigure(row, "purch_unreceived_amount")},
                                           {QStringLiteral("库存成本:"), rawFigure(row, "stock_cost_amount")}}}));
    return c;
}

ReportCardContent wholesalesBill(const Row &row, bool isReturn, bool folded)
{
    if (folded)
        return {block(Block::Layout::Ends,
                      {{{text(row, "bill_date"), QString()}},
                       {{isReturn ? QStringLiteral("退货数: ") : QStringLiteral("销售数: "), comma3(row, "quantity")}},
                       {{isReturn ? QStringLiteral("退货额: ") : QStringLiteral("销售额: "), comma3(row, "amount")}}})};
    const QString none = QStringLiteral(" - ");
    return {block(Block::Layout::Ends, {{{QStringLiteral("共 "), rawFigure(row, "quantity", none) + QStringLiteral(" 件")},
                                         {QStringLiteral("¥ "), rawFigure(row, "amount", none)}}}),
            block(Block::Layout::Ends, {{{text(row, "salesman_name"), QString()}}, {{text(row, "bill_date"), QString()}}})};
}

ReportCardContent wholesalesAnalyse(const Row &row, bool folded)
{
    auto pair = [&](const char *label, const char *key) { return Line{QString::fromUtf8(label) + QStringLiteral(": "), comma3(row, key)}; };
    auto date = [&](const char *label, const char *key) {
        const QString v = text(row, key);
        return Line{QString::fromUtf8(label) + QStringLiteral(": "), v.isEmpty() ? QStringLiteral(" - ") : v};
    };
    ReportCardContent c{block(Block::Layout::TwoData, {{pair("净销售数", "quantity")}, {pair("净销售额", "amount")}})};
    if (folded)
        return c;
    c.append(block(Block::Layout::TwoData, {{pair("出货数量", "outbound_quantity"), pair("退货数量", "inbound_quantity")},
                                            {pair("出货金额", "outbound_amount"), pair("退货金额", "inbound_amount")}}));
    c.append(block(Block::Layout::TwoData, {{date("最早出货日期", "first_outbound_date")}, {date("最近出货日期", "last_outbound_date")}}));
    c.append(block(Block::Layout::Ends, {{{QStringLiteral("累计应收欠款: "), comma3(row, "receivable_money")}}}));
    return c;
}

QString analyseRank(const Row &row)
{
    return rowValue(row, "ordidx").is_null() ? QStringLiteral(" - ") : ReportCardTexts::rankText(row);
}

} // namespace WholesaleCardTexts

// ---------------------------------------------------------------- widgets

QWidget *reportGoodsPicture(const QString &avatarUrl)
{
    WidgetUtil::PictureBoxOptions o;
    // Server addresses are fetched through the image cache, never opened as local files.
    o.onTap = [avatarUrl] { ImageUtil::previewImage(avatarUrl); };
    QWidget *p = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(avatarUrl), 50, 50, o);
    p->setObjectName(QStringLiteral("reportGoodsPicture"));
    return p;
}

QWidget *billGoodsStrip(const Row &goods)
{
    auto *area = new QScrollArea();
    area->setObjectName(QStringLiteral("billGoodsStrip"));
    area->setFixedHeight(68);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *inner = new QWidget();
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4 + 3); // the thumbnails' own 3 and the strip's 4
    if (goods.is_array())
        for (const Row &g : goods)
            row->addWidget(WidgetUtil::goodsMiniPicture(rowText(g, "avatar_url"), rowText(g, "code"), rowText(g, "id"), inner));
    row->addStretch(1);
    area->setWidget(inner);
    area->setWidgetResizable(true);
    area->setStyleSheet(QStringLiteral("QScrollArea#billGoodsStrip, QScrollArea#billGoodsStrip > QWidget > QWidget{background:transparent;}"));
    return area;
}

namespace WholesaleCards {

ReportFoldCardDecl pfGoodsCard(const Row &row, int dataType, const Row &headerFilter)
{
    ReportFoldCardDecl d;
    d.title = ReportCardTexts::codeNameTitle(row, QStringLiteral("goods_code"), QStringLiteral("goods_name"));
    d.rank = ReportCardTexts::rankText(row, true);
    d.folded = reportCardStartsFolded(ReportFoldStart::FoldedWhenFold, headerFilter);
    d.content = [row, dataType](bool folded) { return WholesaleCardTexts::pfGoods(row, dataType, folded); };
    const QString url = rowText(row, "avatar_url");
    d.leading = [url](bool) { return reportGoodsPicture(url); };
    return d;
}

ReportFoldCardDecl pfGoodsPsiCard(const Row &row, bool canShowMoney, const Row &headerFilter)
{
    ReportFoldCardDecl d = pfGoodsCard(row, 0, headerFilter);
    d.content = [row, canShowMoney](bool folded) { return WholesaleCardTexts::pfGoodsPsi(row, canShowMoney, folded); };
    return d;
}

ReportFoldCardDecl wholesalesBillCard(const Row &row, bool isReturn, const Row &headerFilter, const QString &detailRoute)
{
    ReportFoldCardDecl d;
    d.title = rowText(row, "code");
    d.titleEnd = rowText(row, "customer_name");
    d.showRank = false;
    d.folded = reportCardStartsFolded(ReportFoldStart::FoldedWhenFold, headerFilter);
    d.content = [row, isReturn](bool folded) { return WholesaleCardTexts::wholesalesBill(row, isReturn, folded); };
    const Row goods = rowValue(row, "goods");
    d.leading = [goods](bool folded) -> QWidget * { return folded ? nullptr : billGoodsStrip(goods); };
    d.leadingWide = true;
    Row tap = Row::object();
    tap["route"] = toStd(detailRoute);
    Row args = Row::object();
    args["id"] = rowValue(row, "id"); // unchanged, as the row has it
    tap["arguments"] = args;
    d.onTap = tap;
    return d;
}

} // namespace WholesaleCards

// ---------------------------------------------------------------- the analysis card

WholesalesDataCard *WholesalesDataCard::fromJson(const Row &settings, const Row &headerFilter, QWidget *parent)
{
    DataCardSettings s = DataCardSettings::fromJson(settings);
    s.canFold = true;
    return new WholesalesDataCard(std::move(s), headerFilter, parent);
}

WholesalesDataCard::WholesalesDataCard(DataCardSettings settings, const Row &headerFilter, QWidget *parent)
    : DataCardBase(std::move(settings), headerFilter, parent), m_filter(headerFilter.is_object() ? headerFilter : Row::object())
{
    setObjectName(QStringLiteral("wholesalesDataCard"));
    init();
    // Unfolded, the buttons follow whatever the body shows, also "载入中..." or an error.
    connect(this, &DataCardBase::stateChanged, this, [this] {
        if (m_extraActions) {
            m_extraActions->hide();
            m_extraActions->setParent(nullptr);
            m_extraActions->deleteLater();
        }
        if (!isFolded() && (isLoading() || !errorText().isEmpty())) {
            m_extraActions = actionRow();
            m_extraActions->setParent(this);
            if (auto *col = qobject_cast<QVBoxLayout *>(layout()))
                col->addWidget(m_extraActions);
            m_extraActions->show();
        }
    });
    Q_EMIT stateChanged();
}

const QStringList &WholesalesDataCard::actionRoutes()
{
    static const QStringList routes{QStringLiteral("/client_receivable_check"), QStringLiteral("/client_rpt_wholesales_bill_list_page"),
                                    QStringLiteral("/client_rpt_wholesales_return_bill_list_page")};
    return routes;
}

Row WholesalesDataCard::actionArguments(int index) const
{
    using From = ReportDrillArg::From;
    ReportDrill d;
    if (index == 0)
        d.args = {{QStringLiteral("customer_id"), From::Row, QStringLiteral("customer_id")},
                  {QStringLiteral("customer_code"), From::Row, QStringLiteral("customer_code")},
                  {QStringLiteral("customer_name"), From::Row, QStringLiteral("customer_name")}};
    else
        d.args = {{QStringLiteral("date_type"), From::Filter, QStringLiteral("date_type")},
                  {QStringLiteral("customer_id"), From::Row, QStringLiteral("customer_id")},
                  {QStringLiteral("customer_code"), From::Row, QStringLiteral("customer_code")},
                  {QStringLiteral("begin_date"), From::Filter, QStringLiteral("begin_date")},
                  {QStringLiteral("end_date"), From::Filter, QStringLiteral("end_date")}};
    return reportDrillArguments(d, m_filter, m_shown);
}

QString WholesalesDataCard::rankText() const { return WholesaleCardTexts::analyseRank(m_shown); }

void WholesalesDataCard::applyData(const Row &data)
{
    if (!data.is_null() && !data.is_object())
        throw AppError::text(QStringLiteral("数据格式错误"));
    m_shown = data.is_object() ? data : Row::object();
    if (m_badge)
        m_badge->setText(rankText());
}

void WholesalesDataCard::applyEmpty()
{
    m_shown = Row::object();
    if (m_badge)
        m_badge->setText(rankText());
}

QString WholesalesDataCard::displayTitle() const
{
    return settings().title.isEmpty() ? rowText(m_shown, "customer_name") : settings().title;
}

void WholesalesDataCard::addTitleControls(QHBoxLayout *row)
{
    m_badge = reportRankBadge(rankText(), titleRow());
    row->addWidget(m_badge);
}

QWidget *WholesalesDataCard::actionRow()
{
    auto *box = new QWidget();
    box->setObjectName(QStringLiteral("reportCardActions"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const QStringList labels{QStringLiteral("应收对账单"), QStringLiteral("批发销售单"), QStringLiteral("批发退货单")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(labels[i], box);
        button->setObjectName(QStringLiteral("wholesalesCardAction"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;padding:4px 12px;}").arg(ctl::css(ctl::primaryColor())));
        connect(button, &QPushButton::clicked, this, [this, i] {
            Row tap = Row::object();
            tap["route"] = toStd(actionRoutes()[i]);
            tap["arguments"] = actionArguments(i);
            runCardTap(tap); // the page's result is not used
        });
        layout->addWidget(button, 1);
    }
    return box;
}

QWidget *WholesalesDataCard::buildFigures()
{
    auto *box = new QWidget();
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(renderReportCardContent(WholesaleCardTexts::wholesalesAnalyse(m_shown, false)));
    col->addWidget(actionRow());
    return box;
}

QWidget *WholesalesDataCard::buildFolded() { return renderReportCardContent(WholesaleCardTexts::wholesalesAnalyse(m_shown, true)); }

QStringList WholesalesDataCard::shownLines() const { return reportShownTexts(this); }
