// The yardstick of the program's start-up: a bare Qt Widgets window with one line of text that
// posts one JSON request (the version check's method and body) when it is first shown, and
// nothing else. startup_measure compares the program against it.
//     bare_window --server http://127.0.0.1:PORT/
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVBoxLayout>

class BareWindow : public QWidget
{
public:
    explicit BareWindow(QString server) : m_server(std::move(server))
    {
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("岚曜进销存"), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        resize(1280, 800);
    }

protected:
    void showEvent(QShowEvent *) override
    {
        if (m_posted)
            return;
        m_posted = true;
        // After the first show, as the program's start page does.
        QTimer::singleShot(0, this, [this] {
            QNetworkRequest request(QUrl(m_server + QStringLiteral("corvane/install_file.get")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            m_net.post(request, QByteArrayLiteral(R"({"id":"corvane-desk","version_code":"100","version_name":"0.1.0"})"));
        });
    }

private:
    QString m_server;
    QNetworkAccessManager m_net;
    bool m_posted = false;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption server(QStringLiteral("server"), QStringLiteral("base URL"), QStringLiteral("url"));
    parser.addOption(server);
    parser.process(app);
    BareWindow window(parser.value(server));
    window.show();
    return app.exec();
}
