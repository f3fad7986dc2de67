#include "pages/client/report/wholesale/wholesale_reports.h"

#include "pages/client/report/wholesale/wholesale_cards.h"
#include "pages/routes/route_table.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/views/small_views.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

using ReportItems::Choice;

// A picker item with the keys it carries for the server's sake only ("idField", "nameField").
Row picker(const QString &id, const QString &allName, const QString &pageName, const Row &filter, const char *resNameField,
           const char *idField, const char *nameField = nullptr, const Row &arguments = Row())
{
    Row item = ReportItems::pickerItem(id, allName, pageName, filter, QString::fromUtf8(resNameField), arguments);
    if (idField)
        item["tapParams"]["idField"] = idField;
    if (nameField)
        item["tapParams"]["nameField"] = nameField;
    return item;
}

// The order item on a current choice that is not its first.
Row orderItemOn(const QList<Choice> &choices, const char *currentId)
{
    Row item = ReportItems::orderItem(choices);
    for (const Choice &c : choices)
        if (c.first == Row(currentId)) {
            item["currentId"] = c.first;
            item["name"] = toStd(c.second);
        }
    return item;
}

Row enabledBrandPicker()
{
    return picker(QStringLiteral("brand_id"), QStringLiteral("全部品牌"), QStringLiteral("/client_brand_list"), ReportItems::enabledFilter(), "name", "brand_id");
}

const Row &rowAt(const ReportPageState &state, int index) { return state.datas()[size_t(index)]; }

const char *kBillDetail = "/client_rpt_wholesales_bill_detail_page";
const char *kReturnBillDetail = "/client_rpt_wholesales_return_bill_detail_page";

} // namespace

// ---------------------------------------------------------------- best and slow sellers

namespace rpt_pf_goods {

Rows getDropDownHeaderItems()
{
    return reportSiblingItems({{QStringLiteral("rpt_pf_goods_best_sellers"), QStringLiteral("批发畅销款")},
                               {QStringLiteral("rpt_pf_goods_unsalable"), QStringLiteral("批发滞销款")}});
}

int getDropDownHeaderItemIndex(const QString &id) { return reportSiblingIndex(getDropDownHeaderItems(), id); }

namespace {

ReportPageDecl goodsDecl(const QString &key, const QString &title)
{
    ReportPageDecl d = ReportPageDecl::named(key, title, QStringLiteral("货品编号、品名"));
    d.headerItems = [] {
        Row list = Row::array();
        list.push_back(ReportItems::dateTypeItem());
        list.push_back(enabledBrandPicker());
        list.push_back(picker(QStringLiteral("category_id"), QStringLiteral("全部类别"), QStringLiteral("/client_goods_base_category_list"),
                              ReportItems::enabledFilter(), "name", "category_id"));
        list.push_back(ReportItems::displayModeItem());
        return list;
    };
    // 共N条记录, then the totals' quantity and amount when the reply has them.
    d.footer.kind = ReportFooterDecl::Kind::Count;
    d.footer.cells = {{QStringLiteral("数量: "), QStringLiteral("quantity"), ReportNumForm::NumValue},
                      {QStringLiteral("金额: "), QStringLiteral("amount"), ReportNumForm::NumValue}};
    d.siblings = getDropDownHeaderItems();
    return d;
}

} // namespace

ReportPageDecl bestSellersDecl() { return goodsDecl(QStringLiteral("rpt_pf_goods_best_sellers"), QStringLiteral("批发畅销款")); }
ReportPageDecl unsalableDecl() { return goodsDecl(QStringLiteral("rpt_pf_goods_unsalable"), QStringLiteral("批发滞销表")); }

} // namespace rpt_pf_goods

// ---------------------------------------------------------------- purchase-sales-stock

