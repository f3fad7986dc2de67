// The tenant's own records against the sandbox: the account-set detail (view and edit by role,
// the save bodies with and without a picture, the picture limit, the QR text, the back guard),
// the tenant company (fields, the tel rule, the save body, the creation time), the tenant user's
// rows and actions, and the e-mail binding (the rule, the sent text, closing after a send).
#include "centre_fixture.h"

#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_detail/account_bind_detail_page.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/bind_email/bind_email_page.h"
#include "pages/qrcode/qrcode_page.h"
#include "pages/saas_customer/saas_customer_page.h"
#include "pages/saas_userinfo/saas_userinfo_page.h"
#include "utils/platform/wechat_util.h"
#include "widgets/form/form_util.h"
#include "widgets/image_widgets.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/qr_code_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// Labels in the order of the form, so comparing the list checks which fields are there and how
// they are arranged.
QStringList labels(FormView *form)
{
    QStringList out;
    for (FormTextField *f : form->textFields())
        out << f->label()->text();
    return out;
}

// Gives null when the form has no such field, as with the password of an account set the user does
// not administer. The tests look a field up again after an action instead of keeping the pointer,
// since a form may build its fields anew.
FormTextField *fieldByLabel(FormView *form, const QString &label)
{
    for (FormTextField *f : form->textFields())
        if (f->label()->text() == label)
            return f;
    return nullptr;
}

bool isReadOnly(FormTextField *f)
{
    // A field holds either a one-line or a multi-line editor; a null line edit means that the
    // other one is in use.
    return f->lineEdit() ? f->lineEdit()->isReadOnly() : f->plainTextEdit()->isReadOnly();
}

// Replaces the text with real key presses. Setting it from code would bypass the signals that Qt
// sends for user input, and with them the handling of typed text under test.
void retype(FormTextField *f, const QString &text)
{
    QWidget *input = f->input();
    if (f->lineEdit())
        f->lineEdit()->selectAll();
    else
        f->plainTextEdit()->selectAll();
    // Deleting comes as a step of its own, so that an empty `text` really leaves the field empty.
    QTest::keyClick(input, Qt::Key_Delete);
    accounttest::typeText(input, text);
}

template<typename T>
T *findTenantDialog()
{
    // Dialogs are windows of their own and not children of the page, hence the search over all
    // top-level widgets. Hidden ones are ignored, because a closed dialog can exist until it is
    // deleted. Null means that no such dialog is open, which some tests expect.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Replaces the platform's picture picker for as long as the object lives. It has to exist before a
// row of the source sheet is tapped, and leaving the scope takes it out again.
class ScriptedPicker : public ImagePicker
{
public:
    ScriptedPicker() { ImagePicker::install(this); }
    ~ScriptedPicker() override { ImagePicker::install(nullptr); }
    // Whatever source was tapped, the answer is `next`; left empty, it means that no picture was
    // chosen.
    QCoro::Task<std::optional<QString>> pick(ImageSourceType) override { co_return next; }
    // Cropping hands the same file on, so the upload carries the very picture the test supplied.
    QCoro::Task<std::optional<QString>> crop(QString path) override { co_return path; }
    std::optional<QString> next;
};

QStringList fieldNames(const Row &body)
{
    // The names in the order in which the body lists them; the tests check that order too.
    QStringList out;
    for (const auto &f : body["fields"])
        out << toQ(f.get<std::string>());
    return out;
}

} // namespace

// ---------------------------------------------------------------- account-set detail

class AccountBindDetailTest : public CentreTest
{
protected:
    // Opens the detail of a binding. The information card does not exist until the record has
    // arrived, so its presence tells that the form can be read.
    AccountBindDetailPage *openDetail(const QString &bindId = QStringLiteral("1"))
    {
        Row args = Row::object();
        args["accountBindId"] = toStd(bindId);
        auto *p = open<AccountBindDetailPage>(QStringLiteral("/account_bind_detail"), args);
        EXPECT_TRUE(waitUntil([&] { return p->infoCard() != nullptr; }));
        return p;
    }
    QToolButton *action(AccountBindDetailPage *p, const char *name) { return p->actions()->button(QString::fromLatin1(name)); }
};

