// The watch the test main installs over every dialog: a dialog that clipped its content fails the
// test that showed it, once its layout settled, whether the test read the dialog or not.
#include "common/dialog_watch.h"
#include "common/test_support.h"
#include "widgets/messages/dialog_sheet.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::spin;
using testsupport::waitUntil;

namespace {

// Shows a sheet over a 400x300 window with `content`, lets it settle, closes it and returns the
// failures the watch reported.
QStringList watchedFailures(QWidget *content, bool closeByDelete)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        QWidget host;
        host.resize(400, 300);
        host.show();
        DialogSheet::Setup setup;
        setup.title = QStringLiteral("检查");
        setup.okText = QStringLiteral("确定");
        auto *sheet = new DialogSheet(&host, setup, content);
        spin(50);
        if (closeByDelete)
            delete sheet;
        else
            sheet->finish();
        spin(10);
    }
    QStringList out;
    for (int i = 0; i < results.size(); ++i)
        out << QString::fromStdString(results.GetTestPartResult(i).message());
    return out;
}

// A content that places a button of its own below the room it asks for.
struct Overflowing : QWidget {
    Overflowing()
    {
        auto *button = new QPushButton(QStringLiteral("下面的按钮"), this);
        button->setGeometry(0, 600, 120, 36);
    }
    QSize sizeHint() const override { return {300, 100}; }
};

} // namespace

TEST(DialogWatchTest, ASheetThatClippedItsContentFailsTheTestThatShowedIt)
{
    struct Case {
        const char *name;
        bool tall;
        bool closeByDelete;
        bool fails;
    } cases[] = {
        {"a whole sheet, finished", false, false, false},
        {"a whole sheet, deleted", false, true, false},
        {"a clipped sheet, finished", true, false, true},
        {"a clipped sheet, deleted with its window still up", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *content = nullptr;
        if (c.tall) {
            content = new Overflowing;
        } else {
            content = new QPushButton(QStringLiteral("按钮"));
        }
        const QStringList failures = watchedFailures(content, c.closeByDelete);
        if (c.fails) {
            ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(failures[0].contains(QStringLiteral("the dialog \"检查\" clipped its content")));
            EXPECT_TRUE(failures[0].contains(QStringLiteral("下面的按钮"))) << failures[0].toStdString();
        } else {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(DialogWatchTest, AWindowDialogWithAButtonCutByItsSizeFails)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("窗口"));
        auto *button = new QPushButton(QStringLiteral("一个很长很长的按钮文字"), &dialog);
        button->setGeometry(0, 0, 30, 10);
        dialog.resize(200, 100);
        dialog.show();
        spin(50);
        dialog.hide();
    }
    ASSERT_EQ(results.size(), 1);
    const QString message = QString::fromStdString(results.GetTestPartResult(0).message());
    EXPECT_TRUE(message.contains(QStringLiteral("is lower than its"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("too narrow for its text"))) << message.toStdString();
}
