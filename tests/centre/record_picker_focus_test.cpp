// A record form after one of its pickers, over the demo data in the root window, driven as a
// person does: the field just picked stays in sight with the keyboard's focus on it, wherever it
// stands in a long form and whatever the form rebuilt for the picked value.
#include "centre/app_centre_demo.h"
#include "centre/record_form_checks.h"

#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using accounttest::click;
using accounttest::waitUntil;
using recordtest::fieldLabelled;

namespace {

// Where `w` stands in the viewport of the scroll area around it: whole in sight or not.
bool wholeInSight(QScrollArea *area, QWidget *w)
{
    const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(at);
}

QString focusName()
{
    QWidget *f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("(none)");
    for (QWidget *p = f; p; p = p->parentWidget())
        if (auto *field = qobject_cast<FormTextField *>(p))
            return QStringLiteral("field ") + field->label()->text();
    return QString::fromLatin1(f->metaObject()->className()) + QLatin1Char('#') + f->objectName();
}

} // namespace

class RecordPickerFocusTest : public AppCentreDemoTest
{
protected:
    // Taps the card of the picker list shown that reads `name`; true when the picker closed.
    bool pickCard(const QString &pickerRoute, const QString &name, const QString &backTo)
    {
        if (!waitUntil([&] { return app->currentRoute() == pickerRoute; })) {
            ADD_FAILURE() << "the picker " << pickerRoute.toStdString() << " did not open: " << app->currentRoute().toStdString();
            return false;
        }
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        if (!list || !waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; })) {
            ADD_FAILURE() << "no rows in the picker";
            return false;
        }
        testsupport::spin(100);
        // The card of the row of that name (a server-configured card draws its texts itself).
        ListCard *card = nullptr;
        const Rows &rows = list->state()->datas();
        for (int i = 0; i < int(rows.size()) && !card; ++i)
            if (rowText(rows[i], "name") == name)
                card = list->card(i);
        if (!card || !card->isVisible()) {
            ADD_FAILURE() << "no card " << name.toStdString();
            return false;
        }
        click(card);
        // A picker that takes an empty choice as well marks the card and is confirmed.
        if (QAbstractButton *confirm = uitest::shownButton(list, QStringLiteral("确认选择")))
            click(confirm);
        return waitUntil([&] { return app->currentRoute() == backTo; });
    }
};

// A new goods and a new customer at 1280 px: each picker field (the goods' 货品品牌 near the top and
// 货品季节 half-way down, the customer's 所属区域 and 归属业务员) is picked in turn, and comes back
// holding the name picked, in sight, with the focus on it.
TEST_F(RecordPickerFocusTest, ThePickedFieldOfARecordFormStaysInSightWithTheFocus)
{
    struct Pick {
        const char *label;
        const char *picker;
        const char *picked;
    };
    struct Case {
        const char *list;
        const char *record;
        std::vector<Pick> picks;
    } cases[] = {
        {"/client_goods_list",
         "/client_goods_detail",
         {{"货品品牌", "/client_brand_list", "岚曜"}, {"货品季节", "/client_goods_base_season_list", "秋季"}}},
        {"/client_customer_list",
         "/client_customer_detail",
         {{"所属区域", "/client_region_list", "华南"}, {"归属业务员", "/pf_salesman_list", "陈露"}}},
    };
    openDemoWindow(1280, 800);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        const QString recordRoute = QString::fromLatin1(c.record);
        app->replaceAll(QString::fromLatin1(c.list));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.list); }));
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        QAbstractButton *add = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return !list->state()->isLoading() && (add = uitest::shownButton(list, QStringLiteral("新增"))) != nullptr;
        }));
        click(add);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == recordRoute; }));
        auto *record = qobject_cast<DetailPage *>(app->currentPage());
        ASSERT_NE(record, nullptr);
        auto *scroll = record->findChild<QScrollArea *>(QStringLiteral("detailScroll"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("保存")) != nullptr && !record->rebuildPending(); }));
        for (const Pick &pick : c.picks) {
            SCOPED_TRACE(pick.label);
            const QString label = QString::fromUtf8(pick.label);
            FormTextField *field = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (field = fieldLabelled(record, label)) != nullptr; }));
            scroll->ensureWidgetVisible(field);
            testsupport::spin(20);
            ASSERT_TRUE((field = fieldLabelled(record, label)) != nullptr);
            // A picker field is read-only text: a click on its text opens the picker.
            click(field->plainTextEdit() ? field->plainTextEdit()->viewport() : field->input());
            ASSERT_TRUE(pickCard(QString::fromLatin1(pick.picker), QString::fromUtf8(pick.picked), recordRoute));
            ASSERT_TRUE(waitUntil([&] {
                FormTextField *f = fieldLabelled(record, label);
                return f && f->text() == QString::fromUtf8(pick.picked) && !record->rebuildPending();
            }));
            testsupport::spin(100);
            field = fieldLabelled(record, label);
            EXPECT_TRUE(wholeInSight(scroll, field)) << "the form scrolled to " << scroll->verticalScrollBar()->value()
                                                     << " of " << scroll->verticalScrollBar()->maximum() << ", the focus on "
                                                     << focusName().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), field->input()) << focusName().toStdString();
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("record_form_after_pickers_") + QString::number(&c - cases));
    }
}
