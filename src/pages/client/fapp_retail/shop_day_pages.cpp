/*
 * Shows a shop's figures for one day as tables and, on the 店铺日结 page, closes that day. The two
 * declarations name the title, the server methods and the tables; ShopDayPageState holds the shop,
 * the day and the last reply and runs the requests, and ShopDayPage redraws itself whenever the
 * state emits changed(). Picking a shop or a date only changes the fields, and the figures follow
 * on the next 查询. The state also remembers which shop and day the tables belong to, and a closing
 * is allowed only while the fields still match them.
 */
#include "pages/client/fapp_retail/shop_day_pages.h"

#include "mixins/record_page_state.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/list/list_date_pickers.h"
#include "utils/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr const char *kDateFormat = "yyyy-MM-dd";

Row column(const char *title, const char *field, const char *align, const char *footer = nullptr)
{
    Row c = Row::object();
    c["title"] = title;
    c["field"] = field;
    c["textAlign"] = align;
    // QByteArray compares the text, where == on two char pointers would compare addresses. "sum"
    // makes the footer add up the column, any other text such as 合计 is shown as it is, and a null
    // footer sets neither key.
    if (footer && QByteArray(footer) == "sum")
        c["sumType"] = "sum";
    else if (footer)
        c["footerValue"] = footer;
    return c;
}

ShopDayTableDecl billTable()
{
    return {QStringLiteral("billDatas"), {column("单据类型", "billtype", "start"), column("单据数", "billcount", "center")}, false, {}};
}

ShopDayTableDecl brandTable()
{
    return {QStringLiteral("brandDatas"),
            {column("品牌", "brand", "start", "合计"), column("数量", "quantity", "center", "sum")},
            true,
            {}};
}

Row textBody(const QString &shopId, const QString &date)
{
    // The query and the closing both send this body, so they name the shop and the day in the same
    // way.
    Row body = Row::object();
    body["shop_id"] = toStd(shopId);
    body["balance_date"] = toStd(date);
    return body;
}

} // namespace

ShopDayPageDecl shopDaybalanceDecl()
{
    ShopDayPageDecl d;
    d.title = QStringLiteral("店铺日结");
    d.overviewMethod = QStringLiteral("shop_daybalance.overview");
    // Only this page names a save method, and doSave posts the closing to it; the daily report
    // below is for reading only.
    d.saveMethod = QStringLiteral("shop_daybalance.set");
    d.tables = {{QStringLiteral("payDatas"),
                 {column("付款方式", "paymentid", "start", "合计"), column("金额", "amount", "right", "sum"),
                  column("找零", "balance", "right", "sum"), column("实收金额", "paymoney", "right", "sum")},
                 true,
                 {}},
                billTable(), brandTable()};
    return d;
}

ShopDayPageDecl shopRetailsaleDailyDecl()
{
    ShopDayPageDecl d;
    d.title = QStringLiteral("零售日报");
    d.overviewMethod = QStringLiteral("shop_retailsale_daily.overview");
    TableColumnWidths widths;
    widths.insert(1, TableColumnWidth::flex(0.7));
    d.tables = {{QStringLiteral("payDatas"),
                 {column("付款方式", "paymentname", "start", "合计"), column("笔数", "bill_count", "right", "sum"),
                  column("零售额", "sale_amount", "right", "sum"), column("充值额", "vip_addvalue", "right", "sum"),
                  column("营业实收", "amount", "right", "sum")},
                 true,
                 widths},
                billTable(), brandTable()};
    return d;
}

// ---------------------------------------------------------------- state

ShopDayPageState::ShopDayPageState(ShopDayPageDecl decl, QObject *parent, CancelToken pageToken)
    : QObject(parent), life(this, std::move(pageToken)), m_decl(std::move(decl))
{
}
ShopDayPageState::~ShopDayPageState() = default;

