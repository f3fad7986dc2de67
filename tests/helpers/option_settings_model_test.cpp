// What the option settings page shows of "option_setting.list" and what a change writes: shown
// groups and kinds, choices read from their JSON text, the switch reading, swatches and typed
// HEX colours.
#include "qt_print.h"
#include "models/option_settings_model.h"

#include <gtest/gtest.h>

using Kind = OptionSettingsModel::Kind;

// Loads a settings list with usable and unusable entries, checks what is left and in which order,
// then edits it. The later steps depend on the first load, and the last one empties the model.
TEST(OptionSettingsModel, ShowsTheGroupsAndKindsItCanEdit)
{
    // Four of the nine options in g1 are dropped: choices that are not a list, choices that are
    // missing, the unknown type 6, and a type given as the text "3" instead of a number. Of the
    // other groups only g5 has an option that can be shown; an empty list, no list, or only hidden
    // options each remove the group.
    const Row data = Row::parse(R"([
        {"id": "g1", "title": "单据", "children": [
            {"id": "auto", "title": "自动提交", "content": "1", "content_type": 1},
            {"id": "mode", "title": "模式", "content": "b", "content_type": 2,
             "json_items": " [{\"id\":\"a\",\"name\":\"甲\"},{\"id\":\"b\",\"name\":\"乙\"}]"},
            {"id": "bad_items", "title": "坏选项", "content": "a", "content_type": 2, "json_items": "{}"},
            {"id": "no_items", "title": "无选项", "content": "a", "content_type": 2},
            {"id": "odd", "title": "未知", "content": "x", "content_type": 6},
            {"id": "texty", "title": "文本类型", "content": "x", "content_type": "3"},
            {"id": "memo", "title": "备注", "content_type": 3},
            {"id": "count", "title": "条数", "content": "20", "content_type": 4},
            {"id": "row_color-bg_draft", "content": "#FF000080", "content_type": 5}]},
        {"id": "g2", "title": "空组", "children": []},
        {"id": "g3", "title": "无子项"},
        {"id": "g4", "title": "都隐藏", "children": [{"id": "h", "content_type": 0}]},
        {"id": "g5", "title": "打印", "children": [{"id": "copies", "title": "份数", "content": "2", "content_type": 4}]}
    ])");
    OptionSettingsModel model;
    ASSERT_TRUE(model.load(data));
    ASSERT_EQ(model.groups().size(), 2);
    EXPECT_EQ(model.groups()[0].title, "单据");
    EXPECT_EQ(model.groups()[1].id, "g5");
    // A missing field becomes empty text and does not hide the option: "memo" has no content and
    // the colour row has no title.
    struct Shown {
        const char *id;
        Kind kind;
        const char *title;
        const char *content;
    } shown[] = {
        {"auto", Kind::Switch, "自动提交", "1"},
        {"mode", Kind::Choice, "模式", "b"},
        {"memo", Kind::Text, "备注", ""},
        {"count", Kind::Number, "条数", "20"},
        {"row_color-bg_draft", Kind::Colour, "", "#FF000080"},
    };
    const auto &options = model.groups()[0].options;
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(options.size(), int(std::size(shown)));
    for (int i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].id, shown[i].id);
        EXPECT_EQ(options[i].kind, shown[i].kind) << shown[i].id;
        EXPECT_EQ(options[i].title, shown[i].title) << shown[i].id;
        EXPECT_EQ(options[i].content, shown[i].content) << shown[i].id;
    }
    // The content holds the id of the choice and chosenName looks up its name: "b" gives "乙".
    EXPECT_EQ(OptionSettingsModel::chosenName(*model.option("mode")), "乙");

    // A change is written in place; the others keep theirs.
    model.setContent("mode", "a");
    EXPECT_EQ(OptionSettingsModel::chosenName(*model.option("mode")), "甲");
    EXPECT_EQ(model.option("count")->content, "20");
    // An id that is not among the choices is still taken as content. It has no name to show, so
    // chosenName gives an empty text.
    model.setContent("mode", "z");
    EXPECT_EQ(OptionSettingsModel::chosenName(*model.option("mode")), "");

    // A document that is an object and not a list fails to load, and it also clears the groups of
    // the earlier load. References and pointers taken from the model before this must not be used
    // afterwards.
    EXPECT_FALSE(model.load(Row::parse(R"({"id": "g1"})")));
    EXPECT_TRUE(model.groups().isEmpty());
}

