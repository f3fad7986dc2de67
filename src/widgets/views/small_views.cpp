/*
 * Builds small composed widgets whose children are created in the constructors and mostly placed
 * by Qt layouts. The fold arrow and the back button float instead: they stay outside the layout,
 * are moved in resizeEvent and are raised above their siblings. User actions leave as signals or
 * stored callbacks, and the retry views only ask for a new load without running one. The tree view
 * depends on one parser shared by the whole process, which has to be installed before such a view
 * is built.
 */
#include "widgets/views/small_views.h"

#include "utils/theme/icon_util.h"
#include "utils/messages/navigator.h"
#include "utils/theme/theme_util.h"
#include "widgets/page.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A Divider: a band 16 high with a line of `thickness` across its middle.
class DividerLine : public QWidget
{
public:
    DividerLine(double thickness, QWidget *parent) : QWidget(parent), m_thickness(thickness)
    {
        setObjectName(QStringLiteral("foldDivider"));
        setFixedHeight(16);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeUtil::currentThemeData().dividerColor, m_thickness));
        // Half of the fixed height of 16 puts the line at y = 8, leaving equal space above and
        // below.
        p.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    }

private:
    double m_thickness;
};

} // namespace

// ---- FoldWidget -------------------------------------------------------------------------------

FoldWidget::FoldWidget(Settings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_unfolded(m_settings.unfolded)
{
    // m_unfolded was initialised from m_settings, not from the moved-from parameter. That relies
    // on m_settings being declared first in the class.
    setObjectName(QStringLiteral("foldWidget"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(m_settings.padding.value_or(QMargins()));
    if (!m_settings.firstChild)
        m_settings.firstChild = new QWidget(this);
    column->addWidget(m_settings.firstChild);
    if (m_settings.divideLine) {
        m_divider = new DividerLine(0.5, this);
        column->addWidget(m_divider);
    }
    if (m_settings.secondChild)
        column->addWidget(m_settings.secondChild);

    // A size of zero or less falls back to 32. The button is 8 pixels larger than its icon: 32
    // gives a 40-pixel button with radius 20, so its hover background is a circle.
    const int icon = int(std::lround(m_settings.iconSize > 0 ? m_settings.iconSize : 32));
    // Kept out of the column so that it takes no space from the content; resizeEvent places it.
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("foldToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setIconSize(QSize(icon, icon));
    m_toggle->setFixedSize(icon + 8, icon + 8);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;border-radius:%1px;}"
                                           "QToolButton:hover{background:rgba(128,128,128,40);}")
                                .arg((icon + 8) / 2));
    connect(m_toggle, &QToolButton::clicked, this, &FoldWidget::toggle);
    // Last, because it needs the toggle, the divider and the second child in place. Calling it
    // directly sets the starting state without emitting unfoldedChanged.
    apply();
}

// Setting the current state again does nothing, so the signal reports real changes only. It goes
// out after apply(), when listeners already find the parts shown or hidden.
void FoldWidget::setUnfolded(bool unfolded)
{
    if (m_unfolded == unfolded)
        return;
    m_unfolded = unfolded;
    apply();
    Q_EMIT unfoldedChanged(m_unfolded);
}

void FoldWidget::toggle() { setUnfolded(!m_unfolded); }

void FoldWidget::apply()
{
    if (m_divider)
        m_divider->setVisible(m_unfolded);
    if (m_settings.secondChild)
        m_settings.secondChild->setVisible(m_unfolded);
    // The toggle's icon size is the one place that holds the rounded size after construction.
    const int icon = m_toggle->iconSize().width();
    m_toggle->setIcon(IconUtil::glyphIcon(m_unfolded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                                          views::scheme().onSurfaceVariant, icon));
    m_toggle->setToolTip(m_unfolded ? QStringLiteral("折叠") : QStringLiteral("展开"));
    m_toggle->raise();
}

void FoldWidget::resizeEvent(QResizeEvent *)
{
    // Flush with the top-right corner: at width 300 a 40-pixel toggle stands at x = 260.
    m_toggle->move(width() - m_toggle->width(), 0);
    m_toggle->raise();
}

void FoldWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The release can arrive after the pointer was dragged off the widget, hence the check of the
    // position; such a drag is no tap. Without onTap the base class ignores the event, which lets
    // it travel on to the parent.
    if (event->button() == Qt::LeftButton && m_settings.onTap && rect().contains(event->position().toPoint())) {
        m_settings.onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- IndexWidget ------------------------------------------------------------------------------

IndexWidget::IndexWidget(Settings settings, QWidget *parent) : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("indexWidget"));
    // sizeHint() reads m_settings, which the initialiser list has already filled.
    setFixedSize(sizeHint());
    AutoSizeText::Style s;
    s.fontSize = m_settings.fontSize.value_or(14);
    s.minFontSize = 7;
    s.weight = m_settings.fontWeight;
    // Resolved once here, while the background colour is looked up at each paint.
    s.color = textColor();
    s.alignment = Qt::AlignCenter;
    m_label = new AutoSizeText(text(), s, this);
    auto *l = new QHBoxLayout(this);
    // The side margins leave 40 of the default 60 pixels for the text.
    l->setContentsMargins(10, 0, 10, 0);
    l->addWidget(m_label, 1, Qt::AlignVCenter);
}

