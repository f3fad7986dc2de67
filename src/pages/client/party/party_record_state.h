#pragma once
// What the shop and supplier records share: the picture beside the name and code, the area of
// the address block with its picker and clear icon, the code made from the name while adding, the
// bill rights behind the jumps under the form, and a save body that uploads only a picture picked
// on this page.
#include "mixins/detail_page_state_mixin.h"

class AddressBlock;

class PartyRecordState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    // The form's places of the picture row and of the area field.
    static inline const QString avatarRowKey = QStringLiteral("avatar_url_code_name");
    static inline const QString areaKey = QStringLiteral("provinceCityDistrict");

    explicit PartyRecordState(QObject *parent = nullptr);
    AddressBlock *address() const { return m_address; }
    const Row &appAddPerms() const { return m_appAddPerms; }

    // Typing the name while adding (the page decides what follows).
    virtual void nameEdited(const QString &text) { Q_UNUSED(text); }
    // The name a picked picture is uploaded under ("供应商头像", "店铺头像").
    virtual QString avatarUploadName() const = 0;

protected:
    // The model of `field` with what every party record gives it: a place-holder for the picture
    // row and `rowKeys`, the name's typing hook while adding, the area's clear icon and picker.
    // Nullopt for a field without a model; the page adds its own taps afterwards.
    std::optional<FormFieldModel> partyFieldModel(const QString &field, const QStringList &rowKeys = {});
    // The loaded picture, area and the area field's text.
    void loadParty(const Row &record);
    // The rule lookup of the jumps ("add" of `addIds`, then "get" of `getIds`); a failure keeps
    // the map as it was; the page is redrawn.
    QCoro::Task<void> fetchAppAddPerms(QStringList addIds, QStringList getIds);
    // Appends a picture the user picked (uploaded first) and makes the body; none when the picture
    // was refused or its upload failed.
    QCoro::Task<std::optional<Row>> partySaveBody(QStringList fields, Row values);

private:
    AddressBlock *m_address;
    Row m_appAddPerms = Row::object();
};
