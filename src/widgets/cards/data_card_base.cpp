#include "widgets/cards/data_card_base.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/plain_text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString textOf(const Row &s, const char *key, const QString &def = {})
{
    if (!s.contains(key) || s[key].is_null())
        return def;
    if (!s[key].is_string())
        throw AppError::text(QStringLiteral("卡片设置 %1 应为文本").arg(QLatin1String(key)));
    return QString::fromStdString(s[key].get<std::string>());
}

bool flagOf(const Row &s, const char *key, bool def)
{
    if (!s.contains(key) || s[key].is_null())
        return def;
    if (!s[key].is_boolean())
        throw AppError::text(QStringLiteral("卡片设置 %1 应为真假值").arg(QLatin1String(key)));
    return s[key].get<bool>();
}

std::optional<QColor> colorOf(const Row &s, const char *key)
{
    const QString t = textOf(s, key);
    return t.isEmpty() ? std::nullopt : ColorUtil::hexStringColor(t);
}

QCoro::Task<void> showHelp(QString text)
{
    co_await ownerless(DialogUtil::showTextDialog(text));
}

} // namespace

DataCardSettings DataCardSettings::fromJson(const Row &s)
{
    DataCardSettings d;
    if (!s.is_object())
        return d;
    d.title = textOf(s, "title");
    d.helpText = textOf(s, "helpText");
    d.reloadIcon = flagOf(s, "reloadIcon", false);
    d.reloadWhenTapTitle = flagOf(s, "reloadWhenTapTitle", true);
    d.color = colorOf(s, "color");
    d.titleColor = colorOf(s, "titleColor");
    d.errorTextColor = colorOf(s, "errorTextColor");
    d.queryApi = textOf(s, "queryApi");
    if (s.contains("queryParams") && !s["queryParams"].is_null()) {
        if (!s["queryParams"].is_object())
            throw AppError::text(QStringLiteral("卡片设置 queryParams 应为对象"));
        d.queryParams = s["queryParams"];
    }
    if (s.contains("data"))
        d.data = s["data"];
    if (s.contains("onTap") && s["onTap"].is_object())
        d.onTap = s["onTap"];
    d.isAll = flagOf(s, "isAll", false);
    d.canFold = flagOf(s, "canFold", false);
    return d;
}

QToolButton *cardHelpButton(const QString &helpText, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cardHelp"));
    b->setAutoRaise(true);
    b->setText(QStringLiteral("?"));
    b->setToolTip(helpText);
    b->setStyleSheet(QStringLiteral("QToolButton{color:rgba(0,0,0,77);border:1px solid rgba(0,0,0,77);border-radius:8px;"
                                    "min-width:14px;max-width:14px;min-height:14px;max-height:14px;font-size:11px;}"));
    QObject::connect(b, &QToolButton::clicked, b, [helpText] { showHelp(helpText); });
    return b;
}

QString changeArrow(double value)
{
    return value > 0 ? QStringLiteral("↑") : value < 0 ? QStringLiteral("↓") : QString();
}

void runCardTap(const Row &onTap)
{
    if (!onTap.is_object() || !Navigator::instance())
        return;
    const QString route = rowText(onTap, "route");
    if (route.isEmpty())
        return;
    Row args = onTap.contains("arguments") ? onTap["arguments"] : Row::object();
    [](QString r, Row a) -> QCoro::Task<void> { co_await ownerless(Navigator::instance()->push(r, a)); }(route, std::move(args));
}

DataCardBase::DataCardBase(DataCardSettings settings, const Row &filter, QWidget *parent)
    : QFrame(parent), m_settings(std::move(settings))
{
    m_folded = m_settings.canFold && filter.is_object() && rowText(filter, "display_mode") == QLatin1String("fold");
    setObjectName(QStringLiteral("dataCard"));
    // The rounded frame is painted here rather than by a style sheet: a sheet on the card would
    // style every widget in it, which makes a screen of cards several times slower to build.
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(1, 1, 1, 1); // the 1 px border
}

void DataCardBase::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bg = m_settings.color.value_or(ThemeUtil::currentThemeData().cardColor);
    const QColor border(0, 0, 0, 20);
    if (bg.alpha() < 255) {
        p.setPen(border);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        return;
    }
    // An opaque card: the border as the ring between two fills, which costs a fraction of
    // stroking the outline.
    p.setPen(Qt::NoPen);
    p.setBrush(border);
    p.drawRoundedRect(QRectF(rect()), 10.5, 10.5);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9.5, 9.5);
}