QString IndexWidget::text() const { return jsonText(m_settings.index); }

QColor IndexWidget::backgroundColor() const
{
    return m_settings.bgColor.value_or(views::withOpacity(views::scheme().secondaryContainer, 0.7));
}

QColor IndexWidget::textColor() const { return m_settings.textColor.value_or(views::scheme().onSecondaryContainer); }

QSize IndexWidget::sizeHint() const
{
    // Rounds to the nearest pixel, halves upwards: a height of 23.5 becomes 24.
    return QSize(int(std::lround(m_settings.width)), int(std::lround(m_settings.height)));
}

void IndexWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half the shorter side gives fully round ends, up to a radius of 20. The default 60 x 24
    // badge gets 12.
    const double r = std::min(20.0, std::min(width(), height()) / 2.0);
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, backgroundColor());
}

// ---- StackPositionedBanner --------------------------------------------------------------------

StackPositionedBanner::StackPositionedBanner(const QString &message, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_message(message), m_color(color)
{
    setObjectName(QStringLiteral("stackPositionedBanner"));
    // Clicks on the ribbon reach the view beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    move(0, 0);
    raise();
}

QColor StackPositionedBanner::ribbonColor() const { return m_color.value_or(views::withOpacity(views::scheme().primary, 0.8)); }

QSize StackPositionedBanner::sizeHint() const { return QSize(33, 33); }

bool StackPositionedBanner::event(QEvent *event)
{
    // Stay over the top-left corner of the parent whatever it lays out.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        move(0, 0);
        raise();
    }
    // The base class still has to handle the event; this override only adds the repositioning.
    return QWidget::event(event);
}

void StackPositionedBanner::paintEvent(QPaintEvent *)
{
    // The ribbon of a banner at the bottom-end corner of a 32.5-pixel box: its middle line runs
    // 40 pixels from that corner along both edges, so inside the box it cuts the top-left corner.
    const double box = 32.5, offset = 40, band = 12;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(QRectF(0, 0, box, box));
    // The origin moves to the bottom-right corner of the box before the turn. After rotating by
    // -45 degrees, x points to the top right, so the text rises, and negative y points to the
    // top-left corner.
    p.translate(box, box);
    p.rotate(-45);
    // 40 / sqrt(2) is about 28.3, so the band covers distances from 22.3 to 34.3. The top-left
    // corner is about 46 away, which leaves a small triangle uncovered there.
    const double d = offset / std::sqrt(2.0); // distance of the middle line from the corner
    // 80 pixels long, more than the box can show; the clip set above trims both ends, and the text
    // stays centred on the visible part.
    const QRectF ribbon(-offset, -d - band / 2, 2 * offset, band);
    p.fillRect(ribbon, ribbonColor());
    p.setPen(views::scheme().onPrimary);
    p.setFont(views::font(6));
    p.drawText(ribbon, Qt::AlignCenter, m_message);
}

