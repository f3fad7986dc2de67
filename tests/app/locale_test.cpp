// Qt's own texts (the context menu of text fields, standard buttons) follow the program's Chinese
// locale: the root window loads Qt's Chinese translation.
#include "app/my_app.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

TEST(Locale, QtsOwnTextsAreChinese)
{
    MyApp app;
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QLineEdit edit(QStringLiteral("岚曜"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("复制"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("全选"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Copy"))) << all.toStdString();
}
