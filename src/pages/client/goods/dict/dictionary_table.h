#pragma once
// The attribute dictionaries (goods, customers, suppliers, payment and freight terms, regions): one row per
// dictionary over a few generic pages. A dictionary is a row of this table, not a page of its own:
// its routes, methods, permission app, titles, labels and limits all follow from the row.
//
// Classic rows are fixed-layout pages (NameDictListPage, NameDictRecordPage): their routes are
// "/client_" + entity + "_list" and "_detail". Server rows take their layout from the account-set
// server's UI configurations (entity + "_ui.get", entity + "_detail_ui.get"): their routes are
// "/" + entity + "_list" and "_detail".
#include "utils/row.h"

#include <QList>
#include <QString>
#include <optional>

struct DictionaryDef {
    enum class Kind { Classic, Server };
    // How a name is checked: 1 to nameMax characters after trimming, or only at most nameMax.
    enum class NameRule { Required, AtMost };

    Kind kind = Kind::Classic;
    QString entity;    // "goods_base_category": method prefix, list "app_id", "app_" + entity perms
    QString listTitle; // "货品分类"
    QString noun;      // "分类": "选择分类", "分类名称", "新增分类", "编辑分类", "分类详情"

    // ---- overrides (empty / none: the rule from the noun) ----
    QString hint;      // search hint; default nameLabel()
    QString label;     // name field label; default noun + "名称"
    int nameMax = 50;
    std::optional<int> nameMaxLines; // none: the name field grows with its text
    NameRule nameRule = NameRule::Required;
    // Once the record has an id its name can no longer be changed.
    bool nameLockedOnceSaved = false;

    // ---- extra fields ----
    // A code field beside the name (colours): its label, limit, and the option that says how the
    // code is made from the name ("pinyin").
    QString codeLabel;
    int codeMax = 20;
    QString codeRuleOption;
    // The list card shows "name(code)" when the row has a code.
    bool cardShowsCode = false;
    // The key of the record's ordered sizes (size groups): the card's subtitle, joined with ", ",
    // and the record page's sizes editor; a record needs at least one.
    QString sizesField;
    // A background and a foreground colour ("background_color", "foreground_color") picked in a
    // colour dialog and kept as "#rrggbbaa" (customer categories and tags).
    bool colourFields = false;

    // Server rows: a "lengthMax" check of the record form also refuses an empty text.
    bool lengthMaxNeedsText = false;

    // ---- the goods record's fields this dictionary fills ----
    QString goodsIdField;   // "category_id"
    QString goodsNameField; // "category_name"

    // ---- derived ----
    QString listRoute() const;   // "/client_goods_base_category_list"
    QString detailRoute() const; // "/client_goods_base_category_detail"
    QString permAppId() const { return QStringLiteral("app_") + entity; }
    QString selectTitle() const { return QStringLiteral("选择") + noun; }
    QString nameLabel() const { return label.isEmpty() ? noun + QStringLiteral("名称") : label; }
    QString searchHint() const { return hint.isEmpty() ? nameLabel() : hint; }
    QString addTitle() const { return QStringLiteral("新增") + noun; }
    QString editTitle() const { return QStringLiteral("编辑") + noun; }
    QString viewTitle() const { return noun + QStringLiteral("详情"); }
    QString orderTypeKey() const { return QStringLiteral("_") + entity + QStringLiteral("_list_order_type_"); }
    // The message of a name the rule refuses.
    QString nameMessage() const;
    // None when the name passes the row's rule, else the message.
    std::optional<QString> checkName(const QString &text) const;
    bool hasCode() const { return !codeLabel.isEmpty(); }
    bool hasSizes() const { return !sizesField.isEmpty(); }
};

// Every dictionary, in the order the app grid shows them.
const QList<DictionaryDef> &dictionaryDefs();
// The row of an entity; nullptr for an entity that is no dictionary.
const DictionaryDef *dictionaryDef(const QString &entity);