TEST_F(AccountBindDetailTest, ByRoleTheFormsFieldsActionsAndInfoCard)
{
    loginAndStore();
    const struct {
        // Binding 1 belongs to an administrator and shows everything. Binding 2 is still waiting
        // for approval: the account set's name and password are missing from its form, it has no
        // actions, and its card says "等待审核" without the administrator mark.
        const char *bindId;
        QStringList labels;
        QStringList actions;
        QStringList info;
    } cases[] = {
        {"1",
         {"账套编号", "帐套名称", "所属企业", "绑定口令", "员工编号", "用户姓名", "申请理由", "创建时间"},
         {"qrAction", "editAction"},
         {"岚曜服饰总部", "有效期至2030-12-31", "管理员", "已审核"}},
        {"2", {"账套编号", "所属企业", "员工编号", "用户姓名", "申请理由", "创建时间"}, {}, {"岚曜服饰二店", "有效期至2030-12-31", "等待审核"}},
    };
    for (const auto &c : cases) {
        AccountBindDetailPage *p = openDetail(QString::fromLatin1(c.bindId));
        EXPECT_EQ(labels(p->form()), c.labels) << c.bindId;
        EXPECT_EQ(p->actions()->objectNames(), c.actions) << c.bindId;
        EXPECT_EQ(p->infoTexts(), c.info) << c.bindId;
        for (FormTextField *f : p->form()->textFields())
            EXPECT_TRUE(isReadOnly(f)) << f->label()->text().toStdString();
        // The stored time is shown as date and time down to the second, without an offset.
        EXPECT_EQ(fieldByLabel(p->form(), "创建时间")->text(), "2024-01-01 09:30:00");
        shoot(QStringLiteral("account_bind_detail_%1").arg(QLatin1String(c.bindId)));
    }
    // A non-administrator's picture tap previews it.
    click(qobject_cast<AccountBindDetailPage *>(page.get())->picture());
    ASSERT_FALSE(navCalls("push").empty());
    EXPECT_EQ(navCalls("push").back().route, "/image_preview");
}

TEST_F(AccountBindDetailTest, ThePasswordIsHiddenUntilAskedAndTheQrCodeCarriesIt)
{
    loginAndStore();
    AccountBindDetailPage *p = openDetail();
    FormTextField *token = fieldByLabel(p->form(), "绑定口令");
    ASSERT_NE(token, nullptr);
    // The field's text is the real password from the start; hiding it is a matter of the echo mode
    // alone.
    EXPECT_EQ(token->text(), "888888");
    EXPECT_EQ(token->lineEdit()->echoMode(), QLineEdit::Password);
    ASSERT_NE(token->suffix(), nullptr);
    click(token->suffix());
    // Looked up once more, because showing the password may have replaced the field that was
    // clicked.
    token = fieldByLabel(p->form(), "绑定口令");
    EXPECT_EQ(token->lineEdit()->echoMode(), QLineEdit::Normal);

    click(action(p, "qrAction"));
    // The QR page is pushed as a ready page object and not by route, so it is recorded under
    // "pushPage" and can be inspected through lastPage.
    ASSERT_EQ(navCalls("pushPage").size(), 1u);
    auto *qr = qobject_cast<QrcodePage *>(nav->lastPage.get());
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->title(), "申请绑定帐套");
    // The code holds compact JSON compared as text: the scanning side gets the account code, the
    // password and the code of the inviting user, in this order.
    EXPECT_EQ(qr->qrView()->data(), R"({"account_code":"LY000001","bind_token":"888888","bind_user_code":"0001"})");
    EXPECT_EQ(qr->tipLabel()->text(), "在绑定帐套页面扫码申请");
}

