#pragma once
// The rows of a card list as a user meets them: the row of a code, its cards all built, and a
// card's action clicked as the pointer shows it (in the card's strip, or under 更多 where a narrow
// card has no room for it).
#include "common/test_support.h"
#include "utils/row.h"
#include "widgets/controls/slidable_action.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "widgets/list/simple_list_page.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace listcards {

// The place of the list's row of `code` (-1: none).
inline int rowOf(ListPage &page, const char *code)
{
    for (int i = 0; i < page.state()->rowCount(); ++i)
        if (rowText(page.state()->datas()[size_t(i)], "code") == QLatin1String(code))
            return i;
    return -1;
}

// Its `rows` rows in and each card built from the server's card template.
inline bool settled(SimpleListPage &page, int rows)
{
    const auto &datas = page.simpleState()->datas();
    return !page.simpleState()->isLoading() && page.simpleState()->rowCount() == rows && page.builtCardCount() == rows
        && std::all_of(datas.begin(), datas.end(), [](const Row &row) { return row.contains("_itemWidget_"); });
}

// Clicks the action `label` of the card of `code`. A card that came under the pointer at rest shows
// no actions until the pointer moves on it.
inline void clickRowAction(ListPage &page, const char *code, const char *label)
{
    ASSERT_GE(rowOf(page, code), 0) << code;
    SlidableRow *row = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        row = qobject_cast<SlidableRow *>(page.cardRow(rowOf(page, code)));
        if (row && !row->actionsShown()) {
            QTest::mouseMove(row, QPoint(row->width() / 3, row->height() / 2));
            QTest::mouseMove(row, row->rect().center());
        }
        return row && row->actionsShown();
    }));
    for (SlidableActionButton *b : row->actions())
        if (b->action().label == QString::fromUtf8(label) && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    SlidableActionButton *more = row->moreButton();
    ASSERT_NE(more, nullptr) << "no " << label << " on " << code;
    QTest::mouseClick(more, Qt::LeftButton);
    QMenu *menu = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }));
    for (QAction *a : menu->actions())
        if (a->text() == QString::fromUtf8(label)) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no " << label << " under 更多";
}

} // namespace listcards
