/*
 * Shows the server's print settings as tappable rows and opens one in an editor, which can store
 * it on this device or on the server. Both pages switch a stacked widget between a busy, an error
 * and a content pane by the fixed indexes 0, 1 and 2. The editor holds the setting as one JSON
 * object: its rows are generated from that object, and a tapped row writes its value back and has
 * them built again. The four text boxes work differently: they are filled after a load and copied
 * back just before a save, so typed text is not in the object until then.
 */
#include "pages/client/system/print_setting/print_setting_page.h"

#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/messages/exec_future.h"
#include "utils/form/input_formatters.h"
#include "utils/printer/printer_util.h"
#include "utils/theme/icon_util.h"
#include "utils/util.h"
#include "widgets/controls/buttons.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/view_style.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QHash>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The holder owns the indicator; `busy` only hands the caller a pointer to it.
QWidget *busyPane(BusyIndicator **busy, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *l = new QVBoxLayout(holder);
    *busy = new BusyIndicator(36, holder);
    l->addWidget(*busy, 0, Qt::AlignCenter);
    return holder;
}

QToolButton *iconAction(const QString &icon, const QString &tip, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(IconUtil::glyphIcon(icon, views::scheme().onSurface, 24));
    b->setIconSize(QSize(24, 24));
    return b;
}

// The choice tables of the editor: [{id, name}] in the order offered.
Row choices(std::initializer_list<std::pair<Row, const char *>> list)
{
    // An id may be a text or a number and keeps the type it was written with, which nameOf
    // compares first.
    Row rows = Row::array();
    for (const auto &[id, name] : list) {
        Row r = Row::object();
        r["id"] = id;
        r["name"] = name;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Like the tables below, built on first use and returned by reference, so tapRow can hold a plain
// pointer to it.
const Row &execChoices()
{
    static const Row c = choices({{"", "无操作"}, {"print", "直接打印"}, {"preview", "预览小票"}});
    return c;
}
// settingRows uses the stored number as an index into this table, so each id must equal its
// position, 0 to 4.
const Row &printTypeChoices()
{
    static const Row c = choices({{0, "单品明细"}, {1, "货品汇总"}, {2, "货品颜色汇总"}, {3, "单品明细(尺码横排)"},
                                  {4, "单品明细(尺码分组横排)"}});
    return c;
}
// Indexed by id in settingRows as well: a new type goes at the end with the next number, and the
// range check there has to grow with it.
const Row &printerTypeChoices()
{
    static const Row c = choices({{0, "蓝牙打印机"}, {1, "WIFI打印机"}, {2, "PrintServer(定制打印服务)"}, {3, "云打印机"}});
    return c;
}
const Row &cmdChoices()
{
    static const Row c = choices({{"esc", "小票ESC指令"}, {"tsc", "标签TSPL指令"}, {"html", "HTML格式"}});
    return c;
}
// These ids are widths, not positions, so the table must not be indexed by them. The id 999 is
// what makes settingRows add the paper width and height rows.
const Row &pageSizeChoices()
{
    static const Row c = choices({{58, "58mm"}, {80, "80mm"}, {110, "110mm"}, {999, "自定义"}});
    return c;
}
const Row &walkPaperChoices()
{
    static const Row c = choices({{0, "否"}, {1, "是"}});
    return c;
}

// The name of a value in a table, matching numbers by their text ("1" and 1 alike).
std::optional<QString> nameOf(const Row &table, const Row &value)
{
    if (value.is_null())
        return std::nullopt;
    // The first pass wants text and type to agree, the second only the text. The number 1 finds
    // the numeric id 1 at once; the text "1" fails the first pass against it and is matched in the
    // second.
    const QString text = jsonText(value);
    for (const Row &c : table)
        if (jsonText(c["id"]) == text && c["id"].is_string() == value.is_string())
            return rowText(c, "name");
    // Numbers stored as text by an older client still show their name.
    for (const Row &c : table)
        if (jsonText(c["id"]) == text)
            return rowText(c, "name");
    return std::nullopt;
}

// Reads a whole number whether it is stored as 3 or as "3". A missing key, or text that is no
// integer such as "1.5", gives `def`.
int intOf(const Row &setting, const char *key, int def)
{
    bool ok = false;
    const int n = jsonText(rowValue(setting, key)).toInt(&ok);
    return ok ? n : def;
}

// The scope has neither a dot nor a minus, so the box is for whole numbers from 0 up. It can still
// be left empty, which input() answers with its fallback.
InputFormatters digitsOnly()
{
    NumberInputRule rule;
    rule.inputScope = QStringLiteral("0123456789");
    rule.digit = 0;
    rule.isNegative = false;
    return InputFormatters{numberInputFormatter(rule)};
}

QLabel *floatingLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(views::font(12));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, views::scheme().primary);
    l->setPalette(p);
    return l;
}

} // namespace

