#pragma once
// A bill that is not there to work on, in the editors of both families (a saved bill whose load
// failed, a new bill whose set-up failed): the failure with its retry (a tap, or F5 anywhere on
// the page) in place of the bill, whose fields, goods and footers are hidden until a retry brings
// it, so nothing of a bill that is not there can be pressed.
#include "widgets/views/small_views.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QVBoxLayout;
class QWidget;

class BillLoadFailure : public QObject
{
    Q_OBJECT
public:
    // `body` is the page's body layout; `retry` sets up or loads the bill again. F5 on `page`
    // runs it too while the failure shows.
    BillLoadFailure(QWidget *page, QVBoxLayout *body, std::function<void()> retry);

    // Shows `failure` in place of the body's other widgets (empty: the bill is there, they come
    // back as they were). True while the failure shows.
    bool show(const QString &failure);
    bool shown() const { return m_view != nullptr; }
    LoadFailureView *view() const { return m_view; }

private:
    QVBoxLayout *m_body;
    std::function<void()> m_retry;
    QPointer<LoadFailureView> m_view;
    QList<QPointer<QWidget>> m_hidden; // what the failure hid, shown again after it
};