void DataCardBase::init()
{
    buildFrame();
    rebuild();
    if (loadAtOnce())
        startLoad();
}

void DataCardBase::buildFrame()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 10, 16, 10);
    m_layout->setSpacing(10);
    m_titleRow = new QWidget(this);
    m_titleRow->setObjectName(QStringLiteral("cardTitleRow"));
    auto *row = new QHBoxLayout(m_titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new PlainTextLabel(m_settings.title, m_titleRow);
    m_titleLabel->setObjectName(QStringLiteral("cardTitle"));
    QFont f = m_titleLabel->font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(f);
    if (m_settings.titleColor)
        m_titleLabel->setStyleSheet(QStringLiteral("color:%1").arg(m_settings.titleColor->name()));
    row->addWidget(m_titleLabel);
    row->addStretch(1);
    addTitleControls(row);
    if (!m_settings.helpText.isEmpty())
        row->addWidget(cardHelpButton(m_settings.helpText, m_titleRow));
    if (m_settings.reloadIcon) {
        auto *refresh = new QToolButton(m_titleRow);
        refresh->setObjectName(QStringLiteral("cardReload"));
        refresh->setAutoRaise(true);
        refresh->setText(QStringLiteral("⟳"));
        connect(refresh, &QToolButton::clicked, this, [this] { startLoad(); });
        row->addWidget(refresh);
    }
    if (m_settings.canFold) {
        m_foldButton = new QToolButton(m_titleRow);
        m_foldButton->setObjectName(QStringLiteral("cardFold"));
        m_foldButton->setAutoRaise(true);
        connect(m_foldButton, &QToolButton::clicked, this, [this] { toggleFold(); });
        row->addWidget(m_foldButton);
    }
    m_layout->addWidget(m_titleRow);
}

void DataCardBase::setFolded(bool folded)
{
    if (!m_settings.canFold)
        return;
    const bool changed = folded != m_folded;
    m_folded = folded;
    if (!m_layout) // before init: the first body is built in the form set here
        return;
    if (!m_errorText.isEmpty() || m_loading) {
        rebuild();
        return;
    }
    if (changed || !m_body)
        refold();
}

void DataCardBase::applyDisplayMode(const Row &filter)
{
    setFolded(filter.is_object() && rowText(filter, "display_mode") == QLatin1String("fold"));
}

bool DataCardBase::hasOtherForm() const
{
    if (!m_settings.canFold || !m_body || (m_body != m_foldedBody && m_body != m_figuresBody))
        return true;
    return m_figuresBody && (m_foldedBody || m_noFoldedForm);
}

bool DataCardBase::prepareOtherForm()
{
    if (hasOtherForm())
        return false;
    QWidget *form = nullptr;
    if (!m_figuresBody) {
        form = m_figuresBody = buildFigures();
    } else {
        form = m_foldedBody = buildFolded();
        m_noFoldedForm = !form;
        if (!form)
            return true;
    }
    if (form->parentWidget() != this)
        form->setParent(this);
    // Shown and hidden again at once, in this turn, so nothing paints in between: what a first
    // show costs (styling, the layouts' first pass, the pending move and resize events) is paid
    // now instead of by the refold. Hidden by hand, it stays hidden when a kept card is shown
    // again, until a refold shows it.
    form->resize(m_body->width(), form->sizeHint().height());
    form->show();
    form->hide();
    return true;
}

void DataCardBase::toggleFold()
{
    setFolded(!m_folded);
    Q_EMIT foldToggled(m_folded);
}

void DataCardBase::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!m_started && !loadAtOnce()) {
        m_started = true;
        // After the first frame, as the card's first paint shows the empty figures.
        QTimer::singleShot(0, this, [this] { startLoad(); });
    }
}

void DataCardBase::startLoad()
{
    m_started = true;
    reloadData();
}