TEST_F(AccountBindDetailTest, EditingSavesNameAndPasswordAndAPictureOnlyWhenPicked)
{
    loginAndStore();
    AccountBindDetailPage *p = openDetail();
    click(action(p, "editAction"));
    // Entering edit mode swaps the two viewing actions for undo and save.
    EXPECT_EQ(p->actions()->objectNames(), QStringList({"undoAction", "saveAction"}));
    // Only the account set's name and its password become writable; everything else in the form
    // stays read-only.
    for (FormTextField *f : p->form()->textFields())
        EXPECT_EQ(isReadOnly(f), f->label()->text() != "帐套名称" && f->label()->text() != "绑定口令")
            << f->label()->text().toStdString();

    // Blank and over-long names: the message, no 21st character, nothing posted.
    retype(fieldByLabel(p->form(), "帐套名称"), "   ");
    click(action(p, "saveAction"));
    // The save runs asynchronously, so it gets a moment to report its message or, wrongly, to
    // post.
    testsupport::spin(20);
    EXPECT_EQ(fieldByLabel(p->form(), "帐套名称")->errorText(), "帐套名称长度不能为空且不能大于20");
    // The field itself stops at 20 characters: 21 are typed and the last is dropped, so an
    // over-long name cannot reach the save.
    retype(fieldByLabel(p->form(), "帐套名称"), QString(21, QLatin1Char('n')));
    EXPECT_EQ(fieldByLabel(p->form(), "帐套名称")->text().size(), 20);
    EXPECT_TRUE(sandbox().requests("account.set").empty());

    // An unchanged server picture, even one spelt like a local path, stays out of the save.
    p->controller()->editor()->setLoadedPicture(QStringLiteral("/files/7/logo.png"));
    // Both inputs have spaces at an end, which the save must remove: " 岚曜总部 " is posted as "岚曜总部"
    // and "666666 " as "666666".
    retype(fieldByLabel(p->form(), "帐套名称"), " 岚曜总部 ");
    retype(fieldByLabel(p->form(), "绑定口令"), "666666 ");
    click(action(p, "saveAction"));
    ASSERT_TRUE(waitUntil([&] { return !p->controller()->editor()->isEditing(); }));
    auto sent = bodies("account.set");
    ASSERT_EQ(sent.size(), 1u);
    // The id in the body is that of the account set, 101, and not the binding id 1 the page was
    // opened with. "fields" names exactly the values in "data", so the two have to stay in step.
    EXPECT_EQ(sent[0], Row::parse(R"({"appkey":"corvane","id":"101","fields":["bind_token","name"],
                                     "data":{"bind_token":"666666","name":"岚曜总部"}})"));
    EXPECT_TRUE(uploads().empty());
    // The card shows the new name some time after edit mode has ended, so it is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return p->infoTexts().value(0) == "岚曜总部"; }));

    // The picture limit at its boundary: one byte over is refused, exactly 1 MiB is uploaded.
    click(action(p, "editAction"));
    // 1048577 is 1024 × 1024 + 1, the smallest size that has to be refused.
    p->controller()->editor()->pickPicture(pickedFile(1048577, "big.png"));
    click(action(p, "saveAction"));
    testsupport::spin(50);
    EXPECT_TRUE(ui->overlay.toasts().contains("头像文件大小不能超过1M"));
    // Still the one save from before. The refusal comes ahead of both the upload and the post, and
    // the page stays in edit mode so that another picture can be picked.
    EXPECT_EQ(bodies("account.set").size(), 1u);
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(p->controller()->editor()->isEditing());

    p->controller()->editor()->pickPicture(pickedFile(1048576, "exact.png"));
    click(action(p, "saveAction"));
    ASSERT_TRUE(waitUntil([&] { return bodies("account.set").size() == 2u; }));
    ASSERT_EQ(uploads().size(), 1u);
    // The upload is named in its query, percent-encoded as UTF-8.
    EXPECT_NE(uploads()[0].query.find("name=%E5%B8%90%E5%A5%97%E5%A4%B4%E5%83%8F"), std::string::npos); // 帐套头像
    sent = bodies("account.set");
    // With a picture the two picture fields are added behind the usual ones. The upload has to
    // finish first, because its reply supplies both values.
    EXPECT_EQ(fieldNames(sent[1]), QStringList({"bind_token", "name", "avatar_url", "static_file_id"}));
    EXPECT_EQ(sent[1]["data"]["static_file_id"], "1");
    // Just the path is checked, so the server address in front of it is free to vary.
    EXPECT_NE(toQ(sent[1]["data"]["avatar_url"].get<std::string>()).indexOf("/files/1/exact.png"), -1);
}