// ---- OverlayPage ------------------------------------------------------------------------------

OverlayPage::OverlayPage(QWidget *child, bool showBack, bool fixedBody, QWidget *parent)
    : QWidget(parent), m_child(child ? child : new QWidget())
{
    setObjectName(QStringLiteral("overlayPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (fixedBody) {
        layout->addWidget(m_child);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("overlayPageScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *holder = new QWidget();
        holder->setObjectName(QStringLiteral("overlayPageHolder"));
        auto *col = new QVBoxLayout(holder);
        col->setContentsMargins(0, 0, 0, 0);
        // The alignment keeps the child at its own width in the centre, and the stretch after it
        // takes the spare height so that a short child stays at the top.
        col->addWidget(m_child, 0, Qt::AlignHCenter | Qt::AlignTop);
        col->addStretch(1);
        // The holder gets its layout before it is handed over: a layout added after setWidget()
        // would leave the holder invisible.
        m_scroll->setWidget(holder);
        layout->addWidget(m_scroll);
    }
    if (showBack) {
        m_back = new QToolButton(this);
        m_back->setObjectName(QStringLiteral("overlayPageBack"));
        m_back->setToolTip(QStringLiteral("返回"));
        m_back->setCursor(Qt::PointingHandCursor);
        m_back->setIcon(IconUtil::glyphIcon(QStringLiteral("arrow_back"), views::scheme().onPrimaryContainer, 24));
        m_back->setIconSize(QSize(24, 24));
        m_back->setFixedSize(40, 40);
        const QColor bg = views::scheme().primaryContainer;
        m_back->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:12px;background:rgba(%1,%2,%3,255);}"
                                             "QToolButton:hover{background:rgba(%1,%2,%3,220);}")
                                  .arg(bg.red())
                                  .arg(bg.green())
                                  .arg(bg.blue()));
        // The target is chosen at the click, so connections and parents that came after
        // construction count. A listener on backPressed comes first, then the nearest enclosing
        // Page, and last the navigator pops the current route with no result.
        connect(m_back, &QToolButton::clicked, this, [this] {
            if (isSignalConnected(QMetaMethod::fromSignal(&OverlayPage::backPressed))) {
                Q_EMIT backPressed();
                return;
            }
            for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
                if (auto *page = qobject_cast<Page *>(w)) {
                    Q_EMIT page->backRequested();
                    return;
                }
            }
            if (Navigator *nav = Navigator::instance())
                nav->pop(std::nullopt);
        });
        m_back->raise();
    }
}

void OverlayPage::resizeEvent(QResizeEvent *)
{
    // Null when the page was built without a back button.
    if (m_back) {
        m_back->move(12, 12);
        m_back->raise();
    }
}

// ---- EmptyWidget ------------------------------------------------------------------------------

EmptyWidget::EmptyWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyWidget"));
    m_label = new QLabel(QStringLiteral("暂无数据"), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(views::font(views::bodyMediumSize));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, views::secondaryText());
    m_label->setPalette(pal);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 200, 0, 200);
    l->addStretch(1);
    l->addWidget(m_label);
    l->addStretch(1);
}

QString EmptyWidget::text() const { return m_label->text(); }

namespace {

// The way to read again where a read's words stand: flat, in the secondary text's colour.
QPushButton *makeRetryButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(views::font(views::bodyMediumSize));
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, views::secondaryText());
    button->setPalette(pal);
    return button;
}

} // namespace

