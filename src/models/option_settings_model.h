#pragma once
// The options of the account set as the option settings page shows them: the groups of
// "option_setting.list" in reply order, each option shown by its content type, and the content
// a change writes. Pure: the page asks the server and hands the replies in.
#include "utils/row.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class OptionSettingsModel
{
public:
    enum class Kind { Switch = 1, Choice = 2, Text = 3, Number = 4, Colour = 5 };

    struct Choice {
        QString id;
        QString name;
    };
    struct Option {
        QString id;
        QString title;
        QString content;
        Kind kind = Kind::Text;
        QList<Choice> choices; // Choice only
    };
    struct Group {
        QString id;
        QString title;
        QList<Option> options; // the shown ones
    };

    // Takes the reply's `data`; false (and no groups) when it is not a list.
    bool load(const Row &data);
    // The groups that have at least one shown option, in reply order.
    const QList<Group> &groups() const { return m_groups; }
    const Option *option(const QString &id) const;

    // An option of a known content type is shown; a choice only with readable choices.
    static std::optional<Option> readOption(const Row &row);
    // The choices of `json_items`: a text that begins with "[" and decodes to a list; else none.
    static QList<Choice> readChoices(const Row &jsonItems);
    // On for "1" or "true" in any capitals.
    static bool switchOn(const QString &content);
    // The name of the chosen item; empty when no choice has the content's id.
    static QString chosenName(const Option &option);
    // The swatch: the content read as a colour, opaque; none when it is no colour.
    static std::optional<QColor> swatch(const QString &content);
    // A typed HEX text: trimmed; empty stays empty (clears the option); none for a text that is no
    // colour, which is refused rather than saved as an empty text.
    static std::optional<QString> typedColour(const QString &text);

    // A save was made: the option's content becomes `content`.
    void setContent(const QString &id, const QString &content);

private:
    QList<Group> m_groups;
};
