#pragma once
// The search controls shared by list, picker and bill pages. Both submit by themselves a moment
// after the user stops typing (option "auto_submit_milliseconds", 500 ms until read) and at once
// on Enter; Enter cancels the pending auto-submission, so a burst of typing followed by Enter
// (also a hand-held barcode scanner, which types into the focused bar) submits once.
#include "utils/text/auto_submit_timer.h"
#include "utils/text/input_bar_types.h"
#include "utils/text/text_editing_controller.h"

#include <QMargins>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QLineEdit;
class QLabel;
class QFrame;
class PopupMenuButtonEx;

// The small clear icon that record forms put behind picker fields: 18 pixels, primary colour.
class MyClearIconButton : public QToolButton
{
    Q_OBJECT
public:
    explicit MyClearIconButton(std::function<void()> onTap, QWidget *parent = nullptr);
};

struct CommonInputBarOptions {
    std::function<void(const CommonInputBarResult &)> onSubmitted;
    QString hintText;
    bool autoSubmit = true;
    QList<QWidget *> leftWidgets;
    QList<QWidget *> rightWidgets;
    QList<MenuItemType> itemTypes;
    bool autofocus = false;
    TextEditingController *controller = nullptr; // absent: the bar owns one
    QMargins contentPadding{0, 4, 0, 4};
};

// The search bar of goods pickers and goods lists: an optional search-mode drop-down, the field and
// a clear icon, between the page's left and right widgets.
class CommonInputBar : public QWidget
{
    Q_OBJECT
public:
    explicit CommonInputBar(CommonInputBarOptions options, QWidget *parent = nullptr);

    // Submit now: cancels the pending auto-submission, takes the focus from the field and submits
    // the current mode with `text` (Enter submits the field's text).
    void doSubmitted(const QString &text);
    void doSubmitted();
    void selectAllAndFocus();
    // Makes the second mode current (the barcode mode of the goods bars); used after a scan.
    void selectItemType();
    void setCurrentItemType(int index);

    TextEditingController *controller() const { return m_controller; }
    std::optional<MenuItemType> currentItemType() const;
    QString currentText() const { return m_currentText; }
    QString hint() const;
    AutoSubmitTimer *autoSubmitTimer() { return &m_timer; }

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    PopupMenuButtonEx *modeButton() const { return m_modeButton; }
    QLabel *modeLabel() const { return m_modeLabel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handleChange(const QString &text);
    void refreshMode();
    void restyle();

    CommonInputBarOptions m_options;
    TextEditingController *m_controller;
    AutoSubmitTimer m_timer;
    int m_mode = -1;
    QString m_currentText;
    bool m_autofocusDone = false;
    QFrame *m_card = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_searchIcon = nullptr;
    PopupMenuButtonEx *m_modeButton = nullptr;
    QLabel *m_modeLabel = nullptr;
    QFrame *m_modeLine = nullptr;
};
using CommonInputBarState = CommonInputBar;

// The list framework's search bar: a CommonInputBar with nothing of its own.
class SearchInputBar : public CommonInputBar
{
    Q_OBJECT
public:
    using CommonInputBar::CommonInputBar;
};

struct CommonInputOptions {
    std::function<void(const QString &)> onSubmitted;
    QString label;               // hint in the empty field
    bool autoSubmit = false;
    bool clearable = false;
    bool clearAfterSubmit = false;
    bool autofocus = false;
    QWidget *prefix = nullptr;   // the list pages pass a search icon, the bills a menu button
    bool enableSuggestions = true;
    std::function<void(bool)> onFocusChange;
    TextEditingController *controller = nullptr; // absent: the input owns one
};

// The plain one-line input in a 28-pixel card: the list pages' search box and the bill editors'
// barcode entry.
class CommonInput : public QWidget
{
    Q_OBJECT
public:
    explicit CommonInput(CommonInputOptions options, QWidget *parent = nullptr);

    // Cancels a pending auto-submission, submits the current text and, with clearAfterSubmit,
    // empties the field. Bound to Enter; the focus stays.
    void doSubmit();
    void requestFocus();
    QString currentText() const;

    TextEditingController *controller() const { return m_controller; }
    AutoSubmitTimer *autoSubmitTimer() { return &m_timer; }
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handleChange(const QString &text);
    void restyle();

    CommonInputOptions m_options;
    TextEditingController *m_controller;
    AutoSubmitTimer m_timer;
    QString m_currentText;
    bool m_autofocusDone = false;
    QFrame *m_card = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
};
using CommonInputState = CommonInput;

class SearchInput : public CommonInput
{
    Q_OBJECT
public:
    using CommonInput::CommonInput;
};

namespace WidgetUtil {
// An app bar whose middle is a clickable search box "搜索功能应用"; leading and trailing may be null.
QWidget *commonSearchAppBar(QWidget *leading, std::function<void()> onTap, QWidget *trailing, QWidget *parent = nullptr);
}
