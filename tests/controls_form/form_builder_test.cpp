// The form builder: controls by type, the text field's settings, validation, page controls.
#include "common/widget_test.h"
#include "utils/form/input_formatters.h"
#include "utils/text/validator_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/form/form_util.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>

namespace {

using FormBuilderTest = WidgetTest;

// Gives field descriptions to the form builder and inspects the widgets that come back, both as
// built and after typing, clicking and validating. FormUtil::formWidget picks a control by the
// model's type, unless the page supplies its own, and FormView holds a list of such controls and
// validates its text fields together. Text lives in a TextEditingController that the model only
// points to: typing updates it, and text set on it appears in the field. The helper here sets the
// type and leaves the rest of the model at its defaults.
FormFieldModel typed(const QString &type)
{
    FormFieldModel m;
    m.fieldType = type;
    return m;
}

// An empty type means a text field, whereas an unknown name, or avatar_url without a page control,
// gives an empty box and not null.
TEST_F(FormBuilderTest, ControlsByType)
{
    struct Case {
        const char *type;
        // The meta-object reports the nearest class that declares Q_OBJECT. Several rows are plain
        // QWidgets, so objectName is needed to tell them apart.
        const char *className;
        const char *objectName;
    };
    const Case cases[] = {
        {"TextFormField", "FormTextField", "formTextField"},
        {"", "FormTextField", "formTextField"},
        {"SizedBox", "QWidget", "emptyBox"},
        {"ElevatedButton", "QPushButton", "elevatedButton"},
        {"Switch", "SwitchButton", "formSwitch"},
        {"Row", "QWidget", "formRow"},
        {"DropdownButtonFormField", "FormDropdownField", "formDropdownField"},
        {"MySelectDateRangeField", "QWidget", "dateRangePlaceholder"},
        {"avatar_url", "QWidget", "emptyBox"},
        {"NoSuchType", "QWidget", "emptyBox"},
    };
    for (const Case &c : cases) {
        // No page controls are passed, so the type alone decides. The window is handed in as
        // parent because these widgets are not added to the layout.
        QWidget *w = FormUtil::formWidget(typed(QString::fromLatin1(c.type)), nullptr, window);
        ASSERT_NE(w, nullptr) << c.type;
        EXPECT_STREQ(w->metaObject()->className(), c.className) << c.type;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.objectName)) << c.type;
    }
}

TEST_F(FormBuilderTest, PageControlsByKeyWinAndNullEntriesFallThrough)
{
    auto *avatar = new QLabel(QStringLiteral("头像"));
    auto *ownText = new QLabel(QStringLiteral("自己的文本框"));
    // Three cases in one map: a key that has no built-in control, a key that replaces a built-in
    // one, and a null entry, which counts as absent so that the built-in switch is made.
    WidgetsByType extra{{QStringLiteral("avatar_url"), avatar},
                        {QStringLiteral("TextFormField"), ownText},
                        {QStringLiteral("Switch"), nullptr}};
    const QList<QWidget *> controls = FormUtil::formWidgets(
        {typed(QStringLiteral("avatar_url")), typed(QStringLiteral("TextFormField")), typed(QStringLiteral("Switch"))},
        &extra, window);
    ASSERT_EQ(controls.size(), 3);
    EXPECT_EQ(controls[0], avatar);
    EXPECT_EQ(controls[1], ownText);
    EXPECT_STREQ(controls[2]->metaObject()->className(), "SwitchButton");
    // The label was created without a parent; the builder puts it under the parent it was given.
    EXPECT_EQ(avatar->parent(), window);

    // A map without the wanted key acts like no map at all.
    WidgetsByType other{{QStringLiteral("code"), new QLabel}};
    EXPECT_EQ(FormUtil::formWidget(typed(QStringLiteral("avatar_url")), &other, window)->objectName(), QStringLiteral("emptyBox"));
    // No field asked for this label, so it never got a parent and the test has to delete it.
    delete other.value(QStringLiteral("code"));
}