// ================================================================ list

PrintSettingPage::PrintSettingPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("printSettingPage"));
    setTitle(QStringLiteral("打印设置"));
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(busyPane(&m_busy, m_stack));
    // A tap on the error text retries with firstLoad false: the busy pane does not come back, and
    // another failure is told as a message while the first text stays.
    m_error = new TapLabel([this] { load(false); }, m_stack);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setMargin(16);
    m_error->setObjectName(QStringLiteral("listError"));
    m_stack->addWidget(m_error);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(inner);
    m_listLayout->setContentsMargins(10, 10, 10, 10);
    m_scroll->setWidget(inner);
    m_stack->addWidget(m_scroll);
    bodyLayout()->addWidget(m_stack, 1);
}

void PrintSettingPage::onReady()
{
    // A repeated call does nothing, so the first load is started once per page.
    if (m_started)
        return;
    m_started = true;
    load(true);
}

// Fetches the list and fills the page. Only one request is out at a time: a call made while
// m_loading is set returns at once, so repeated taps on the error text do not pile up.
QCoro::Task<void> PrintSettingPage::load(bool firstLoad)
{
    if (m_loading)
        co_return;
    QPointer<PrintSettingPage> self(this);
    m_loading = true;
    if (firstLoad)
        m_stack->setCurrentIndex(0);
    Row list;
    std::exception_ptr failure;
    try {
        ApiPostArgs args;
        args.cancelToken = life.token();
        list = co_await life(HttpUtil::apiClientPost(QStringLiteral("print_setting.list"), std::move(args)));
    } catch (...) {
        // A page that is gone ends the coroutine here; any other failure is kept and shown below,
        // once m_loading is cleared.
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before the failure is looked at, so that a retry is possible after either outcome.
    m_loading = false;
    if (failure) {
        if (firstLoad) {
            m_error->setText(MessageUtil::errorString(failure));
            m_stack->setCurrentIndex(1);
        } else {
            MessageUtil::showErrorMessage(failure);
        }
        co_return;
    }
    showRows(list);
}

namespace {

// What tells two settings of one name apart, in the words of the screen: the bill kind's id read
// word by word ("customer_receipt": 客户收款); an id of other words is the n-th of its name.
QString settingKindText(const QString &id, int nth)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("customer"), QStringLiteral("客户")},  {QStringLiteral("supplier"), QStringLiteral("供应商")},
        {QStringLiteral("company"), QStringLiteral("公司")},   {QStringLiteral("shop"), QStringLiteral("店铺")},
        {QStringLiteral("warehouse"), QStringLiteral("仓库")}, {QStringLiteral("sale"), QStringLiteral("销售")},
        {QStringLiteral("purchase"), QStringLiteral("采购")},  {QStringLiteral("receipt"), QStringLiteral("收款")},
        {QStringLiteral("payment"), QStringLiteral("付款")},   {QStringLiteral("outbound"), QStringLiteral("出货")},
        {QStringLiteral("inbound"), QStringLiteral("收货")},   {QStringLiteral("return"), QStringLiteral("退货")},
        {QStringLiteral("order"), QStringLiteral("订货")},     {QStringLiteral("fee"), QStringLiteral("费用")},
        {QStringLiteral("multipay"), QStringLiteral("多支付")}, {QStringLiteral("retailsale"), QStringLiteral("零售")},
    };
    QString text;
    // One unknown word gives up the whole id, so no half-translated text is shown: "shop_receipt"
    // becomes 店铺收款, while "shop_other" with nth 2 becomes 第2项. Empty parts from doubled
    // underscores are skipped.
    for (const QString &word : id.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        const auto it = words.constFind(word);
        if (it == words.cend())
            return QStringLiteral("第%1项").arg(nth);
        text += *it;
    }
    // An id without any word leaves the text empty and is numbered too.
    return text.isEmpty() ? QStringLiteral("第%1项").arg(nth) : text;
}

} // namespace

