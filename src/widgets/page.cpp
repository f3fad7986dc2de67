#include "widgets/page.h"

#include "mixins/leave_question.h"

#include "utils/messages/navigator.h"
#include "utils/theme/icon_util.h"
#include "widgets/controls/control_support.h"

#include <algorithm>

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A bar too narrow for its action buttons folds the first ones into the menu of a "更多" button
// at its end (appBarOverflow), so a narrow window is never widened by its page's actions: the bar
// asks for room for its back arrow, a little of its title, the state tag beside it and that one
// button only. Buttons the page marks with the property "appBarKeep" (the ones a bill is worked
// with) fold last.
//
// A folded button moves into a hidden holder and an empty stand-in keeps its place in the row, so
// its own shown/hidden flag stays the page's: a button the page withdraws while it is folded
// (hide()) stays withdrawn when the bar has room again, and one the page shows while it is folded
// stays folded until there is room. The fitter never shows or hides a button itself.
class ActionFitter : public QObject
{
public:
    ActionFitter(AppBar *bar, QToolButton *back, QLabel *title) : QObject(bar), m_bar(bar), m_back(back), m_title(title)
    {
        m_holder = new QWidget(bar);
        m_holder->setObjectName(QStringLiteral("appBarFolded"));
        m_holder->hide();
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool folded = watched != m_bar && m_holder->children().contains(watched);
        if (watched == m_bar && event->type() == QEvent::Resize) {
            fit();
        } else if ((watched == m_bar && event->type() == QEvent::LayoutRequest)
                   || (folded && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))) {
            // Actions added, removed, shown or hidden (also while folded): fitted again once the
            // bar has settled.
            queueFit();
        }
        return false;
    }

private:
    struct Fold {
        QPointer<QAbstractButton> button;
        QPointer<QWidget> standIn;
    };
    void fit();
    void queueFit()
    {
        if (m_fitting || m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_queued = false;
                fit();
            },
            Qt::QueuedConnection);
    }
    // The folded button a row item stands for (null for any other item).
    QAbstractButton *foldedFor(QWidget *standIn) const
    {
        for (const Fold &f : m_folds)
            if (f.standIn == standIn)
                return f.button;
        return nullptr;
    }
    void foldAway(QAbstractButton *button);
    void bringBack(QAbstractButton *button);

    AppBar *m_bar;
    QToolButton *m_back;
    QLabel *m_title;
    QWidget *m_holder;
    QToolButton *m_overflow = nullptr;
    QList<Fold> m_folds;
    QList<QPointer<QAbstractButton>> m_menuOf;
    bool m_fitting = false;
    bool m_queued = false;
};

void ActionFitter::foldAway(QAbstractButton *button)
{
    QHBoxLayout *actions = m_bar->actionsLayout();
    auto *standIn = new QWidget(m_bar);
    standIn->setObjectName(QStringLiteral("appBarFoldedSlot"));
    standIn->hide();
    delete actions->replaceWidget(button, standIn);
    const bool withdrawn = button->isHidden();
    button->setParent(m_holder);
    // Reparenting hides a widget: what the page asked for is put back (it stays out of sight in
    // the hidden holder).
    button->setVisible(!withdrawn);
    button->installEventFilter(this);
    m_folds << Fold{button, standIn};
}

void ActionFitter::bringBack(QAbstractButton *button)
{
    QHBoxLayout *actions = m_bar->actionsLayout();
    for (qsizetype i = 0; i < m_folds.size(); ++i) {
        if (m_folds[i].button != button)
            continue;
        QWidget *standIn = m_folds[i].standIn;
        m_folds.removeAt(i);
        button->removeEventFilter(this);
        const bool withdrawn = button->isHidden();
        if (standIn) {
            delete actions->replaceWidget(standIn, button);
            standIn->deleteLater();
        } else {
            actions->addWidget(button);
        }
        button->setVisible(!withdrawn);
        // Tab reaches it where it stands in the row, not after the page's body.
        QWidget *before = m_back;
        for (int j = 0; j < actions->count(); ++j) {
            QWidget *w = actions->itemAt(j)->widget();
            if (w == button)
                break;
            if (w && !w->isHidden() && w->parentWidget() == m_bar)
                before = w;
        }
        QWidget::setTabOrder(before, button);
        return;
    }
}

