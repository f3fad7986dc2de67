/*
 * An event filter on the application object turns a plain Enter press on the focused button into a
 * click and swallows the event, while other events pass on untouched. Ctrl+Enter fails its
 * modifier test, which leaves that combination to the shortcuts made by addConfirmKey.
 */
#include "widgets/enter_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShortcut>

namespace {

class EnterActivates : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test.
        // Auto-repeat is refused so that a held key clicks once.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        // Only the focused button itself: the filter also sees the event on its way up.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || button != QApplication::focusWidget() || !button->isEnabled() || !button->isVisible())
            return false;
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installEnterActivatesButtons()
{
    // The static pointer makes a second call do nothing. Without an application object nothing is
    // installed, and a later call can still succeed.
    static EnterActivates *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new EnterActivates(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

QShortcut *addConfirmKey(QWidget *scope, const char *name, std::function<void()> confirm)
{
    auto *key = new QShortcut(scope);
    key->setObjectName(QString::fromLatin1(name));
    key->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, scope, std::move(confirm));
    return key;
}
