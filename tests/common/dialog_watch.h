#pragma once
// Watches every dialog and sheet a test program opens (a DialogSheet over a window, or a QDialog
// of its own) and fails the running test when one of them clipped its content (the rules of
// dialogcheck::faults) in the last state it was shown in before it closed. Installed once by the
// test main, so no test has to remember to check the dialogs it opens.
//
// A dialog is checked once its layout has settled (a turn of the event loop after each show,
// resize or layout request inside it): contents that fill in after the dialog opens (rows that
// arrive, pay ways laid out a turn later) are judged as they end up, not half-built.
#include "common/dialog_checks.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>

namespace dialogcheck {

class Watch : public QObject
{
public:
    static Watch &instance()
    {
        static Watch *watch = new Watch(qApp);
        return *watch;
    }
    void install() { qApp->installEventFilter(this); }

    // Reports what the dialogs still shown clipped (a test that ends with a dialog open).
    void reportShown()
    {
        const QList<QWidget *> keys = m_seen.keys();
        for (QWidget *key : keys) {
            Seen &seen = m_seen[key];
            if (seen.dialog && seen.dialog->isVisible())
                check(key);
            report(key);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Resize && type != QEvent::LayoutRequest)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (type == QEvent::Hide) {
            if (m_seen.contains(widget))
                report(widget);
            return false;
        }
        QWidget *dialog = dialogOf(widget);
        if (!dialog)
            return false;
        if (!m_seen.contains(dialog)) {
            if (type != QEvent::Show || widget != dialog)
                return false;
            m_seen.insert(dialog, Seen{dialog, {}, {}, false});
            QObject::connect(dialog, &QObject::destroyed, this, [this, dialog] { report(dialog); });
        }
        Seen &seen = m_seen[dialog];
        if (!seen.pending) {
            seen.pending = true;
            QMetaObject::invokeMethod(this, [this, dialog] { check(dialog); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    struct Seen {
        QPointer<QWidget> dialog;
        QStringList faults;
        QString title;
        bool pending = false;
    };

    explicit Watch(QObject *parent) : QObject(parent) {}

    static QWidget *dialogOf(QWidget *widget)
    {
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (qobject_cast<DialogSheet *>(w) || qobject_cast<QDialog *>(w))
                return w;
            if (w->isWindow())
                return nullptr;
        }
        return nullptr;
    }

    void check(QWidget *key)
    {
        auto found = m_seen.find(key);
        if (found == m_seen.end())
            return;
        found->pending = false;
        QWidget *dialog = found->dialog;
        if (!dialog || !dialog->isVisible())
            return;
        if (auto *sheet = qobject_cast<DialogSheet *>(dialog)) {
            found->faults = faults(sheet, sheet->panel());
            found->title = sheet->titleLabel() ? sheet->titleLabel()->text() : QString();
        } else {
            found->faults = faults(dialog, dialog);
            found->title = dialog->windowTitle();
        }
    }

    void report(QWidget *key)
    {
        const Seen seen = m_seen.take(key);
        if (!seen.faults.isEmpty())
            ADD_FAILURE() << "the dialog \"" << seen.title.toStdString() << "\" clipped its content:\n  "
                          << seen.faults.join(QStringLiteral("\n  ")).toStdString();
    }

    QHash<QWidget *, Seen> m_seen;
};

// Checks, at the end of every test, the dialogs the test left open.
class WatchListener : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { Watch::instance().reportShown(); }
};

} // namespace dialogcheck
