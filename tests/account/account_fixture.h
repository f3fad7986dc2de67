#pragma once
// What the account page tests share: a sandbox with recording screen services and navigator,
// the pages' routes, waiting for the event loop, clicks, screenshots at the three window widths,
// and the requests the sandbox received.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/test_support.h"
#include "common/widget_test.h"

#include "pages/account_bind_list/account_pages.h"
#include "utils/session/local_store.h"
#include "utils/theme/theme_util.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

namespace accounttest {

using uitest::click;
using uitest::waitUntil;

// Types as a person does: plain characters as key presses, anything else (Chinese) as the input
// method's committed text.
inline void typeText(QWidget *w, const QString &text)
{
    QString ascii;
    auto flush = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(w, ascii);
        ascii.clear();
    };
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            ascii += ch;
            continue;
        }
        flush();
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(w, &commit);
    }
    flush();
}

inline QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The three window widths of the size classes: below 720, from 720, from 1200.
struct ScreenWidth {
    int width;
    const char *name;
};
inline const ScreenWidth kWidths[] = {{480, "mobile"}, {900, "tablet"}, {1280, "desktop"}};

} // namespace accounttest

class AccountPageTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        static const bool routes = [] {
            registerAccountPages();
            return true;
        }();
        Q_UNUSED(routes);
        ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
        ui = std::make_unique<RecordingUi>();
        nav = std::make_unique<RecordingNavigator>();
    }

    void TearDown() override
    {
        nav.reset();
        ui.reset();
        SandboxTest::TearDown();
    }

    // The JSON bodies of the requests of one method, oldest first.
    std::vector<Row> bodies(const std::string &method)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }

    // The navigator calls of one kind ("push", "pushAndRemoveUntil", "pop" ...).
    std::vector<RecordingNavigator::Call> navCalls(const QString &kind)
    {
        std::vector<RecordingNavigator::Call> out;
        for (const auto &c : nav->calls())
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }

    static void storeValue(const QString &key, const Row &value)
    {
        testsupport::runTask(LocalStore::instance().setValue(key, value));
    }

    std::unique_ptr<RecordingUi> ui;
    std::unique_ptr<RecordingNavigator> nav;
};
