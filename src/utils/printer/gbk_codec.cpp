/*
 * Turns UTF-16 text into GBK bytes and measures text in them. Pure ASCII takes a short path that
 * needs neither converter nor lock; other text goes through one shared ICU converter, opened on
 * first use and guarded by a mutex.
 */
#include "utils/printer/gbk_codec.h"

#include "utils/http/app_error.h"

#include <unicode/ucnv.h>

#include <memory>
#include <mutex>

namespace {

struct Converter {
    UConverter *cnv = nullptr;
    std::mutex mu;
    Converter()
    {
        UErrorCode status = U_ZERO_ERROR;
        cnv = ucnv_open("GBK", &status);
        if (U_FAILURE(status) || !cnv) {
            // The object stays, with a null converter, and is not built again, so encode() raises
            // for every later non-ASCII text while ASCII still works.
            cnv = nullptr;
            return;
        }
        const char sub = GbkCodec::kSubstitute;
        ucnv_setSubstChars(cnv, &sub, 1, &status);
    }
    ~Converter()
    {
        if (cnv)
            ucnv_close(cnv);
    }
};

Converter &converter()
{
    static Converter c;
    return c;
}

bool isAscii(QStringView text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

namespace GbkCodec {

QByteArray encode(QStringView text)
{
    if (text.isEmpty())
        return {};
    // Receipts are mostly ASCII digits and spaces: those bytes are their own GBK form.
    if (isAscii(text)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(text[i].unicode());
        return out;
    }
    Converter &c = converter();
    if (!c.cnv)
        throw AppError::text(QStringLiteral("GBK编码不可用"));
    // An ICU converter carries state while it works and must not be used by two threads at once.
    std::lock_guard lock(c.mu);
    // GBK needs at most two bytes per UTF-16 unit; a surrogate pair becomes one substitute.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c.cnv, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        throw AppError::text(QStringLiteral("GBK编码失败"));
    // The buffer was sized for the worst case: "中A" reserves 4 bytes and uses 3.
    out.truncate(n);
    return out;
}

qsizetype byteLength(QStringView text)
{
    if (isAscii(text))
        return text.size();
    return encode(text).size();
}

} // namespace GbkCodec
