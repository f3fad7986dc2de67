// Codes made from names: the pinyin short form, and the colour page's code rule as the option
// gives it.
#include "dict_fixture.h"

#include "utils/session/option_util.h"
#include "utils/text/pinyin_util.h"

using namespace dicttest;
using testsupport::runTask;

TEST(PinyinUtil, InitialsPerSyllableOtherCharactersKept)
{
    struct Case {
        const char *name;
        const char *code;
    } cases[] = {
        {"大红", "DH"},
        {"red2", "RED2"},
        {"", ""},
        {"藏青", "CQ"},
        {"浅灰-2号", "QH-2H"},
        {"〇号", "LH"},
        {"中国人", "ZGR"},
        {"A大b红C", "ADBHC"},
        {"米白 (新)", "MB (X)"},
        {"①红", "①H"},
        {"ＸＬ黑", "ＸＬH"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PinyinUtil::codeFromName(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
    // Only the block U+4E00..U+9FA5 and 〇 are read.
    EXPECT_TRUE(PinyinUtil::isHanChar(QChar(0x4E00)));
    EXPECT_TRUE(PinyinUtil::isHanChar(QChar(0x9FA5)));
    EXPECT_FALSE(PinyinUtil::isHanChar(QChar(0x9FA6)));
    EXPECT_FALSE(PinyinUtil::isHanChar(QChar(0x4DFF)));
    EXPECT_TRUE(PinyinUtil::isHanChar(QChar(0x3007)));
    EXPECT_EQ(PinyinUtil::shortForm(QStringLiteral("大红a")), "dha");
}

class ColourCodeTest : public DictTest
{
protected:
    const DictionaryDef &colour = *dictionaryDef(QStringLiteral("goods_base_color"));
};

TEST_F(ColourCodeTest, TheOptionDecidesWhetherTheNameMakesTheCode)
{
    struct Case {
        const char *name;
        std::optional<sandbox::json> option; // none: the option is not set
        const char *codeAfterTyping;
    } cases[] = {
        {"pinyin", sandbox::json("pinyin"), "DH"},
        {"empty", sandbox::json(""), ""},
        {"missing", std::nullopt, ""},
        {"other text", sandbox::json("PINYIN"), ""},
    };
    for (const Case &c : cases) {
        if (c.option)
            sandbox().setOption("goods_base_color_code_rule", *c.option);
        OptionUtil::_options.clear();
        sandbox().clearRequests();
        NameDictRecordPageState page(colour);
        runTask(page.open(recordArgs(QString(), nullptr)));
        // The rule is read before the page starts the new colour.
        const auto reqs = sandbox().requests();
        std::vector<std::string> methods;
        for (const auto &r : reqs)
            if (r.server == sandbox::Server::Client)
                methods.push_back(r.method);
        ASSERT_GE(methods.size(), 1u) << c.name;
        EXPECT_EQ(methods.front(), "option_setting.get") << c.name;
        page.nameEdited(QStringLiteral("大红"));
        EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), c.codeAfterTyping) << c.name;
    }
}

TEST_F(ColourCodeTest, TheCodeFollowsEveryNameEditOnlyWhileTheColourIsNew)
{
    sandbox().setOption("goods_base_color_code_rule", "pinyin");
    NameDictRecordPageState page(colour);
    runTask(page.open(recordArgs(QString(), nullptr)));
    page.nameEdited(QStringLiteral("red2"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "RED2");
    page.nameEdited(QStringLiteral(""));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "");
    page.nameEdited(QStringLiteral("米白"));
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("米白"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "MB");
    // A code the user typed is the user's: the name leaves it, until it is emptied again.
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("MY"));
    page.nameEdited(QStringLiteral("大红"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "MY");
    page.setFieldValue(QStringLiteral("code"), QString());
    // The name field hands its edits to the rule only while a new colour is entered.
    auto name = page.formFieldModelByField(QStringLiteral("name"));
    ASSERT_TRUE(name && name->onChanged);
    // (The data set's 大红 holds DH: the new colour is another red, whose code no colour holds.)
    name->onChanged(Row("玫红"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "MH");
    EXPECT_TRUE(runTask(page.runAction("save")));

    // Saved: the code is read-only, the name no longer makes it, and it is still sent.
    EXPECT_TRUE(runTask(page.runAction("edit")));
    name = page.formFieldModelByField(QStringLiteral("name"));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->onChanged);
    const auto code = page.formFieldModelByField(QStringLiteral("code"));
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->readOnly.value_or(false));
    page.nameEdited(QStringLiteral("藏青"));
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("藏青"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "MH");
    sandbox().clearRequests();
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto sets = sandbox().requests("goods_base_color.set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].jsonBody()["data"].dump(), R"({"code":"MH","name":"藏青","state":1})");

    // "新增" on the saved colour makes the code editable and the rule applies again.
    EXPECT_TRUE(runTask(page.runAction("add")));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "");
    page.nameEdited(QStringLiteral("浅灰"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "QH");
}

TEST_F(ColourCodeTest, AFailedReadOfTheRuleIsShownAndTheColourStillStarts)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", fault);
    NameDictRecordPageState page(colour);
    runTask(page.open(recordArgs(QString(), nullptr)));
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("选项读取失败"))) << ui.overlay.toasts().join('|').toStdString();
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(page.codeRule(), "");
    page.nameEdited(QStringLiteral("大红"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "");
}

TEST_F(ColourCodeTest, TheCardShowsTheCodeAfterTheName)
{
    NameDictListPageState list(colour);
    startAndWait(list);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.itemTitle(list.datas()[0]), "大红(DH)");
    EXPECT_EQ(list.itemTitle(list.datas()[1]), "藏青");
    NameDictListPageState category(*dictionaryDef(QStringLiteral("goods_base_category")));
    EXPECT_EQ(category.itemTitle(list.datas()[0]), "大红");
}