void ShopDayPageState::initState(const Row &args)
{
    // This is a copy, and an empty object when there is no user record, so the lookups below need
    // no further check.
    const Row user = AppUtil::clientUserInfo && AppUtil::clientUserInfo->is_object() ? *AppUtil::clientUserInfo : Row::object();
    shopId = rowText(args, "shop_id");
    // The user's default supplies the shop's name together with its id. A shop from the route
    // comes without a name here; the reply to the first query fills it in.
    if (shopId.isEmpty()) {
        shopId = rowText(user, "default_customer_id");
        shopName = rowText(user, "default_customer_name");
    }
    balanceDate = rowText(args, "balance_date");
    if (balanceDate.isEmpty())
        balanceDate = Clock::today().toString(QLatin1String(kDateFormat));
    Q_EMIT changed();
    // Without a shop the page opens empty and waits for a pick. A query at this point would only
    // greet the user with the message that the shop is missing.
    if (!shopId.isEmpty())
        RecordPageState::start(reload());
}

bool ShopDayPageState::saved() const
{
    const Row &v = rowValue(overview, "saved");
    return v.is_boolean() && v.get<bool>();
}

bool ShopDayPageState::canSaveNow() const
{
    // After a query for 2026-12-10, changing the date to 2026-12-11 turns this false until 查询 is
    // pressed again, so nobody closes a day whose figures are not on screen. m_saving keeps a
    // second closing out while one is under way.
    return offersSave() && !m_saving && !shopId.isEmpty() && shopId == m_shownShopId && balanceDate == m_shownDate;
}

