#pragma once
// A shown, active window to put controls in, so focus, clicks and keys behave as for a person.
#include "common/test_support.h"
#include "utils/theme/theme_util.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

class ControlsTest : public ::testing::Test
{
protected:
    // The running application's look, as the root view puts it on at start-up.
    static void SetUpTestSuite() { ThemeWidgets::applyTheme(ThemeUtil::currentThemeData()); }

    void SetUp() override
    {
        window = new QWidget;
        window->setObjectName(QStringLiteral("testWindow"));
        layout = new QVBoxLayout(window);
        window->resize(480, 360);
    }
    void TearDown() override
    {
        delete window;
        QApplication::processEvents();
    }

    template <class W>
    W *add(W *w)
    {
        layout->addWidget(w);
        return w;
    }

    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }

    static void click(QWidget *w, QPoint at = QPoint())
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }

    // Types text as a keyboard (or an input method, for characters no key gives) would.
    static void typeText(QWidget *w, const QString &text)
    {
        for (QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(w, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    // The context menu a right click on `w` opens (null when none opened).
    static QMenu *openContextMenu(QWidget *w)
    {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &ev);
        QApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
                return m;
        return nullptr;
    }

    static QAction *actionByText(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    QWidget *window = nullptr;
    QVBoxLayout *layout = nullptr;
};