// Replaces whatever the list shows with one new card of tiles, then brings the list pane to the
// front. A list that is not an array gives an empty card.
void PrintSettingPage::showRows(const Row &list)
{
    // takeAt hands the layout item over, so it has to be deleted here. The stretch added at the
    // end is an item without a widget, hence the test.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // These pointers lead to tiles of the old card, which are deleted together with it.
    m_rows.clear();
    auto *card = new DividedCard(m_scroll->widget());
    // Settings of one name (a company's and a shop's receipt, say) are told apart by their ids.
    QHash<QString, int> named;
    // `named` needs a full pass of its own before any tile is made, since the first of two equal
    // names must already know that it is not alone; `seen` counts along with the second pass.
    QHash<QString, int> seen;
    if (list.is_array())
        for (const Row &r : list)
            ++named[rowText(r, "name")];
    if (list.is_array()) {
        for (const Row &r : list) {
            ListTileModel m;
            m.label = rowText(r, "name");
            // A name that occurs once gets no second text. With two equal names the second one
            // passes nth 2, even if the first was told apart by its words and never used its
            // number.
            if (named.value(m.label) > 1)
                m.text = settingKindText(rowText(r, "id"), ++seen[m.label]);
            // The tap comes after this call has ended, so it keeps its own copy of the row; `r`
            // only refers into the caller's list.
            const Row row = r;
            m.onTap = [row] {
                Row args = Row::object();
                args["id"] = toStd(rowText(row, "id"));
                args["title"] = toStd(rowText(row, "name"));
                // The editor falls back on this row only when the id is empty; with an id it
                // fetches the setting itself.
                args["dataItem"] = row;
                if (Navigator *nav = Navigator::instance()) {
                    auto page = nav->push(QStringLiteral("/client_print_setting_detail"), std::move(args));
                    Q_UNUSED(page);
                }
            };
            auto *tile = new ListTileRow(m, card);
            tile->setFocusPolicy(Qt::StrongFocus);
            card->addRow(tile);
            m_rows.push_back(tile);
        }
    }
    m_listLayout->addWidget(card);
    m_listLayout->addStretch(1);
    m_stack->setCurrentIndex(2);
    // The page is there to open a setting: the keyboard rests on the first one, where the arrows
    // and Enter go on, unless the user has put it elsewhere on the page already.
    if (!m_rows.isEmpty()) {
        // Set again on every fill, because the tile remembered earlier belongs to the card being
        // deleted.
        setProperty("restingFocus", QVariant::fromValue<QWidget *>(m_rows.first()));
        QWidget *focus = QApplication::focusWidget();
        // The first row takes the focus when nothing has it, or when it rests on the page itself
        // or in its body. Focus in the app bar or outside the page is left alone, and a page that
        // is not visible takes none.
        if (isVisible() && (!focus || focus == this || (isAncestorOf(focus) && !appBar()->isAncestorOf(focus))))
            m_rows.first()->setFocus(Qt::OtherFocusReason);
    }
}

// ================================================================ editor

