// The sandbox reads "a number or a numeric text" one way, whatever the locale: a decimal text is
// its number, anything else is none; a list sorts a column of numeric texts by their numbers and
// a bill's amount is counted from a price sent as text, under a comma-decimal locale too.
#include "sandbox/sandbox_number.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

using sandbox::SandboxServer;
using wire::json;

TEST(SandboxNumbers, ADecimalTextIsItsNumberAndNothingElseIsOne)
{
    struct Case {
        json value;
        std::optional<double> number;
    };
    const Case cases[] = {
        {12.5, 12.5},          {json(7), 7.0},          {"12.5", 12.5},       {"-3", -3.0},
        {"0.125", 0.125},      {"17", 17.0},            {"-0.5", -0.5},       {"", std::nullopt},
        {"abc", std::nullopt}, {"1e12", std::nullopt},  {"+5", std::nullopt}, {" 5", std::nullopt},
        {"5 ", std::nullopt},  {"1,000", std::nullopt}, {"12,5", std::nullopt}, {"0x10", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt},   {"1.2.3", std::nullopt}, {"-", std::nullopt},
        {".", std::nullopt},   {json(), std::nullopt},  {json(true), std::nullopt},
        // A code of more digits than any figure is a text.
        {"6901234567890123456789012345678", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(sandbox::numberIn(c.value), c.number);
        EXPECT_EQ(sandbox::numberOf(c.value), c.number.value_or(0));
    }
}

namespace {

// A comma-decimal locale for the process's C functions while it lives (none when the machine
// has none of them).
class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        m_before = std::setlocale(LC_NUMERIC, nullptr);
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_name = name;
                return;
            }
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, m_before.c_str()); }
    const std::string &name() const { return m_name; }

private:
    std::string m_before;
    std::string m_name;
};

} // namespace

TEST(SandboxNumbers, FiguresSentAsTextReadTheSameUnderACommaDecimalLocale)
{
    const CommaDecimalLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no comma-decimal locale on this machine (LOCPATH may name a folder of compiled ones)";
    // The locale's C functions read "12.5" as 12: the fault the one reader keeps out.
    ASSERT_EQ(std::strtod("12.5", nullptr), 12.0) << locale.name();

    SandboxServer server;
    server.setRows("sale_outbound", json::parse(R"([
        {"id": "1", "code": "XS01", "bill_date": "2026-12-17", "state": 1, "amount": "12.5"},
        {"id": "2", "code": "XS02", "bill_date": "2026-12-17", "state": 1, "amount": "12.25"},
        {"id": "3", "code": "XS03", "bill_date": "2026-12-17", "state": 1, "amount": "12.1"},
        {"id": "4", "code": "XS04", "bill_date": "2026-12-17", "state": 1, "amount": "12"}])"));
    ASSERT_TRUE(server.start()) << server.lastError();
    const wire::Session s = wire::login(server);

    // Sorted by amount: 12 < 12.1 < 12.25 < 12.5.
    const json listed = s.client("sale_outbound.list", wire::listBody("sale_outbound", json::object(),
                                                                     json::parse(R"([{"field": "amount", "order": 1}])")));
    ASSERT_EQ(listed.value("errcode", -1), 0) << listed.dump();
    std::vector<std::string> ids;
    for (const json &row : listed["data"])
        ids.push_back(row.value("id", std::string()));
    EXPECT_EQ(ids, (std::vector<std::string>{"4", "3", "2", "1"}));

    // A price sent as text: 3 pieces at "12.5" come to 37.5.
    json body = json::parse(R"({"appkey": "corvane", "fields": ["customer_id", "warehouse_id", "detail", "state"],
        "data": {"customer_id": "1", "warehouse_id": "1", "state": 0,
                 "detail": [{"goods_id": "1", "price": "12.5", "detail": [{"color_id": "1", "size_id": "M", "quantity": 3}]}]}})");
    const json saved = s.client("sale_outbound.add", body);
    ASSERT_EQ(saved.value("errcode", -1), 0) << saved.dump();
    EXPECT_EQ(saved["data"]["amount"], json(37.5)) << saved["data"].dump().substr(0, 400);
}