void ActionFitter::fit()
{
    if (m_fitting)
        return;
    m_fitting = true;
    // Buttons the page deleted while folded leave their stand-ins behind.
    for (qsizetype i = m_folds.size() - 1; i >= 0; --i)
        if (!m_folds[i].button) {
            if (m_folds[i].standIn)
                m_folds[i].standIn->deleteLater();
            m_folds.removeAt(i);
        }
    QHBoxLayout *actions = m_bar->actionsLayout();
    // The buttons the page shows, in the row's order: those in the row and those folded here.
    QList<QWidget *> wanted;
    int needed = 0;
    for (int i = 0; i < actions->count(); ++i) {
        QWidget *w = actions->itemAt(i)->widget();
        if (!w || w == m_overflow)
            continue;
        if (QAbstractButton *folded = foldedFor(w))
            w = folded;
        if (w->isHidden())
            continue;
        wanted << w;
        needed += w->sizeHint().width() + (wanted.size() > 1 ? actions->spacing() : 0);
    }
    const QMargins m = m_bar->layout()->contentsMargins();
    const int spacing = m_bar->layout()->spacing();
    int room = m_bar->width() - m.left() - m.right();
    if (!m_back->isHidden())
        room -= m_back->width() + spacing;
    // The title keeps a part of its text: the whole of a short one, 96 pixels of a long one.
    const QWidget *title = m_bar->titleWidget() ? m_bar->titleWidget()
                                                : (m_title->text().isEmpty() ? nullptr : static_cast<QWidget *>(m_title));
    if (title)
        room -= std::min(title->sizeHint().width(), 96) + spacing;
    // The state tag (已审核) is read whole.
    if (const QLabel *tag = m_bar->tag(); tag && !tag->isHidden())
        room -= tag->sizeHint().width() + spacing;
    QList<QPointer<QAbstractButton>> fold;
    if (needed > room) {
        if (!m_overflow) {
            m_overflow = new QToolButton(m_bar);
            m_overflow->setObjectName(QStringLiteral("appBarOverflow"));
            m_overflow->setText(QStringLiteral("更多"));
            m_overflow->setToolTip(QStringLiteral("更多操作"));
            m_overflow->setAutoRaise(true);
            m_overflow->setCursor(Qt::PointingHandCursor);
            m_overflow->setPopupMode(QToolButton::InstantPopup);
            m_overflow->setMenu(new QMenu(m_overflow));
            m_overflow->hide();
            actions->addWidget(m_overflow);
        }
        room -= m_overflow->sizeHint().width() + actions->spacing();
        // A button the page marks "appBarKeep" (保存, 取消, 编辑) folds only after all the others.
        for (const bool kept : {false, true})
            for (QWidget *w : std::as_const(wanted)) {
                if (needed <= room)
                    break;
                auto *button = qobject_cast<QAbstractButton *>(w);
                if (button && button->property("appBarKeep").toBool() == kept) {
                    needed -= w->sizeHint().width() + actions->spacing();
                    fold << button;
                }
            }
        // The menu lists them in the bar's order.
        std::sort(fold.begin(), fold.end(), [&wanted](const QPointer<QAbstractButton> &a, const QPointer<QAbstractButton> &b) {
            return wanted.indexOf(a.data()) < wanted.indexOf(b.data());
        });
    }
    // Only what changes is touched, so the next fit finds nothing to do.
    for (QWidget *w : std::as_const(wanted)) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (!button)
            continue;
        const bool isFolded = button->parentWidget() == m_holder;
        if (fold.contains(button) && !isFolded)
            foldAway(button);
        else if (!fold.contains(button) && isFolded)
            bringBack(button);
    }
    if (m_overflow) {
        if (m_overflow->isHidden() != fold.isEmpty())
            m_overflow->setVisible(!fold.isEmpty());
        if (actions->indexOf(m_overflow) != actions->count() - 1) {
            actions->removeWidget(m_overflow);
            actions->addWidget(m_overflow);
        }
    }
    if (fold != m_menuOf && m_overflow) {
        QMenu *menu = m_overflow->menu();
        menu->clear();
        for (const QPointer<QAbstractButton> &button : std::as_const(fold)) {
            const QString text = button->text().isEmpty() ? button->toolTip() : button->text();
            auto *tool = qobject_cast<QToolButton *>(button.data());
            if (tool && tool->menu()) {
                QMenu *sub = menu->addMenu(text);
                sub->setObjectName(button->objectName());
                for (QAction *a : tool->menu()->actions())
                    sub->addAction(a);
            } else {
                QAction *a = menu->addAction(text);
                a->setObjectName(button->objectName());
                connect(a, &QAction::triggered, button.data(), [guard = button] {
                    if (guard)
                        guard->click();
                });
            }
        }
    }
    m_menuOf = fold;
    m_fitting = false;
}

} // namespace

