#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("corvane-desk"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane Desk"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
