#pragma once
// The batch dialog (批量修改数据) as a person meets it on a page with the real dialogs: found once
// it is on top, an item chosen through its menu, a text typed over the field's.
#include "common/test_support.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace batchdialog {

// What 批量修改价格 and 批量修改折扣 refuse, with the reason under the field: a key filter once made
// them 112 and 0.85.
struct Refused {
    const char *typed;
    const char *why;
};
inline const Refused kRefusedFigures[] = {{"1e12", "“1e12”不是数字"}, {"0.855", "数字最多2位小数，“0.855”有3位"}};

struct Shown {
    DialogSheet *sheet = nullptr;
    QAbstractButton *item = nullptr; // the drop-down of the items
    QLineEdit *edit = nullptr;
    QLabel *reason = nullptr; // why the text is refused, under the field
};

// The dialog once it is on top of `sheets` with its field focused; none when it does not come.
inline std::optional<Shown> waitShown(WidgetDialogs &sheets)
{
    Shown s;
    const bool up = testsupport::waitUntil([&] {
        s.sheet = sheets.topSheet();
        if (!s.sheet || !s.sheet->titleLabel() || s.sheet->titleLabel()->text() != QStringLiteral("批量修改数据"))
            return false;
        s.item = s.sheet->findChild<QAbstractButton *>(QStringLiteral("batchItemButton"));
        s.edit = s.sheet->findChild<QLineEdit *>(QStringLiteral("batchValueEdit"));
        s.reason = s.sheet->findChild<QLabel *>(QStringLiteral("inputRefusal"));
        return s.item && s.edit && s.reason && s.edit->hasFocus();
    });
    return up ? std::optional<Shown>(s) : std::nullopt;
}

// The item at `index` chosen with clicks on the drop-down and its menu, then a click back into the
// field; true once it shows `name`.
inline bool choose(const Shown &s, int index, const QString &name)
{
    QTest::mouseClick(s.item, Qt::LeftButton);
    QMenu *menu = nullptr;
    if (!testsupport::waitUntil([&] { return (menu = s.item->findChild<QMenu *>(QStringLiteral("batchItemMenu"))) && menu->isVisible(); }))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(index)).center());
    if (!testsupport::waitUntil([&] { return s.item->text() == name && !menu->isVisible(); }))
        return false;
    QTest::mouseClick(s.edit, Qt::LeftButton);
    return true;
}

// `text` typed over what the field holds.
inline void typeOver(const Shown &s, const QString &text)
{
    QTest::keyClick(s.edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s.edit, text);
}

// `typed` over the field: kept as typed, `why` under it, and neither 确定 nor Enter closes the
// dialog (the caller checks that nothing it applies to changed).
inline void expectRefused(WidgetDialogs &sheets, const Shown &s, const char *typed, const char *why)
{
    typeOver(s, QString::fromUtf8(typed));
    EXPECT_EQ(s.edit->text(), QString::fromUtf8(typed)) << "kept as typed";
    EXPECT_TRUE(s.reason->isVisibleTo(s.sheet));
    EXPECT_EQ(s.reason->text(), QString::fromUtf8(why));
    QTest::mouseClick(s.sheet->okButton(), Qt::LeftButton);
    QTest::keyClick(s.edit, Qt::Key_Return);
    testsupport::spin(30);
    ASSERT_EQ(sheets.topSheet(), s.sheet) << "the dialog stays open";
}

} // namespace batchdialog
