// The reasons of failures outside the servers' own answers, as the user reads them: a network
// printer's socket, a Bluetooth printer's, the local store's file, a picture read or written.
// Each is worded in Chinese from its kind; Qt's own texts are English.
#include "common/test_support.h"

#include "utils/http/app_error.h"
#include "utils/http/network_error_text.h"
#include "utils/messages/message_util.h"
#include "utils/session/local_store.h"
#include "utils/text/file_error_text.h"
#include "widgets/image_widgets.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>

#include <functional>
#include <optional>

using testsupport::runTask;

namespace {

bool hasLatin(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

// The text a failed task raised, as the program shows it (empty when it did not fail).
template<typename T>
QString failureText(QCoro::Task<T> &&task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return MessageUtil::errorString(std::current_exception());
    }
    return QString();
}

} // namespace

// Every kind of each error, and a kind a later Qt may add (one past the last known), is worded;
// "no error" says nothing.
TEST(FailureReasonsTest, EveryKindOfErrorIsToldInChinese)
{
    struct Kinds {
        const char *name;
        std::vector<int> values;
        std::optional<int> none; // the value that is no error
        std::function<QString(int)> text;
    };
    const auto metaValues = [](const QMetaEnum &e) {
        std::vector<int> out;
        for (int i = 0; i < e.keyCount(); ++i)
            out.push_back(e.value(i));
        out.push_back(*std::max_element(out.begin(), out.end()) + 1);
        return out;
    };
    const auto upTo = [](int last) {
        std::vector<int> out;
        for (int v = 0; v <= last + 1; ++v)
            out.push_back(v);
        return out;
    };
    const Kinds kinds[] = {
        {"a network printer's socket", metaValues(QMetaEnum::fromType<QAbstractSocket::SocketError>()), std::nullopt,
         [](int v) { return NetworkErrorText::of(QAbstractSocket::SocketError(v)); }},
        {"a Bluetooth printer's socket", metaValues(QMetaEnum::fromType<QBluetoothSocket::SocketError>()),
         int(QBluetoothSocket::SocketError::NoSocketError), [](int v) { return NetworkErrorText::of(QBluetoothSocket::SocketError(v)); }},
        {"a file", upTo(QFileDevice::CopyError), QFileDevice::NoError, [](int v) { return FileErrorText::of(QFileDevice::FileError(v)); }},
        {"a picture read", upTo(QImageReader::InvalidDataError), std::nullopt,
         [](int v) { return FileErrorText::of(QImageReader::ImageReaderError(v)); }},
        {"a picture written", upTo(QImageWriter::InvalidImageError), std::nullopt,
         [](int v) { return FileErrorText::of(QImageWriter::ImageWriterError(v)); }},
    };
    for (const Kinds &k : kinds) {
        SCOPED_TRACE(k.name);
        for (int v : k.values) {
            const QString text = k.text(v);
            if (v == k.none) {
                EXPECT_TRUE(text.isEmpty()) << v;
                continue;
            }
            EXPECT_FALSE(text.isEmpty()) << v;
            EXPECT_FALSE(hasLatin(text)) << v << ": " << text.toStdString();
        }
    }
}

// Where the program meets them: the local store cannot replace its file (a folder stands in its
// place), a picture to crop is missing or is no picture.
TEST(FailureReasonsTest, TheStoreAndThePictureCropTellTheirFailuresInChinese)
{
    LocalStore &store = LocalStore::instance();
    const QString path = store.filePath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/held")));
    const QString stored = failureText(store.setValue(QStringLiteral("themeMode"), Row("dark")));
    ASSERT_TRUE(QDir(path).removeRecursively());
    store.reopen();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("保存本地数据失败："))) << stored.toStdString();
    EXPECT_FALSE(hasLatin(stored)) << stored.toStdString();

    const QString notAPicture = QDir::tempPath() + QStringLiteral("/corvane_not_a_picture.png");
    QFile junk(notAPicture);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    DesktopImagePicker picker;
    for (const QString &file : {QDir::tempPath() + QStringLiteral("/corvane_no_such_picture.jpg"), notAPicture}) {
        const QString said = failureText(picker.crop(file));
        EXPECT_TRUE(said.startsWith(QStringLiteral("无法读取图片: "))) << said.toStdString();
        EXPECT_FALSE(hasLatin(said)) << file.toStdString() << ": " << said.toStdString();
    }
    QFile::remove(notAPicture);
}