QCoro::Task<void> ShopDayPageState::reload()
{
    QPointer<ShopDayPageState> self(this);
    // Each query takes the next number. If query 1 is still running when query 2 starts, the
    // counter stands at 2, and the late reply of query 1 no longer matches and is dropped.
    const quint64 generation = ++m_generation;
    try {
        // A missing shop or date is thrown and not returned, so that it reaches the user by the
        // same route as a failed request.
        if (shopId.isEmpty())
            throw AppError::text(QStringLiteral("店铺不能为空"));
        if (balanceDate.isEmpty())
            throw AppError::text(QStringLiteral("日期不能为空"));
        // The pickers can change both fields while the request is running, so the values asked for
        // are kept aside to label the reply correctly.
        const QString askedShop = shopId;
        const QString askedDate = balanceDate;
        ApiPostArgs args;
        args.data = textBody(askedShop, askedDate);
        args.cancelToken = life.token();
        Row data = co_await life(HttpUtil::apiClientPost(m_decl.overviewMethod, std::move(args)));
        // Only the newest query's reply is shown.
        if (!self->m_alive || generation != self->m_generation)
            co_return;
        // A reply that is not an object becomes an empty one, which the page draws as tables
        // without rows.
        self->overview = data.is_object() ? std::move(data) : Row::object();
        self->m_shownShopId = askedShop;
        self->m_shownDate = askedDate;
        if (const QString id = rowText(self->overview, "shop_id"); !id.isEmpty()) {
            // The server names the shop it answered for; the tables belong to it.
            if (self->shopId == askedShop)
                self->shopId = id;
            // If the server answers with another id than the one asked for, shopId and the shown
            // id move to it together, and the day can still be closed. If the user has picked
            // another shop meanwhile, shopId keeps that pick and closing stays off.
            self->m_shownShopId = id;
        }
        if (const QString name = rowText(self->overview, "shop_name"); !name.isEmpty())
            self->shopName = name;
        Q_EMIT self->changed();
    } catch (...) {
        life.rethrowIfGone();
        if (self && self->m_alive)
            MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> ShopDayPageState::selectShop()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    QPointer<ShopDayPageState> self(this);
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 0;
    // The current shop is passed along as the selection, so the list opens with it marked.
    args["selectedItems"] = shopId.isEmpty() ? Row::array() : Row::array({toStd(shopId)});
    const std::optional<Row> picked = co_await life(nav->push(QStringLiteral("/client_shop_list"), std::move(args)));
    if (!self->m_alive || !picked || !picked->is_object() || picked->empty())
        co_return;
    self->shopId = rowText(*picked, "id");
    self->shopName = rowText(*picked, "name");
    // No query is started here. The signal redraws the fields, and the closing buttons go grey if
    // the pick differs from the shop on screen.
    Q_EMIT self->changed();
}

QCoro::Task<void> ShopDayPageState::selectBillDate()
{
    if (!dateChooser)
        co_return;
    QPointer<ShopDayPageState> self(this);
    // The date can come from the route as any text, so one that does not parse opens the chooser
    // on today.
    QDate start = QDate::fromString(balanceDate, QLatin1String(kDateFormat));
    if (!start.isValid())
        start = Clock::today();
    const std::optional<QDate> picked = co_await life(dateChooser(start, QDate(1900, 1, 1), QDate(9999, 1, 1)));
    if (!self->m_alive || !picked || !picked->isValid())
        co_return;
    self->balanceDate = picked->toString(QLatin1String(kDateFormat));
    Q_EMIT self->changed();
}

QCoro::Task<void> ShopDayPageState::doSave()
{
    // The missing shop is the one case explained in a toast. Other reasons are passed over
    // silently below, since the buttons are disabled then.
    if (shopId.isEmpty()) {
        MessageUtil::showToast(QStringLiteral("店铺不能为空"));
        co_return;
    }
    if (!canSaveNow())
        co_return;
    QPointer<ShopDayPageState> self(this);
    // Shop and day are fixed before the question, so what the user confirms is exactly what is
    // posted, even if the fields change while the dialog is open.
    const QString shop = shopId;
    const QString date = balanceDate;
    // A write on the ledger keyed by the shop and the day it closes ("日结（解放路店 2026-12-10）"):
    // stopped, its request runs to its answer, and until what became of it is told a 日结 of that
    // day is refused, before its question. Its late word, while the page stands, reads the day
    // again, which says whether it was closed.
    Util::WriteWait closing = Util::writeWait("正在日结…", QStringLiteral("日结"), QStringLiteral("（%1 %2）").arg(shopName, date));
    closing.thenShowAnew(life, [self] {
        if (self && self->m_alive)
            RecordPageState::start(self->reload());
    });
    if (!Util::mayWrite(closing))
        co_return;
    // Set before the question, not just before the request, so that a second press during the
    // dialog does not open another one.
    m_saving = true;
    Q_EMIT changed();
    bool done = false;
    try {
        const QString question = QStringLiteral("确定要对") + shopName + date + QStringLiteral("操作日结？");
        const bool ok = co_await life(DialogUtil::showConfirmDialog(question));
        if (ok && self->m_alive) {
            QCoro::Task<std::optional<Row>> closed =
                Util::execWrite(std::move(closing), Util::clientPost(m_decl.saveMethod, textBody(shop, date)));
            // Only an answer counts as done. A declined question, a write without a result or an
            // exception leaves done false, and no success is reported.
            done = (co_await life(std::move(closed))).has_value();
        }
    } catch (...) {
        life.rethrowIfGone();
        if (self && self->m_alive)
            MessageUtil::showErrorMessage(std::current_exception());
    }
    if (!self || !self->m_alive)
        co_return;
    // Reached after success, refusal and failure alike, so the buttons come back in each case
    // while the page still stands.
    self->m_saving = false;
    Q_EMIT self->changed();
    if (done) {
        MessageUtil::showMessage(QStringLiteral("日结成功"));
        RecordPageState::start(self->reload());
    }
}

// ---------------------------------------------------------------- view

ShopDayPage::ShopDayPage(ShopDayPageDecl decl, QWidget *parent) : Page(parent), m_state(new ShopDayPageState(std::move(decl), this, life.token()))
{
    setTitle(m_state->decl().title);
    // The state opens no widget of its own for the date; without this chooser selectBillDate does
    // nothing.
    m_state->dateChooser = ListDatePickers::chooserFor(this);

    auto *filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("dayFilter"));
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(5);
    // The shared picker field: a click, Enter, Space or F4 opens its choice (the shop field has the
    // keyboard when the page opens, and took no key).
    auto field = [&](const QString &label, const QString &name, std::function<void()> open) {
        row->addWidget(new QLabel(label, filter));
        auto *edit = new FieldLineEdit(filter);
        edit->setObjectName(name);
        // Nothing can be typed into the field, so its text changes only through the picker that
        // onTap opens and the redraw in rebuild.
        edit->setReadOnly(true);
        edit->setFixedWidth(125);
        edit->onTap = std::move(open);
        row->addWidget(edit);
        return edit;
    };
    m_shop = field(QStringLiteral("店铺"), QStringLiteral("dayShop"), [this] { RecordPageState::start(m_state->selectShop()); });
    m_date = field(QStringLiteral("日期"), QStringLiteral("dayDate"), [this] { RecordPageState::start(m_state->selectBillDate()); });
    m_query = new QPushButton(QStringLiteral("查询"), filter);
    m_query->setObjectName(QStringLiteral("dayQuery"));
    m_query->setFlat(true);
    row->addWidget(m_query);
    m_save = new QPushButton(QStringLiteral("日结"), filter);
    m_save->setObjectName(QStringLiteral("daySave"));
    m_save->setFlat(true);
    row->addWidget(m_save);
    row->addStretch(1);
    bodyLayout()->addWidget(filter);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    m_tablesBox = new QVBoxLayout(inner);
    m_tablesBox->setContentsMargins(16, 16, 16, 16);
    m_tablesBox->setSpacing(10);
    scroll->setWidget(inner);
    bodyLayout()->addWidget(scroll, 1);

    m_bottomSave = new QPushButton(QStringLiteral("日结"), this);
    m_bottomSave->setObjectName(QStringLiteral("dayBottomSave"));
    bodyLayout()->addWidget(m_bottomSave);

    // The app bar's 查询 takes the place of the button in the filter row on a mobile width. It
    // starts hidden, and rebuild finds it by the name "action_query", so the two spellings must
    // stay the same.
    QToolButton *queryAction = appBar()->addTextAction(QStringLiteral("查询"), QStringLiteral("action_query"));
    queryAction->setVisible(false);
    connect(queryAction, &QToolButton::clicked, this, [this] { RecordPageState::start(m_state->reload()); });
    connect(m_query, &QPushButton::clicked, this, [this] { RecordPageState::start(m_state->reload()); });
    for (QPushButton *b : {m_save, m_bottomSave})
        connect(b, &QPushButton::clicked, this, [this] { RecordPageState::start(m_state->doSave()); });
    connect(m_state, &ShopDayPageState::changed, this, &ShopDayPage::rebuild);
    rebuild();
}

