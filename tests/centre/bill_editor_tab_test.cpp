// Tab in a new bill's editor, in the root window over the demo data, pressed as a person does at a
// phone's width and at a desktop's: once round the page it goes through the header's fields in
// reading order, then the goods (entry bars, tools, the lines), then the bill's actions, and every
// stop on the way is in sight.
#include "centre/app_centre_demo.h"

#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using accounttest::waitUntil;

namespace {

QString describe(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text().isEmpty() ? b->toolTip() : b->text();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName()
           + (text.isEmpty() ? QString() : QLatin1Char('[') + text + QLatin1Char(']'));
}

// Whether the whole of `w` is in sight: shown, in the window and in the view of every scroll area
// around it.
bool inSight(QWidget *w)
{
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        QWidget *view = qobject_cast<QScrollArea *>(p) ? static_cast<QScrollArea *>(p)->viewport() : p->isWindow() ? p : nullptr;
        if (view && !view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size())))
            return false;
    }
    return true;
}

} // namespace

using BillEditorTabTest = AppCentreDemoTest;

TEST_F(BillEditorTabTest, TabGoesThroughTheHeaderThenTheGoodsThenTheActionsInSight)
{
    struct Case {
        const char *route;
        int width;
        QStringList header;  // the header's stops, in reading order
        QString lines;       // a stop of the goods that Tab reaches
        QStringList actions; // the bill's actions after the goods, in order
    };
    const QStringList retailHeader{"header_shop_id", "header_salesman_id", "header_bill_date", "header_remark"};
    const QStringList outboundHeader{"header_distribute_id", "header_warehouse_id", "header_customer_id",
                                     "header_salesman_id",   "header_freight_mode_id", "header_bill_date",
                                     "header_outbound_mode", "header_manual_code",     "header_remark"};
    const Case cases[] = {
        {"/client_shop_retailsale_detail", 420, retailHeader, "cardsAddGoods", {"tool_pay", "action_history", "action_cancel", "action_save"}},
        {"/client_shop_retailsale_detail", 1400, retailHeader, "gridMiddle", {"tool_cancel", "tool_save", "action_history"}},
        // In the program's fonts the outbound's five actions fit beside its kind at 420 px.
        {"/client_sale_outbound_detail", 420, outboundHeader, "cardsAddGoods",
         {"kindDropDown", "action_history", "action_cancel", "action_save", "action_refreshPrice", "action_receipt"}},
        {"/client_sale_outbound_detail", 1400, outboundHeader, "gridMiddle",
         {"kindDropDown", "action_history", "action_cancel", "action_save", "action_refreshPrice", "action_receipt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromLatin1(c.route)).arg(c.width).toStdString());
        openDemoWindow(c.width, 800);
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        app->replaceAll(QString::fromLatin1(c.route));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); }));
        auto *editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !editor->state()->loading && !editor->rebuildPending(); }));
        // The wide window turns the sizes across half a second after it opens.
        testsupport::spin(700);
        ASSERT_NE(QApplication::focusWidget(), nullptr);

        // Round the page once from where it rests: the stops until the first comes again.
        QList<QWidget *> cycle;
        QStringList trail;
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << trail.join(QStringLiteral(" > ")).toStdString();
            if (!cycle.isEmpty() && focus == cycle.first())
                break;
            trail << describe(focus);
            EXPECT_TRUE(inSight(focus)) << "out of sight: " << trail.last().toStdString();
            EXPECT_FALSE(cycle.contains(focus)) << "twice before the round ended: " << trail.join(QStringLiteral(" > ")).toStdString();
            cycle << focus;
        }
        const std::string round = trail.join(QStringLiteral(" > ")).toStdString();
        ASSERT_LT(cycle.size(), 80) << "Tab never came round: " << round;

        // Read from the header's first field: the header, then the goods, then the actions.
        qsizetype start = -1;
        for (qsizetype i = 0; i < cycle.size(); ++i)
            if (cycle[i]->objectName() == c.header.first())
                start = i;
        ASSERT_GE(start, 0) << round;
        QStringList names;
        for (qsizetype i = 0; i < cycle.size(); ++i)
            names << cycle[(start + i) % cycle.size()]->objectName();
        const auto words = [](const QStringList &l) { return l.join(QLatin1Char(' ')).toStdString(); };
        EXPECT_EQ(words(names.mid(0, c.header.size())), words(c.header)) << round;
        EXPECT_EQ(words(names.mid(names.size() - c.actions.size())), words(c.actions)) << round;
        const QStringList goods = names.mid(c.header.size(), names.size() - c.header.size() - c.actions.size());
        EXPECT_TRUE(goods.contains(c.lines)) << round;
        EXPECT_EQ(goods.count(QStringLiteral("gridMiddle")), c.lines == QLatin1String("gridMiddle") ? 1 : 0) << round;
        testsupport::saveScreenshot(app.get(), QStringLiteral("bill_editor_tab_%1_%2").arg(QString::fromLatin1(c.route).mid(1)).arg(c.width));
        app.reset();
    }
}
