/*
 * Reads the company record from JSON and writes it back. fromJson checks the record and its keys
 * through one Reader, so the first bad key throws and no half-filled value is returned; created_at
 * takes its own path through isoDateTime. toString prints what toJson builds, so a new field has
 * to be added to both fromJson and toJson.
 */
#include "models/saas_customer.h"

#include "models/json_fields.h"
#include "models/record_text.h"

#include <QTimeZone>

namespace {

// ISO 8601 as the server writes it ("2024-01-01T09:30:00+08:00", "2024-01-01 09:30:00",
// "2024-01-01"): the server's wall-clock time. Its "+08:00" is the server's own zone and is cut
// rather than converted, so the company's creation shows the time the server wrote, not that time
// eight hours earlier in UTC.
std::optional<QDateTime> isoDateTime(const jsonfields::Reader &r, const char *key)
{
    const std::optional<QString> text = r.optionalText(key);
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    t.remove(QStringLiteral("+08:00"));
    if (t.isEmpty())
        return std::nullopt;
    // Position 10 comes right after "yyyy-MM-dd": "2024-01-01 09:30:00" becomes
    // "2024-01-01T09:30:00", while a bare date is too short and is left alone.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
        t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        r.fail(key);
    // With "+08:00" already cut, this converts times that carry another offset:
    // "2024-01-01T09:30:00+09:00" becomes 00:30 UTC, and a text without a zone stays local.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toUTC();
    return dt;
}

} // namespace

SaasCustomer SaasCustomer::fromJson(const Row &json)
{
    const jsonfields::Reader r(json, QStringLiteral("企业信息"));
    SaasCustomer c;
    c.id = r.text("id");
    c.code = r.text("code");
    c.name = r.text("name");
    c.avatarUrl = r.text("avatar_url");
    c.tel = r.text("tel");
    c.mobile = r.text("mobile");
    c.contact = r.text("contact");
    c.province = r.text("province");
    c.city = r.text("city");
    c.district = r.text("district");
    c.locationCode = r.text("location_code");
    c.address = r.text("address");
    c.createdAt = isoDateTime(r, "created_at");
    c.serviceEmail = r.text("service_email");
    c.serviceTel = r.text("service_tel");
    c.remark = r.text("remark");
    return c;
}

Row SaasCustomer::toJson() const
{
    Row j = Row::object();
    j["id"] = toStd(id);
    j["code"] = toStd(code);
    j["name"] = toStd(name);
    j["avatar_url"] = toStd(avatarUrl);
    j["tel"] = toStd(tel);
    j["mobile"] = toStd(mobile);
    j["contact"] = toStd(contact);
    j["province"] = toStd(province);
    j["city"] = toStd(city);
    j["district"] = toStd(district);
    j["location_code"] = toStd(locationCode);
    j["address"] = toStd(address);
    j["service_email"] = toStd(serviceEmail);
    j["service_tel"] = toStd(serviceTel);
    j["remark"] = toStd(remark);
    // The format drops milliseconds and the zone.
    j["created_at"] = toStd(createdAt ? createdAt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    return j;
}

QString SaasCustomer::toString() const { return recordText(toJson()); }