PrintSettingDetailPage::PrintSettingDetailPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("printSettingDetailPage"));
    m_loadGlobal = iconAction(QStringLiteral("download"), QStringLiteral("载入全局配置"), QStringLiteral("loadGlobalAction"), this);
    m_saveGlobal = iconAction(QStringLiteral("upload"), QStringLiteral("全局保存"), QStringLiteral("saveGlobalAction"), this);
    m_saveLocal = iconAction(QStringLiteral("save"), QStringLiteral("本地保存"), QStringLiteral("saveLocalAction"), this);
    appBar()->addActionWidget(m_loadGlobal);
    appBar()->addActionWidget(m_saveGlobal);
    appBar()->addActionWidget(m_saveLocal);
    connect(m_loadGlobal, &QToolButton::clicked, this, [this] { loadGlobal(); });
    connect(m_saveGlobal, &QToolButton::clicked, this, [this] { saveGlobal(); });
    connect(m_saveLocal, &QToolButton::clicked, this, [this] { saveLocal(); });

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(busyPane(&m_busy, m_stack));
    m_error = new QLabel(m_stack);
    m_error->setObjectName(QStringLiteral("detailError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setMargin(16);
    m_stack->addWidget(m_error);

    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(scroll);
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(10);
    m_card = new DividedCard(m_content);
    col->addWidget(m_card);

    auto *texts = new QWidget(m_content);
    texts->setObjectName(QStringLiteral("textCard"));
    // Lets the plain widget paint the background from its style sheet; the #textCard selector
    // keeps that style off the labels and edits inside.
    texts->setAttribute(Qt::WA_StyledBackground, true);
    texts->setStyleSheet(QStringLiteral("#textCard { background: %1; border-radius: 8px; }").arg(views::scheme().surface.name()));
    auto *tl = new QVBoxLayout(texts);
    tl->setContentsMargins(16, 12, 16, 16);
    tl->setSpacing(4);
    // Adds a caption, an edit and a gap, and hands the new edit out through `edit`, so that
    // fillTexts and takeTexts can reach it later.
    const auto line = [&](const QString &label, QLineEdit **edit, const char *name) {
        tl->addWidget(floatingLabel(label, texts));
        *edit = new QLineEdit(texts);
        (*edit)->setObjectName(QString::fromLatin1(name));
        tl->addWidget(*edit);
        tl->addSpacing(8);
    };
    line(QStringLiteral("打印标题"), &m_title, "titleEdit");
    tl->addWidget(floatingLabel(QStringLiteral("尾部内容，回车换行，可以打印多行"), texts));
    m_tail = new QPlainTextEdit(texts);
    m_tail->setObjectName(QStringLiteral("tailEdit"));
    // Room for five lines of the edit's font plus 12 pixels: a line spacing of 16 gives 92.
    m_tail->setFixedHeight(QFontMetrics(m_tail->font()).lineSpacing() * 5 + 12);
    tl->addWidget(m_tail);
    tl->addSpacing(8);
    line(QStringLiteral("尾部二维码内容，例如https://www.example.com/shop"), &m_qrcode, "qrcodeEdit");
    line(QStringLiteral("二维码下面内容，例如扫码加微信"), &m_qrcodeBottom, "qrcodeBottomEdit");
    col->addWidget(texts);
    col->addStretch(1);
    scroll->setWidget(m_content);
    m_stack->addWidget(scroll);
    bodyLayout()->addWidget(m_stack, 1);
}

// Takes the id and title from the route and starts loading, once per page. With an id m_setting
// stays empty, which tells load() to fetch; without one the row passed along becomes the setting.
void PrintSettingDetailPage::onReady()
{
    if (m_started)
        return;
    m_started = true;
    const Row &args = routeArgs();
    m_id = rowText(args, "id");
    m_titleText = rowText(args, "title");
    if (m_id.isEmpty()) {
        const Row &item = rowValue(args, "dataItem");
        // Anything but an object becomes an empty one, so m_setting can be read and written by key
        // from here on.
        m_setting = item.is_object() ? item : Row::object();
        // The name in the row wins over the title the route gave.
        if (rowHas(m_setting, "name"))
            m_titleText = rowText(m_setting, "name");
        m_id = rowText(m_setting, "id");
    }
    setTitle(m_titleText);
    load();
}

// Shows the setting, fetching it first if the route brought none. A non-empty m_setting is shown
// as it came, with no request and no merge with what this device has stored.
QCoro::Task<void> PrintSettingDetailPage::load()
{
    QPointer<PrintSettingDetailPage> self(this);
    m_stack->setCurrentIndex(0);
    std::exception_ptr failure;
    if (m_setting.empty()) {
        try {
            Row global = co_await life(PrinterUtil::loadGlobalPrintSetting(m_id, life.token()));
            // Local values win key by key: a global {copies: 1, page_size: 58} with a local
            // {copies: 2} gives copies 2 and page size 58. The member is assigned only after the
            // merge, so a failed request leaves it empty.
            const Row local = PrinterUtil::loadStorageSetting(m_id);
            for (auto it = local.begin(); it != local.end(); ++it)
                global[it.key()] = it.value();
            self->m_setting = std::move(global);
        } catch (...) {
            life.rethrowIfGone();
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    if (failure) {
        m_error->setText(MessageUtil::errorString(failure));
        m_stack->setCurrentIndex(1);
        co_return;
    }
    // Boxes and rows are both filled before the content pane is raised, so it never appears with
    // empty fields waiting for their values.
    fillTexts();
    rebuildRows();
    m_stack->setCurrentIndex(2);
}

// Turns a setting into the rows to show. Which rows exist depends on the values, so one change can
// add or drop others: going from printer type 1 to 3 removes address and port and adds the device
// code. Values of rows not shown stay in the setting.
QList<PrintSettingDetailPage::SettingRow> PrintSettingDetailPage::settingRows(const Row &s)
{
    QList<SettingRow> rows;
    rows.push_back({QStringLiteral("exec_after_saved"), QStringLiteral("保存后执行"),
                    nameOf(execChoices(), rowValue(s, "exec_after_saved")).value_or(QStringLiteral("无操作"))});
    if (rowIsTrue(s, "include_goods")) {
        // A number outside the table is shown as entry 0, which keeps the index valid: a stored 7
        // reads 单品明细. The stored value itself is not changed.
        const int t = intOf(s, "print_type", 0);
        rows.push_back({QStringLiteral("print_type"), QStringLiteral("打印方式"),
                        rowText(printTypeChoices()[std::size_t(t >= 1 && t <= 4 ? t : 0)], "name")});
    }
    // Only the index is limited, not `type`: a stored 9 shows the first entry and opens none of
    // the extra rows below.
    const int type = intOf(s, "printer_type", 0);
    rows.push_back({QStringLiteral("printer_type"), QStringLiteral("打印机类型"),
                    rowText(printerTypeChoices()[std::size_t(type >= 0 && type <= 3 ? type : 0)], "name")});
    if (type == 1 || type == 2) {
        rows.push_back({QStringLiteral("printer_server_ip"), QStringLiteral("IP地址"), rowText(s, "printer_server_ip")});
        // Type 1 labels the row 服务端口 and type 2 打印端口; tapRow picks the same word for its dialog.
        // The 9100 shown for a missing port is display only and is not written to the setting
        // here.
        rows.push_back({QStringLiteral("printer_server_port"),
                        (type == 1 ? QStringLiteral("服务") : QStringLiteral("打印")) + QStringLiteral("端口"),
                        rowHas(s, "printer_server_port") && !rowValue(s, "printer_server_port").is_null()
                            ? rowText(s, "printer_server_port")
                            : QStringLiteral("9100")});
    }
    if (type == 3)
        rows.push_back({QStringLiteral("printer_device_id"), QStringLiteral("打印机编码"), rowText(s, "printer_device_id")});
    // An unset command shows the ESC entry, the same default tapRow marks; a value not in the
    // table shows an empty text.
    const Row &cmd = rowValue(s, "printer_cmd");
    rows.push_back({QStringLiteral("printer_cmd"), QStringLiteral("打印机指令"),
                    cmd.is_null() ? QStringLiteral("小票ESC指令") : nameOf(cmdChoices(), cmd).value_or(QString())});
    const Row &size = rowValue(s, "page_size");
    // 58 reads "58mm", and 999 reads 自定义 whether stored as a number or as text. An unset size
    // stays blank.
    const QString sizeText = size.is_null() ? QString()
        : jsonText(size) == QLatin1String("999") ? QStringLiteral("自定义")
                                                 : jsonText(size) + QStringLiteral("mm");
    rows.push_back({QStringLiteral("page_size"), QStringLiteral("纸张尺寸"), sizeText});
    if (jsonText(size) == QLatin1String("999")) {
        rows.push_back({QStringLiteral("paper_width"), QStringLiteral("纸张宽度(毫米)"), rowText(s, "paper_width")});
        rows.push_back({QStringLiteral("paper_height"), QStringLiteral("纸张高度(毫米)"), rowText(s, "paper_height")});
    }
    rows.push_back({QStringLiteral("copies"), QStringLiteral("打印份数"),
                    rowValue(s, "copies").is_null() ? QStringLiteral("1") : rowText(s, "copies")});
    // Feeding is on by default: a missing value counts as 1, and only 0 shows 否.
    const int walk = intOf(s, "walk_paper", 1);
    rows.push_back({QStringLiteral("walk_paper"), QStringLiteral("是否自动走纸"), walk == 0 ? QStringLiteral("否") : QStringLiteral("是")});
    return rows;
}

// Read from the tiles rather than from m_setting, so it gives what is on the screen, in its order.
QList<std::pair<QString, QString>> PrintSettingDetailPage::rowTexts() const
{
    QList<std::pair<QString, QString>> out;
    for (const ListTileRow *r : m_rows)
        out.push_back({r->labelWidget()->text(), r->textWidget()->text()});
    return out;
}

// Builds all tiles anew from m_setting; it has to follow every change of the object, or the rows
// go on showing old values. The text boxes are not touched, so unsaved typing survives.
void PrintSettingDetailPage::rebuildRows()
{
    // The focused row is remembered by its setting key, because the tile itself is about to be
    // replaced. If the new rows have no such key, none of them is given the focus.
    const QWidget *focused = focusWidget();
    QString focusedKey;
    for (ListTileRow *r : std::as_const(m_rows))
        if (r == focused)
            focusedKey = r->property("settingKey").toString();
    for (QWidget *w : m_card->rows())
        w->deleteLater();
    // DividedCard keeps its own list: a fresh card replaces the old one.
    auto *layout = static_cast<QVBoxLayout *>(m_content->layout());
    auto *card = new DividedCard(m_content);
    delete layout->replaceWidget(m_card, card); // the old card's layout item comes back to us
    m_card->deleteLater();
    m_card = card;
    m_rows.clear();
    for (const SettingRow &entry : settingRows(m_setting)) {
        ListTileModel m;
        m.label = entry.label;
        m.text = entry.value;
        // Each tile captures its key by value; tapRow looks the value up when tapped, not when the
        // tile is made.
        const QString key = entry.key;
        m.onTap = [this, key] { tapRow(key); };
        auto *tile = new ListTileRow(m, m_card);
        tile->setProperty("settingKey", key);
        tile->setFocusPolicy(Qt::StrongFocus);
        m_card->addRow(tile);
        m_rows.push_back(tile);
        if (key == focusedKey)
            tile->setFocus();
    }
}

// Overwrites anything typed in the boxes, so it belongs after a load and not after a change of a
// single row.
void PrintSettingDetailPage::fillTexts()
{
    m_title->setText(rowText(m_setting, "title"));
    m_tail->setPlainText(rowText(m_setting, "tail"));
    m_qrcode->setText(rowText(m_setting, "qrcode"));
    m_qrcodeBottom->setText(rowText(m_setting, "qrcode_bottom"));
}

// Writes just these four keys and leaves the rest alone. An emptied box is stored as an empty
// text, not removed.
void PrintSettingDetailPage::takeTexts()
{
    m_setting["title"] = toStd(m_title->text());
    m_setting["tail"] = toStd(m_tail->toPlainText());
    m_setting["qrcode"] = toStd(m_qrcode->text());
    m_setting["qrcode_bottom"] = toStd(m_qrcodeBottom->text());
}

// Sends a tapped row to a pick sheet if its key has a choice table, otherwise to an input dialog.
// A row added to settingRows needs a branch here too, since a key matched by neither does nothing.
QCoro::Task<void> PrintSettingDetailPage::tapRow(QString key)
{
    const std::string k = key.toStdString();
    const int type = intOf(m_setting, "printer_type", 0);
    const QString portWord = type == 1 ? QStringLiteral("服务") : QStringLiteral("打印");
    // This refers into m_setting, which may be replaced while a dialog is open, so it is read only
    // before the first co_await.
    const Row &stored = rowValue(m_setting, k);
    // Pick sheets: the table and the marked value.
    const Row *table = nullptr;
    Row current;
    if (key == QLatin1String("exec_after_saved")) {
        table = &execChoices();
        current = toStd(jsonText(stored));
    } else if (key == QLatin1String("print_type")) {
        table = &printTypeChoices();
        // The ids of this table are numbers: a value stored as the text "2" is passed on as the
        // number 2.
        current = intOf(m_setting, "print_type", 0);
    } else if (key == QLatin1String("printer_type")) {
        table = &printerTypeChoices();
        current = type;
    } else if (key == QLatin1String("printer_cmd")) {
        table = &cmdChoices();
        current = stored.is_null() ? Row("esc") : stored;
    } else if (key == QLatin1String("page_size")) {
        table = &pageSizeChoices();
        // 0 is no id of the table, so an unset size matches no entry.
        current = intOf(m_setting, "page_size", 0);
    } else if (key == QLatin1String("walk_paper")) {
        table = &walkPaperChoices();
        current = intOf(m_setting, "walk_paper", 1);
    }
    if (table) {
        // A copy, because the static table is shared by later taps and must not be moved from.
        Row choices = *table;
        co_await life(pick(key, std::move(choices), std::move(current)));
        co_return;
    }
    // Input dialogs: title, starting text, whole numbers only, and the number taken for an
    // entry that is none.
    QString title;
    QString text = jsonText(stored);
    bool number = true;
    int fallback = 0;
    if (key == QLatin1String("printer_server_ip")) {
        title = QStringLiteral("输入IP地址");
        number = false;
    } else if (key == QLatin1String("printer_server_port")) {
        title = QStringLiteral("输入") + portWord + QStringLiteral("端口");
        if (stored.is_null())
            text = QStringLiteral("9100");
        // Used when the box does not hold a number; the text above is only what the dialog starts
        // with.
        fallback = 9100;
    } else if (key == QLatin1String("printer_device_id")) {
        title = QStringLiteral("输入打印机编码");
        number = false;
    } else if (key == QLatin1String("paper_width")) {
        title = QStringLiteral("输入纸张宽度(毫米)");
        fallback = 210;
    } else if (key == QLatin1String("paper_height")) {
        // Height keeps the fallback 0, while width has 210: confirming an empty box stores 0 here.
        title = QStringLiteral("输入纸张高度(毫米)");
    } else if (key == QLatin1String("copies")) {
        title = QStringLiteral("输入打印份数");
        if (stored.is_null())
            text = QStringLiteral("1");
        fallback = 1;
    } else {
        co_return;
    }
    co_await life(input(key, title, text, number, fallback));
}

// Lets the user choose from a table and stores the id of the entry, not its name. Leaving the
// sheet without a choice changes nothing.
QCoro::Task<void> PrintSettingDetailPage::pick(QString key, Row table, Row current)
{
    QPointer<PrintSettingDetailPage> self(this);
    QList<ListTileItem> items = ListTileItem::fromRows(table);
    const std::optional<ListTileItem> chosen = co_await life(PickSheets::show(std::move(items), current));
    if (!chosen)
        co_return;
    self->m_setting[toStd(key)] = chosen->id;
    self->rebuildRows();
}

// Asks for a text or a whole number and stores it under the key. The check runs inside the
// dialog's OK action, so a refused entry never reaches m_setting.
QCoro::Task<void> PrintSettingDetailPage::input(QString key, QString title, QString current, bool number, int fallback)
{
    QPointer<PrintSettingDetailPage> self(this);
    InputDialogOptions options;
    options.barrierDismissible = true;
    if (number) {
        options.keyboardType = KeyboardType::Number;
        options.inputFormatters = digitsOnly();
    }
    const bool port = key == QLatin1String("printer_server_port");
    const bool host = key == QLatin1String("printer_server_ip");
    TextOkAction onOk = [self, key, number, fallback, port, host](QString text, WaitSteps) -> QCoro::Task<bool> {
        // The dialog can outlast the page; with the page gone there is nothing to store, and the
        // action simply ends.
        if (!self)
            co_return true;
        Row value;
        if (number) {
            bool ok = false;
            // Empty or overlong input fails to parse and takes the fallback, so an empty port
            // becomes 9100 without a complaint. The range test covers parsed ports only: 70000 is
            // refused as a port but accepted as a paper width.
            const qlonglong n = text.trimmed().toLongLong(&ok);
            // The address and port go into a URL and a socket: only a real port is taken.
            if (port && ok && (n < 1 || n > 65535)) {
                MessageUtil::showToast(QStringLiteral("端口应为1到65535之间的整数"));
                co_return false;
            }
            value = ok ? Row(n) : Row(fallback);
        } else {
            const QString trimmed = text.trimmed();
            // An empty address passes the check, which is how a stored one is cleared.
            if (host && !trimmed.isEmpty() && !PrinterUtil::isValidPrinterHost(trimmed)) {
                MessageUtil::showToast(QStringLiteral("请输入IP地址（IPv4或IPv6）或主机名"));
                co_return false;
            }
            value = toStd(trimmed);
        }
        // The rows are rebuilt at once, because the tile still shows the old value.
        self->m_setting[toStd(key)] = value;
        self->rebuildRows();
        co_return true;
    };
    co_await life(DialogUtil::showInputDialog(current, std::move(onOk), title, options));
}

// Stores the setting under its id on this device. The page stays open afterwards, unlike after a
// successful global save.
QCoro::Task<void> PrintSettingDetailPage::saveLocal()
{
    QPointer<PrintSettingDetailPage> self(this);
    takeTexts();
    const QString id = m_id;
    // A copy goes to the store call, so m_setting keeps its content for further editing.
    Row setting = m_setting;
    std::exception_ptr failure;
    try {
        co_await life(PrinterUtil::saveStorageSetting(id, std::move(setting)));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (failure)
        MessageUtil::showErrorMessage(failure);
    else
        MessageUtil::showToast(QStringLiteral("成功保存本地配置"));
    Q_UNUSED(self);
}

namespace {
// Wraps the setting for "print_setting.set": `data` carries the whole object, `fields` the names
// from PrinterUtil::globalSettingFields(). Nothing is filtered out here.
Row globalSaveBody(const Row &setting, const QString &id)
{
    Row body = Row::object();
    body["appkey"] = Util::kAppKey;
    Row fields = Row::array();
    for (const QString &f : PrinterUtil::globalSettingFields())
        fields.push_back(toStd(f));
    body["fields"] = std::move(fields);
    body["data"] = setting;
    body["id"] = toStd(id);
    return body;
}
} // namespace

QCoro::Task<void> PrintSettingDetailPage::saveGlobal()
{
    QPointer<PrintSettingDetailPage> self(this);
    // Has to come before the body is built below, or the request would carry the texts of the last
    // load or save.
    takeTexts();
    // A write on the ledger keyed by the global setting it changes ("保存全局打印设置（零售单）"): not
    // the page's, so a page that goes meanwhile leaves the request to run to its end, and its stop
    // never cuts it; until what became of it is told, 全局保存 of that setting is refused.
    Util::WriteWait saving = Util::writeWait("正在保存全局打印设置…", QStringLiteral("保存"),
                                             QStringLiteral("全局打印设置（%1）").arg(m_titleText.isEmpty() ? m_id : m_titleText));
    QCoro::Task<std::optional<Row>> saved =
        Util::execWrite(std::move(saving), Util::clientPost(QStringLiteral("print_setting.set"), globalSaveBody(m_setting, m_id)));
    // An empty result ends here without the toast and leaves the page open with everything
    // entered.
    if (!(co_await life(std::move(saved))))
        co_return;
    MessageUtil::showToast(QStringLiteral("成功保存全局配置"));
    // The toast needs no page, but closing does, and the page may have gone during the wait.
    if (self)
        self->finish();
}

// Replaces the page's content with the server's setting. Unlike load() it merges nothing stored on
// this device, so local differences and unsaved edits leave the page; the local copy itself is not
// written here.
QCoro::Task<void> PrintSettingDetailPage::loadGlobal()
{
    QPointer<PrintSettingDetailPage> self(this);
    const QString id = m_id;
    Row global;
    std::exception_ptr failure;
    try {
        global = co_await life(PrinterUtil::loadGlobalPrintSetting(id, life.token()));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (failure) {
        // The page stays as it was; the user learns why nothing changed.
        MessageUtil::showErrorMessage(failure);
        co_return;
    }
    if (!self)
        co_return;
    // The whole object is exchanged, so keys the server did not send disappear; boxes and rows
    // must both be refilled to match.
    self->m_setting = std::move(global);
    self->fillTexts();
    self->rebuildRows();
    MessageUtil::showToast(QStringLiteral("成功载入全局配置"));
}