TEST_F(FormBuilderTest, TextFieldTakesItsSettings)
{
    TextEditingController code(QStringLiteral("A1"));
    QStringList changes;
    int taps = 0;
    FormFieldModel m;
    m.controller = &code;
    m.labelText = QStringLiteral("编码");
    m.helperText = QStringLiteral("最多6位");
    m.maxLength = 6;
    m.required = true;
    // The handler receives a JSON value; jsonText turns it into plain text that can be compared
    // with what was typed.
    m.onChanged = [&changes](const Row &v) { changes << jsonText(v); };
    m.onTap = [&taps] { ++taps; };
    auto *field = add(new FormTextField(m));
    FormFieldModel plain;
    plain.labelText = QStringLiteral("备注");
    auto *other = add(new FormTextField(plain));
    show();

    EXPECT_EQ(field->label()->text(), QStringLiteral("编码"));
    // The colour is searched for in the style sheet's text, so it has to be written by the same
    // ctl::css() the label uses.
    EXPECT_TRUE(field->label()->styleSheet().contains(ctl::css(ctl::primaryColor()))) << "required: primary label";
    EXPECT_FALSE(other->label()->styleSheet().contains(ctl::css(ctl::primaryColor())));
    EXPECT_EQ(field->helperLabel()->text(), QStringLiteral("最多6位"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("A1"));

    click(field->lineEdit());
    EXPECT_EQ(taps, 1);
    // Puts the cursor behind A1 without selecting anything. The click above may have left it
    // elsewhere, and the digits would then land in the middle of the text.
    field->lineEdit()->end(false);
    // A1 already takes two of the six characters, so 2, 3, 4 and 5 are accepted and 6 to 9 are
    // dropped.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("23456789"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("A12345")) << "at most six characters";
    EXPECT_EQ(code.text(), QStringLiteral("A12345"));
    EXPECT_EQ(changes.last(), QStringLiteral("A12345"));
    EXPECT_EQ(field->findChildren<QLabel *>().size(), 2) << "label and helper, no counter";

    code.setText(QStringLiteral("B9"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("B9"));
    EXPECT_EQ(changes.size(), 4) << "one per accepted key; the page writing the controller is no change by the user";
}

TEST_F(FormBuilderTest, ReadOnlyObscuredDisabledAndNumberRules)
{
    TextEditingController price, password, name;
    FormFieldModel p;
    p.controller = &price;
    p.inputFormatters = {numberInputFormatter(NumberInputRule{})};
    FormFieldModel pw;
    pw.controller = &password;
    pw.obscureText = true;
    FormFieldModel ro;
    ro.controller = &name;
    // Read-only and disabled are set together to show that both settings reach the line edit and
    // neither replaces the other.
    ro.readOnly = true;
    ro.enabled = false;
    auto *priceField = add(new FormTextField(p));
    auto *pwField = add(new FormTextField(pw));
    auto *roField = add(new FormTextField(ro));
    show();
    priceField->lineEdit()->setFocus();
    // Refused characters are skipped one by one and typing goes on: 12.5 is taken, the second
    // point dropped, 3 taken and the minus dropped, which leaves 12.53.
    QTest::keyClicks(priceField->lineEdit(), QStringLiteral("12.5.3-"));
    EXPECT_EQ(price.text(), QStringLiteral("12.53"));
    EXPECT_EQ(pwField->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(roField->lineEdit()->isReadOnly());
    EXPECT_FALSE(roField->lineEdit()->isEnabled());
}

// A picked value longer than its field: a read-only field shows its start, a typed one the end
// the user types at.
TEST_F(FormBuilderTest, AReadOnlyFieldShowsTheStartOfALongValue)
{
    const QString longText = QStringLiteral("杭州衣尚服饰店,宁波潮流前线,苏州绣娘服装,上海简衣工作室,南京紫金服饰");
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        TextEditingController picked(QStringLiteral("杭州"));
        FormFieldModel m;
        m.controller = &picked;
        m.readOnly = readOnly;
        auto *field = add(new FormTextField(m));
        // Narrow enough for the long text to overflow, which ASSERT_GT confirms below. If the text
        // fitted, both ends would be visible and the cursor position would prove nothing.
        field->setFixedWidth(160);
        show();
        // Written through the controller, the way a picker delivers its choice, and not typed into
        // the field.
        picked.setText(longText);
        QLineEdit *edit = field->lineEdit();
        ASSERT_EQ(edit->text(), longText);
        ASSERT_GT(edit->fontMetrics().horizontalAdvance(longText), edit->width());
        // QLineEdit scrolls to keep its cursor in view, so position 0 shows the start of the text
        // and the last position shows its end.
        EXPECT_EQ(edit->cursorPosition(), readOnly ? 0 : longText.size());
        // Built with the long value already in it: the same.
        FormTextField again(m);
        // No later change arrives for this field, so the constructor itself has to place the
        // cursor.
        EXPECT_EQ(again.lineEdit()->cursorPosition(), readOnly ? 0 : longText.size());
    }
}

// A picker field is read-only text that opens its picker on a tap, and from the keyboard when it
// holds the focus: Space, Enter and F4, on a one-line field and on a multi-line one alike.
TEST_F(FormBuilderTest, AReadOnlyPickerFieldOpensFromTheKeyboard)
{
    for (const int lines : {1, 3}) {
        SCOPED_TRACE(lines);
        TextEditingController picked(QStringLiteral("岚曜"));
        int opened = 0;
        FormFieldModel m;
        m.controller = &picked;
        m.readOnly = true;
        // The 3 only selects this branch and is not used as a limit. Without a value in maxLines
        // the field gets the multi-line editor; with 1 it gets the line edit and plainTextEdit()
        // is null.
        if (lines > 1)
            m.maxLines.reset();
        else
            m.maxLines = 1;
        m.onTap = [&opened] { ++opened; };
        auto *field = add(new FormTextField(m));
        show();
        QWidget *input = field->input();
        ASSERT_EQ(field->plainTextEdit() != nullptr, lines > 1);
        input->setFocus();
        // Focus may arrive only after events have run, so wait for it before sending keys.
        ASSERT_TRUE(uitest::waitUntil([&] { return input->hasFocus(); }));
        int expected = 0;
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F4, Qt::Key_A}) {
            QTest::keyClick(input, key);
            // A is the counter-example: the count goes 1, 2, 3, 4 with the opening keys and stays
            // at 4.
            expected += key == Qt::Key_A ? 0 : 1;
            EXPECT_EQ(opened, expected) << key;
        }
        // The keys that open the picker, and the A, must not leave a space, a line break or a
        // letter in the text.
        EXPECT_EQ(picked.text(), QStringLiteral("岚曜"));
    }
}

