/*
 * Builds a fresh window with a vertical layout before a test and deletes it afterwards, so widgets
 * placed in the layout or parented to the window go with it. The theme is applied once for the
 * suite. A test fills the layout, calls show(), then clicks and reads menus through the static
 * helpers, which need no fixture state.
 */
#pragma once
// A shown, active window with the application's look, for driving the grid and filter views as a
// person would.
#include "common/test_support.h"
#include "utils/theme/theme_util.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

class GridViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ThemeWidgets::applyTheme(ThemeUtil::currentThemeData()); }

    void SetUp() override
    {
        window = new QWidget;
        window->setObjectName(QStringLiteral("gridTestWindow"));
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(8, 8, 8, 8);
        window->resize(900, 520);
    }
    void TearDown() override
    {
        if (ChoiceMenu *m = ChoiceMenu::current())
            m->close();
        delete window;
        QApplication::processEvents();
    }

    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Keyboard focus needs an active window, so activation follows exposure and the events it
        // posts are run before a test sends keys.
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }

    static void click(QWidget *w, QPoint at = QPoint())
    {
        // QPoint(0, 0) is null too, so passing it clicks the centre, not the corner.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }

    // The drop-down list a click opened.
    static ChoiceMenu *openMenu()
    {
        QApplication::processEvents();
        return ChoiceMenu::current();
    }
    static ChoiceMenuRow *menuRow(ChoiceMenu *menu, const QString &text)
    {
        for (ChoiceMenuRow *r : menu->rows())
            if (r->item().text == text)
                return r;
        return nullptr;
    }
    static QStringList menuTexts(ChoiceMenu *menu)
    {
        QStringList out;
        for (ChoiceMenuRow *r : menu->rows())
            out << r->item().text;
        return out;
    }

    QWidget *window = nullptr;
    QVBoxLayout *layout = nullptr;
};
