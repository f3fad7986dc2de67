#pragma once
// The form builder: turns FormFieldModels into controls by their type, and FormView, the form
// that holds them and validates its text fields when asked (or as the user edits, when told so).
//
//   FormView *form = new FormView;
//   form->setFields({
//       FormFieldModel{.controller = &m_code, .labelText = "编码", .maxLength = 20, .required = true,
//                      .validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 20, "编码"); }},
//       FormFieldModel{.fieldType = "avatar_url"},   // replaced by the page's control of that key
//   }, &extraWidgets);
//   if (!form->validate()) return;
#include "utils/form/form_field_model.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QHBoxLayout;

// The page's own controls by key: a model whose type is a key here is replaced by that control
// (a null entry falls through to the built-in types). Each control stands in one place.
using WidgetsByType = QHash<QString, QWidget *>;
// Builds the control of a registered type.
using FormFieldFactory = std::function<QWidget *(const FormFieldModel &model, QWidget *parent)>;

class FormUtil
{
public:
    // One control for one model, owned by `parent` when given.
    static QWidget *formWidget(const FormFieldModel &model, const WidgetsByType *widgetsByType = nullptr,
                               QWidget *parent = nullptr);
    // One control per model, in order.
    static QList<QWidget *> formWidgets(const FormFieldModels &models, const WidgetsByType *widgetsByType = nullptr,
                                        QWidget *parent = nullptr);
    // One card per group, in order: the group's controls in a column, padded 10 left, right and bottom.
    static QList<QWidget *> formGroupCards(const QList<FormFieldModels> &groups,
                                           const WidgetsByType *widgetsByType = nullptr, QWidget *parent = nullptr);

    // Installs the control of a field type that lives elsewhere ("MySelectDateRangeField" comes
    // with the list framework; until it is installed the form shows a placeholder). An empty
    // factory removes it. A date-range factory gets the model with `value` always a range map:
    // the given map, else {"dtype": defaultValue, or 10 when that is absent}.
    static void registerFieldType(const QString &fieldType, FormFieldFactory factory);
    static bool hasFieldType(const QString &fieldType);

    // Gives the focus to the first empty line edit under `root` that can be typed into, in Tab
    // order; false when every such field has text. Form pages call it when they show, so that
    // typing lands somewhere.
    static bool focusFirstEmptyField(QWidget *root);
    // The same once the events queued now (layout, the page being shown) have run.
    static void focusFirstEmptyFieldSoon(QWidget *root);
};

// An on/off switch. Controlled: a click only asks (toggleRequested) and the owner sets the state,
// as form switches do; otherwise a click flips it.
class SwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    void setControlled(bool controlled) { m_controlled = controlled; }
    QSize sizeHint() const override { return QSize(48, 28); }

Q_SIGNALS:
    void toggleRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    bool m_controlled = false;
};

// "TextFormField": the label above the field (primary colour when required), the input line with
// the suffix at its end, and under it the error message or the helper text (a field with a validator
// keeps the line for its message while it shows none). No character counter.
class FormTextField : public QWidget
{
    Q_OBJECT
public:
    explicit FormTextField(const FormFieldModel &model, QWidget *parent = nullptr);

    // Runs the validator: shows its message under the field and returns whether the text is valid.
    bool validate();
    void clearError();
    QString errorText() const;
    QString text() const;
    bool isMultiLine() const { return m_plain != nullptr; }

    QLabel *label() const { return m_label; }
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *plainTextEdit() const { return m_plain; }
    QWidget *input() const;
    QWidget *suffix() const { return m_suffix; }
    QLabel *helperLabel() const { return m_helper; }
    const FormFieldModel &model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userEdited(const QString &text);
    void restyle();
    void fitPlainHeight();
    void showHelper(const QString &text);

    FormFieldModel m_model;
    QPointer<TextEditingController> m_controller;
    QLabel *m_label = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QWidget *m_suffix = nullptr;
    QLabel *m_helper = nullptr;
    QFrame *m_underline = nullptr;
    QString m_error;
    bool m_syncing = false;
    QString m_plainLast;
    QString m_reported;
};

// "DropdownButtonFormField": a drop-down of the model's {id, name} items.
class FormDropdownField : public QWidget
{
    Q_OBJECT
public:
    explicit FormDropdownField(const FormFieldModel &model, QWidget *parent = nullptr);
    QComboBox *comboBox() const { return m_combo; }
    QLabel *label() const { return m_label; }
    // The chosen id, "" for none.
    QString currentId() const;

private:
    QComboBox *m_combo = nullptr;
    QLabel *m_label = nullptr;
};

// The form: a column of controls stretched to its width (or one card per group). validate() runs
// every text field's validator, shows the messages and gives the first invalid field the focus.
class FormView : public QWidget
{
    Q_OBJECT
public:
    enum class AutovalidateMode { Disabled, OnUserInteraction };

    explicit FormView(QWidget *parent = nullptr);

    // Replaces the form's controls; the old ones are deleted (page controls that came from
    // `widgetsByType` are handed back to no parent first, so the page may keep them). The control
    // that had the keyboard's focus hands it to its counterpart in the new form (a text field keeps
    // its cursor), so a form built anew for a value typed or picked stays where the user is.
    void setFields(const FormFieldModels &models, const WidgetsByType *widgetsByType = nullptr);
    void setGroups(const QList<FormFieldModels> &groups, const WidgetsByType *widgetsByType = nullptr);

    void setAutovalidateMode(AutovalidateMode mode) { m_mode = mode; }
    AutovalidateMode autovalidateMode() const { return m_mode; }

    bool validate();
    void clearErrors();
    QList<QWidget *> controls() const { return m_controls; }
    QList<FormTextField *> textFields() const;

private:
    void rebuild(const std::function<void()> &build);
    void clear();

    QVBoxLayout *m_column;
    QList<QWidget *> m_controls;
    QList<QPointer<QWidget>> m_pageControls;
    AutovalidateMode m_mode = AutovalidateMode::Disabled;
};
