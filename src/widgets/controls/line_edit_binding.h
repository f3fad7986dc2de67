#pragma once
// Binds a QLineEdit to the page's TextEditingController and FocusNode and applies the field's
// input rules to every typed edit: a refused edit leaves the field exactly as it was.
#include "utils/form/form_field_model.h"

#include <QObject>
#include <QPointer>

class QLineEdit;

class LineEditBinding : public QObject
{
    Q_OBJECT
public:
    // Any of controller, focus and formatters may be absent. The binding lives as long as `edit`.
    LineEditBinding(QLineEdit *edit, TextEditingController *controller, FocusNode *focus,
                    InputFormatters formatters);

    static void applyKeyboardType(QLineEdit *edit, KeyboardType type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEdited(const QString &text);
    void remember();
    // Shows the controller's text in the edit.
    void showText(const QString &text);

    QLineEdit *m_edit;
    QPointer<TextEditingController> m_controller;
    QPointer<FocusNode> m_focus;
    InputFormatters m_formatters;
    TextEditValue m_last;
    bool m_syncing = false;
};
