// Every kind of dialog and sheet the program shows, opened over a phone-narrow (420), a middle
// (900) and a desk (1400) window and held to the whole-dialog check: nothing of its card is cut,
// squeezed or outside the window. The bill's own dialogs (the entry panel, the payment dialog,
// the save outcome) are opened by their pages' tests at these widths (test_bill, test_retail,
// test_outbound on the X display); the ones here are the program's other kinds.
#include "common/dialog_checks.h"
#include "common/test_support.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/stoppable_wait.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/copy_util.h"
#include "widgets/image_widgets.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/region_picker.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testsupport::spin;
using testsupport::waitUntil;

namespace {

// Opens dialogs one at a time over a real window and checks their layout, at three window sizes.
// In-window sheets are coroutines: a task is started, its sheet is found through the WidgetDialogs
// host, checked, answered with Cancel, and the task is run to its end. Window-modal dialogs are
// plain QDialog objects that are built, shown, measured and closed. Both sorts come from tables of
// functions, so a new kind needs only a new entry. The dialog and overlay hosts are installed
// globally for one window at a time and taken out before that window goes.
Rows items(std::initializer_list<const char *> names)
{
    Rows out;
    int id = 0;
    for (const char *name : names) {
        Row r = Row::object();
        // Ids are strings counted from "1", so three names get "1", "2" and "3".
        r["id"] = std::to_string(++id);
        r["name"] = name;
        r["checked"] = false;
        out.push_back(r);
    }
    return out;
}

// Callbacks for the dialogs that want one. They finish at once with true, and take their arguments
// by value so that the coroutine frame owns them.
QCoro::Task<bool> okay(QString, WaitSteps) { co_return true; }
QCoro::Task<bool> okayRow(Row, WaitSteps) { co_return true; }
QCoro::Task<bool> okayRows(Rows, WaitSteps) { co_return true; }

// A kind of in-window sheet: opens it (the task runs until it is answered).
struct SheetKind {
    const char *name;
    // The caller must keep the returned task and run it to its end before opening the next kind.
    std::function<QCoro::Task<void>()> open;
};

// A kind of window-modal dialog: builds it over the window.
struct DialogKind {
    const char *name;
    // The caller owns the returned dialog, although the window is its parent.
    std::function<QDialog *(QWidget *window)> build;
};

} // namespace

