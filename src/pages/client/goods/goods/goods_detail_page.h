#pragma once
// The goods record: code, name, picture, prices (some by rights), nineteen attribute pickers,
// free texts, the colour (with pictures), size and supplier editors, copy and the bill shortcuts
// of the bottom bar.
#include "mixins/detail_page_state_mixin.h"

class GoodsDetailPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    explicit GoodsDetailPageState(QObject *parent = nullptr);

    QString entityName() const override { return QStringLiteral("goods"); }
    QString addTitle() const override;
    QString setTitle() const override { return QStringLiteral("编辑货品"); }
    QString viewTitle() const override { return QStringLiteral("货品详情"); }
    bool offersCopy() const override { return true; }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QStringList formFields() const override;
    bool acceptsFromState(const Row &fromState) const override;

    QCoro::Task<void> extraInitState() override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;
    QCoro::Task<void> afterSave() override;
    QCoro::Task<void> doCopy() override;

    // The form's row keys and the fields each shows side by side.
    static const QList<std::pair<QString, QStringList>> &layoutRows();
    // Attribute pickers: name key -> {id key, label, route}.
    struct Attribute {
        QString nameKey;
        QString idKey;
        QString label;
        QString route;
    };
    static const QList<Attribute> &attributes();

    // Rights of "app_goods": exactly true, or isadmin.
    bool canShow(const QString &right) const;
    bool canShowSupplier() const { return canShow(QStringLiteral("show_supplier")); }
    // The right that guards a price key; empty for the tag prices.
    static QString priceRight(const QString &key);

    const QString &codeRule() const { return m_codeRule; }
    bool isCopy() const { return m_copy; }
    const Row &appAddPerms() const { return m_appAddPerms; }
    QCoro::Task<void> resetAppAddPerms();

    // The name changed: with the rule "pinyin" a new goods takes the name's initials as its code.
    void nameEdited(const QString &text);

    // ---- colours, sizes, suppliers ----
    Row list(const QString &key) const;
    QString sizeGroupId() const;
    QString sizesTitle() const;
    QCoro::Task<void> pickColours();
    QCoro::Task<void> pickSuppliers();
    QCoro::Task<void> selectSizes();
    void removeEntry(const QString &key, int index);
    void moveEntry(const QString &key, int from, int to);
    // Editing: a picture picked for the colour (through colourChooser); viewing: its preview.
    QCoro::Task<void> tapColourImage(int index);
    std::function<QCoro::Task<std::optional<QString>>(QString previewUrl)> colourChooser;

    // ---- bottom bar ----
    struct BarButton {
        QString label;
        QString route;
        Row args;
    };
    QList<BarButton> bottomButtons() const;
    void pressBottomButton(const BarButton &button);

private:
    // Uploads the colour pictures the user picked here, in list order, writing each one's server
    // address into its colour; false when one is too large (told) and nothing may be sent. A
    // body for a comparison uploads none.
    QCoro::Task<bool> uploadColourPictures();

    QString m_codeRule = QStringLiteral("pinyin");
    bool m_copy = false;
    Row m_appAddPerms = Row::object();
    quint64 m_appAddSerial = 0;
};

void registerGoodsDetailPage();
