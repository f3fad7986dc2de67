/*
 * Shows one record's detail page from a state object that holds the data and decides what is
 * offered, and provides helpers that build avatar and multi-field rows for such forms. User input
 * goes to the state; its changed signal queues a rebuild, which reads the title, actions, failure
 * notice, switch and form from it afresh. The page adopts the state and ends it in its destructor.
 * Widgets made for one build can be replaced by the next, so code that runs later finds them by
 * key or through guarded pointers.
 */
#include "widgets/detail/detail_page.h"

#include "utils/theme/icon_util.h"
#include "utils/image/image_util.h"
#include "utils/util.h"
#include "widgets/image_widgets.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/kept_beside_note.h"
#include "widgets/views/small_views.h"

#include "mixins/simple_detail_page_state_mixin.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

DetailPage::DetailPage(RecordPageState *state, QWidget *parent) : Page(parent), m_state(state)
{
    // The page becomes the state's owner; as a child it is still alive while the destructor's body
    // runs.
    m_state->setParent(this);
    holdLife(m_state->life);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("detailScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(0);

    // The "启用" switch lies over the form at its top right.
    m_stateRow = new QWidget(m_content);
    m_stateRow->setObjectName(QStringLiteral("stateRow"));
    auto *stateLayout = new QHBoxLayout(m_stateRow);
    stateLayout->setContentsMargins(0, 10, 16, 0);
    stateLayout->addStretch(1);
    auto *stateLabel = new QLabel(QStringLiteral("启用"), m_stateRow);
    stateLayout->addWidget(stateLabel);
    m_switch = new SwitchButton(m_stateRow);
    m_switch->setObjectName(QStringLiteral("stateSwitch"));
    m_switch->setControlled(true);
    m_switch->setCheckable(true);
    stateLayout->addWidget(m_switch);
    // The click only asks for a change. The position shown is set from the state's value in
    // rebuildNow, so a request the state does not follow leaves no wrong position behind.
    connect(m_switch, &SwitchButton::toggleRequested, this, [this](bool wanted) {
        if (m_state->editable)
            m_state->setNewState(wanted);
    });
    column->addWidget(m_stateRow);

    m_keptBeside = new KeptBesideNote(m_content);
    column->addWidget(m_keptBeside);
    m_form = new FormView(m_content);
    m_form->setObjectName(QStringLiteral("detailForm"));
    column->addWidget(m_form);
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    bodyLayout()->addWidget(m_scroll, 1);

    m_bottom = new QFrame(this);
    m_bottom->setObjectName(QStringLiteral("detailBottomBar"));
    m_bottom->setFixedHeight(1);
    m_bottom->setStyleSheet(QStringLiteral("#detailBottomBar { border-top: 1px solid rgba(0,0,0,77); }"));
    bodyLayout()->addWidget(m_bottom);

    // The button is looked up at each key press because rebuildActions replaces the buttons; a
    // pointer taken here would soon be stale.
    bindSaveKey([this] { return actionButton(QStringLiteral("save")); });

    // The state calls this through a guarded pointer, and a form that is gone counts as valid.
    m_state->formValidator = [form = QPointer<FormView>(m_form)] { return form ? form->validate() : true; };
    // A chooser set on the state before the page was built is kept.
    if (!m_state->dateChooser)
        m_state->dateChooser = ListDatePickers::chooserFor(this);
    connect(m_state, &RecordPageState::changed, this, &DetailPage::scheduleRebuild);
    // The first build is direct, so the page has its title, actions and form before any change is
    // signalled.
    rebuildNow();
}

// Runs while the form and the other child widgets still exist, since Qt deletes children only
// after this body. The validator is dropped before dispose(), so the state cannot reach into the
// form from there on.
DetailPage::~DetailPage()
{
    m_state->endLife();
    m_state->formValidator = nullptr;
    m_state->dispose();
}

void DetailPage::onReady()
{
    RecordPageState::start(m_state->open(routeArgs()));
    // What the opening knew before its first wait (a saved record's id, so its title) is shown
    // before the page is first painted.
    if (m_rebuildQueued)
        rebuildNow();
}

QCoro::Task<bool> DetailPage::onWillPop()
{
    QPointer<RecordPageState> state(m_state);
    const bool ok = co_await life(state->onWillPop());
    co_return ok;
}

void DetailPage::scheduleRebuild()
{
    // Queued: a rebuild may be asked from inside a control of the form that it replaces.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // Several changes in one pass of the event loop lead to a single rebuild. The flag is tested
    // again because onReady may have rebuilt in the meantime, which clears it and leaves this
    // timer nothing to do.
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildQueued)
            rebuildNow();
    });
}