AppBar::AppBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->setToolTip(QStringLiteral("返回"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    // The same back arrow as the floating back button of the full-screen pages.
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(40, 40);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; background: transparent; }"
                                         "QToolButton:hover, QToolButton:focus { background: rgba(128, 128, 128, 40); }"
                                         "QToolButton:pressed { background: rgba(128, 128, 128, 70); }"));
    ctl::watchTheme(m_back, [back = m_back] {
        back->setIcon(IconUtil::glyphIcon(QStringLiteral("arrow_back"), back->palette().color(QPalette::WindowText), 24));
    });
    connect(m_back, &QToolButton::clicked, this, &AppBar::backClicked);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    QFont tf = m_title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    tf.setBold(true);
    m_title->setFont(tf);
    m_actions = new QHBoxLayout();
    m_actions->setSpacing(4);
    layout->addWidget(m_back);
    layout->addWidget(m_title, 1);
    layout->addLayout(m_actions);
    setFixedHeight(48);
    // The actions fold into 更多 rather than widen the window.
    m_title->setMinimumWidth(1);
    setMinimumWidth(8 + 40 + 6 + 96 + 6 + 56 + 8);
    new ActionFitter(this, m_back, m_title);
}

void AppBar::setTitle(const QString &title) { m_title->setText(title); }
QString AppBar::title() const { return m_title->text(); }
void AppBar::setTitleWidget(QWidget *widget)
{
    if (m_titleWidget) {
        m_titleWidget->hide();
        m_titleWidget->deleteLater();
    }
    m_titleWidget = widget;
    m_title->setVisible(!widget);
    if (!widget)
        return;
    widget->setParent(this);
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(row->indexOf(m_title) + 1, widget, 1);
    widget->show();
}

