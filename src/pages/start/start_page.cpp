/*
 * Shows the start screen while it checks the version, then the stored session, and then hands over
 * to the page that fits the session. reload drives these steps and reports through setTexts, which
 * stores the progress and error texts and lets render derive from them what is visible. A failure
 * stays on the error line, where a click runs the same steps again; m_running keeps two runs from
 * overlapping. Fonts, logo and colours are applied at the first show, and the colours again on
 * later palette changes.
 */
#include "pages/start/start_page.h"

#include "utils/session/app_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/page_util.h"
#include "utils/session/session_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The small ring beside the progress text: 12 by 12 pixels, a thin stroke, turning while shown.
class StartSpinner : public QWidget
{
public:
    explicit StartSpinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(12, 12);
        m_timer.setInterval(50);
        // 30 degrees every 50 ms makes twelve steps, so a full turn takes 600 ms.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }
    void setColor(const QColor &c)
    {
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_color, 0.9);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // One pixel less on each side leaves a 10 by 10 circle, so the 0.9 pixel stroke is not cut
        // off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negative start
        // therefore turns the ring clockwise (m_angle 30 gives -480), and the span of 4320 leaves
        // a quarter of the circle open.
        p.drawArc(r, -m_angle * 16, 270 * 16);
    }
    // The timer runs only while the ring is visible, so hiding the progress row in render also
    // stops the repainting.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }

private:
    QTimer m_timer;
    int m_angle = 0;
    QColor m_color;
};

