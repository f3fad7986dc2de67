#pragma once
// "/client_print_setting": the account set's print settings, one row per bill kind; a row opens
// its editor. "/client_print_setting_detail": edits one setting and saves it on this computer
// (the local copy) or for the whole account set (the global copy).
#include "utils/row.h"
#include "widgets/page.h"

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class BusyIndicator;
class DividedCard;
class ListTileRow;

class PrintSettingPage : public Page
{
    Q_OBJECT
public:
    explicit PrintSettingPage(QWidget *parent = nullptr);
    void onReady() override;
    // The first load shows the failure in place of the list; a later one (a tap on that text)
    // shows it as a toast.
    QCoro::Task<void> load(bool firstLoad);
    QList<ListTileRow *> rows() const { return m_rows; }
    QLabel *errorLabel() const { return m_error; }
    bool isLoading() const { return m_loading; }

private:
    void showRows(const Row &list);
    bool m_started = false;
    bool m_loading = false;
    QStackedWidget *m_stack;
    BusyIndicator *m_busy;
    QLabel *m_error;
    QScrollArea *m_scroll;
    QVBoxLayout *m_listLayout;
    QList<ListTileRow *> m_rows;
};

class PrintSettingDetailPage : public Page
{
    Q_OBJECT
public:
    explicit PrintSettingDetailPage(QWidget *parent = nullptr);
    void onReady() override;

    QCoro::Task<void> load();
    // The row actions: a pick sheet or an input dialog by the row's key.
    QCoro::Task<void> tapRow(QString key);
    QCoro::Task<void> saveLocal();
    QCoro::Task<void> saveGlobal();
    QCoro::Task<void> loadGlobal();

    const Row &setting() const { return m_setting; }
    const QString &settingId() const { return m_id; }
    QList<ListTileRow *> rows() const { return m_rows; }
    // The label and shown value of every row, in order (what the first card shows).
    QList<std::pair<QString, QString>> rowTexts() const;
    QLineEdit *titleEdit() const { return m_title; }
    QPlainTextEdit *tailEdit() const { return m_tail; }
    QLineEdit *qrcodeEdit() const { return m_qrcode; }
    QLineEdit *qrcodeBottomEdit() const { return m_qrcodeBottom; }
    QToolButton *loadGlobalButton() const { return m_loadGlobal; }
    QToolButton *saveGlobalButton() const { return m_saveGlobal; }
    QToolButton *saveLocalButton() const { return m_saveLocal; }
    QLabel *errorLabel() const { return m_error; }

    struct SettingRow {
        QString key;
        QString label;
        QString value;
    };
    // The rows that the setting shows, by printer type and paper size.
    static QList<SettingRow> settingRows(const Row &setting);

private:
    void rebuildRows();
    void fillTexts();
    void takeTexts();
    QCoro::Task<void> pick(QString key, Row choices, Row current);
    QCoro::Task<void> input(QString key, QString title, QString current, bool number, int fallback);

    bool m_started = false;
    QString m_id;
    QString m_titleText;
    Row m_setting = Row::object();
    QStackedWidget *m_stack;
    BusyIndicator *m_busy;
    QLabel *m_error;
    QWidget *m_content;
    DividedCard *m_card;
    QList<ListTileRow *> m_rows;
    QLineEdit *m_title;
    QPlainTextEdit *m_tail;
    QLineEdit *m_qrcode;
    QLineEdit *m_qrcodeBottom;
    QToolButton *m_loadGlobal;
    QToolButton *m_saveGlobal;
    QToolButton *m_saveLocal;
};