TEST_F(AccountBindDetailTest, BackWhileEditingAsksAndUndoDropsTheInput)
{
    loginAndStore();
    AccountBindDetailPage *p = openDetail();
    // Outside edit mode the page may close at once, and no question is asked.
    EXPECT_TRUE(testsupport::runTask(p->onWillPop()));
    EXPECT_TRUE(ui->dialogs.calls().empty());
    click(action(p, "editAction"));
    retype(fieldByLabel(p->form(), "帐套名称"), "改过的名字");
    // The answer has to be lined up before onWillPop() runs, because the dialog is answered from
    // the script while the call is in progress.
    ui->dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(testsupport::runTask(p->onWillPop()));
    ASSERT_EQ(ui->dialogs.calls().size(), 1u);
    EXPECT_EQ(ui->dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
    // Cancelling must leave everything as it was, both the mode and the typed text.
    EXPECT_TRUE(p->controller()->editor()->isEditing());
    EXPECT_EQ(fieldByLabel(p->form(), "帐套名称")->text(), "改过的名字");
    ui->dialogs.script(DialogAnswer::okay());
    // onWillPop() only answers whether closing is allowed and closes nothing itself, so the same
    // page can go on to the undo check.
    EXPECT_TRUE(testsupport::runTask(p->onWillPop()));

    click(action(p, "undoAction"));
    // Undo brings back the loaded name and ends edit mode without posting anything.
    ASSERT_TRUE(waitUntil([&] { return fieldByLabel(p->form(), "帐套名称")->text() == "岚曜服饰总部"; }));
    EXPECT_FALSE(p->controller()->editor()->isEditing());
    EXPECT_TRUE(sandbox().requests("account.set").empty());
}

// The sign-in page names the account set's edits as unsaved once they differ from what editing
// began with: not while the page merely is in edit mode.
TEST_F(AccountBindDetailTest, TheSignInPageHearsOfTheEditsOnlyOnceTheyDiffer)
{
    loginAndStore();
    AccountBindDetailPage *p = openDetail();
    EXPECT_TRUE(p->unsavedWork().isEmpty());
    click(action(p, "editAction"));
    ASSERT_TRUE(p->controller()->editor()->isEditing());
    EXPECT_TRUE(p->unsavedWork().isEmpty()) << p->unsavedWork().toStdString();
    retype(fieldByLabel(p->form(), "帐套名称"), "改过的名字");
    EXPECT_EQ(p->unsavedWork(), QStringLiteral("账套详情：修改没有保存"));
    // Typing the original name again clears the notice: the values are compared with those editing
    // began with, so a mark set at the first change would fail here.
    retype(fieldByLabel(p->form(), "帐套名称"), "岚曜服饰总部");
    EXPECT_TRUE(p->unsavedWork().isEmpty()) << p->unsavedWork().toStdString();
}

// ---------------------------------------------------------------- tenant company

class SaasCustomerTest : public CentreTest
{
protected:
    // The logo exists only once the company has loaded. If it does not appear, the message lists
    // the toasts, which usually name the cause.
    SaasCustomerPage *openCompany(const Row &args = Row::object())
    {
        auto *p = open<SaasCustomerPage>(QStringLiteral("/saas_customer"), args);
        EXPECT_TRUE(waitUntil([&] { return p->logo() != nullptr; })) << ui->overlay.toasts().join('|').toStdString();
        return p;
    }
};

TEST_F(SaasCustomerTest, TheFormShowsTheCompanyAndOnlyAnAdministratorEdits)
{
    // The administrator's binding, and the trial user's binding to the same company.
    const struct {
        // Two bindings to the same company: the first user is an administrator and gets the edit
        // action, the second sees the same fields with no action at all.
        const char *bindId;
        const char *user;
        const char *password;
        QStringList actions;
    } cases[] = {{"1", "demo01", "123456", {"editAction"}}, {"3", "DEMO", "qzvk", {}}};
    for (const auto &c : cases) {
        loginAndStore(QString::fromLatin1(c.bindId), QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        SaasCustomerPage *p = openCompany();
        EXPECT_EQ(labels(p->form()), QStringList({"企业名称", "手机号码", "负责人姓名", "联系电话", "所在地区", "详细地址",
                                                   "企业简介", "创建时间"}));
        EXPECT_EQ(p->actions()->objectNames(), c.actions) << c.bindId;
        click(p->logo()->findChild<QWidget *>("logoPicture"));
        // In edit mode the same tap opens the sheet of picture sources, so both its absence and
        // the preview route are checked.
        EXPECT_EQ(findTenantDialog<ImageSourceSheet>(), nullptr); // outside edit mode the logo only previews
        ASSERT_FALSE(navCalls("push").empty());
        EXPECT_EQ(navCalls("push").back().route, "/image_preview");
        EXPECT_EQ(fieldByLabel(p->form(), "所在地区")->text(), "浙江省 杭州市 上城区");
        // The server's "+08:00" wall-clock time, not UTC.
        EXPECT_EQ(fieldByLabel(p->form(), "创建时间")->text(), "2023-06-01 10:00:00");
        // Even for the administrator, each field stays read-only until editing has been started.
        for (FormTextField *f : p->form()->textFields())
            EXPECT_TRUE(isReadOnly(f));
    }
    shoot(QStringLiteral("saas_customer"));
}

TEST_F(SaasCustomerTest, TheSignInPageHearsOfTheCompanysEditsOnlyOnceTheyDiffer)
{
    loginAndStore();
    SaasCustomerPage *p = openCompany();
    click(p->actions()->button("editAction"));
    ASSERT_TRUE(p->controller()->editor()->isEditing());
    EXPECT_TRUE(p->unsavedWork().isEmpty()) << p->unsavedWork().toStdString();
    // Being in edit mode is not enough for a notice; the first differing value brings it up.
    retype(fieldByLabel(p->form(), "联系电话"), "0571-88000009");
    EXPECT_EQ(p->unsavedWork(), QStringLiteral("企业信息：修改没有保存"));
}

TEST_F(SaasCustomerTest, SavingChecksTheTelAndPostsTheWholeRecordWithoutAnUnchangedLogo)
{
    loginAndStore();
    SaasCustomerPage *p = openCompany();
    click(p->actions()->button("editAction"));
    // In edit mode two fields remain closed to typing: the region and the creation time.
    for (FormTextField *f : p->form()->textFields())
        EXPECT_EQ(isReadOnly(f), f->label()->text() == "所在地区" || f->label()->text() == "创建时间")
            << f->label()->text().toStdString();
    shoot(QStringLiteral("saas_customer_editing"));

    // Both fields are emptied, but only the telephone is required. It gets the message although it
    // holds two spaces, and the blank company name gets none.
    retype(fieldByLabel(p->form(), "联系电话"), "  ");
    retype(fieldByLabel(p->form(), "企业名称"), "");
    click(p->actions()->button("saveAction"));
    // Checked with patience, as the message appears asynchronously. Once it is there the rest of
    // the form has been judged too, so the next line can compare directly.
    EXPECT_SOON_EQ(fieldByLabel(p->form(), "联系电话")->errorText(), "联系电话长度不能为空且不能大于20");
    EXPECT_EQ(fieldByLabel(p->form(), "企业名称")->errorText(), "");
    EXPECT_TRUE(sandbox().requests("saas_customer.set").empty());

    // An address beginning with a slash looks like a local file; since it was loaded and not
    // picked, it must cause neither an upload nor picture fields.
    p->controller()->editor()->setLoadedPicture(QStringLiteral("/files/3/company.png"));
    retype(fieldByLabel(p->form(), "企业名称"), " 岚曜服饰 ");
    retype(fieldByLabel(p->form(), "联系电话"), "0571-88000002");
    click(p->actions()->button("saveAction"));
    ASSERT_TRUE(waitUntil([&] { return !p->controller()->editor()->isEditing(); }));
    const auto sent = bodies("saas_customer.set");
    ASSERT_EQ(sent.size(), 1u);
    // Unlike the account set, the company is posted as a whole, unchanged and empty values
    // included, such as the remark. The one region field on the form stands for four values:
    // province, city, district and location code.
    EXPECT_EQ(sent[0], Row::parse(R"({"appkey":"corvane","id":"1",
        "fields":["name","mobile","contact","tel","province","city","district","location_code","address","remark"],
        "data":{"name":"岚曜服饰","mobile":"13800000001","contact":"林晓岚","tel":"0571-88000002","province":"浙江省",
                "city":"杭州市","district":"上城区","location_code":"330102","address":"解放路88号岚曜大厦","remark":""}})"));
    EXPECT_TRUE(uploads().empty());
    ASSERT_TRUE(waitUntil([&] { return fieldByLabel(p->form(), "企业名称")->text() == "岚曜服饰"; }));
}

TEST_F(SaasCustomerTest, ALogoPickedFromTheSheetIsUploadedWithTheSave)
{
    loginAndStore();
    SaasCustomerPage *p = openCompany();
    click(p->actions()->button("editAction"));
    ScriptedPicker picker;
    picker.next = smallPicture();
    // In edit mode a tap on the logo opens the sheet; its first row then asks the scripted picker
    // for the file.
    click(p->logo()->findChild<QWidget *>("logoPicture"));
    auto *sheet = findTenantDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->rows().at(0), Qt::LeftButton);
    // Picking is a coroutine that ends after the click has returned; saving before that would send
    // the record without the logo.
    ASSERT_TRUE(waitUntil([&] { return p->controller()->editor()->hasPickedPicture(); }));
    click(p->actions()->button("saveAction"));
    ASSERT_TRUE(waitUntil([&] { return !bodies("saas_customer.set").empty(); }));
    ASSERT_EQ(uploads().size(), 1u);
    const Row body = bodies("saas_customer.set")[0];
    // The first ten names are the company's ordinary fields, so mid(10) leaves just what the
    // picture added.
    EXPECT_EQ(fieldNames(body).mid(10), QStringList({"avatar_url", "static_file_id"}));
    EXPECT_EQ(body["data"]["static_file_id"], "1");
}

// ---------------------------------------------------------------- tenant user

class SaasUserInfoTest : public CentreTest
{
protected:
    // The tiles exist only after the user has loaded, and the toasts in the message help when that
    // fails.
    SaasUserInfoPage *openUser()
    {
        auto *p = open<SaasUserInfoPage>(QStringLiteral("/saas_userinfo"));
        EXPECT_TRUE(waitUntil([&] { return p->tiles() != nullptr; })) << ui->overlay.toasts().join('|').toStdString();
        return p;
    }
    static QString value(SaasUserInfoPage *p, const QString &label)
    {
        auto *row = qobject_cast<ListTileRow *>(p->row(label));
        return row ? row->textWidget()->text() : QStringLiteral("<none>");
    }
    static bool chevron(SaasUserInfoPage *p, const QString &label)
    {
        auto *row = qobject_cast<ListTileRow *>(p->row(label));
        // False also when the row is missing, so it tells something only next to a check that the
        // row exists.
        return row && row->hasChevron();
    }
};

TEST_F(SaasUserInfoTest, TheRowsShowTheUserAndTheAccountSet)
{
    loginAndStore();
    SaasUserInfoPage *p = openUser();
    // Rows in their expected order. The picture and the switch rows have no text value, and a
    // chevron marks the rows that lead on to something; the bound e-mail address has none because
    // a tap merely copies it.
    const struct {
        const char *label;
        const char *value;
        bool chevron;
    } rows[] = {
        {"头像", "", true},           {"姓名", "林晓岚", true},          {"电子邮箱", "demo@corvane.test", false},
        {"微信登录", "未绑定", true}, {"数字账号", "100001", false},     {"允许数字账号登录", "", false},
        {"绑定员工编号", "0001", false}, {"绑定员工姓名", "林晓岚", false}, {"帐套管理员", "是", false},
        {"账套编号", "LY000001", false}, {"当前账套", "岚曜服饰总部", false}, {"所属企业", "岚曜服饰有限公司", false},
    };
    // The number is checked first, so that an extra row at the end cannot go unnoticed.
    ASSERT_EQ(p->tiles()->rows().size(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(p->tiles()->rows().at(i)->text(), rows[i].label);
        EXPECT_EQ(value(p, rows[i].label), rows[i].value) << rows[i].label;
        EXPECT_EQ(chevron(p, rows[i].label), rows[i].chevron) << rows[i].label;
    }
    shoot(QStringLiteral("saas_userinfo"));

    // A bound address is copied; WeChat is not installed here.
    click(p->row("电子邮箱"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "demo@corvane.test");
    click(p->row("微信登录"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("未安装微信"); }));
    // Without WeChat on the device the tap ends in the message, before any binding request is
    // sent.
    EXPECT_TRUE(sandbox().requests("wechat.bind").empty());
}

TEST_F(SaasUserInfoTest, NameSwitchAndPictureArePostedAndTheRowsReload)
{
    loginAndStore();
    SaasUserInfoPage *p = openUser();
    // The name: trimmed; a server failure keeps the dialog open.
    failWith("saas_userinfo.set", "姓名太长");
    // Two answers are needed for one tap: the first name is refused by the server, the dialog
    // comes up again, and the second answer closes it.
    ui->dialogs.script(DialogAnswer::input("  林小岚  "));
    ui->dialogs.script(DialogAnswer::cancel());
    click(p->row("姓名"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("姓名太长"); }));
    sandbox().clearFaults();
    ui->dialogs.script(DialogAnswer::input("  林小岚  "));
    click(p->row("姓名"));
    ASSERT_TRUE(waitUntil([&] { return value(p, "姓名") == "林小岚"; }));
    auto sent = bodies("saas_userinfo.set");
    // The refused attempt was posted as well, so the successful one is the second request.
    ASSERT_EQ(sent.size(), 2u);
    // Just the changed field is sent, with its spaces trimmed, and without an id.
    EXPECT_EQ(sent[1], Row::parse(R"({"fields":["name"],"data":{"name":"林小岚"}})"));
    EXPECT_EQ(ui->dialogs.calls()[0].title, "输入姓名");
    // The dialog opens with the present name filled in.
    EXPECT_EQ(ui->dialogs.calls()[0].text, "林晓岚");

    // The switch shows the loaded value and changes only after the reload.
    auto *sw = p->tiles()->findChild<SwitchButton *>("allowNumberCodeSwitch");
    ASSERT_NE(sw, nullptr);
    const bool before = sw->isChecked();
    click(sw);
    ASSERT_TRUE(waitUntil([&] {
        // The reload can take the tiles away and build new ones, so the switch is looked up afresh
        // on each try; the pointer from before the click may no longer be valid.
        auto *s = p->tiles() ? p->tiles()->findChild<SwitchButton *>("allowNumberCodeSwitch") : nullptr;
        return s && s->isChecked() != before;
    }));
    // A JSON boolean is expected, the opposite of the value that was loaded.
    EXPECT_EQ(bodies("saas_userinfo.set").back()["data"]["allow_number_code_login"], !before);

    // A picture from the sheet: uploaded as "用户头像", then its address posted.
    ScriptedPicker picker;
    picker.next = smallPicture();
    click(p->row("头像"), QPoint(30, 10));
    auto *sheet = findTenantDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rows().size(), 4); // no WeChat and no picture yet
    QTest::mouseClick(sheet->rows().at(0), Qt::LeftButton);
    // The fourth post: two attempts at the name and one from the switch came before it.
    ASSERT_TRUE(waitUntil([&] { return bodies("saas_userinfo.set").size() == 4u; }));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_NE(uploads()[0].query.find("name=%E7%94%A8%E6%88%B7%E5%A4%B4%E5%83%8F"), std::string::npos); // 用户头像
    sent = bodies("saas_userinfo.set");
    // Here the picture is posted alone, as soon as it is uploaded; there is no edit mode to gather
    // changes in.
    EXPECT_EQ(fieldNames(sent[3]), QStringList({"avatar_url", "static_file_id"}));
    EXPECT_EQ(sent[3]["data"]["static_file_id"], "1");
}

