#pragma once
// "/client_option_setting": every server option of the account set, in the server's groups and
// order, each changed in place and sent at once. The server decides which options exist and how
// each is edited; the page treats no option id specially.
#include "models/option_settings_model.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class AutoSizeText;
class BusyIndicator;
class SwitchButton;

// One option row: the title at the left and, by kind, a switch or the value with an optional
// colour swatch and a chevron. The context menu is the row's long press.
class OptionRow : public QAbstractButton
{
    Q_OBJECT
public:
    OptionRow(const OptionSettingsModel::Option &option, QWidget *parent = nullptr);
    const QString &optionId() const { return m_id; }
    OptionSettingsModel::Kind kind() const { return m_kind; }
    QLabel *titleLabel() const { return m_title; }
    AutoSizeText *valueText() const { return m_value; } // none on a switch row
    SwitchButton *switchButton() const { return m_switch; }
    QWidget *swatch() const { return m_swatch; }        // colour rows only
    std::function<void()> onLongPress;

    // Shows `option`'s current content (switch position, choice name, text, swatch).
    void showContent(const OptionSettingsModel::Option &option);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_id;
    OptionSettingsModel::Kind m_kind;
    QLabel *m_title = nullptr;
    AutoSizeText *m_value = nullptr;
    SwitchButton *m_switch = nullptr;
    QWidget *m_swatch = nullptr;
};

class OptionSettingPage : public Page
{
    Q_OBJECT
public:
    explicit OptionSettingPage(QWidget *parent = nullptr);
    void onReady() override;

    // The first load shows its failure in place of the groups; the retry (a click on that text)
    // shows a further failure as a toast and keeps the text.
    QCoro::Task<void> reloadData(bool firstLoad);
    // Saves one option and, when the server took it, writes the content into the row. The result
    // tells whether it was taken.
    QCoro::Task<bool> saveData(QString id, QString content);

    // What a tap or a long press on the row of `id` does, awaitable for tests.
    QCoro::Task<void> tapOption(QString id);
    QCoro::Task<void> longPressOption(QString id);

    const OptionSettingsModel &model() const { return m_model; }
    bool isCollapsed(const QString &groupId) const { return m_collapsed.contains(groupId); }
    void toggleGroup(const QString &groupId);
    OptionRow *row(const QString &id) const { return m_rows.value(id); }
    QAbstractButton *groupHeader(const QString &groupId) const { return m_headers.value(groupId); }
    QLabel *errorLabel() const { return m_error; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }

private:
    void showGroups();
    QCoro::Task<void> toggleSwitch(QString id);
    QCoro::Task<void> pickColour(QString id);
    QCoro::Task<void> typeColour(QString id);
    QCoro::Task<void> inputText(QString id, bool number);
    QCoro::Task<void> chooseItem(QString id);
    void reloadStateColours();

    bool m_started = false;
    bool m_loading = false;
    bool m_saving = false;
    OptionSettingsModel m_model;
    QSet<QString> m_collapsed;
    QHash<QString, OptionRow *> m_rows;
    QHash<QString, QAbstractButton *> m_headers;
    QHash<QString, QWidget *> m_panes; // a group's rows, hidden while it is collapsed
    QStackedWidget *m_stack;
    BusyIndicator *m_busy;
    QLabel *m_error;
    QScrollArea *m_scroll;
    QVBoxLayout *m_groupsLayout;
};