TEST_F(FormBuilderTest, MultiLineFieldsGrowWithTheirText)
{
    TextEditingController remark;
    FormFieldModel m;
    m.controller = &remark;
    m.labelText = QStringLiteral("备注");
    // No upper limit on lines, so the editor may keep growing with its text.
    m.maxLines.reset();
    m.maxLength = 20;
    auto *field = add(new FormTextField(m));
    show();
    ASSERT_TRUE(field->isMultiLine());
    // The height of the empty field, read after show() so that the layout is settled. It is the
    // base for the growth check below.
    const int oneLine = field->plainTextEdit()->height();
    field->plainTextEdit()->setFocus();
    typeText(field->plainTextEdit(), QStringLiteral("第一行"));
    QTest::keyClick(field->plainTextEdit(), Qt::Key_Return);
    typeText(field->plainTextEdit(), QStringLiteral("第二行"));
    EXPECT_EQ(remark.text(), QStringLiteral("第一行\n第二行"));
    EXPECT_GT(field->plainTextEdit()->height(), oneLine);
    // Three characters, a line break and three more make 7. Of the 15 typed here 13 fit up to the
    // limit of 20 and the last two are dropped, so the line break counts as a character.
    typeText(field->plainTextEdit(), QStringLiteral("一二三四五六七八九十一二三四五"));
    EXPECT_EQ(remark.text().size(), 20) << "the longest text holds for several lines too";
    // Lets pending layout work finish, so that a scroll bar about to appear or vanish has done so
    // before it is checked.
    testsupport::spin(20);
    EXPECT_FALSE(field->plainTextEdit()->verticalScrollBar()->isVisible()) << "a text that fits does not scroll";
}

