#pragma once
// Row templates of the server-configured lists: a card, a footer over the totals, a filter chip.
// The server writes a JSON view tree as a Mustache template over the row's fields, with typed
// placeholders "{{ d-(int|bool|str)-key-rest }}" expanded first.
//
// Row values stand inside JSON strings of the template, so every text value is escaped fully as
// JSON string content (quotes, backslashes, control characters) and the renderer's HTML escaping
// is off: a value can never end its string and add nodes or actions to the tree, and "&" stays "&".
#include "utils/row.h"

#include <QRegularExpression>
#include <QString>

namespace RowTemplate {

// "{{ d-(int|bool|str)-(.*?) }}", multi-line, dot matching line ends.
const QRegularExpression &dVarRegExp();

struct Expansion {
    bool changed = false;
    QString text;
};

// Replaces the typed placeholders: the body "key-rest" gives the rest itself, or, when the rest is
// a JSON object, its entry under the row value's text (the empty text when none); a body without
// "-" or with an empty rest gives the empty text. Raises AppError for a rest that is not valid JSON.
Expansion expandDVarJsonItem(const QString &templ, const Row &variables);

// The text as the content of a JSON string (no surrounding quotes).
std::string jsonStringContent(const std::string &text);

// Renders a Mustache template over a map of variables (text values JSON-escaped, no HTML
// escaping). Raises AppError for a template the renderer refuses.
std::string render(const std::string &templ, const Row &variables);

// A row's view tree: typed placeholders, then Mustache over the row's fields and "_str_" (the
// row's own JSON text, to embed the whole row as a value). Null when the output is empty; raises
// AppError when the template fails or its output is not JSON.
Row renderRow(const QString &templ, const Row &row);

} // namespace RowTemplate