namespace {

// Pixel sizes are whole numbers, so the size is rounded: 9.4 becomes 9. The lower bound of 1 is
// there because Qt rejects a pixel size of zero or less.
QFont pixelFont(const QFont &base, double px, int weight = QFont::Normal)
{
    QFont f = base;
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Black on the light theme and white on the dark one, each with its own opacity. The theme is read
// at the call, so a colour must be fetched again after a theme change, as applyColors does.
QColor ink(double lightOpacity, double darkOpacity)
{
    const bool dark = ThemeUtil::isDarkMode();
    QColor c = dark ? QColor(Qt::white) : QColor(Qt::black);
    c.setAlphaF(dark ? darkOpacity : lightOpacity);
    return c;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

} // namespace

StartPage::StartPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("startPage"));
    appBar()->hide();

    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("startColumn"));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(0);

    // The title keeps a fixed distance from the top, and the stretch below it takes the spare
    // height, which pushes everything else to the bottom.
    col->addSpacing(200);
    m_title = new QLabel(QStringLiteral("岚曜进销存"), column);
    m_title->setObjectName(QStringLiteral("startTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    col->addWidget(m_title);
    col->addStretch(1);

    m_accountButton = new QPushButton(QStringLiteral("点击进入帐套管理"), column);
    m_accountButton->setObjectName(QStringLiteral("startAccountButton"));
    m_accountButton->setFlat(true);
    m_accountButton->setCursor(Qt::PointingHandCursor);
    connect(m_accountButton, &QPushButton::clicked, this, [] {
        if (Navigator *nav = Navigator::instance())
            nav->replaceAll(QStringLiteral("/account_bind_list"));
    });
    col->addWidget(m_accountButton, 0, Qt::AlignHCenter);
    col->addSpacing(20);

    m_stateLabel = new QLabel(column);
    m_stateLabel->setObjectName(QStringLiteral("startError"));
    m_stateLabel->setTextFormat(Qt::PlainText); // it shows server texts: never markup
    // A long word in a server's text (a URL, a token) must not widen the page and the window:
    // the line takes the width it is given.
    m_stateLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_stateLabel->setWordWrap(true);
    m_stateLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click that retries is caught in eventFilter.
    m_stateLabel->installEventFilter(this);
    col->addWidget(m_stateLabel);

    m_progressRow = new QWidget(column);
    m_progressRow->setObjectName(QStringLiteral("startProgress"));
    auto *pr = new QHBoxLayout(m_progressRow);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->setSpacing(5);
    pr->addStretch(1);
    m_spinner = new StartSpinner(m_progressRow);
    pr->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_progressLabel = new QLabel(m_progressRow);
    m_progressLabel->setObjectName(QStringLiteral("startProgressText"));
    pr->addWidget(m_progressLabel, 0, Qt::AlignVCenter);
    pr->addStretch(1);
    col->addWidget(m_progressRow);

    col->addSpacing(10);
    auto *maker = new QHBoxLayout();
    maker->setSpacing(4);
    maker->addStretch(1);
    m_logo = new QLabel(column);
    m_logo->setObjectName(QStringLiteral("startLogo"));
    m_logo->setFixedSize(48, 48);
    maker->addWidget(m_logo);
    auto *makerText = new QVBoxLayout();
    makerText->setSpacing(2);
    makerText->addStretch(1);
    m_makerName = new QLabel(QStringLiteral("岚曜软件"), column);
    m_makerName->setObjectName(QStringLiteral("startMakerName"));
    makerText->addWidget(m_makerName, 0, Qt::AlignLeft);
    m_slogan = new QLabel(QStringLiteral("服装进销存 · 让每一件货都有去处"), column);
    m_slogan->setObjectName(QStringLiteral("startSlogan"));
    makerText->addWidget(m_slogan, 0, Qt::AlignLeft);
    makerText->addStretch(1);
    maker->addLayout(makerText);
    maker->addStretch(1);
    col->addLayout(maker);

    m_footer = new QLabel(QStringLiteral("© %1").arg(QDate::currentDate().year()), column);
    m_footer->setObjectName(QStringLiteral("startFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    col->addSpacing(6);
    col->addWidget(m_footer);
    col->addSpacing(50);

    bodyLayout()->addWidget(new OverlayPage(column, false, true, this), 1);
    // Both texts are still empty, so this first call hides the account button, the error line and
    // the progress row.
    render();
}

void StartPage::showEvent(QShowEvent *event)
{
    // The fonts, the picture and the theme's colours go on when the page is first shown: loading
    // font faces and decoding the picture need not hold up the version check.
    if (!m_dressed) {
        m_dressed = true;
        const QFont base = font();
        m_title->setFont(pixelFont(base, 24, QFont::Bold));
        m_stateLabel->setFont(pixelFont(base, 14));
        m_progressLabel->setFont(pixelFont(base, 14));
        m_makerName->setFont(pixelFont(base, 14, QFont::DemiBold));
        m_slogan->setFont(pixelFont(base, 9.4));
        m_footer->setFont(pixelFont(base, 12));
        views::ensureViewAssets();
        const qreal dpr = devicePixelRatioF();
        // Scaled to device pixels and then marked with the ratio, which keeps the logo sharp: at a
        // ratio of 1.5 the picture has 72 by 72 pixels and still covers 48 by 48 on the page.
        QPixmap pm = QPixmap(QStringLiteral(":/assets/logo.png"))
                         .scaled(QSize(48, 48) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pm.setDevicePixelRatio(dpr);
        m_logo->setPixmap(pm);
        applyColors();
    }
    Page::showEvent(event);
}

void StartPage::applyColors()
{
    setTextColor(m_title, ink(0.54, 0.54));
    setTextColor(m_makerName, ink(0.54, 0.54));
    const QColor faint = ink(0.26, 0.24);
    setTextColor(m_slogan, faint);
    setTextColor(m_footer, faint);
    const QColor progress = ink(0.38, 0.38);
    setTextColor(m_progressLabel, progress);
    m_spinner->setColor(progress);
    setTextColor(m_stateLabel, ThemeUtil::currentThemeColorScheme().error);
    QPalette pal = m_accountButton->palette();
    pal.setColor(QPalette::ButtonText, ThemeUtil::currentThemeColorScheme().primary);
    m_accountButton->setPalette(pal);
}

void StartPage::changeEvent(QEvent *event)
{
    Page::changeEvent(event);
    // Before the first show there is nothing to recolour: showEvent calls applyColors itself, with
    // the theme current by then.
    if (event->type() == QEvent::PaletteChange && m_dressed)
        applyColors();
}

void StartPage::onReady() { reload(); }

void StartPage::setTexts(const QString &progress, const QString &error)
{
    m_progressText = progress;
    m_errorText = error;
    render();
}

// The error takes precedence: with one set, the progress row stays hidden even if a progress text
// is stored. An error "超时" is shown as "超时[点击重试]", while m_errorText keeps the bare text.
void StartPage::render()
{
    const bool hasError = !m_errorText.isEmpty();
    m_accountButton->setVisible(hasError);
    m_stateLabel->setVisible(hasError);
    m_stateLabel->setText(hasError ? m_errorText + QStringLiteral("[点击重试]") : QString());
    m_progressRow->setVisible(!hasError && !m_progressText.isEmpty());
    m_progressLabel->setText(m_progressText);
}

bool StartPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on a shown error counts, and it is consumed here. Everything else
    // goes on to Page.
    if (watched == m_stateLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_errorText.isEmpty()) {
        retry();
        return true;
    }
    return Page::eventFilter(watched, event);
}

// The guard stands before setTexts, since otherwise a click during a run would wipe that run's
// texts although reload then refuses to start.
void StartPage::retry()
{
    if (m_running)
        return;
    setTexts(QStringLiteral("载入中"), QString());
    reload();
}

QCoro::Task<void> StartPage::reload()
{
    if (m_running)
        co_return;
    // Set before the first await, so a second call made while this one is suspended returns at
    // once.
    m_running = true;
    QPointer<StartPage> self(this);
    setTexts(QStringLiteral("正在检测最新版本..."), QString());
    std::exception_ptr failure;
    try {
        co_await life(AppUtil::checkVersion());
        if (self)
            setTexts(QStringLiteral("正在检测登录状态..."), QString());
        // Has to be taken before the check: a login stored before and no session after means that
        // it was lost. Someone who had no stored login gets an empty reason.
        const bool hadLogin = SessionUtil::getStoredSession().has_value();
        std::optional<Session> session = co_await life(SessionUtil::checkSession());
        // A stored login the server no longer holds: the login page says why it is shown.
        const QString reason = hadLogin && !session ? PageUtil::loginLostText() : QString();
        // The page that follows takes this one's place: this wait ends with it, the road runs on.
        co_await life(PageUtil::gotoPageBySession(std::move(session), reason));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = MessageUtil::errorString(failure);
        // Setting the error hides the progress row through render, although the progress text is
        // only cleared further down.
        if (self)
            setTexts(m_progressText, text);
        MessageUtil::showErrorMessage(failure);
    }
    // Reached after success and failure alike, so a retry is possible again. Passing m_errorText
    // back keeps a failure on screen; after a success it is still empty from the start of the run.
    if (self) {
        m_running = false;
        setTexts(QString(), m_errorText);
    }
}
