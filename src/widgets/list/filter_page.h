#pragma once
// The generic view of a filter page: the form of a FilterPageStateMixin (text, date and picker
// fields with their clear icons) over a right-aligned bottom bar "清空", "取消", "确定".
//
//   class ReturnNoticeFilterPage : public FilterPage {
//   public:
//       ReturnNoticeFilterPage() : FilterPage(new ReturnNoticeFilterPageState) {}
//   };
#include "widgets/page.h"

#include <QPointer>

class FilterPageStateMixin;
class FormView;
class QPushButton;
class QScrollArea;

class FilterPage : public Page
{
    Q_OBJECT
public:
    // Takes the state over.
    explicit FilterPage(FilterPageStateMixin *state, QWidget *parent = nullptr);
    ~FilterPage() override;

    FilterPageStateMixin *state() const { return m_state; }
    void onReady() override;

    FormView *form() const { return m_form; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *okButton() const { return m_ok; }

private:
    void scheduleRebuild();
    void rebuild();
    void pickDate(const QString &name, const QDate &initial);

    FilterPageStateMixin *m_state;
    QScrollArea *m_scroll = nullptr;
    FormView *m_form = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_ready = false;
    bool m_rebuildPending = false;
    bool m_picking = false;
};
