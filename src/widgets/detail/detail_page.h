#pragma once
// The generic record view: renders any record page from its state (RecordPageState): the title,
// the app bar actions (captions from 720 pixels, icons below), the "启用" switch over the form,
// the form (one column or one card per group) and the bottom bar. A page with a screen of its own
// derives and adds its controls through extraWidgets().
#include "mixins/detail_page_state_mixin.h"
#include "widgets/controls/keyed_buttons.h"
#include "widgets/form/form_util.h"
#include "widgets/page.h"
#include "widgets/views/small_views.h"

#include <QPointer>

class QScrollArea;
class KeptBesideNote;
class QLabel;
class QFrame;
class QHBoxLayout;
class QAbstractButton;

class DetailPage : public Page
{
    Q_OBJECT
public:
    // Takes the state over (it becomes the page's child).
    explicit DetailPage(RecordPageState *state, QWidget *parent = nullptr);
    ~DetailPage() override;

    RecordPageState *state() const { return m_state; }
    void onReady() override;
    QCoro::Task<bool> onWillPop() override;
    QString unsavedWork() const override { return m_state->unsavedWorkText(); }
    QString savedWork() const override { return m_state->savedWorkText(); }

    FormView *form() const { return m_form; }
    SwitchButton *stateSwitch() const { return m_switch; }
    QWidget *stateRow() const { return m_stateRow; }
    QFrame *bottomBar() const { return m_bottom; }
    // The failure of a record that did not load, with its retry (nullptr while none is shown).
    LoadFailureView *loadFailureView() const { return m_failure; }
    // The app bar button of an action key ("save", "edit", ...), nullptr when not shown.
    QAbstractButton *actionButton(const QString &key) const;
    QStringList actionKeys() const;

    // Rebuilds now (rebuilds asked by the state are queued and merged).
    void rebuildNow();
    // Whether what is shown is behind the state: a rebuild it asked for has not run yet.
    bool rebuildPending() const { return m_rebuildQueued; }

protected:
    // The page's own controls by key, handed to the form builder.
    virtual WidgetsByType extraWidgets() { return {}; }
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scheduleRebuild();
    void rebuildActions();

    RecordPageState *m_state;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    FormView *m_form = nullptr;
    QWidget *m_stateRow = nullptr;
    QPointer<LoadFailureView> m_failure;
    SwitchButton *m_switch = nullptr;
    KeptBesideNote *m_keptBeside = nullptr;
    QFrame *m_bottom = nullptr;
    KeyedButtons m_actionButtons;
    QList<QPointer<QWidget>> m_extraControls;
    bool m_rebuildQueued = false;
    bool m_lastMobile = false;
};

// Picture controls of page-declared record forms.
namespace DetailWidgets {
// A tappable column: the record's picture (width x height, rounded) and, when `text` is not
// empty, a grey 12-point caption 20 pixels below. Tapping runs tapAvatarImage.
QWidget *avatarWidget(DetailPageStateMixin *state, double width, double height, const QString &text = {});
// The picture at 110 x 110, a 10-pixel gap, and `a` above `b` in the rest of the width.
QWidget *leftAvatarRightTwoWidget(DetailPageStateMixin *state, QWidget *a, QWidget *b);
// Puts under `key` the control of the one field that has a model, or a row of equal shares with
// 8 pixels between them for several; nothing when none has a model.
void addRowWidgets(DetailPageStateMixin *state, WidgetsByType &map, const QString &key, const QStringList &fields);
} // namespace DetailWidgets
