#pragma once
// What the account centre page tests share: the account page fixture (sandbox, recording screen
// services and navigator), the centre's routes, a signed-in demo user with a stored session and,
// when asked, the account set selected for real; opening a page as the root window does, and
// screenshots at three widths.
#include "account/account_fixture.h"

#include "pages/account_centre_pages.h"
#include "pages/routes/route_table.h"
#include "utils/image/image_util.h"
#include "utils/platform/url_launcher.h"
#include "utils/session/app_util.h"
#include "utils/session/session_util.h"
#include "widgets/page.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

class CentreTest : public AccountPageTest
{
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        static const bool routes = [] {
            registerAccountCentrePages();
            return true;
        }();
        Q_UNUSED(routes);
        ImageUtil::clearPicked();
    }
    void TearDown() override
    {
        UrlLauncher::setHandler(nullptr);
        page.reset();
        AppUtil::stopSessionWatch();
        AppUtil::stopExitCountdown();
        ImageUtil::clearPicked();
        AccountPageTest::TearDown();
    }

    // The demo user signed in with `bindId` kept as the stored session's binding.
    void loginAndStore(const QString &bindId = QStringLiteral("1"), const QString &user = QStringLiteral("demo01"),
                       const QString &password = QStringLiteral("123456"))
    {
        Row body = Row::object();
        body["user_code"] = toStd(user);
        body["password"] = toStd(accounttest::md5(password));
        body["account_bind_id"] = toStd(bindId);
        ApiPostArgs args;
        args.data = std::move(body);
        Row reply = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("login"), std::move(args)));
        ASSERT_TRUE(testsupport::runTask(SessionUtil::saveStoredSession(reply)).has_value());
    }
    // Signed in and the binding's account set selected as the program does it.
    void selectAccount(const QString &bindId = QStringLiteral("1"), const QString &user = QStringLiteral("demo01"),
                       const QString &password = QStringLiteral("123456"))
    {
        loginAndStore(bindId, user, password);
        testsupport::runTask(AppUtil::selectAccount(bindId));
        AppUtil::stopSessionWatch();
    }
    // The same, and the account-set user's record read, as the pages that need it read it.
    void selectAccountWithUser(const QString &bindId = QStringLiteral("1"), const QString &user = QStringLiteral("demo01"),
                               const QString &password = QStringLiteral("123456"))
    {
        selectAccount(bindId, user, password);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
    }

    // Builds the route's page as the root window does and shows it.
    template<typename P>
    P *open(const QString &route, const Row &args = Row::object(), int width = 420, int height = 760)
    {
        page.reset(routes::buildPageForRoute(route));
        auto *p = qobject_cast<P *>(page.get());
        EXPECT_NE(p, nullptr) << route.toStdString();
        page->setRoute(route, args);
        page->appBar()->setBackVisible(true);
        page->resize(width, height);
        page->show();
        page->onReady();
        return p;
    }

    // Saves the page at the three widths as "<name>_<width>".
    void shoot(const QString &name)
    {
        for (int width : {420, 900, 1300}) {
            page->resize(width, 760);
            QApplication::processEvents();
            testsupport::spin(30);
            testsupport::saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(name).arg(width));
        }
        page->resize(420, 760);
    }

    // A file of exactly `bytes` bytes that counts as picked by the user.
    QString pickedFile(qint64 bytes, const QString &name = QStringLiteral("pick.png"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'x'));
        f.close();
        ImageUtil::markPicked(path);
        return path;
    }
    // A small real picture for the picker to hand over.
    QString smallPicture(const QString &name = QStringLiteral("small.png"))
    {
        const QString path = dir.filePath(name);
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        img.save(path);
        return path;
    }

    // The server answers the method with errcode 1 and `errmsg`.
    void failWith(const std::string &method, const std::string &errmsg)
    {
        sandbox::Fault fault;
        fault.errcode = 1;
        fault.errmsg = errmsg;
        sandbox().setFault(sandbox::Server::Tenant, method, fault);
    }
    void failWithClient(const std::string &method, const std::string &errmsg)
    {
        sandbox::Fault fault;
        fault.errcode = 1;
        fault.errmsg = errmsg;
        sandbox().setFault(sandbox::Server::Client, method, fault);
    }
    std::vector<sandbox::RecordedRequest> uploads() { return sandbox().requests("file.upload"); }

    // Addresses the program would open (mail, phone, web) are kept in `launched` instead.
    void recordLaunches()
    {
        UrlLauncher::setHandler([this](const QString &url) {
            launched << url;
            return true;
        });
    }

    QTemporaryDir dir;
    std::unique_ptr<Page> page;
    QStringList launched;
};