TEST(OptionSettingsModel, ChoicesComeOnlyFromAJsonList)
{
    // The outer quotes belong to the JSON value. "[]" in quotes is a text that holds a list, and
    // only such a text is read; the same list given directly yields no choices. Blanks around the
    // list are allowed, other characters are not.
    struct Case {
        const char *items; // the JSON of the json_items value
        int count;
    } cases[] = {
        {R"("[{\"id\":\"1\",\"name\":\"是\"},{\"id\":\"0\",\"name\":\"否\"}]")", 2},
        {R"("  [{\"id\":\"1\",\"name\":\"是\"}]  ")", 1},
        {R"("[]")", 0},
        {R"("")", 0},
        {R"("{}")", 0},
        {R"("[not json")", 0},
        {R"("x[]")", 0},
        {R"([{"id":"1","name":"是"}])", 0}, // a list that is not text
        {"null", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OptionSettingsModel::readChoices(Row::parse(c.items)).size(), c.count) << c.items;
}

TEST(OptionSettingsModel, SwitchSwatchAndTypedColour)
{
    // Only "1" and "true" in any letter case mean on. The content is not trimmed, so " 1" is off.
    struct SwitchCase {
        const char *content;
        bool on;
    } switches[] = {{"1", true}, {"true", true}, {"TrUe", true}, {"0", false}, {"", false}, {"yes", false}, {" 1", false}};
    for (const SwitchCase &c : switches)
        EXPECT_EQ(OptionSettingsModel::switchOn(QString::fromUtf8(c.content)), c.on) << c.content;

    // Eight digits are read as red, green, blue, alpha, and the alpha is then ignored so the
    // swatch is always opaque: "#ff000000" shows solid red. QColor reads eight digits with alpha
    // first and would make this black, so the text cannot be handed to it unchanged.
    struct SwatchCase {
        const char *content;
        std::optional<QRgb> colour;
    } swatches[] = {
        {"#ff000000", qRgba(255, 0, 0, 255)},
        {"#00ff0080", qRgba(0, 255, 0, 255)},
        {"#0000FF", qRgba(0, 0, 255, 255)},
        {"", std::nullopt},
        {"zz", std::nullopt},
    };
    for (const SwatchCase &c : swatches) {
        const auto s = OptionSettingsModel::swatch(QString::fromUtf8(c.content));
        EXPECT_EQ(s.has_value(), c.colour.has_value()) << c.content;
        // Both must hold a colour before they are read; a mismatch has already been reported by
        // the line above.
        if (s && c.colour) {
            EXPECT_EQ(s->rgba(), *c.colour) << c.content;
        }
    }

    // A typed text is trimmed and otherwise kept; a text that is no colour is refused, not saved
    // as an empty text; an empty or blank text clears the option.
    struct Typed {
        const char *text;
        // Has three outcomes that callers must keep apart: no value means refused, an empty text
        // means clear the option, and anything else is saved as typed, with its alpha digits and
        // letter case.
        std::optional<QString> saved;
    } typed[] = {
        {"  #FF0000AA ", QStringLiteral("#FF0000AA")},
        {"#00ff00", QStringLiteral("#00ff00")},
        {"", QString()},
        {"   ", QString()},
        {"zz", std::nullopt},
        {"#12", std::nullopt},
    };
    for (const Typed &t : typed)
        EXPECT_EQ(OptionSettingsModel::typedColour(QString::fromUtf8(t.text)), t.saved) << t.text;
}
