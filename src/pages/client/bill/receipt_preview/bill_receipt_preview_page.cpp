/*
 * Shows a bill as a paper receipt and saves, prints or shares it. The route arguments give the
 * first data to draw; if they also name an API, its reply replaces that data and the paper is
 * drawn again. Saving and sharing take their picture from the capture widget as it stands, while
 * printing asks the server anew with its own parameters. The footer handlers start coroutines
 * bound to the page's life, so work that is still waiting does not go on using a page that has
 * gone.
 */
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"

#include "mixins/bill_print_actions.h"
#include "mixins/record_page_state.h"
#include "pages/routes/route_table.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/platform/wechat_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/image_widgets.h"
#include "widgets/views/small_views.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Anything but a JSON string gives `def`. An empty string is still a string and is returned as it
// is, so it does not bring the default back.
QString argText(const Row &args, const char *key, const QString &def = {})
{
    const Row &v = rowValue(args, key);
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : def;
}

// A request of the preview page: cut when the page goes (`token`, the page's).
QCoro::Task<Row> postClient(QString method, Row body, CancelToken token)
{
    // Must be built before the token is moved into the arguments below.
    const PageLife life(token);
    ApiPostArgs args;
    args.data = std::move(body);
    args.cancelToken = std::move(token);
    Row reply = co_await life(HttpUtil::apiClientPost(method, std::move(args)));
    co_return reply;
}

} // namespace

