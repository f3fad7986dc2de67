/*
 * Shows a Markdown text in a read-only view, and in its place a busy indicator while a load runs
 * or a tappable error text after a failed one. onReady takes the route arguments once and starts
 * runLoad, which awaits reloadData, records the outcome in m_state and lets showState pick the
 * matching widget. The refresh action goes through reload, which wraps the same runLoad in a
 * progress line and a failure message. Pictures take their own path: loadResource refuses an
 * address or starts fetchImage, which puts the picture into the document once it arrives.
 */
#include "pages/markdown/markdown_page.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/theme/icon_util.h"
#include "utils/image/image_cache.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

// ---- MarkdownBrowser --------------------------------------------------------------------------

MarkdownBrowser::MarkdownBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("markdownBrowser"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    // Selectable with the mouse for copying, but no text caret: a document to read, not to
    // edit; the arrow and page keys scroll it.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(16);
    document()->setDefaultFont(views::font(views::bodyMediumSize));
}

void MarkdownBrowser::setMarkdownText(const QString &markdown)
{
    // Reset before setMarkdown, because laying out the new text can ask for pictures through
    // loadResource, and those count for this text.
    m_requested = 0;
    setMarkdown(markdown);
    // Air between lines and blocks, as the text style of the rest of the program has it.
    QTextCursor cursor(document());
    // The whole document is selected so the merge reaches the blocks setMarkdown has just made;
    // running it earlier would format text that is then replaced. Merging sets the line height and
    // bottom margin and leaves other block properties, such as heading levels, alone. At 140
    // percent a 20 pixel line takes 28.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
    spacing.setBottomMargin(6);
    cursor.mergeBlockFormat(spacing);
}

QVariant MarkdownBrowser::loadResource(int type, const QUrl &name)
{
    // Nothing is read from this computer: a document from a server names no local file. Web
    // pictures are fetched and put in when they arrive.
    if (type != QTextDocument::ImageResource)
        return QVariant();
    // Counted before the address is checked, so a refused picture counts too.
    ++m_requested;
    QString address = name.toString();
    if (!HttpUtil::isHttpUrl(address)) {
        // A relative address needs a web base to resolve against; local files and built-in
        // resources are refused even when there is one. With a base path of /docs/help.md,
        // "img/a.png" becomes /docs/img/a.png.
        if (!HttpUtil::isHttpUrl(m_base) || name.scheme() == QLatin1String("file") || address.startsWith(QLatin1String("qrc:"))
            || address.startsWith(QLatin1Char(':')))
            return QVariant();
        address = QUrl(m_base).resolved(name).toString();
    }
    fetchImage(name, address);
    return QVariant();
}

// Both parameters are taken by value, since the coroutine goes on after loadResource has returned
// and its local address is gone.
QCoro::Task<void> MarkdownBrowser::fetchImage(QUrl name, QString address)
{
    QPointer<MarkdownBrowser> self(this);
    QImage image;
    try {
        image = co_await life(ImageCache::load(address, OptionUtil::getCacheImageEnabled()));
    } catch (...) {
        // A failed download ends quietly here: the text stays readable without the picture.
        life.rethrowIfGone();
        co_return;
    }
    if (!self || image.isNull())
        co_return;
    // Stored under the name the document uses, not the resolved address, because the layout looks
    // the picture up by that name.
    self->document()->addResource(QTextDocument::ImageResource, name, image);
    // Adding a resource does not lay the text out again; marking the full length dirty does, so
    // that the picture gets its room.
    self->document()->markContentsDirty(0, self->document()->characterCount());
    self->viewport()->update();
}

// ---- MarkdownPage -----------------------------------------------------------------------------