TEST_F(SaasUserInfoTest, WithoutAnAddressTheRowOpensTheBindingPageAndAFailedLoadRetriesOnTap)
{
    loginAndStore();
    // The failure is set before the page opens, so the very first load fails and its message takes
    // the place of the tiles.
    failWith("saas_userinfo.get", "服务暂停");
    auto *p = open<SaasUserInfoPage>(QStringLiteral("/saas_userinfo"));
    ASSERT_TRUE(waitUntil([&] { return p->failureLabel() != nullptr; }));
    EXPECT_EQ(p->failureLabel()->text(), "服务暂停");
    sandbox().clearFaults();
    // The answer for the retry has an empty address and no number account at all, so one reply
    // covers both kinds of missing value.
    sandbox().setTenantConfig("saas_userinfo.get", Row::parse(R"({"id":"1","code":"demo01","name":"林晓岚","email":"",
        "open_id":"","is_admin":true})"));
    // The message itself is the retry: a tap on it loads again.
    click(p->failureLabel());
    ASSERT_TRUE(waitUntil([&] { return p->tiles() != nullptr; }));
    // An empty address is shown as not bound and gains a chevron, as the row now opens the binding
    // page and no longer copies. The missing number account stays blank.
    EXPECT_EQ(value(p, "电子邮箱"), "未绑定");
    EXPECT_TRUE(chevron(p, "电子邮箱"));
    EXPECT_EQ(value(p, "数字账号"), "");
    click(p->row("电子邮箱"));
    ASSERT_FALSE(navCalls("push").empty());
    EXPECT_EQ(navCalls("push").back().route, "/bind_email");
}