void AppBar::setTag(const QString &text, const QColor &color)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (text.isEmpty()) {
        if (m_tag) {
            m_tag->hide();
            row->setStretchFactor(m_tag, 0);
        }
        row->setStretchFactor(m_title, 1);
        return;
    }
    if (!m_tag) {
        m_tag = new QLabel(this);
        m_tag->setObjectName(QStringLiteral("appBarTag"));
        row->insertWidget(row->indexOf(m_title) + 1, m_tag, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QColor c = color.isValid() ? color : palette().color(QPalette::PlaceholderText);
    m_tag->setText(text);
    m_tag->setStyleSheet(QStringLiteral("QLabel#appBarTag { color: %1; border: 1px solid %1; border-radius: 4px; padding: 1px 6px; }")
                             .arg(c.name()));
    // The title keeps its width and the tag stands right after it.
    row->setStretchFactor(m_title, 0);
    row->setStretchFactor(m_tag, 1);
    m_tag->show();
}

void AppBar::setBackVisible(bool visible) { m_back->setVisible(visible); }
bool AppBar::backVisible() const { return !m_back->isHidden(); }
void AppBar::addActionWidget(QWidget *widget)
{
    m_actions->addWidget(widget);
    // Shown at once, also in a bar already shown (a layout would show it only with the next
    // events): an action the bar holds can be seen and clicked as soon as the page offers it.
    // One hidden on purpose stays hidden.
    if (!(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        widget->show();
}

QToolButton *AppBar::addTextAction(const QString &text, const QString &objectName)
{
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    addActionWidget(b);
    return b;
}

Page::Page(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(this);
    outer->addWidget(m_appBar);
    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    outer->addLayout(m_body, 1);
    connect(m_appBar, &AppBar::backClicked, this, &Page::backRequested);
}

Page::~Page()
{
    life.end();
    for (const PageLife &held : m_heldLives)
        held.end();
}

namespace {

// The page and the pages it holds (a tab's page).
QList<QPointer<Page>> pagesOf(Page *page)
{
    QList<QPointer<Page>> pages{page};
    for (Page *p : page->findChildren<Page *>())
        pages.push_back(p);
    return pages;
}

} // namespace

QList<QPointer<CancelTokenState>> Page::livesOf(Page *page)
{
    if (!page)
        return {};
    QList<QPointer<CancelTokenState>> lives = PageLife::livesWithin(page);
    for (const QPointer<Page> &p : pagesOf(page))
        for (const PageLife &held : p->m_heldLives) {
            lives.push_back(held.token().state());
            if (held.objectGone())
                lives.push_back(held.objectGone()->state());
        }
    return lives;
}

void Page::endLives(Page *page)
{
    if (!page)
        return;
    // The page's own life, and those of everything it holds (its states, cards, panels), then the
    // states it and the pages it holds keep beside them. (Collected first: a life that ends wakes
    // code that may make or delete objects.)
    const QList<QPointer<Page>> pages = pagesOf(page);
    PageLife::endLivesWithin(page);
    for (const QPointer<Page> &p : pages) {
        if (!p)
            continue;
        const std::vector<PageLife> held = p->m_heldLives;
        for (const PageLife &life : held)
            life.end();
    }
}

OwnLife Page::lifeFor(const QObject *holder, const QObject *page)
{
    if (const auto *served = qobject_cast<const Page *>(page))
        return OwnLife(holder, served->life.token());
    return OwnLife(holder);
}

void Page::bindSaveKey(std::function<QAbstractButton *()> saveButton)
{
    auto *saveKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    saveKey->setObjectName(QStringLiteral("key_save"));
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [saveButton = std::move(saveButton)] {
        if (QAbstractButton *save = saveButton())
            save->click();
    });
}

void Page::setTitle(const QString &title)
{
    m_appBar->setTitle(title);
    Q_EMIT titleChanged(title);
}

QString Page::title() const { return m_appBar->title(); }

void Page::setRoute(const QString &name, const Row &args)
{
    m_routeName = name;
    m_routeArgs = args.is_object() ? args : Row::object();
}

void Page::finish(std::optional<Row> result)
{
    if (auto *nav = Navigator::instance())
        nav->pop(std::move(result));
}

Page::SizeClass Page::sizeClassFor(int width)
{
    if (width >= 1200)
        return SizeClass::Desktop;
    if (width >= 720)
        return SizeClass::Tablet;
    return SizeClass::Mobile;
}

Page::SizeClass Page::sizeClass() const
{
    const QWidget *w = window();
    return sizeClassFor(w ? w->width() : width());
}

QCoro::Task<bool> Page::onWillClose()
{
    if (!canPopByBack())
        co_return true;
    std::optional<QCoro::Task<bool>> asking;
    {
        // The page's leave reads it as it starts (a task runs up to its first wait at once).
        const LeaveQuestion::ForTheWindow closing;
        asking.emplace(onWillPop());
    }
    co_return co_await life(std::move(*asking));
}