// Brings the whole page in line with the state. It keeps nothing from the last build except a
// failure view with unchanged text and page controls that are offered again, so it can be called
// any number of times.
void DetailPage::rebuildNow()
{
    m_rebuildQueued = false;
    setTitle(m_state->pageTitle());
    rebuildActions();
    m_keptBeside->say(m_state->keptBesideText());

    // A record that did not load shows why, with its retry, instead of an empty form; while the
    // opening reads (under the page's mask) no form shows at all.
    const bool offered = m_state->formOffered();
    const QString failure = m_state->recordMissing() ? m_state->loadFailure() : QString();
    // Covers both a new message and no failure any more, as the text is then empty. A view with
    // the same text stays, so repeated rebuilds do not take the focus from its retry.
    if (m_failure && m_failure->failure() != failure) {
        // Has to be read before the deletion. The page then takes the focus itself, so that the
        // refresh key still reaches keyPressEvent.
        const bool hadFocus = m_failure->isAncestorOf(QApplication::focusWidget());
        delete m_failure.data();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    if (!failure.isEmpty() && !m_failure) {
        m_failure = new LoadFailureView(failure, m_content);
        static_cast<QVBoxLayout *>(m_content->layout())->insertWidget(0, m_failure);
        connect(m_failure, &LoadFailureView::retryRequested, this, [this] { RecordPageState::start(m_state->retryOpen()); });
        m_failure->show();
    }
    m_form->setVisible(offered);
    m_stateRow->setVisible(offered && m_state->showStateWidget());
    // Only the value 1 shows as on; any other value shows as off.
    m_switch->setChecked(m_state->state == 1);
    m_switch->setEnabled(m_state->editable);

    const WidgetsByType extra = extraWidgets();
    if (m_state->formIsGrouped()) {
        m_form->setContentsMargins(10, 0, 10, 0);
        m_form->setGroups(m_state->formGroupFieldModels(), &extra);
    } else {
        m_form->setContentsMargins(20, 0, 20, 0);
        m_form->setFields(m_state->formFieldModels(), &extra);
    }
    // Page controls made for this build replace the ones of the last.
    QList<QPointer<QWidget>> current;
    // Compares this build's controls with the last one's, after the form has received its new set.
    // If the last build had A and B and this one gives B and C, A is deleted, B stays and C is
    // remembered. The guarded pointers skip controls that were already deleted elsewhere.
    for (QWidget *w : extra)
        if (w)
            current << w;
    for (const QPointer<QWidget> &old : m_extraControls)
        if (old && !current.contains(old))
            delete old.data();
    m_extraControls = current;
}

void DetailPage::rebuildActions()
{
    m_actionButtons.deleteAll();
    // Remembered so that resizeEvent can tell when the width crosses the mobile limit.
    m_lastMobile = Util::isMobileSize(width());
    const QColor color = palette().color(QPalette::ButtonText);
    // 删除 stands first, away from the bar's end: after 保存 the actions of the saved record take
    // the place of 取消 and 保存, and a second click on 保存 must not land on a delete.
    QList<RecordPageState::Action> actions = m_state->actions();
    // The stable partition moves only the delete action: cancel, save, delete becomes delete,
    // cancel, save, with the others in their old order.
    std::stable_partition(actions.begin(), actions.end(), [](const RecordPageState::Action &a) { return a.key == QLatin1String("delete"); });
    for (const RecordPageState::Action &a : std::as_const(actions)) {
        QToolButton *b = nullptr;
        // On a narrow page, or when the state wants no captions, an action is an icon with its
        // text as tooltip; otherwise it is a text button.
        if (m_lastMobile || !m_state->captionsWhenWide()) {
            b = new QToolButton(appBar());
            b->setIcon(IconUtil::glyphIcon(a.icon, color, 22));
            b->setToolTip(a.text);
            b->setAutoRaise(true);
            appBar()->addActionWidget(b);
        } else {
            b = appBar()->addTextAction(a.text);
        }
        b->setObjectName(QStringLiteral("action_") + a.key);
        // The handler keeps a copy of the key, because the list of actions ends with this method.
        const QString key = a.key;
        connect(b, &QToolButton::clicked, this, [this, key] { RecordPageState::start(m_state->runAction(key)); });
        m_actionButtons.add(a.key, b);
    }
}

QAbstractButton *DetailPage::actionButton(const QString &key) const { return m_actionButtons.button(key); }

QStringList DetailPage::actionKeys() const { return m_actionButtons.keys(); }

void DetailPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The buttons are remade only when the page changes between mobile and wide, not at every step
    // of a resize.
    if (Util::isMobileSize(width()) != m_lastMobile)
        rebuildActions();
}