namespace rpt_pf_goods_psi {

ReportPageDecl psiDecl()
{
    ReportPageDecl d = ReportPageDecl::named(QStringLiteral("rpt_pf_goods_psi"), QStringLiteral("货品批发进销存"), QStringLiteral("货品编号、品名"));
    d.permApp = QStringLiteral("app_rpt_pf_goods_psi");
    d.headerItems = [] {
        Row list = Row::array();
        list.push_back(ReportItems::dateTypeItem());
        list.push_back(enabledBrandPicker());
        // Two ids end in _asc under labels that read 降序: sent as the server knows them.
        list.push_back(ReportItems::orderItem({{"sales_quantity_desc", QStringLiteral("累计销售降序")},
                                               {"stock_quantity_asc", QStringLiteral("库存数降序")},
                                               {"purch_unreceived_quantity_asc", QStringLiteral("采购欠数降序")},
                                               {"goods_code_asc", QStringLiteral("货品编号升序")},
                                               {"goods_name_asc", QStringLiteral("品名升序")}}));
        list.push_back(ReportItems::displayModeItem());
        return list;
    };
    d.footer = ReportFooterDecl::fromCells({{QStringLiteral("采购欠数: "), QStringLiteral("purch_unreceived_quantity")},
                            {QStringLiteral("累计销售: "), QStringLiteral("sales_quantity")}});
    return d;
}

bool canShowMoney(const Row &perms) { return rowIsTrue(perms, "isadmin") || rowIsTrue(perms, "show_amount"); }

} // namespace rpt_pf_goods_psi

// ---------------------------------------------------------------- analysis

namespace rpt_wholesales_analyse {

ReportPageDecl analyseDecl()
{
    ReportPageDecl d = ReportPageDecl::named(QStringLiteral("rpt_wholesales_analyse"), QStringLiteral("批发销售汇总报表"), QStringLiteral("客户编号、客户名称"));
    d.appId = QString(); // "" on the wire; the stored sort is shared with the bill lists
    d.headerItems = [] {
        Row list = Row::array();
        list.push_back(ReportItems::dateTypeItem());
        // The pickers list every brand and group (no state filter), as the server expects.
        list.push_back(picker(QStringLiteral("brand_id"), QStringLiteral("全部品牌"), QStringLiteral("/client_brand_list"), Row::object(),
                              "name", "brand_id", "brand_name"));
        list.push_back(picker(QStringLiteral("customer_group_id"), QStringLiteral("全部组"), QStringLiteral("/client_customer_group_list"),
                              Row::object(), "name", "customer_group_id", "customer_group_name"));
        list.push_back(ReportItems::orderItem({{"amount_desc", QStringLiteral("金额降序")},
                                               {"amount_asc", QStringLiteral("金额升序")},
                                               {"quantity_desc", QStringLiteral("数量降序")},
                                               {"quantity_asc", QStringLiteral("数量升序")},
                                               {"customer_code_asc", QStringLiteral("客户编号升序")},
                                               {"customer_name_asc", QStringLiteral("客户名称升序")}}));
        list.push_back(ReportItems::displayModeItem());
        return list;
    };
    d.footer = ReportFooterDecl::fromCells({{QStringLiteral("退货数:"), QStringLiteral("inbound_quantity")},
                            {QStringLiteral("退货额:"), QStringLiteral("inbound_amount")},
                            {QStringLiteral("净销数:"), QStringLiteral("quantity")},
                            {QStringLiteral("净销额:"), QStringLiteral("amount")}});
    return d;
}

} // namespace rpt_wholesales_analyse

// ---------------------------------------------------------------- bill lists