TEST_F(FormBuilderTest, AMultiLineFieldScrollsOnlyPastItsMostLines)
{
    struct Case {
        const char *text;
        bool scrolls;
    } cases[] = {{"一行", false}, {"一\n二", false}, {"一\n二\n三\n四\n五", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TextEditingController remark(QString::fromUtf8(c.text));
        FormFieldModel m;
        m.controller = &remark;
        m.labelText = QStringLiteral("备注");
        // Room for one to three lines: the texts of one and two lines fit without a scroll bar,
        // and the one of five lines does not.
        m.minLines = 1;
        m.maxLines = 3;
        auto *field = add(new FormTextField(m));
        show();
        testsupport::spin(20);
        EXPECT_EQ(field->plainTextEdit()->verticalScrollBar()->isVisible(), c.scrolls);
    }
}

// The length validators as forms use them: message under the field, or none.
TEST_F(FormBuilderTest, LengthValidatorsTable)
{
    struct Case {
        const char *kind;
        const char *text;
        // Used by the between rows only; the max rows leave it at 0.
        int min;
        int max;
        // When not empty this replaces the standard message. It has no influence on which texts
        // are valid.
        const char *custom;
        const char *message; // "" = valid
    };
    // Outer spaces do not count: "  abc  " is seven characters long and passes a maximum of 5, and
    // three spaces fail a minimum of 1. The limits are inclusive, so ten characters pass a maximum
    // of 10 and eleven fail. The max validator accepts an empty text.
    const Case cases[] = {
        {"max", "  abc  ", 0, 5, "", ""},
        {"max", "abcdef", 0, 5, "", "名称长度不能为空且不能大于5"},
        {"max", "", 0, 5, "", ""},
        {"max", "abcdef", 0, 5, "名称太长", "名称太长"},
        {"between", "   ", 1, 10, "", "名称长度不能小于1且不能大于10"},
        {"between", "a", 1, 10, "", ""},
        {"between", "0123456789", 1, 10, "", ""},
        {"between", "0123456789x", 1, 10, "请填写1到10个字", "请填写1到10个字"},
    };
    for (const Case &c : cases) {
        TextEditingController ctl(QString::fromUtf8(c.text));
        FormFieldModel m;
        m.controller = &ctl;
        m.labelText = QStringLiteral("名称");
        const QString custom = QString::fromUtf8(c.custom);
        // The two validators order their arguments differently: lengthMax takes the name before
        // the custom message, lengthBetween the custom message, then the minimum, then the name.
        // Both strings have the same type, so swapping them would still compile.
        if (QByteArray(c.kind) == "max")
            m.validatorFunc = [c, custom](const QString &t) { return ValidatorUtil::lengthMax(t, c.max, QStringLiteral("名称"), custom); };
        else
            m.validatorFunc = [c, custom](const QString &t) {
                return ValidatorUtil::lengthBetween(t, c.max, custom, c.min, QStringLiteral("名称"));
            };
        // The field is never shown; validate() works without a visible window.
        FormTextField field(m);
        const bool valid = field.validate();
        EXPECT_EQ(valid, QByteArray(c.message).isEmpty()) << c.kind << " '" << c.text << "'";
        EXPECT_EQ(field.errorText(), QString::fromUtf8(c.message)) << c.kind << " '" << c.text << "'";
        // The error appears in the helper label, which is therefore read only when validation
        // failed.
        if (!valid) {
            EXPECT_EQ(field.helperLabel()->text(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(FormBuilderTest, FormValidatesOnRequestAndFocusesTheFirstBadField)
{
    TextEditingController code, name, remark;
    FormFieldModel c;
    c.controller = &code;
    c.labelText = QStringLiteral("编码");
    c.required = true; // colours only: an empty required field passes without a validator
    FormFieldModel n;
    n.controller = &name;
    n.labelText = QStringLiteral("名称");
    // Between 1 and 20 characters, so the empty name has length 0 and fails until something is
    // typed.
    n.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthBetween(t, 20, QString(), 1, QStringLiteral("名称")); };
    FormFieldModel r;
    r.controller = &remark;
    r.labelText = QStringLiteral("备注");
    auto *form = add(new FormView);
    // Four entries but three text fields: the SizedBox is not counted, so textFields() holds code
    // at 0, name at 1 and remark at 2.
    form->setFields({c, n, typed(QStringLiteral("SizedBox")), r});
    show();
    ASSERT_EQ(form->textFields().size(), 3);
    EXPECT_TRUE(form->textFields()[1]->errorText().isEmpty()) << "no validation before it is asked for";
    // Only name has a validator, so it is the first field to fail and the one that receives the
    // focus.
    EXPECT_FALSE(form->validate());
    FormTextField *nameField = form->textFields()[1];
    EXPECT_EQ(nameField->errorText(), QStringLiteral("名称长度不能小于1且不能大于20"));
    EXPECT_TRUE(nameField->lineEdit()->hasFocus());
    EXPECT_TRUE(form->textFields()[0]->errorText().isEmpty());
    // The message goes as soon as the text is right.
    typeText(nameField->lineEdit(), QStringLiteral("衬衫"));
    // There was no new call to validate(): a field showing an error checks itself again as its
    // text changes.
    EXPECT_TRUE(nameField->errorText().isEmpty());
    EXPECT_TRUE(form->validate());
}

TEST_F(FormBuilderTest, OnUserInteractionValidatesWhileTyping)
{
    TextEditingController email;
    FormFieldModel m;
    m.controller = &email;
    m.labelText = QStringLiteral("邮箱");
    m.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 3, QStringLiteral("邮箱")); };
    auto *form = add(new FormView);
    form->setAutovalidateMode(FormView::AutovalidateMode::OnUserInteraction);
    form->setFields({m});
    show();
    FormTextField *f = form->textFields().first();
    f->lineEdit()->setFocus();
    // validate() is not called at all in this mode. The fourth key makes the text longer than 3,
    // and the error appears while typing.
    QTest::keyClicks(f->lineEdit(), QStringLiteral("abcd"));
    EXPECT_EQ(f->errorText(), QStringLiteral("邮箱长度不能为空且不能大于3"));
}

TEST_F(FormBuilderTest, DropDownEntriesChoiceAndReadOnly)
{
    QStringList changes;
    FormFieldModel m;
    m.fieldType = QStringLiteral("DropdownButtonFormField");
    m.labelText = QStringLiteral("默认界面");
    m.items = Row::parse(R"([{"id": 7, "name": "报表界面"}, {"id": "custom", "name": "自定义界面"}])");
    // Selects the second entry, so that the Up key sent later has an entry above it to move to.
    m.value = Row("custom");
    m.onChanged = [&changes](const Row &v) { changes << jsonText(v); };
    // formWidget returns a plain QWidget, so the cast rests on the fieldType set above; change the
    // two together.
    auto *dd = static_cast<FormDropdownField *>(add(FormUtil::formWidget(m)));
    // The copy keeps the same onChanged. A change in the read-only box would therefore land in the
    // same list, and its size staying at 1 shows that there was none.
    FormFieldModel ro = m;
    ro.readOnly = true;
    ro.labelText.clear();
    auto *fixed = static_cast<FormDropdownField *>(add(FormUtil::formWidget(ro)));
    show();
    ASSERT_EQ(dd->comboBox()->count(), 2);
    EXPECT_EQ(dd->comboBox()->currentText(), QStringLiteral("自定义界面"));
    EXPECT_EQ(dd->label()->text(), QStringLiteral("默认界面"));
    EXPECT_EQ(fixed->label(), nullptr) << "no label line without a label";

    dd->comboBox()->setFocus();
    QTest::keyClick(dd->comboBox(), Qt::Key_Up);
    EXPECT_EQ(changes, QStringList{QStringLiteral("7")}) << "the number 7 arrives as the text 7";
    fixed->comboBox()->setFocus();
    QTest::keyClick(fixed->comboBox(), Qt::Key_Up);
    EXPECT_EQ(fixed->comboBox()->currentText(), QStringLiteral("自定义界面"));
    EXPECT_EQ(changes.size(), 1);

    FormFieldModel none = m;
    none.value = Row();
    // A null list and a null value give a box without entries and an empty id, not a failure.
    none.items = Row();
    auto *empty = static_cast<FormDropdownField *>(FormUtil::formWidget(none, nullptr, window));
    EXPECT_EQ(empty->comboBox()->count(), 0);
    EXPECT_EQ(empty->currentId(), QString());
}

TEST_F(FormBuilderTest, ButtonSwitchAndSizedBox)
{
    int presses = 0;
    FormFieldModel b = typed(QStringLiteral("ElevatedButton"));
    b.labelText = QStringLiteral("解除绑定");
    b.onPressed = [&presses] { ++presses; };
    // Without onPressed the button still stays enabled, and without a label its text is empty.
    // This differs from iconTextButton, which is disabled when it has no action.
    FormFieldModel idle = typed(QStringLiteral("ElevatedButton"));
    FormFieldModel sw = typed(QStringLiteral("Switch"));
    sw.value = Row(true);
    FormFieldModel gap = typed(QStringLiteral("SizedBox"));
    gap.height = 12;
    auto *button = static_cast<QPushButton *>(add(FormUtil::formWidget(b)));
    auto *idleButton = static_cast<QPushButton *>(add(FormUtil::formWidget(idle)));
    auto *toggle = static_cast<SwitchButton *>(add(FormUtil::formWidget(sw)));
    QWidget *box = add(FormUtil::formWidget(gap));
    show();
    EXPECT_EQ(button->text(), QStringLiteral("解除绑定"));
    click(button);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(idleButton->isEnabled());
    EXPECT_EQ(idleButton->text(), QString());
    click(idleButton);
    EXPECT_TRUE(toggle->isChecked());
    click(toggle);
    EXPECT_TRUE(toggle->isChecked()) << "the form's switch reports and changes nothing";
    EXPECT_EQ(box->height(), 12);
}

TEST_F(FormBuilderTest, DateRangeFieldComesFromItsRegisteredFactory)
{
    FormFieldModel m = typed(QStringLiteral("MySelectDateRangeField"));
    m.labelText = QStringLiteral("日期");
    // Used only while the model has no value: the builder turns it into the range {"dtype": 4}.
    m.defaultValue = 4;
    // With no factory registered the type gives its placeholder, the same result ControlsByType
    // expects.
    EXPECT_EQ(FormUtil::formWidget(m, nullptr, window)->objectName(), QStringLiteral("dateRangePlaceholder"));
    Row seen;
    // The factory gets the model after the builder has filled in its value, so the copy in seen
    // shows what a real date field would be given.
    FormUtil::registerFieldType(QStringLiteral("MySelectDateRangeField"), [&seen](const FormFieldModel &model, QWidget *parent) {
        seen["label"] = model.labelText.toStdString();
        seen["value"] = model.value;
        auto *w = new QLabel(QStringLiteral("本月"), parent);
        w->setObjectName(QStringLiteral("dateRange"));
        return w;
    });
    EXPECT_TRUE(FormUtil::hasFieldType(QStringLiteral("MySelectDateRangeField")));
    EXPECT_EQ(FormUtil::formWidget(m, nullptr, window)->objectName(), QStringLiteral("dateRange"));
    EXPECT_EQ(seen["label"], "日期");
    EXPECT_EQ(seen["value"], Row::parse(R"({"dtype": 4})")) << "no range given: the default type";
    m.defaultValue.reset();
    // The returned widget is ignored, as only what the factory saw matters here. It has the window
    // as its parent.
    FormUtil::formWidget(m, nullptr, window);
    EXPECT_EQ(seen["value"], Row::parse(R"({"dtype": 10})")) << "no default either: 全部";
    m.value = Row::parse(R"({"dtype": 9, "start": "2024-05-01", "end": "2024-05-31"})");
    FormUtil::formWidget(m, nullptr, window);
    EXPECT_EQ(seen["value"], m.value) << "a range map is shown as it is";
    // An empty factory removes the registration. It is kept outside this test and would otherwise
    // reach later ones, with a lambda that refers to the local variable seen.
    FormUtil::registerFieldType(QStringLiteral("MySelectDateRangeField"), {});
    EXPECT_EQ(FormUtil::formWidget(m, nullptr, window)->objectName(), QStringLiteral("dateRangePlaceholder"));
}

TEST_F(FormBuilderTest, GroupCards)
{
    EXPECT_TRUE(FormUtil::formGroupCards({}, nullptr, window).isEmpty());
    // An empty group still gets its card, with nothing in it, while an empty list of groups gives
    // no cards. Default models become text fields, hence the two in the second card.
    const QList<QWidget *> cards = FormUtil::formGroupCards({{}, {FormFieldModel{}, FormFieldModel{}}}, nullptr, window);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->layout()->count(), 0);
    EXPECT_EQ(cards[1]->findChildren<FormTextField *>().size(), 2);
    EXPECT_EQ(cards[1]->layout()->contentsMargins(), QMargins(10, 0, 10, 10));
}

TEST_F(FormBuilderTest, ASuffixMayRebuildTheFormItIsIn)
{
    // The filter pages' clear icon empties its field and rebuilds the form without the icon.
    TextEditingController keyword(QStringLiteral("衬衫"));
    auto *form = add(new FormView);
    // Declared before it is assigned, because the suffix handler inside the lambda calls it by
    // name.
    std::function<void()> rebuild;
    rebuild = [&] {
        FormFieldModel m;
        m.controller = &keyword;
        m.labelText = QStringLiteral("关键字");
        // On the first run the keyword holds text and the icon is made. After the clear it is
        // empty, so the rebuilt field has no suffix.
        if (!keyword.text().isEmpty())
            m.suffixWidget = FormSuffix{QStringLiteral("clear"), [&] {
                                            keyword.clear();
                                            // Runs while the icon's own click is still being
                                            // handled: setFields() replaces the field that holds
                                            // the icon, so the form has to cope with losing the
                                            // sender in the middle of its event.
                                            rebuild();
                                        },
                                        {}, {}};
        form->setFields({m});
    };
    rebuild();
    show();
    QWidget *clear = form->textFields().first()->suffix();
    ASSERT_NE(clear, nullptr);
    click(clear);
    // Lets clean-up left over from the rebuild run first. Pointers taken before the click, such as
    // clear, are not to be used from here on, so the field is fetched again.
    QApplication::processEvents();
    ASSERT_EQ(form->textFields().size(), 1);
    EXPECT_EQ(form->textFields().first()->suffix(), nullptr);
    EXPECT_EQ(form->textFields().first()->text(), QString());
}

TEST_F(FormBuilderTest, RebuildingAFormKeepsThePagesOwnControls)
{
    auto *avatar = new QLabel(QStringLiteral("头像"));
    WidgetsByType extra{{QStringLiteral("avatar_url"), avatar}};
    auto *form = add(new FormView);
    // The label now sits in the form as the control for avatar_url, next to a default text field.
    form->setFields({typed(QStringLiteral("avatar_url")), FormFieldModel{}}, &extra);
    show();
    EXPECT_EQ(avatar->parentWidget(), form);
    // The new list has no avatar_url and no page controls come with it, so the form has to let go
    // of the label without destroying it.
    form->setFields({FormFieldModel{}});
    EXPECT_EQ(avatar->parentWidget(), nullptr) << "handed back, not deleted";
    EXPECT_EQ(form->textFields().size(), 1);
    // With no parent left, neither the form nor the window will delete the label; it belongs to
    // the test again.
    delete avatar;
}

} // namespace