// The button is created at the first offer and afterwards only shown or hidden, so there is one
// connection however often the offer changes. Withdrawing an offer that was never made returns
// early and creates nothing.
void EmptyWidget::offerRetry(bool offered)
{
    if (!offered && !m_retry)
        return;
    if (!m_retry) {
        m_retry = makeRetryButton(QStringLiteral("点击重试（F5）"), QStringLiteral("emptyRetry"), this);
        connect(m_retry, &QPushButton::clicked, this, &EmptyWidget::retryRequested);
        // Right under the words, both centred in the view.
        auto *l = static_cast<QVBoxLayout *>(layout());
        // The layout holds stretch, label, stretch at 0, 1 and 2, so the button goes in at 2 and
        // the closing stretch moves to 3.
        l->insertWidget(l->indexOf(m_label) + 1, m_retry, 0, Qt::AlignHCenter);
    }
    m_retry->setVisible(offered);
    setCursor(offered ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void EmptyWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The button consumes left clicks made on it, so this handles those beside it and one click
    // asks once. Without a visible offer a click asks for nothing.
    if (m_retry && m_retry->isVisible() && event->button() == Qt::LeftButton)
        Q_EMIT retryRequested();
    QWidget::mouseReleaseEvent(event);
}

// ---- LoadFailureView --------------------------------------------------------------------------

LoadFailureView::LoadFailureView(const QString &failure, QWidget *parent) : QWidget(parent), m_failure(failure)
{
    setObjectName(QStringLiteral("loadFailure"));
    // The failure and the retry words form a single button label, so a click on the failure's own
    // text retries too.
    m_button = makeRetryButton(failure + QStringLiteral("\n点击重试（F5）"), QStringLiteral("loadRetry"), this);
    connect(m_button, &QPushButton::clicked, this, &LoadFailureView::retryRequested);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 80, 20, 80);
    l->addWidget(m_button, 0, Qt::AlignHCenter);
}

QString LoadFailureView::text() const { return m_button->text(); }

// Static, so that a page can call it from its key handler without having a failure view at hand.
bool LoadFailureView::handleRefreshKey(const QKeyEvent *event, bool missing, const std::function<void()> &retry,
                                       const std::function<void()> &refresh)
{
    if (event->key() != Qt::Key_F5)
        return false;
    const std::function<void()> &act = missing ? retry : refresh;
    // Either function may be empty. F5 still counts as taken then, and the caller gets true.
    if (act)
        act();
    return true;
}

// ---- LogoTitle --------------------------------------------------------------------------------

LogoTitle::LogoTitle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("logoTitle"));
    // Has to run before the pixmap below is read from the resource path, or that pixmap could be
    // empty.
    views::ensureViewAssets();
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    const qreal dpr = devicePixelRatioF();
    // Scaled to device pixels and then tagged with the ratio, which keeps it sharp: at a ratio of
    // 2 it has 80 x 80 pixels but is drawn as 40 x 40. A logo that isn't square is stretched to
    // fit.
    QPixmap logo = QPixmap(QStringLiteral(":/assets/logo.png"))
                       .scaled(QSize(40, 40) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    logo.setDevicePixelRatio(dpr);
    m_logo->setPixmap(logo);
    m_logo->setFixedSize(40, 40);
    m_title = new QLabel(QStringLiteral("岚曜账号"), this);
    m_title->setObjectName(QStringLiteral("logoTitleText"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(views::font(18, QFont::Bold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, views::secondaryText());
    m_title->setPalette(pal);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(m_logo, 0, Qt::AlignHCenter);
    l->addWidget(m_title, 0, Qt::AlignHCenter);
}

// ---- DisplayView ------------------------------------------------------------------------------

namespace {
// The one parser shared by every DisplayView. Being a local static, it is created at first use, so
// setParser() may run even while other statics are being initialised.
DisplayView::Parser &parser()
{
    static DisplayView::Parser p;
    return p;
}
} // namespace

DisplayView::DisplayView(const Row &data, viewtree::ActionMap action, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("displayView"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The content is built once, here. A view created before a parser is installed stays empty,
    // even if one is set later.
    if (parser())
        m_content = parser()(data, action);
    // Adding it to the layout makes this view the parent, so the built widget is deleted along
    // with it.
    if (m_content)
        l->addWidget(m_content);
}

// Takes effect for views built from now on; existing ones keep their content.
void DisplayView::setParser(Parser p) { parser() = std::move(p); }
