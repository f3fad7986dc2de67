#pragma once
// The labelled one-line field of bill headers, goods entry panels, filter panels and grid cells:
// label, gap, field in one row. It can be read-only, act as a picker (a drop-down arrow, a click
// opens the choice), and offer "清空数据" in its context menu (the desktop form of the long press).
#include "utils/form/form_field_model.h"

#include <QLineEdit>
#include <QWidget>

class QLabel;
class QToolButton;

struct FieldTextFieldOptions {
    QString label;
    std::optional<double> minLabelWidth;
    std::optional<double> maxLabelWidth;
    std::function<void()> onDoubleTapLabel;
    double textFieldWidth = 136;
    bool expanded = false;
    bool readOnly = false;
    // With onTap: the field is a choice that a click opens (drop-down arrow, lighter fill).
    bool editable = false;
    std::function<void()> onTap;
    bool clearable = false;
    std::function<void()> clearCallback;
    FocusNode *focusNode = nullptr;
    Qt::Alignment fieldTextAlign = Qt::AlignLeft;
    InputFormatters inputFormatters;
    KeyboardType keyboardType = KeyboardType::Text;
};

// The line edit of the field: a click runs the tap action, a double click on a read-only
// picker does the same, and the context menu carries "清空数据" for clearable fields.
class FieldLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FieldLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}
    std::function<void()> onTap;
    std::function<void()> onClear; // set for clearable fields

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

class FieldTextField : public QWidget
{
    Q_OBJECT
public:
    FieldTextField(TextEditingController *controller, const FieldTextFieldOptions &options, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    FieldLineEdit *lineEdit() const { return m_edit; }
    // The drop-down arrow of a picker field (null otherwise).
    QToolButton *arrow() const { return m_arrow; }
    // Runs the clear choice as the context menu does: empties the text, then calls clearCallback.
    void clearFromMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();

    TextEditingController *m_controller;
    FieldTextFieldOptions m_options;
    QLabel *m_label = nullptr;
    FieldLineEdit *m_edit = nullptr;
    QToolButton *m_arrow = nullptr;
};

namespace WidgetUtil {
FieldTextField *fieldTextField(TextEditingController *controller, const FieldTextFieldOptions &options = {},
                               QWidget *parent = nullptr);
}
