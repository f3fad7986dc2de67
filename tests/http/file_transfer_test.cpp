// Upload and download against the sandbox.
#include "common/sandbox_fixture.h"

#include "utils/http/app_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using sandbox::Fault;
using sandbox::Server;
using testsupport::runTask;

// Sends files to the sandbox servers and fetches one back, checking the bytes, the request details
// and what is left after a failure. Test files are written to a temporary directory owned by the
// fixture, then passed to HttpUtil by path. The sandbox records each request, and the tests read
// those records to see which server was reached and how often. Faults set on a server replace its
// normal answer for the failing or unusual replies.
class FileTransferTest : public SandboxTest
{
protected:
    QString writeFile(const QString &name, const QByteArray &content)
    {
        // The file is closed, and so flushed, when `f` goes out of scope on return; the caller can
        // upload it at once.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    void TearDown() override
    {
        // The evictor set by the upload test holds a reference to a local list that is gone by
        // now, so it must not outlive the test.
        HttpUtil::setImageCacheEvictor({});
        SandboxTest::TearDown();
    }

    QTemporaryDir m_dir;
};

TEST_F(FileTransferTest, UploadSendsTheFileAndAnEncodedLabel)
{
    signInAndSelect();
    QStringList evicted;
    HttpUtil::setImageCacheEvictor([&](const QString &url) { evicted << url; });
    QByteArray content(300 * 1024, '\0');
    // Since 7 is odd, the low byte of i * 7 runs through all 256 values every 256 steps. The
    // content thus holds zero bytes and line breaks, which a text-minded transfer would damage.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const QString path = writeFile(QStringLiteral("头像 1.png"), content);

    // Account-set server by default; the label carries characters that would split a query.
    const Row data = runTask(HttpUtil::uploadFile(path, QStringLiteral("客户&name=x#1")));
    auto reqs = sandbox().requests("file.upload");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].server, Server::Client);
    // The "&", "=" and "#" of the label become %26, %3D and %23. Left as they are, the label would
    // end at "&" and a second "name" would follow.
    EXPECT_EQ(reqs[0].query, "name=%E5%AE%A2%E6%88%B7%26name%3Dx%231&file_type=image");
    ASSERT_EQ(reqs[0].files.size(), 1u);
    EXPECT_EQ(reqs[0].files[0].field, "file");
    EXPECT_EQ(reqs[0].files[0].filename, "头像 1.png"); // only the part after the last "/"
    EXPECT_EQ(reqs[0].files[0].size, std::size_t(content.size()));
    EXPECT_EQ(sandbox().uploadedFile(rowText(data, "file_id").toStdString()), content.toStdString());
    // Evicted exactly once, under the address the reply gives, so that an older picture cached
    // there is not shown.
    EXPECT_EQ(evicted, QStringList{rowText(data, "web_url")});

    // Tenant server with isSaas; an empty web_url leaves the image cache alone.
    Fault noUrl;
    noUrl.errcode = 0;
    noUrl.data = Row::parse(R"({"web_url": "", "file_id": "9"})");
    sandbox().setFault(Server::Tenant, "file.upload", noUrl);
    EXPECT_EQ(runTask(HttpUtil::uploadFile(path, QStringLiteral("用户"), true)), *noUrl.data);
    reqs = sandbox().requests("file.upload");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].server, Server::Tenant);
    // Still the one entry from the first upload.
    EXPECT_EQ(evicted.size(), 1);

    // A file that cannot be read fails before anything is sent.
    try {
        runTask(HttpUtil::uploadFile(m_dir.filePath(QStringLiteral("missing.png")), QStringLiteral("x"), true));
        ADD_FAILURE() << "expected a failure";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.png")));
    }
    // Unchanged from the two uploads above: the missing file caused no request.
    EXPECT_EQ(sandbox().requests("file.upload").size(), 2u);
}

TEST_F(FileTransferTest, DownloadLandsInTheTemporaryDirectoryWithProgress)
{
    signIn();
    // 2097169 bytes, 17 over 2 MiB, so the last piece is a short one for the usual power-of-two
    // block sizes.
    QByteArray content(2 * 1024 * 1024 + 17, 'p');
    content[0] = '%';
    const QString path = writeFile(QStringLiteral("statement.pdf"), content);
    const Row data = runTask(HttpUtil::uploadFile(path, QStringLiteral("对账单"), true));
    const QString url = rowText(data, "web_url");
    ASSERT_FALSE(url.isEmpty());

    QList<int> percents;
    // A server-given name with a directory part cannot leave the temporary directory.
    const QString saved = runTask(HttpUtil::downloadFile(url, QStringLiteral("../../对账单.pdf"), [&](int p) { percents << p; }));
    EXPECT_EQ(saved, QDir::toNativeSeparators(QDir(QDir::tempPath()).filePath(QStringLiteral("对账单.pdf"))));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
    // The download lands in the system's temporary directory, not in m_dir, so the fixture does
    // not remove it.
    f.remove();
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    const auto reqs = sandbox().requests();
    EXPECT_EQ(reqs.back().httpMethod, "GET");
    // Asks for the body uncompressed, so the length the server states is that of the file itself.
    EXPECT_EQ(reqs.back().header("accept-encoding"), "identity");
    EXPECT_EQ(reqs.back().header("cookie").rfind("ziruredoduridozeva=", 0), 0u);

    // A failed download leaves no file behind.
    const QString target = QDir(QDir::tempPath()).filePath(QStringLiteral("gone.pdf"));
    // A file left by an earlier run would make the last check fail for the wrong reason.
    QFile::remove(target);
    try {
        runTask(HttpUtil::downloadFile(tenantUrl() + QStringLiteral("files/999/x"), QStringLiteral("gone.pdf")));
        ADD_FAILURE() << "expected a failure";
    } catch (const AppError &e) {
        EXPECT_EQ(e.httpStatus(), 404);
    }
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(FileTransferTest, AnUploadIsSentOnceWhenTheServerClosesAfterReadingIt)
{
    const QString path = writeFile(QStringLiteral("a.png"), QByteArray(64 * 1024, 'p'));
    Fault closeAfterRead;
    closeAfterRead.dropConnection = true;
    sandbox().setFault(Server::Tenant, "file.upload", closeAfterRead);
    EXPECT_THROW(runTask(HttpUtil::uploadFile(path, QStringLiteral("x"), true)), AppError);
    // A repeated request could reach the server after the call has already failed; this leaves
    // time for it to be recorded.
    testsupport::spin(200);
    const auto reqs = sandbox().requests("file.upload");
    ASSERT_EQ(reqs.size(), 1u);
    ASSERT_EQ(reqs[0].files.size(), 1u);
    // The full 65536 bytes arrived before the connection was dropped, so the server may already
    // have acted on the upload and a resend could store it twice.
    EXPECT_EQ(reqs[0].files[0].size, 64u * 1024u);
}
