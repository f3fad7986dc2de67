// Row templates: typed placeholders, Mustache over the row, and the escaping that keeps a row's
// values inside their JSON strings.
#include "utils/http/app_error.h"
#include "utils/list/row_template.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {


TEST(RowTemplateTest, TypedPlaceholders)
{
    struct Case {
        const char *name;
        const char *templ;
        const char *row;
        // Says whether the template held a typed placeholder, not whether anything came out of it:
        // "[{{ d-str-name }}]" becomes "[]" and counts as changed, while a template with plain
        // Mustache alone comes back untouched and unchanged.
        bool changed;
        const char *expected;
    };
    // The row's value is looked up as text among the map's keys, so the number 0 finds "0" and the
    // text "1" finds "1". An absent value is looked up as the empty text, and a missing entry
    // gives nothing. A rest that is no map is put in as it stands. An entry's text is escaped
    // again on the way out: a"b is written a\"b, so that it fits between the quotes of the
    // surrounding JSON.
    const std::vector<Case> cases{
        {"map entry by value", R"(A{{ d-int-state-{"0":"草稿","1":"已审核"} }}B)", R"({"state":0})", true, "A草稿B"},
        {"map entry of a text value", R"({{ d-int-state-{"0":"草稿","1":"已审核"} }})", R"({"state":"1"})", true, "已审核"},
        {"no entry for the value", R"({{ d-str-sex-{"1":"男","2":"女"} }})", R"({"sex":3})", true, ""},
        {"value absent", R"({{ d-str-sex-{"1":"男","2":"女"} }})", R"({})", true, ""},
        {"absent value, entry under the empty text", R"({{ d-str-sex-{"":"未知"} }})", R"({})", true, "未知"},
        {"plain rest whatever the value", "{{ d-str-name-默认 }}", R"({"name":"张三"})", true, "默认"},
        {"no dash in the body", "[{{ d-str-name }}]", R"({"name":"张三"})", true, "[]"},
        {"empty rest", "[{{ d-str-name- }}]", R"({"name":"张三"})", true, "[]"},
        {"same placeholder twice", R"({{ d-bool-on-{"true":"是"} }}/{{ d-bool-on-{"true":"是"} }})", R"({"on":true})", true, "是/是"},
        {"map entry with a quote is escaped", R"("{{ d-int-k-{"1":"a\"b"} }}")", R"({"k":1})", true, R"("a\"b")"},
        {"over lines", "{{ d-str-note-第一行\n第二行 }}", R"({})", true, "第一行\n第二行"},
        {"plain Mustache only", "{{name}}", R"({"name":"x"})", false, "{{name}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RowTemplate::Expansion e = RowTemplate::expandDVarJsonItem(QString::fromUtf8(c.templ), jsonRow(c.row));
        EXPECT_EQ(e.changed, c.changed);
        EXPECT_EQ(e.text, QString::fromUtf8(c.expected));
    }
    // Kept out of the table because it yields no expansion to compare: the rest opens like a map
    // but breaks off after the colon, which must raise an error rather than pass as plain text.
    EXPECT_THROW(RowTemplate::expandDVarJsonItem(QStringLiteral("{{ d-int-state-{\"0\": }}"), jsonRow(R"({"state":0})")),
                 AppError);
}

TEST(RowTemplateTest, RowValuesStayInsideTheirStrings)
{
    const char *card = R"({"widget":"Text","data":"{{name}}","onTap":{"action":"detail","id":"{{id}}"}})";
    struct Case {
        const char *name;
        const char *templ;
        Row row;
        Row expected; // null: no card
    };
    Row hostile = Row::object();
    hostile["id"] = "7";
    // The name holds a backslash directly before a quote. Escaping the quote alone would turn the
    // pair into two backslashes and a quote, which ends the JSON string and lets the rest of the
    // name become nodes; both characters have to be escaped.
    hostile["name"] = R"(a\"},{"widget":"Button","onTap":{"action":"delete"}},{"x":")";
    Row hostileCard = Row::object();
    hostileCard["widget"] = "Text";
    // The expected value is the row's own name, so after parsing the text must come back character
    // for character.
    hostileCard["data"] = hostile["name"];
    hostileCard["onTap"] = jsonRow(R"({"action":"detail","id":"7"})");
    Row tricky = Row::object();
    tricky["id"] = "8";
    // Mixes two hazards: &, < and > would be altered by Mustache's usual HTML escaping, while the
    // line break, the tab and the \x01 may not stand raw in a JSON string.
    tricky["name"] = "A&B <b>\"引号\"\\ 换行\n制表\t\x01";
    Row trickyCard = Row::object();
    trickyCard["widget"] = "Text";
    trickyCard["data"] = tricky["name"];
    trickyCard["onTap"] = jsonRow(R"({"action":"detail","id":"8"})");
    // In the flag case vip is false, so the inverted section is the one that prints and 12 gives
    // "12 件 普通". {{_str_}} stands without quotes because it puts in the whole row as a JSON
    // object. A section over an absent name leaves an empty text, which must give a null row and
    // not a parse error.
    const std::vector<Case> cases{
        {"a name that tries to add a node", card, hostile, hostileCard},
        {"&, markup, quotes, backslash and control characters", card, tricky, trickyCard},
        {"numbers and a section over a flag", R"({"widget":"Text","data":"{{qty}} 件{{#vip}} VIP{{/vip}}{{^vip}} 普通{{/vip}}"})",
         jsonRow(R"({"qty":12,"vip":false})"), jsonRow(R"({"widget":"Text","data":"12 件 普通"})")},
        {"the whole row as a value", R"({"widget":"Text","row":{{_str_}}})", jsonRow(R"({"id":"1","name":"a\"b","n":2})"),
         jsonRow(R"({"widget":"Text","row":{"id":"1","name":"a\"b","n":2}})")},
        {"typed placeholder and Mustache together", R"({"widget":"Text","data":"{{code}} {{ d-int-state-{"0":"草稿"} }}"})",
         jsonRow(R"({"code":"C1","state":0})"), jsonRow(R"({"widget":"Text","data":"C1 草稿"})")},
        {"empty output: no card", "{{#none}}x{{/none}}", jsonRow(R"({"id":"1"})"), Row()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compares parsed trees, not text, so a value that broke out of its string would show up
        // as a different structure.
        const Row tree = RowTemplate::renderRow(QString::fromUtf8(c.templ), c.row);
        EXPECT_EQ(tree, c.expected) << tree.dump();
    }
}

TEST(RowTemplateTest, FailuresAreRaised)
{
    const Row row = jsonRow(R"({"name":"x"})");
    // Three ways to fail: a section that is never closed, a text value placed without quotes so
    // that the result reads "data":x and is no JSON, and a typed map that cannot be parsed.
    for (const char *templ : {R"({"widget":"Text","data":"{{#name}}"})", R"({"widget":"Text","data":{{name}}})",
                              R"({{ d-int-a-{bad} }})"}) {
        SCOPED_TRACE(templ);
        EXPECT_THROW(RowTemplate::renderRow(QString::fromUtf8(templ), row), AppError);
    }
}

TEST(RowTemplateTest, FooterOverTotals)
{
    // The footer uses render, which returns text, so the number format is checked too: 48 stays
    // without decimals and 15800.5 keeps its one. The last key shows that a name with underscores
    // and Chinese characters is found as written.
    const Row totals = jsonRow(R"({"quantity":48,"amount":15800.5,"_m_现金_m_":3000})");
    EXPECT_EQ(RowTemplate::render(R"({"data":"数量 {{quantity}} 金额 {{amount}} 现金 {{_m_现金_m_}}"})", totals),
              R"({"data":"数量 48 金额 15800.5 现金 3000"})");
}

} // namespace