QCoro::Task<void> DataCardBase::reloadData()
{
    m_started = true;
    if (m_settings.queryApi.isEmpty() && figuresGiven() && m_body && m_errorText.isEmpty() && !m_loading)
        co_return; // the figures shown are already the given ones
    if (m_settings.queryApi.isEmpty()) {
        const Row given = m_settings.data.is_object() ? m_settings.data : Row::object();
        try {
            applyData(given);
        } catch (const std::exception &e) {
            applyEmpty();
            m_errorText = MessageUtil::errorString(e);
        }
        rebuild();
        co_return;
    }
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_errorText.clear();
    rebuild();
    QPointer<DataCardBase> self(this);
    const QString api = m_settings.queryApi;
    ApiPostArgs args;
    args.data = requestBody();
    QString failure;
    bool failed = false;
    try {
        Row data = co_await life(HttpUtil::apiClientPost(api, std::move(args)));
        // A reply overtaken by a newer load changes nothing.
        if (generation != m_generation)
            co_return;
        // A reply without data: each card reads null as its empty figures.
        applyData(data);
    } catch (...) {
        life.rethrowIfGone();
        failed = true;
        failure = MessageUtil::errorString(std::current_exception());
    }
    if (!self || generation != m_generation)
        co_return;
    if (failed) {
        applyEmpty();
        m_errorText = failure;
    }
    m_loading = false;
    rebuild();
}

void DataCardBase::dropBody(QWidget *&body)
{
    if (!body)
        return;
    m_layout->removeWidget(body);
    body->hide();
    // Off the card at once (a control of the old body may still be sending its signal).
    body->setParent(nullptr);
    body->deleteLater();
    body = nullptr;
}

void DataCardBase::showBody(QWidget *body)
{
    if (body->parentWidget() != this)
        body->setParent(this);
    // Taps on the figures go to the card (its onTap) unless a control takes them.
    body->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (m_layout->indexOf(body) < 0)
        m_layout->addWidget(body, 1);
    if (m_body && m_body != body)
        m_body->hide();
    m_body = body;
    // A new body of a card not on screen yet comes up with the card; showing it now would style
    // it here and again when the card is placed in its page.
    if (body->isHidden() && (isVisible() || body->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        body->show();
}

void DataCardBase::rebuild()
{
    m_titleLabel->setText(displayTitle());
    if (m_body != m_foldedBody && m_body != m_figuresBody)
        dropBody(m_body);
    m_body = nullptr;
    dropBody(m_foldedBody);
    dropBody(m_figuresBody);
    m_noFoldedForm = false;
    if (!m_errorText.isEmpty()) {
        auto *label = new QLabel(m_errorText, this);
        label->setObjectName(QStringLiteral("cardError"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setMinimumHeight(int(m_settings.errorHeight));
        const QColor c = m_settings.errorTextColor.value_or(ThemeUtil::currentThemeColorScheme().error);
        label->setStyleSheet(QStringLiteral("color:%1").arg(c.name()));
        showBody(label);
    } else if (m_loading) {
        auto *label = new QLabel(QStringLiteral("载入中..."), this);
        label->setObjectName(QStringLiteral("cardLoading"));
        label->setAlignment(Qt::AlignCenter);
        showBody(label);
    } else {
        refold();
        return;
    }
    if (m_foldButton)
        m_foldButton->setText(m_folded ? QStringLiteral("▼") : QStringLiteral("▲"));
    Q_EMIT stateChanged();
}

// Shows the figures in the form m_folded asks for, building that form only the first time.
void DataCardBase::refold()
{
    if (m_foldButton)
        m_foldButton->setText(m_folded ? QStringLiteral("▼") : QStringLiteral("▲"));
    QWidget *wanted = nullptr;
    if (m_folded && !m_noFoldedForm) {
        if (!m_foldedBody) {
            m_foldedBody = buildFolded();
            m_noFoldedForm = !m_foldedBody;
        }
        wanted = m_foldedBody;
    }
    if (!wanted) {
        if (!m_figuresBody)
            m_figuresBody = buildFigures();
        wanted = m_figuresBody;
    }
    showBody(wanted);
    Q_EMIT stateChanged();
}

void DataCardBase::tapTitle()
{
    if (m_settings.reloadWhenTapTitle)
        startLoad();
    else if (m_settings.canFold)
        toggleFold();
    else
        onTap();
}

void DataCardBase::onTap()
{
    if (!m_errorText.isEmpty()) {
        startLoad();
        return;
    }
    runCardTap(m_settings.onTap);
}

void DataCardBase::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void DataCardBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (m_titleRow->geometry().contains(event->position().toPoint()))
            tapTitle();
        else
            onTap();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