namespace rpt_wholesales_bill {

namespace {

QList<Choice> billOrders(const QString &amountWord)
{
    return {{"bill_date_asc", QStringLiteral("开单日期升序")},
            {"bill_date_desc", QStringLiteral("开单日期降序")},
            {"sales_amount_desc", amountWord + QStringLiteral("降序")},
            {"sales_amount_asc", amountWord + QStringLiteral("升序")},
            {"customer_code_asc", QStringLiteral("客户编号升序")},
            {"customer_name_asc", QStringLiteral("客户名称升序")},
            {"bill_code_asc", QStringLiteral("单据编号升序")}};
}

Row customerItem()
{
    return picker(QStringLiteral("customer_id"), QStringLiteral("全部客户"), QStringLiteral("/customer_list"), ReportItems::enabledFilter(), "code", "customer_id");
}

ReportFooterDecl billFooter()
{
    return ReportFooterDecl::fromCells({{QStringLiteral("数量: "), QStringLiteral("quantity")}, {QStringLiteral("金额: "), QStringLiteral("amount")}});
}

} // namespace

ReportPageDecl billListDecl()
{
    ReportPageDecl d = ReportPageDecl::named(QStringLiteral("rpt_wholesales_bill"), QStringLiteral("批发销售单"), QStringLiteral("单号、客户编号、客户名称"));
    d.appId = QString();
    d.dateItemIndex = 1;
    d.detailRoute = QString::fromLatin1(kBillDetail);
    d.headerItems = [] {
        Row args = Row::object();
        args["appTitle"] = "选择销售员";
        Row salesman = ReportItems::pickerItem(QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"),
                                               Row(), QStringLiteral("name"), args);
        Row list = Row::array();
        list.push_back(salesman);
        list.push_back(ReportItems::dateTypeItem());
        list.push_back(customerItem());
        list.push_back(orderItemOn(billOrders(QStringLiteral("销售额")), "bill_date_desc"));
        list.push_back(ReportItems::displayModeItem());
        return list;
    };
    d.footer = billFooter();
    return d;
}

ReportPageDecl returnBillListDecl()
{
    ReportPageDecl d = ReportPageDecl::named(QStringLiteral("rpt_wholesales_return_bill"), QStringLiteral("批发退货单"), QStringLiteral("单号、客户编号、客户名称"));
    d.appId = QString();
    d.detailRoute = QString::fromLatin1(kReturnBillDetail);
    d.headerItems = [] {
        Row list = Row::array();
        list.push_back(ReportItems::dateTypeItem());
        list.push_back(customerItem());
        // "退货额降序" names the id "sales_amount_desc": the server's id for this list's amount.
        list.push_back(orderItemOn(billOrders(QStringLiteral("退货额")), "bill_date_desc"));
        list.push_back(ReportItems::displayModeItem());
        return list;
    };
    d.footer = billFooter();
    return d;
}

} // namespace rpt_wholesales_bill

// ---------------------------------------------------------------- bill list state

RptWholesalesBillListPageState::RptWholesalesBillListPageState(ReportPageDecl decl, bool salesmanPreset, QObject *parent)
    : ReportPageState(std::move(decl), parent), m_salesmanPreset(salesmanPreset), m_userPending(salesmanPreset)
{
}

void RptWholesalesBillListPageState::readPresetCustomer(const Row &args)
{
    m_presetCustomer = Row::object();
    const Row &id = rowValue(args, "customer_id");
    if (id.is_null())
        return;
    m_presetCustomer["id"] = id;
    m_presetCustomer["code"] = rowValue(args, "customer_code");
}

Row RptWholesalesBillListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = ReportPageState::defaultDropDownHeaderItemsData();
    if (m_presetCustomer.empty())
        return items;
    for (Row &item : items)
        if (rowText(item, "id") == QLatin1String("customer_id")) {
            item["currentId"] = m_presetCustomer["id"];
            item["name"] = toStd(jsonText(m_presetCustomer["code"]));
        }
    return items;
}

QCoro::Task<void> RptWholesalesBillListPageState::applySalesmanPreset()
{
    QPointer<RptWholesalesBillListPageState> self(this);
    const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
    self->m_userPending = false;
    self->m_startError.clear();
    const Row &bound = user ? rowValue(*user, "bind_pf_salesman_id") : Row();
    if (!bound.is_string() || bound.get<std::string>().empty())
        co_return;
    Row &item = self->mutableHeaderItems()[0];
    item["currentId"] = bound;
    item["name"] = toStd(rowText(*user, "bind_pf_salesman_name"));
}

QCoro::Task<void> RptWholesalesBillListPageState::asyncPresets(const Row &args)
{
    Q_UNUSED(args);
    if (!m_salesmanPreset)
        co_return;
    QPointer<RptWholesalesBillListPageState> self(this);
    try {
        co_await life(applySalesmanPreset());
    } catch (...) {
        life.rethrowIfGone();
        if (self) {
            self->m_startError = MessageUtil::errorString(std::current_exception());
            self->emitChanged();
        }
        throw; // the start shows it and clears the loading flag
    }
}

