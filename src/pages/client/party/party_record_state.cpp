/*
 * Keeps the address block and the form of a party record in step: loadParty fills the block from
 * the record and copies its text into the area field, and a text the block reports later lands in
 * the same field. partyFieldModel adds the taps and hooks to the field models, and partySaveBody
 * has the picture dealt with before it builds the body. The callbacks hold a QPointer, so one that
 * fires after the page is gone does nothing.
 */
#include "pages/client/party/party_record_state.h"

#include "pages/client/party/address_block.h"
#include "pages/client/party/party_common.h"

PartyRecordState::PartyRecordState(QObject *parent) : DetailPageStateMixin(parent), m_address(new AddressBlock(life, this))
{
    QPointer<PartyRecordState> self(this);
    m_address->setFieldText = [self](const QString &text) {
        if (self)
            self->setFieldValue(areaKey, text);
    };
}

std::optional<FormFieldModel> PartyRecordState::partyFieldModel(const QString &field, const QStringList &rowKeys)
{
    if (field == avatarRowKey || rowKeys.contains(field)) {
        // The view puts its own control in this place.
        FormFieldModel m;
        m.fieldType = field;
        return m;
    }
    QPointer<PartyRecordState> self(this);
    std::function<void(const Row &)> onChanged;
    // The typing hook goes only to an editable record without an id, so renaming a saved party
    // never reaches nameEdited.
    if (field == QLatin1String("name") && id.isEmpty() && editable)
        onChanged = [self](const Row &value) {
            if (self)
                self->nameEdited(jsonText(value));
        };
    FormSuffix suffix;
    if (field == areaKey && editable)
        suffix = m_address->clearSuffix();
    std::optional<FormFieldModel> m = getFormFieldModel(field, std::move(onChanged), suffix);
    if (!m)
        return m;
    m->maxLines = field == QLatin1String("remark") ? std::optional<int>(2) : std::optional<int>(1);
    if (field == areaKey && editable)
        m->onTap = [self] {
            if (self)
                start(self->m_address->pick());
        };
    return m;
}

void PartyRecordState::loadParty(const Row &record)
{
    m_address->loadFrom(record);
    avatarUrl = rowText(record, "avatar_url");
    setFieldValue(areaKey, m_address->displayText());
}

QCoro::Task<void> PartyRecordState::fetchAppAddPerms(QStringList addIds, QStringList getIds)
{
    QPointer<PartyRecordState> self(this);
    QCoro::Task<std::optional<Row>> lookup = PartyCommon::fetchRulePerms(std::move(addIds), std::move(getIds), pageToken());
    const std::optional<Row> perms = co_await life(std::move(lookup));
    // A failed lookup leaves before the map is touched, so the old rights stay and nothing is
    // redrawn.
    if (!perms)
        co_return;
    self->m_appAddPerms = *perms;
    self->rebuild();
}

QCoro::Task<std::optional<Row>> PartyRecordState::partySaveBody(QStringList fields, Row values)
{
    // Only a picture picked on this page is read and uploaded; a server address never is.
    const QString uploadName = avatarUploadName();
    // The body is built after this step has succeeded; a false answer becomes nullopt, so the
    // caller has nothing to send.
    const bool ok = co_await life(appendAvatar(fields, values, uploadName));
    if (!ok)
        co_return std::nullopt;
    co_return saveBody(fields, values);
}
