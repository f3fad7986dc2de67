#pragma once
// A goods editor in the app's root window with the entry panel as the clerk sees it, and the steps
// of taking goods there: 添加货品 opens the picker, a goods' card its panel, a figure typed into a
// colour × size cell, 选好了 back to the bill. A test's fixture derives from it, calls
// `startWithPanel` with the page's rights and user record, and adds its bills and options.
#include "common/bill_editor_test_helpers.h"
#include "common/list_body.h"
#include "common/root_window.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

#include <memory>

class GoodsPickerTest : public BillEditorTest
{
protected:
    // Signed in, every right of the page's node, the user record (JSON) and the real entry panel.
    void startWithPanel(const char *node, const char *userInfo)
    {
        startSignedIn();
        grantAll(node);
        AppUtil::clientUserInfo = Row::parse(userInfo);
        GoodsEntryPanelView::install();
    }
    void TearDown() override
    {
        GoodsEntryPanel::install({});
        BillEditorTest::TearDown();
    }

    // The root window at width x height, shown and active, its dialogs and toasts recorded.
    std::unique_ptr<MyApp> openRootWindow(int width, int height)
    {
        auto app = ::openRootWindow(width, height, overlay, &dialogs);
        GoodsEntryPanelView::install();
        return app;
    }

    // The panel's cell of a colour and a size (invalid when the panel has none).
    static QModelIndex cell(GoodsEntryPanelView *panel, const char *color, const char *size)
    {
        GoodsEntryTableModel *m = panel->table()->tableModel();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->colorId(r) == QLatin1String(color) && m->sizeId(c) == QLatin1String(size))
                    return m->index(r, c);
        return {};
    }
    // A figure typed into a cell and entered.
    static void type(GoodsEntryPanelView *panel, const QModelIndex &at, const char *figure)
    {
        panel->table()->setFocus();
        panel->table()->setCurrentIndex(at);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(figure));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // 添加货品 on the editor's tool strip: the goods picker on top, loaded.
    static void openPicker(MyApp *app, BillGoodsEditorPage *page, ListPage **picker)
    {
        page->rebuildNow();
        QAbstractButton *add = page->toolButton(QStringLiteral("addGoods"));
        ASSERT_TRUE(add && add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] {
            return app->currentRoute() == QLatin1String("/client_bill_select_goods") && (*picker = qobject_cast<ListPage *>(app->currentPage()))
                && !(*picker)->state()->isLoading();
        }));
    }
    // The goods' card tapped in the picker (shown as cards): its entry panel, open.
    static void openGoodsPanel(MyApp *app, ListPage *picker, const char *goodsId, GoodsEntryPanelView **panel)
    {
        int at = -1;
        ASSERT_TRUE(waitFor([&] {
            for (int i = 0; !picker->state()->isLoading() && i < picker->state()->rowCount(); ++i)
                if (rowText(picker->state()->datas()[size_t(i)], "id") == QLatin1String(goodsId))
                    at = i;
            return at >= 0;
        })) << goodsId << ": " << picker->state()->rowCount() << " rows";
        ASSERT_TRUE(uitest::showCards(picker));
        ASSERT_TRUE(waitFor([&] { return picker->card(at) && picker->card(at)->isVisible(); }));
        QTest::mouseClick(picker->card(at), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return (*panel = app->findChild<GoodsEntryPanelView *>()) && (*panel)->isVisible(); }));
    }
    // 选好了 in the picker: the editor on top again.
    static void finishPicking(MyApp *app, ListPage *picker, BillGoodsEditorPage *page)
    {
        QPushButton *done = nullptr;
        ASSERT_TRUE(waitFor([&] { return (done = picker->findChild<QPushButton *>(QStringLiteral("selectGoodsDone"))) && done->isVisible(); }));
        QTest::mouseClick(done, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return app->currentPage() == page; }));
    }
};