BillReceiptPreviewPage::BillReceiptPreviewPage(QWidget *parent) : Page(parent)
{
    setTitle(QStringLiteral("小票预览"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_holder = new QWidget;
    auto *holderLay = new QVBoxLayout(m_holder);
    holderLay->setContentsMargins(16, 16, 16, 16);
    holderLay->addStretch(1);
    // The holder was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(m_holder);
    bodyLayout()->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("previewFooter"));
    footer->setAttribute(Qt::WA_StyledBackground, true);
    footer->setStyleSheet(QStringLiteral("QWidget#previewFooter { background: %1; }")
                              .arg(ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, 2).name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    const QColor fg = palette().color(QPalette::ButtonText);
    const QColor primary = ThemeUtil::currentThemeData().primaryColor();
    // Captures the constructor's locals by reference, so it may only be called in here. The object
    // name it sets, "preview_" plus the text, is what footerButton() searches for; changing one
    // side alone breaks the lookup.
    auto button = [&](const QString &text, const QString &icon, const QColor &color) {
        auto *b = new QToolButton(footer);
        b->setText(text);
        b->setObjectName(QStringLiteral("preview_") + text);
        b->setIcon(ctl::icon(icon, color, 20));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setMinimumHeight(44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (color == primary)
            b->setStyleSheet(QStringLiteral("color: %1;").arg(primary.name()));
        row->addWidget(b, 1);
        return b;
    };
    connect(button(QStringLiteral("保存"), QStringLiteral("save"), fg), &QToolButton::clicked, this,
            [this] { RecordPageState::start(saveImage()); });
    connect(button(QStringLiteral("打印"), QStringLiteral("print"), fg), &QToolButton::clicked, this,
            [this] { RecordPageState::start(printBill()); });
    QToolButton *share = button(QStringLiteral("分享"), QStringLiteral("share"), primary);
    auto *menu = new QMenu(share);
    menu->addAction(QStringLiteral("电子小票分享"), this, [this] { RecordPageState::start(wechatBillShare()); });
    menu->addAction(QStringLiteral("微信分享"), this, [this] { RecordPageState::start(wechatShare()); });
    menu->addAction(QStringLiteral("其他分享"), this, [this] { RecordPageState::start(otherShare()); });
    share->setMenu(menu);
    // A press opens the menu at once; the share button has no action of its own.
    share->setPopupMode(QToolButton::InstantPopup);
    bodyLayout()->addWidget(footer);
}

QToolButton *BillReceiptPreviewPage::footerButton(const QString &text) const
{
    return findChild<QToolButton *>(QStringLiteral("preview_") + text);
}

void BillReceiptPreviewPage::onReady()
{
    // The arguments are read here and not in the constructor, which sets only a default title.
    // Missing or mistyped objects become empty ones, so the later code can index them as objects.
    const Row &args = routeArgs();
    setTitle(argText(args, "title", QStringLiteral("小票预览")));
    m_shareTitle = argText(args, "shareTitle", QStringLiteral("小票图片"));
    m_shareDescription = argText(args, "shareDescription");
    m_imageFileName = argText(args, "imageFileName");
    m_apiUrl = argText(args, "apiUrl");
    m_appId = argText(args, "appId");
    m_shareApiUrl = argText(args, "shareApiUrl");
    const Row &params = rowValue(args, "apiParams");
    m_apiParams = params.is_object() ? params : Row::object();
    const Row &item = rowValue(args, "dataItem");
    m_dataItem = item.is_object() ? item : Row::object();
    // Draws the data passed by the opener before any request, so there is something to see while
    // the read runs, and also when there is no API.
    rebuild();
    if (!m_apiUrl.isEmpty())
        RecordPageState::start(loadDataByApiUrl());
}

QCoro::Task<void> BillReceiptPreviewPage::loadDataByApiUrl()
{
    QPointer<BillReceiptPreviewPage> self(this);
    // Copies the address and the parameters, so the request does not depend on the page's fields.
    auto read = [url = m_apiUrl, params = m_apiParams](const PageLife &through) { return postClient(url, params, through.token()); };
    // Without a reply the page keeps what it already shows.
    const std::optional<Row> reply = co_await life(Util::execRead(life, "正在读取小票数据…", std::move(read)));
    if (!self || !reply)
        co_return;
    // A reply that is no object counts as empty and leaves the page without paper. The orientation
    // changes only on a real boolean; otherwise the earlier value stays.
    m_dataItem = reply->is_object() ? *reply : Row::object();
    const Row &landscape = rowValue(m_dataItem, "landscape");
    if (landscape.is_boolean())
        m_landscape = landscape.get<bool>(); // the desktop has no orientation to ask for
    rebuild();
}

void BillReceiptPreviewPage::rebuild()
{
    auto *lay = static_cast<QVBoxLayout *>(m_holder->layout());
    if (m_capture) {
        // deleteLater() acts only once control is back in the event loop, so the old widget is
        // taken out of the layout and hidden first; otherwise it could show beside the new one.
        lay->removeWidget(m_capture);
        m_capture->hide();
        m_capture->deleteLater();
    }
    m_capture = new QWidget;
    m_capture->setObjectName(QStringLiteral("receiptCapture"));
    auto *captureLay = new QVBoxLayout(m_capture);
    captureLay->setContentsMargins(0, 0, 0, 0);
    // With no data the capture widget is still created, only without paper, so m_capture points to
    // a live widget after each rebuild.
    if (!m_dataItem.empty()) {
        auto *paper = new QWidget;
        paper->setObjectName(QStringLiteral("receiptPaper"));
        paper->setAttribute(Qt::WA_StyledBackground, true);
        paper->setStyleSheet(QStringLiteral("QWidget#receiptPaper { background: white; border-radius: 10px; }"));
        // The paper is white under any theme, so its text colours are set to black instead of
        // following the theme.
        QPalette pal = paper->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Text, Qt::black);
        paper->setPalette(pal);
        auto *paperLay = new QVBoxLayout(paper);
        paperLay->setContentsMargins(16, 16, 16, 16);
        paperLay->addWidget(new DisplayView(m_dataItem));
        captureLay->addWidget(paper);
    }
    // A configured width of 0 or less fixes nothing, and the layout decides the width.
    const int width = m_landscape ? ClientConfig::billPreviewHorizontalWidth : ClientConfig::billPreviewVerticalWidth;
    if (width > 0)
        m_capture->setFixedWidth(width);
    // Index 0 keeps the paper above the stretch added in the constructor.
    lay->insertWidget(0, m_capture, 0, Qt::AlignHCenter | Qt::AlignTop);
}

QCoro::Task<void> BillReceiptPreviewPage::printBill()
{
    const Row &args = routeArgs();
    // Refused before the gate is entered, so a denied print does not occupy it.
    if (rowIsTrue(args, "denyPrint")) {
        MessageUtil::showErrorMessage(argText(args, "denyPrintMsg", QStringLiteral("不允许打印")));
        co_return;
    }
    // One print at a time, its mark included: a second 打印 meanwhile would print twice.
    if (!m_printGate.tryEnter(QStringLiteral("print"))) {
        MessageUtil::showToast(RecordPageState::busyText());
        co_return;
    }
    // Works on a copy: "mode" goes with the print request only, and m_apiParams stays as the
    // preview and the share card use it.
    Row params = m_apiParams;
    params["mode"] = 1;
    BillPrintActions::ReadJob read = [this, params = std::move(params)](BillPrintActions::Steps steps) {
        return readJob(params, std::move(steps));
    };
    QCoro::Task<void> printing = BillPrintActions::print(billName(), std::move(read), life);
    co_await life(std::move(printing));
    m_printGate.leave(QStringLiteral("print"));
}

QCoro::Task<BillPrintActions::PrintJob> BillReceiptPreviewPage::readJob(Row params, BillPrintActions::Steps steps)
{
    steps.begin(BillPrintActions::Step::Data);
    // The request takes its own copy of the parameters here, so they can be moved into the job
    // afterwards. It is bound to the token of the print steps, not directly to the page's.
    QCoro::Task<Row> reading = postClient(m_apiUrl, params, steps.life.token());
    BillPrintActions::PrintJob job;
    job.data = co_await steps.life(std::move(reading));
    job.params = std::move(params);
    // An app id "app_x" gives the mark method "app_x.print"; without an app id the field keeps its
    // default.
    if (!m_appId.isEmpty())
        job.markMethod = m_appId + QStringLiteral(".print");
    co_return job;
}

QString BillReceiptPreviewPage::billName() const
{
    // The share title names the bill's kind and, on most kinds, its code.
    const QString code = rowText(rowValue(routeArgs(), "dataItem"), "code");
    // Avoids naming the code twice: with code "A1", the title "Receipt A1" stays as it is, while
    // "Receipt" becomes "Receipt A1". The code comes from the route's item, so a later reply does
    // not change the name.
    if (code.isEmpty() || m_shareTitle.contains(code))
        return m_shareTitle;
    return m_shareTitle + QLatin1Char(' ') + code;
}

QString BillReceiptPreviewPage::newImageFileName(const QDateTime &now) const
{
    // The time is appended to the second, so two names made within the same second are equal.
    return HttpUtil::safeFileName(m_imageFileName + now.toString(QStringLiteral("yyyyMMddHHmmss")));
}

Row BillReceiptPreviewPage::cardShareParams() const
{
    Row p = Row::object();
    p["shareApiUrl"] = toStd(m_shareApiUrl);
    p["appId"] = toStd(m_appId);
    // The bill's id and name come from the API parameters, not from the displayed data or
    // billName().
    p["billId"] = toStd(rowText(m_apiParams, "id"));
    p["billName"] = toStd(rowText(m_apiParams, "name"));
    const std::optional<Row> &bind = AppUtil::accountBindInfo;
    // The four account keys are present in every case; without a bound account their values are
    // null.
    for (const auto &[key, field] : {std::pair{"accountId", "account_id"}, std::pair{"accountBindId", "account_bind_id"},
                                     std::pair{"accountName", "account_name"}, std::pair{"accountAvatarUrl", "account_avatar_url"}})
        p[key] = bind ? rowValue(*bind, field) : Row();
    return p;
}

QString BillReceiptPreviewPage::cardSharePath() const
{
    // Base64 output is plain ASCII, so the Latin-1 conversion loses nothing, whatever characters
    // the names in the JSON hold.
    const QByteArray json = dumpJson(cardShareParams());
    return QStringLiteral("/pages/bill/detail?p=") + QString::fromLatin1(json.toBase64());
}

QCoro::Task<void> BillReceiptPreviewPage::saveImage()
{
    // Captures the whole widget, including any part scrolled out of view, because m_capture is the
    // content and not the viewport.
    co_await life(ImageWidgets::captureAndSaveImage(m_capture, newImageFileName()));
}

QCoro::Task<void> BillReceiptPreviewPage::wechatBillShare()
{
    const QString path = cardSharePath();
    const std::optional<QByteArray> png = ImageWidgets::captureImage(m_capture);
    // Without a picture the share ends here, with no message from this function.
    if (!png || png->isEmpty())
        co_return;
    try {
        co_await life(WechatUtil::shareMiniProgram(m_shareDescription, *png, path, m_shareTitle, path));
    } catch (...) {
        // Comes before the message, so that an error caused by the page's end is passed on instead
        // of being shown to the user.
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> BillReceiptPreviewPage::wechatShare()
{
    const std::optional<QByteArray> png = ImageWidgets::captureImage(m_capture);
    if (!png || png->isEmpty())
        co_return;
    try {
        co_await life(WechatUtil::shareImage(m_shareDescription, *png, m_shareTitle));
    } catch (...) {
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> BillReceiptPreviewPage::otherShare()
{
    QString path = co_await life(ImageWidgets::captureAndSaveImage(m_capture, newImageFileName(), false));
    // An empty path means there is no file to show.
    if (path.isEmpty())
        co_return;
    if (path.startsWith(QLatin1String("file://")))
        path = path.mid(7);
    // Opens the folder that holds the picture, not the picture, so the user can pass the file on
    // from there.
    ctl::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString());
}

void registerBillReceiptPreviewPage()
{
    routes::registerPage(QStringLiteral("/client_bill_receipt_preview"), [] { return static_cast<Page *>(new BillReceiptPreviewPage()); });
}