// The state is a child object and is deleted only after this body has run, so its life is ended
// here first, before the page's own parts go.
ShopDayPage::~ShopDayPage() { m_state->endLife(); }

void ShopDayPage::onReady() { m_state->initState(routeArgs()); }

void ShopDayPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The width decides which buttons are shown, so a resize redraws the page; this rebuilds the
    // tables from the stored reply and sends no request.
    rebuild();
}

void ShopDayPage::rebuild()
{
    const bool mobile = sizeClass() == SizeClass::Mobile;
    m_shop->setText(m_state->shopName);
    m_date->setText(m_state->balanceDate);
    if (QToolButton *action = appBar()->findChild<QToolButton *>(QStringLiteral("action_query")))
        action->setVisible(mobile);
    m_query->setVisible(!mobile);
    const bool offered = m_state->offersSave();
    m_save->setVisible(offered && !mobile);
    m_bottomSave->setVisible(offered && mobile);
    for (QPushButton *b : {m_save, m_bottomSave}) {
        b->setEnabled(m_state->canSaveNow());
        // The hint explains a button that is off because the fields no longer match the tables.
        // While a closing is running the reason is another one, so no hint is shown.
        b->setToolTip(m_state->canSaveNow() || m_state->saving() ? QString() : QStringLiteral("先查询所选店铺和日期"));
    }

    // Deleting a table also takes its entry out of the layout. The loop below then removes what is
    // left, such as the stretch, since deleting a layout item alone would not delete its widget.
    for (PlainTableView *t : std::as_const(m_tables))
        delete t;
    m_tables.clear();
    while (QLayoutItem *item = m_tablesBox->takeAt(0))
        delete item;
    for (const ShopDayTableDecl &t : m_state->decl().tables) {
        // A list missing from the reply, as before the first query, still gives a table with its
        // headings and no rows.
        const Row &list = rowValue(m_state->overview, toStd(t.listKey));
        Rows rows;
        if (list.is_array())
            for (const Row &r : list)
                rows.push_back(r);
        PlainTableView *view = TableWidgets::tableWidget(t.columns, rows, t.withFooter, t.widths, m_tablesBox->parentWidget());
        view->setObjectName(QStringLiteral("dayTable_") + t.listKey);
        m_tablesBox->addWidget(view);
        m_tables << view;
    }
    // The stretch keeps short tables at the top of the scroll area. It was removed with the other
    // layout items above, so each redraw adds it again after the last table.
    m_tablesBox->addStretch(1);
}