MarkdownPage::MarkdownPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("markdownPage"));
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("refreshAction"));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setIcon(IconUtil::glyphIcon(QStringLiteral("refresh"), views::scheme().onSurface, 24));
    m_refresh->setIconSize(QSize(24, 24));
    appBar()->addActionWidget(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, [this] { reload(); });

    m_progress = new LinearProgressLine(1, this);
    m_progress->hide();
    bodyLayout()->addWidget(m_progress);

    m_stack = new QStackedWidget(this);
    m_busyHolder = new QWidget(m_stack);
    auto *busyLayout = new QVBoxLayout(m_busyHolder);
    m_busy = new BusyIndicator(36, m_busyHolder);
    busyLayout->addWidget(m_busy, 0, Qt::AlignCenter);
    m_error = new TapLabel([this] { reload(); }, m_stack);
    m_error->setObjectName(QStringLiteral("markdownError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setMargin(16);
    m_browser = new MarkdownBrowser(m_stack);
    m_stack->addWidget(m_busyHolder);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_browser);
    bodyLayout()->addWidget(m_stack, 1);
    // At this point m_state is Done and m_data is empty, so the stack starts on an empty document
    // until onReady begins a load.
    showState();
}

void MarkdownPage::onReady()
{
    // A repeated call must not read the arguments again or start another load.
    if (m_started)
        return;
    m_started = true;
    m_title = rowText(routeArgs(), "title");
    m_data = rowText(routeArgs(), "data");
    m_url = rowText(routeArgs(), "url");
    setTitle(m_title);
    // Set before the load, because rendering may ask for relative pictures at once and
    // loadResource resolves them against this base.
    m_browser->setDocumentBase(m_url);
    runLoad();
}

QString MarkdownPage::failureText() const { return m_failure; }

QCoro::Task<bool> MarkdownPage::reloadData()
{
    // A handed-over text needs no request, and with neither text nor address the load succeeds
    // with an empty document.
    if (m_data.isEmpty() && !m_url.isEmpty()) {
        QPointer<MarkdownPage> self(this);
        const QString url = m_url;
        const Row body = co_await life(HttpUtil::get(url));
        // Only a text is a document; a JSON reply (an error object, a list) is a failed load.
        if (!body.is_string())
            throw AppError::text(HttpUtil::badReplyText());
        if (self)
            self->m_data = toQ(body.get<std::string>());
    }
    co_return true;
}

QCoro::Task<MarkdownPage::LoadOutcome> MarkdownPage::runLoad()
{
    QPointer<MarkdownPage> self(this);
    // Marks this load as the latest. If load 1 is still waiting when a refresh starts load 2, load
    // 1 returns to find 2 instead of 1 and leaves the state and the body to load 2.
    const int generation = ++m_generation;
    m_state = LoadState::Running;
    showState();
    std::exception_ptr failure;
    try {
        co_await life(reloadData());
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    // An overtaken load still hands its own failure to whoever awaited it.
    if (!self || self->m_generation != generation)
        co_return LoadOutcome{failure};
    if (failure) {
        self->m_state = LoadState::Failed;
        self->m_failure = MessageUtil::errorString(failure);
    } else {
        self->m_state = LoadState::Done;
        self->m_failure.clear();
    }
    self->showState();
    co_return LoadOutcome{failure};
}

QCoro::Task<void> MarkdownPage::reload()
{
    QPointer<MarkdownPage> self(this);
    m_loading = true;
    m_progress->show();
    // runLoad returns a load failure instead of throwing it, so the flag and the progress line
    // below are reset after a failure as well.
    const std::exception_ptr failure = (co_await life(runLoad())).failure;
    if (!self)
        co_return;
    self->m_loading = false;
    self->m_progress->hide();
    if (failure)
        MessageUtil::showErrorMessage(failure);
}

void MarkdownPage::showState()
{
    switch (m_state) {
    case LoadState::Running:
        m_stack->setCurrentWidget(m_busyHolder);
        break;
    case LoadState::Failed:
        m_error->setText(m_failure);
        m_stack->setCurrentWidget(m_error);
        break;
    case LoadState::Done:
        // The same text again keeps the reader's place.
        if (!m_rendered || *m_rendered != m_data) {
            // m_rendered starts unset, which differs from an empty text, so even an empty document
            // is rendered the first time.
            m_browser->setMarkdownText(m_data);
            m_rendered = m_data;
        }
        m_stack->setCurrentWidget(m_browser);
        break;
    }
}