// Passes on both ways of reloading: opening again for a record that is missing, and a refresh of a
// loaded one. Keys not handled there go to the base class.
void DetailPage::keyPressEvent(QKeyEvent *event)
{
    // The desktop's pull-to-refresh (off while editing).
    if (LoadFailureView::handleRefreshKey(
            event, m_state->recordMissing(), [this] { RecordPageState::start(m_state->retryOpen()); },
            [this] { RecordPageState::start(m_state->refresh()); }))
        return;
    Page::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

namespace DetailWidgets {

// Builds the tappable picture with an optional caption below it; an empty text adds no label. The
// returned box has no parent, so the caller has to place it in a layout or delete it.
QWidget *avatarWidget(DetailPageStateMixin *state, double width, double height, const QString &text)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("avatarWidget"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 20, 0, 0);
    col->setAlignment(Qt::AlignHCenter);
    PictureBox::Style style;
    style.width = width;
    style.height = height;
    style.radii = CornerRadii::all(8);
    auto *picture = new PictureBox(style, box);
    picture->setObjectName(QStringLiteral("avatarPicture"));
    picture->setSource(state->avatarUrl.isEmpty() ? ImageUtil::defaultImage() : ImageUtil::imageByUrl(state->avatarUrl));
    // The picture can outlive the state, so a tap first checks that the state is still there.
    QPointer<DetailPageStateMixin> guard(state);
    auto tap = [guard, box] {
        if (!guard)
            return;
        // The image sheet is installed at the first tap, and only if the state has no chooser yet;
        // one set earlier is used instead.
        if (!guard->avatarChooser) {
            QPointer<QWidget> context(box);
            guard->avatarChooser = [context](QString preview) -> QCoro::Task<std::optional<QString>> {
                const QList<ImagePickType> types{ImagePickType::gallery, ImagePickType::galleryCrop, ImagePickType::camera,
                                                 ImagePickType::cameraCrop, ImagePickType::preview};
                auto r = co_await ownerless(ImageWidgets::selectImageBottomSheet(context, types, preview));
                if (!r)
                    co_return std::nullopt;
                co_return r->value;
            };
        }
        RecordPageState::start(guard->tapAvatarImage());
    };
    picture->setOnTap(tap);
    col->addWidget(picture, 0, Qt::AlignHCenter);
    if (!text.isEmpty()) {
        auto *caption = new QLabel(text, box);
        QFont f = caption->font();
        f.setPointSize(12);
        caption->setFont(f);
        caption->setStyleSheet(QStringLiteral("color: grey;"));
        col->addWidget(caption, 0, Qt::AlignHCenter);
    }
    return box;
}

// Puts a 110 by 110 avatar at the left and stacks `a` above `b` in the remaining width. Either may
// be null and is then left out.
QWidget *leftAvatarRightTwoWidget(DetailPageStateMixin *state, QWidget *a, QWidget *b)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(avatarWidget(state, 110, 110), 0, Qt::AlignTop);
    auto *right = new QWidget(row);
    auto *v = new QVBoxLayout(right);
    v->setContentsMargins(0, 0, 0, 0);
    if (a)
        v->addWidget(a);
    if (b)
        v->addWidget(b);
    h->addWidget(right, 1);
    return row;
}

// Puts the widgets of several fields under one key of the map. Fields the state has no model for
// are skipped: two names with one known give that single widget without a row around it, and none
// known leaves the map untouched.
void addRowWidgets(DetailPageStateMixin *state, WidgetsByType &map, const QString &key, const QStringList &fields)
{
    FormFieldModels models;
    for (const QString &f : fields)
        if (auto m = state->formFieldModelByField(f))
            models << *m;
    if (models.isEmpty())
        return;
    if (models.size() == 1) {
        map.insert(key, FormUtil::formWidget(models.first()));
        return;
    }
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Equal stretch shares the width evenly where minimum sizes allow: three fields in 616 pixels
    // lose 16 to the two gaps and get 200 each.
    for (QWidget *w : FormUtil::formWidgets(models, nullptr, row))
        h->addWidget(w, 1);
    map.insert(key, row);
}

} // namespace DetailWidgets
