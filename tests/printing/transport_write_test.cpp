// A network printer that takes the connection but none of the data: the write gives up after its
// wait and says so. Such a stuck printer once gave "发送打印数据失败: 网络错误" here, and on
// Bluetooth "发送打印数据失败: " with nothing after the colon (its socket has no error to name).
#include "common/test_support.h"
#include "utils/http/app_error.h"
#include "utils/printer/printer_transport.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port that listens and never accepts: the kernel takes the connection and fills its
// buffers, then stops taking data.
class DeafPrinter
{
public:
    DeafPrinter()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_fd, 1) == 0) {
            socklen_t len = sizeof a;
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
            m_port = ntohs(a.sin_port);
        }
    }
    ~DeafPrinter() { ::close(m_fd); }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

QCoro::Task<QString> writeFailure(TcpPrinterTransport &printer, QByteArray bytes)
{
    try {
        co_await printer.write(std::move(bytes));
    } catch (const AppError &e) {
        co_return e.message();
    }
    co_return QString();
}

} // namespace

TEST(TransportWriteTest, APrinterThatTakesNothingIsGivenUpWithTheWaitAsTheReason)
{
    DeafPrinter deaf;
    ASSERT_NE(deaf.port(), 0);
    TcpPrinterTransport printer(QStringLiteral("127.0.0.1"), deaf.port(), 5000, 300);
    ASSERT_TRUE(testsupport::runTask(printer.open()));
    // Far more than the buffers of both ends hold.
    QElapsedTimer clock;
    clock.start();
    const QString failure = testsupport::runTask(writeFailure(printer, QByteArray(64 << 20, '\x1b')));
    EXPECT_EQ(failure, QStringLiteral("发送打印数据失败: 发送超时，打印机没有收下数据"));
    EXPECT_TRUE(printer.isOpen()) << "still connected: the wait ran out, nothing broke";
    EXPECT_LT(clock.elapsed(), 15000) << "the write's own wait, not the 20 s one";
}