TEST(EveryDialog, EachKindShowsItsWholeCardAtEachWidth)
{
    ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
    WidgetPickSheets::install();
    const QString longText = QStringLiteral("当前客户的欠款已超出信用额度：信用额度 5000，上单结余 4800，本单欠款 1200，"
                                            "保存后欠款将达到 6000。确定要继续保存吗？");
    // One list serves all three sizes. The multi check entry passes its address into the
    // coroutine, so it has to outlive each task opened from the table.
    Rows checks = items({"单号", "日期", "客户", "仓库", "销售员", "备注", "数量", "金额"});
    // A fixed day, so the date range entry passes the same dates whenever the test runs.
    const QDate today = QDate(2026, 12, 17);
    // Most entries call an inner lambda that captures nothing and takes its data as parameters. A
    // coroutine frame keeps copies of parameters but not of captures: those stay in the lambda
    // object, and the inner one is a temporary that is gone while the sheet is still open. Turning
    // such a parameter into a capture would leave the coroutine reading a dead object.
    const std::vector<SheetKind> sheets = {
        {"confirm", [] { return [](QString t) -> QCoro::Task<void> { co_await DialogUtil::showConfirmDialog(t); }(QStringLiteral("确定要审核[XS0001]吗？")); }},
        {"delete question", [] { return [](QString t) -> QCoro::Task<void> { co_await DialogUtil::showRiskyConfirmDialog(t); }(QStringLiteral("确定要删除[杭州衣尚服饰店]吗？")); }},
        {"credit / over-stock text", [longText] {
             return [](QString t) -> QCoro::Task<void> {
                 BaseDialogOptions o;
                 o.canCancel = true;
                 o.cancelIsDefault = true;
                 co_await DialogUtil::showBaseDialog(DialogContent::fromText(t), QStringLiteral("继续保存"), QStringLiteral("超出信用额度"), o);
             }(longText);
         }},
        {"text", [longText] { return [](QString t) -> QCoro::Task<void> { co_await DialogUtil::showTextDialog(t, TextDialogOptions{}); }(longText); }},
        {"only text", [] { return [](QString t) -> QCoro::Task<void> { co_await DialogUtil::showOnlyTextDialog(t); }(QStringLiteral("已复制到剪贴板")); }},
        {"input", [] {
             return []() -> QCoro::Task<void> { co_await DialogUtil::showInputDialog(QStringLiteral("S"), &okay, QStringLiteral("新增尺码"), InputDialogOptions{}); }();
         }},
        {"change password", [] { return []() -> QCoro::Task<void> { co_await DialogUtil::showChangePasswordDialog(); }(); }},
        {"export: where the file is", [] {
             return []() -> QCoro::Task<void> {
                 BaseDialogOptions o;
                 o.canCancel = true;
                 o.cancelText = QStringLiteral("关闭");
                 o.extraText = QStringLiteral("复制路径");
                 o.onExtra = [] {};
                 // The path is one long run without spaces, which ordinary word wrapping cannot
                 // break, so it tries the narrow card harder than prose does.
                 co_await DialogUtil::showBaseDialog(
                     DialogContent::fromText(QStringLiteral("文件已导出到：\n/home/user/Downloads/客户对账单_杭州衣尚服饰店_对账明细_20261201-20261231.pdf\n\n"
                                                            "本机没有能打开它的程序。")),
                     QStringLiteral("打开所在文件夹"), QStringLiteral("导出完成"), o);
             }();
         }},
        {"batch edit", [] {
             // The dialog function returns a Task<bool>, while the table wants Task<void>. The
             // inner coroutine takes the task over by move, awaits it and drops the answer.
             return [](QCoro::Task<bool> shown) -> QCoro::Task<void> { co_await std::move(shown); }(
                 DialogUtil::showDropdownDialog(items({"单价", "折扣", "数量"}), &okayRow));
         }},
        {"multi check", [&checks] { return [](Rows *c) -> QCoro::Task<void> { co_await DialogUtil::showMultiCheckListDialog(*c, &okayRows); }(&checks); }},
        {"release notes", [] {
             return [](QCoro::Task<bool> shown) -> QCoro::Task<void> { co_await std::move(shown); }(DialogUtil::showVersionLogDialog(
                 QStringLiteral("2.6.0"), QStringLiteral("2026-12-01"), QStringLiteral("新增 批量修改\n修复 导出对账单的文件名\n优化 窄窗口下的工具栏")));
         }},
        {"consent", [] { return []() -> QCoro::Task<void> { co_await DialogUtil::showPrivacyPolicyDialog(); }(); }},
        {"pick sheet", [] {
             return []() -> QCoro::Task<void> {
                 QList<ListTileItem> rows;
                 for (const char *name : {"本日", "本周", "本月", "上月", "本年", "自定义"}) {
                     ListTileItem item;
                     item.id = Row(name);
                     item.name = QString::fromUtf8(name);
                     item.onTap = [](const ListTileItem &) {};
                     rows << item;
                 }
                 co_await WidgetUtil::showDialogSheet(rows);
             }();
         }},
        {"date range", [today] {
             // The parent is looked up when the entry is opened, not when the table is built. It
             // relies on the test window being active by then, which the loop below waits for.
             return [](QDate d) -> QCoro::Task<void> {
                 co_await ListDatePickers::pickDateRange(QApplication::activeWindow(), d.addDays(-6), d, d.addYears(-3), d);
             }(today);
         }},
    };
    const std::vector<DialogKind> dialogs = {
        {"copy bill", [](QWidget *w) {
             Rows targets;
             for (const char *name : {"销售出库", "销售订单", "销售退货", "配货单", "采购收货"}) {
                 Row t = Row::object();
                 t["name"] = name;
                 targets.push_back(t);
             }
             return static_cast<QDialog *>(new CopyBillDialog(targets, w));
         }},
        {"region picker", [](QWidget *w) { return static_cast<QDialog *>(new RegionPickerDialog(QStringLiteral("330102"), w)); }},
        {"colour picker", [](QWidget *w) { return static_cast<QDialog *>(new ColorPickerDialog(QColor(0x1E88E5), w)); }},
        {"image source", [](QWidget *w) {
             return static_cast<QDialog *>(new ImageSourceSheet({ImagePickType::gallery, ImagePickType::galleryCrop, ImagePickType::preview},
                                                                QStringLiteral("goods/7.png"), w));
         }},
        {"share", [](QWidget *w) {
             return static_cast<QDialog *>(new ShareSheet(QStringLiteral("岚曜服饰 Corvane Desk 下载地址：https://example.test/download"), w));
         }},
    };

    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{420, 800}, Size{900, 700}, Size{1400, 900}}) {
        SCOPED_TRACE(size.width);
        // Declared before the two hosts that hold its address, so it is destroyed after them.
        QWidget window;
        window.setWindowTitle(QStringLiteral("every dialog"));
        window.resize(size.width, size.height);
        WidgetDialogs widgets(&window);
        WidgetOverlay overlay(&window);
        Dialogs::install(&widgets);
        Overlay::install(&overlay);
        window.show();
        window.activateWindow();
        // Ends the test if the window does not become active, since activeWindow() could then
        // return null or another window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (const SheetKind &kind : sheets) {
            SCOPED_TRACE(kind.name);
            QCoro::Task<void> task = kind.open();
            // An assertion and not an expectation, because the sheet pointer is used right after
            // it.
            ASSERT_TRUE(waitUntil([&] { return widgets.topSheet() != nullptr; }, 5000));
            DialogSheet *sheet = widgets.topSheet();
            // Laid out as it settles (a sheet sizes its card once it is shown).
            waitUntil([&] { return bool(dialogcheck::showsWhole(sheet)); }, 1000);
            // The wait above drops its result, so a sheet that never settles is reported here, and
            // the loop still goes on to answer it.
            EXPECT_TRUE(dialogcheck::showsWhole(sheet));
            EXPECT_EQ(window.width(), size.width) << "the dialog widened the window";
            // Spaces and slashes become underscores, as a slash would be read as a folder: "credit
            // / over-stock text" at 420 gives every_dialog_420_credit___over-stock_text.
            testsupport::saveScreenshot(&window, QStringLiteral("every_dialog_%1_%2").arg(size.width).arg(QString::fromLatin1(kind.name).replace(' ', '_').replace('/', '_')));
            // Answering lets the suspended coroutine go on, so the next line can run it to its
            // end. Without an answer the task would stay waiting.
            sheet->deliver({DialogSheet::AnswerKind::Cancel, {}});
            testsupport::runTask(std::move(task));
            // The old sheet must be gone before the next kind opens, or the wait for a top sheet
            // would succeed at once with the wrong one.
            ASSERT_TRUE(waitUntil([&] { return widgets.topSheet() == nullptr; }, 5000));
        }
        for (const DialogKind &kind : dialogs) {
            SCOPED_TRACE(kind.name);
            // Deleting a child takes it off its parent's list, so the window does not delete the
            // dialog a second time.
            std::unique_ptr<QDialog> dialog(kind.build(&window));
            // show() returns at once, where exec() would block until someone answered. The short
            // spin lets layout and paint events run before measuring.
            dialog->show();
            spin(50);
            const QStringList faults = dialogcheck::faults(dialog.get(), dialog.get());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
            EXPECT_LE(dialog->width(), size.width) << "the dialog is wider than its window";
            EXPECT_LE(dialog->height(), size.height) << "the dialog is taller than its window";
            EXPECT_EQ(window.width(), size.width) << "the dialog widened the window";
            testsupport::saveScreenshot(dialog.get(), QStringLiteral("every_dialog_%1_%2").arg(size.width).arg(QString::fromLatin1(kind.name).replace(' ', '_')));
            dialog->close();
        }
        // Both hosts are locals of this pass, so the global pointers are cleared while the objects
        // still exist.
        Dialogs::install(nullptr);
        Overlay::install(nullptr);
    }
}
