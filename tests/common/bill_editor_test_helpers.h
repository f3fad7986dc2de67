#pragma once
// What the goods bills' editor and screen tests share (orders, purchase bills, outbound and
// distribution bills): a fixture signed in with the account set selected and the recording UI,
// the bills of a kind loaded, the sandbox's recorded bodies, actions run as clicks past the
// debounce, and an editor page opened and driven as a person does. A test's own fixture derives
// from it and adds its bills, options and user record.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "mixins/bill_common_mixin_ex.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class BillEditorTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;

    // Signed in, the account set selected, no action of a page before waiting to be debounced.
    void startSignedIn()
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
    }
    // The user record a test sets is dropped at its end.
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }

    // The stored bills of a kind (a save stores the posted body in their place).
    void loadBills(const char *entity, const char *rows)
    {
        ASSERT_TRUE(sandbox().loadEntity(entity, sandbox::json::parse(rows)));
    }
    // Every right of a page's permission node (and the further rights given).
    void grantAll(const char *node, const char *rights = R"({"isadmin": true})")
    {
        sandbox().setPerm(node, sandbox::json::parse(rights));
    }
    // Options the demo data turns on, unset: each test turns on what it tries.
    void unsetOptions(std::initializer_list<const char *> options)
    {
        for (const char *option : options)
            sandbox().setOption(option, sandbox::json());
    }
    // The index-th recorded body of a method (null when there are fewer).
    sandbox::json body(const std::string &method, size_t index = 0)
    {
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : sandbox::json();
    }
    std::vector<sandbox::json> bodies(const std::string &method)
    {
        std::vector<sandbox::json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
    // The tenant methods called, in order, without the option reads.
    std::vector<std::string> clientMethods()
    {
        std::vector<std::string> m;
        for (const auto &r : sandbox().requests())
            if (r.server == sandbox::Server::Client && r.method != "option_setting.get")
                m.push_back(r.method);
        return m;
    }
    // Each dialog as "<kind>:<text, or the title without one>".
    std::vector<std::string> dialogTexts()
    {
        std::vector<std::string> t;
        for (const auto &c : dialogs.calls())
            t.push_back((c.kind + QLatin1Char(':') + (c.text.isEmpty() ? c.title : c.text)).toStdString());
        return t;
    }
    // Runs a bill action as a click would, past the debounce of the one before.
    bool run(BillCommonCore &page, const char *action)
    {
        Util::debounceReset();
        return testsupport::runTask(page.runAction(QString::fromLatin1(action)));
    }

    struct QuestionedAction {
        const char *action;
        const char *id;       // the saved bill it runs on
        const char *question; // the question asked first
        const char *method;   // posted once the question is answered yes
        const char *body;
    };
    // Each action on a saved bill (the bills reloaded first, the state opened on it): declined,
    // nothing is posted; confirmed, its body is.
    template<typename State>
    void checkActionsAskThenPost(const std::vector<QuestionedAction> &cases, const char *entity, const char *rows,
                                 const std::function<void(State &, const char *)> &openSaved)
    {
        for (const QuestionedAction &c : cases) {
            SCOPED_TRACE(c.action);
            ASSERT_NO_FATAL_FAILURE(loadBills(entity, rows));
            State page;
            openSaved(page, c.id);
            dialogs.clear();
            sandbox().clearRequests();
            run(page, c.action);
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.question));
            EXPECT_TRUE(sandbox().requests(c.method).empty()) << "declined";
            dialogs.script(DialogAnswer::okay());
            run(page, c.action);
            ASSERT_EQ(sandbox().requests(c.method).size(), 1u);
            EXPECT_EQ(body(c.method), sandbox::json::parse(c.body));
        }
    }

    // A wait for a state ends the moment it holds: its limit costs nothing when the test passes,
    // and is long so that twelve copies of a suite on one core (tools/stress_tests.sh) still reach
    // the state (a page's set-up took over 20 s there).
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 60000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    // An editor page at a width as the app opens it: the route with the bill's id (none: a new
    // bill) over the other arguments, shown, then ready.
    template<typename P = BillGoodsEditorPage>
    static std::unique_ptr<P> openEditor(Page *created, const QString &route, const char *id, int width,
                                         Row args = Row::object())
    {
        auto page = std::unique_ptr<P>(static_cast<P *>(created));
        page->resize(width, 720);
        if (id)
            args["id"] = id;
        page->setRoute(route, args);
        page->show();
        page->onReady();
        return page;
    }
    // Loaded (or started) and its app bar built for the state: 保存 while editing, 复制 when viewed.
    static bool ready(BillGoodsEditorPage *p, bool editable)
    {
        return !p->state()->loading && p->state()->editable == editable && !rowText(p->state()->dataItem, "bill_date").isEmpty()
               && p->actionButton(editable ? QStringLiteral("save") : QStringLiteral("copy")) != nullptr;
    }
    // 编辑 clicked once the app bar offers it.
    static void clickEdit(BillGoodsEditorPage *p)
    {
        ASSERT_TRUE(waitFor([&] { return p->actionButton(QStringLiteral("edit")) != nullptr; }));
        QTest::mouseClick(p->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    }
};