// ---------------------------------------------------------------- e-mail binding

class BindEmailTest : public CentreTest
{
};

TEST_F(BindEmailTest, TheRuleGuardsTheSendAndEnterSendsTheAddressInLowerCase)
{
    loginAndStore();
    auto *p = open<BindEmailPage>(QStringLiteral("/bind_email"));
    shoot(QStringLiteral("bind_email"));
    // The order matters, because the last address stays in the field and is the one sent below. A
    // trailing space is refused and not trimmed, and so is a top-level domain of one letter; an IP
    // address in brackets and a quoted name containing a space are accepted.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"li.ming@corvane.test ", false}, {"li.ming@corvane.t", false}, {"li.ming@[10.0.0.1]", true},
        {"\"li ming\"@corvane.test", true}, {"liming", false}, {"Li.Ming@Corvane.TEST", true},
    };
    for (const auto &c : cases) {
        // The field is cleared and typed into by key presses, so the message is judged for each
        // address as a user would see it.
        p->emailEdit()->clear();
        accounttest::typeText(p->emailEdit(), QString::fromUtf8(c.text));
        testsupport::spin(10);
        EXPECT_EQ(p->emailField()->errorText(), c.valid ? QString() : QStringLiteral("绑定邮箱格式不正确")) << c.text;
    }
    failWith("bind_by_email", "该邮箱已绑定其他账号");
    click(p->sendButton());
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("该邮箱已绑定其他账号"); }));
    // After a refusal the page stays open with its address, ready for another try.
    EXPECT_TRUE(navCalls("pop").empty());
    sandbox().clearFaults();
    // Return in the field does the same as the send button.
    QTest::keyClick(p->emailEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("邮件发送成功，请检查邮件并按步骤操作"); }));
    const auto sent = bodies("bind_by_email");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], Row::parse(R"({"appkey":"corvane","email":"li.ming@corvane.test"})"));
    // Right after the message the page is still open; it closes by itself later, hence the longer
    // wait on the next line.
    EXPECT_TRUE(navCalls("pop").empty());
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }, 3000));
}

TEST_F(BindEmailTest, APresetAddressIsReadOnlyAndSentAgain)
{
    loginAndStore();
    Row args = Row::object();
    args["email"] = "demo@corvane.test";
    auto *p = open<BindEmailPage>(QStringLiteral("/bind_email"), args);
    EXPECT_EQ(p->emailEdit()->text(), "demo@corvane.test");
    // An address handed over as an argument cannot be edited, but it can still be sent.
    EXPECT_TRUE(p->emailEdit()->isReadOnly());
    click(p->sendButton());
    ASSERT_TRUE(waitUntil([&] { return !bodies("bind_by_email").empty(); }));
    EXPECT_EQ(bodies("bind_by_email")[0]["email"], "demo@corvane.test");
}
