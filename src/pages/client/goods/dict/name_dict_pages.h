#pragma once
// The generic pages of the goods attribute dictionaries (dictionary_table.h): a classic list and
// record page, and a server-configured list and record page. Each takes its dictionary's row; the
// views are the generic list and record views, reached by the dictionary's routes.
#include "mixins/detail_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"
#include "mixins/simple_detail_page_state_mixin.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "pages/client/goods/dict/dictionary_table.h"
#include "pages/client/goods/dict/size_models.h"

#include <QColor>

class NameDictListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit NameDictListPageState(DictionaryDef def, QObject *parent = nullptr);
    const DictionaryDef &def() const { return m_def; }

    QString appId() const override { return m_def.entity; }
    QString title() const override { return m_def.listTitle; }
    QString selectTitle() const override { return m_def.selectTitle(); }
    bool noColumns() const override { return true; }
    QString searchHint() const override { return m_def.searchHint(); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;

private:
    DictionaryDef m_def;
};

class NameDictRecordPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    explicit NameDictRecordPageState(DictionaryDef def, QObject *parent = nullptr);
    const DictionaryDef &def() const { return m_def; }

    QString entityName() const override { return m_def.entity; }
    QString addTitle() const override { return m_def.addTitle(); }
    QString setTitle() const override { return m_def.editTitle(); }
    QString viewTitle() const override { return m_def.viewTitle(); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QStringList formFields() const override;
    // Only the list of this dictionary hears from the page.
    bool acceptsFromState(const Row &fromState) const override;

    QCoro::Task<void> extraInitState() override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;
    QCoro::Task<bool> beforeSave() override;
    QCoro::Task<void> beforeDoAdd() override;

    // The code rule read at opening ("pinyin" makes codes from names); empty without one.
    const QString &codeRule() const { return m_codeRule; }
    // The user changed the name: while a new record is entered, the rule may remake the code.
    void nameEdited(const QString &text);

    // The sizes of a size group, changed only while editing (nothing reaches the server before a
    // save; leaving edit mode loads them again).
    const SizeListModel &sizes() const { return m_sizes; }
    SizeListModel::Added addSize(const QString &text);
    void removeSize(const QString &text);
    void moveSize(int from, int to);
    // "新增尺码": every OK adds the typed text and the dialog stays open until "退出".
    QCoro::Task<void> openAddSizeDialog();

    // The colour fields: the text shown (and sent as it is), the stored colour read opaque (none
    // when empty or unreadable), and a colour picked while editing, written as "#rrggbbaa" into the
    // field and the record. A pick outside editing changes nothing.
    static const QStringList &colourKeys();
    QString colourText(const QString &key);
    std::optional<QColor> storedColour(const QString &key) const;
    void pickColour(const QString &key, const QColor &colour);

private:
    DictionaryDef m_def;
    QString m_codeRule;
    SizeListModel m_sizes;
};

class NameDictServerListPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    explicit NameDictServerListPageState(DictionaryDef def, QObject *parent = nullptr);
    const DictionaryDef &def() const { return m_def; }

    QString appId() const override { return m_def.entity; }
    QString title() const override { return m_def.listTitle; }
    QString searchHint() const override { return m_def.searchHint(); }

private:
    DictionaryDef m_def;
};

class NameDictServerRecordPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    explicit NameDictServerRecordPageState(DictionaryDef def, QObject *parent = nullptr);
    const DictionaryDef &def() const { return m_def; }

    QString entityName() const override { return m_def.entity; }
    QString title() const override { return m_def.listTitle; }
    // Only the list of this dictionary hears from the page: another opener is no opener here.
    QCoro::Task<void> open(Row args) override;

private:
    DictionaryDef m_def;
};

// Gives every dictionary of the table its two routes.
void registerDictionaryPages();