QCoro::Task<bool> RptWholesalesBillListPageState::beforeReload()
{
    if (!m_userPending)
        co_return true;
    // The first start could not read the user: the retry reads it before the list.
    QPointer<RptWholesalesBillListPageState> self(this);
    std::exception_ptr failure;
    try {
        co_await life(applySalesmanPreset());
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        // Said where the rows would be (loadErrorText), once: the sound goes with it.
        self->m_startError = MessageUtil::errorString(failure);
        self->emitChanged();
        MessageUtil::playErrorSound();
        co_return false;
    }
    co_return true;
}

// ---------------------------------------------------------------- pages

using namespace rpt_pf_goods;

namespace {

ReportCardFactory goodsCard(int dataType)
{
    return [dataType](const ReportPageState &state, int index, const Row &filter) {
        return WholesaleCards::pfGoodsCard(rowAt(state, index), dataType, filter);
    };
}

} // namespace

RptPfGoodsBestSellersPage::RptPfGoodsBestSellersPage(QWidget *parent) : ReportListPage(bestSellersDecl(), goodsCard(0), parent) {}

RptPfGoodsUnsalablePage::RptPfGoodsUnsalablePage(QWidget *parent) : ReportListPage(unsalableDecl(), goodsCard(1), parent) {}

RptPfGoodsPsiPage::RptPfGoodsPsiPage(QWidget *parent)
    : ReportListPage(rpt_pf_goods_psi::psiDecl(),
                     [](const ReportPageState &state, int index, const Row &filter) {
                         return WholesaleCards::pfGoodsPsiCard(rowAt(state, index), rpt_pf_goods_psi::canShowMoney(state.perms()), filter);
                     },
                     parent)
{
}

RptWholesalesAnalysePage::RptWholesalesAnalysePage(QWidget *parent)
    : ReportListPage(rpt_wholesales_analyse::analyseDecl(), ReportCardFactory(), parent)
{
}

DataCardBase *RptWholesalesAnalysePage::buildCard(int index, const Row &headerFilter, std::optional<bool> folded)
{
    Row settings = Row::object();
    settings["data"] = rowAt(*reportState(), index);
    settings["reloadWhenTapTitle"] = false;
    WholesalesDataCard *card = WholesalesDataCard::fromJson(settings, headerFilter);
    if (folded)
        card->setFolded(*folded);
    return card;
}

RptWholesalesBillListPage::RptWholesalesBillListPage(QWidget *parent)
    : RptWholesalesBillListPage(new RptWholesalesBillListPageState(rpt_wholesales_bill::billListDecl(), true), false, parent)
{
}

RptWholesalesBillListPage::RptWholesalesBillListPage(RptWholesalesBillListPageState *state, bool isReturn, QWidget *parent)
    : ReportListPage(state,
                     [isReturn](const ReportPageState &s, int index, const Row &filter) {
                         return WholesaleCards::wholesalesBillCard(rowAt(s, index), isReturn, filter, s.decl().detailRoute);
                     },
                     parent)
{
}

RptWholesalesBillListPageState *RptWholesalesBillListPage::billState() const
{
    return static_cast<RptWholesalesBillListPageState *>(reportState());
}

void RptWholesalesBillListPage::onReady()
{
    // The handed-over customer is known before the header items are made.
    billState()->readPresetCustomer(routeArgs());
    ReportListPage::onReady();
}

RptWholesalesReturnBillListPage::RptWholesalesReturnBillListPage(QWidget *parent)
    : RptWholesalesBillListPage(new RptWholesalesBillListPageState(rpt_wholesales_bill::returnBillListDecl(), false), true, parent)
{
}

void registerWholesaleReportPages()
{
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    add("/client_rpt_pf_goods_best_sellers_page", [] { return static_cast<Page *>(new RptPfGoodsBestSellersPage()); });
    add("/client_rpt_pf_goods_unsalable_page", [] { return static_cast<Page *>(new RptPfGoodsUnsalablePage()); });
    add("/client_rpt_pf_goods_psi_page", [] { return static_cast<Page *>(new RptPfGoodsPsiPage()); });
    add("/client_rpt_wholesales_analyse_page", [] { return static_cast<Page *>(new RptWholesalesAnalysePage()); });
    add("/client_rpt_wholesales_bill_list_page", [] { return static_cast<Page *>(new RptWholesalesBillListPage()); });
    add("/client_rpt_wholesales_return_bill_list_page", [] { return static_cast<Page *>(new RptWholesalesReturnBillListPage()); });
}
