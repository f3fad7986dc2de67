// The chosen printer record and the per-account print settings, and that both outlive account
// switches and logouts.
#include "printing_fixture.h"

#include "utils/session/local_store.h"

using testsupport::runTask;

namespace {

// The two empty classes only give the tests separate suite names; the setup is PrintingTest's.
class PrinterRecordTest : public PrintingTest {};
class PrintSettingStoreTest : public PrintingTest {};

TEST_F(PrinterRecordTest, ReadsAndWritesTheStoredForm)
{
    // Unknown names fall back; the stored form keeps its key order.
    storeDevice(R"({"cmd":"tsc","type":"thermal","status":1,"isBle":"yes","name":"XP-58","id":"00:11:22:33:44:55"})");
    auto d = getCurrentPrinterDevice();
    ASSERT_TRUE(d);
    // "thermal" is not a known type, so the record falls back to bluetooth, while the known "tsc"
    // below is kept.
    EXPECT_EQ(d->type, PrinterDeviceType::bluetooth);
    EXPECT_EQ(d->cmd, PrinterDeviceCmd::tsc);
    // The text "yes" is not a boolean and reads as false instead of raising, unlike a status or id
    // of the wrong kind further down.
    EXPECT_FALSE(d->isBle);
    EXPECT_EQ(d->status, 1);
    // The input starts with cmd, yet the output starts with id: the order is the record's own, not
    // that of the text it was read from.
    EXPECT_EQ(d->toJson().dump(),
              R"({"id":"00:11:22:33:44:55","name":"XP-58","isBle":false,"status":1,"type":"bluetooth","cmd":"tsc"})");
    // fromJson() accepts a record without id and name; the check for them belongs to
    // getCurrentPrinterDevice().
    EXPECT_EQ(PrinterDeviceEx::fromJson(Row::parse(R"({"type":"usb"})")).type, PrinterDeviceType::usb);
    // Shows the defaults for absent fields: empty id and name, status 0 and the esc command set.
    EXPECT_EQ(PrinterDeviceEx::fromJson(Row::parse(R"({"type":"network","isBle":true})")).toString(),
              QStringLiteral(R"({"id":"","name":"","isBle":true,"status":0,"type":"network","cmd":"esc"})"));

    // Two reads are two records: changing one leaves the store alone.
    auto a = getCurrentPrinterDevice();
    a->status = 0;
    EXPECT_EQ(getCurrentPrinterDevice()->status, 1);

    // Empty id and name still make a record; a missing name does not.
    storeDevice(R"({"id":"","name":""})");
    EXPECT_TRUE(getCurrentPrinterDevice());
    storeDevice(R"({"id":"x"})");
    EXPECT_FALSE(getCurrentPrinterDevice());
    // A null name counts as missing, whereas the empty one above does not.
    storeDevice(R"({"id":"x","name":null})");
    EXPECT_FALSE(getCurrentPrinterDevice());

    // Fields of the wrong kind raise.
    storeDevice(R"({"id":"x","name":"n","status":"1"})");
    // The text "1" is not converted to the number 1.
    EXPECT_THROW(getCurrentPrinterDevice(), AppError);
    storeDevice(R"({"id":5,"name":"n"})");
    EXPECT_THROW(getCurrentPrinterDevice(), AppError);
}

TEST_F(PrinterRecordTest, SavingWithoutIdRemovesAndStillConfirms)
{
    PrinterDeviceEx d;
    d.id = QStringLiteral("AA:BB:CC:DD:EE:FF");
    d.name = QStringLiteral("GP-80");
    runTask(savePrinterDevice(d));
    EXPECT_EQ(getCurrentPrinterDevice()->name, QStringLiteral("GP-80"));
    // The name stays GP-80, so it is the empty id alone that turns the save into a removal.
    d.id.clear();
    runTask(savePrinterDevice(d));
    // Asks the store itself, because getCurrentPrinterDevice() also gives nothing for an entry
    // that is there but lacks a name.
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("printerDevice")));
    // Nothing is stored any more at this point, and saving no device still succeeds.
    runTask(savePrinterDevice(std::nullopt));
    // One toast for each of the three saves: storing, removing, and removing what was already
    // gone.
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{QStringLiteral("保存成功"), QStringLiteral("保存成功"), QStringLiteral("保存成功")}));
}

TEST_F(PrintSettingStoreTest, KeyFollowsTheSelectedAccountSet)
{
    // With no account set selected the part before the first colon is empty, but the key is still
    // formed.
    EXPECT_EQ(PrinterUtil::printSettingStorageKey(QStringLiteral("shop_retailsale")), QStringLiteral(":print_setting:shop_retailsale"));
    selectAccountSet();
    EXPECT_EQ(PrinterUtil::printSettingStorageKey(QStringLiteral("shop_retailsale")),
              QStringLiteral("LY000001:print_setting:shop_retailsale"));
}

TEST_F(PrintSettingStoreTest, FirstLoadFetchesAndStoresLaterLoadsAreLocal)
{
    selectAccountSet();
    const Row first = runTask(PrinterUtil::loadPrintSetting(QStringLiteral("shop_retailsale")));
    EXPECT_EQ(rowText(first, "title"), QStringLiteral("岚曜服饰"));
    EXPECT_EQ(sandbox().requests("print_setting.get").size(), 1u);
    // The request carries the setting's id and nothing else.
    EXPECT_EQ(sandbox().requests("print_setting.get").back().jsonBody().dump(), R"({"id":"shop_retailsale"})");
    // Kept as JSON text under the account's key.
    const Row stored = LocalStore::instance().value(QStringLiteral("LY000001:print_setting:shop_retailsale"));
    // Checked first because taking a string out of any other kind of value would throw on the next
    // line.
    ASSERT_TRUE(stored.is_string());
    EXPECT_EQ(Row::parse(stored.get<std::string>()), first);

    const Row second = runTask(PrinterUtil::loadPrintSetting(QStringLiteral("shop_retailsale")));
    EXPECT_EQ(second, first);
    // Still one request, so the second load was answered from the store.
    EXPECT_EQ(sandbox().requests("print_setting.get").size(), 1u);

    // A kept empty object counts as none: the server is asked again.
    runTask(LocalStore::instance().setValue(QStringLiteral("LY000001:print_setting:goods_label"), Row("{}")));
    runTask(PrinterUtil::loadPrintSetting(QStringLiteral("goods_label")));
    // One request for shop_retailsale and one for goods_label, whose stored "{}" did not count as
    // a setting.
    EXPECT_EQ(sandbox().requests("print_setting.get").size(), 2u);
}

TEST_F(PrintSettingStoreTest, AnotherAccountSetHasItsOwnCopy)
{
    selectAccountSet();
    Row mine = Row::object();
    mine["printer_type"] = 1;
    // Saved under the key of the account set selected now, LY000001:print_setting:sale_outbound.
    runTask(PrinterUtil::saveStorageSetting(QStringLiteral("sale_outbound"), mine));
    // A copy, kept so that the first account set can be put back by hand at the end.
    const std::optional<Row> account = AppUtil::accountBindInfo;
    // Account set B (another code): not seen.
    Row other = *account;
    // Only the code is changed, so the lookup goes to LY000002:print_setting:sale_outbound, where
    // nothing was saved.
    other["account_code"] = "LY000002";
    AppUtil::clearData();
    AppUtil::accountBindInfo = other;
    // A setting that was never stored reads as empty and does not raise.
    EXPECT_TRUE(PrinterUtil::loadStorageSetting(QStringLiteral("sale_outbound")).empty());
    // Back to A: seen again.
    AppUtil::clearData();
    AppUtil::accountBindInfo = account;
    EXPECT_EQ(PrinterUtil::loadStorageSetting(QStringLiteral("sale_outbound")), mine);
}

TEST_F(PrintSettingStoreTest, FailuresStoreNothing)
{
    selectAccountSet();
    sandbox::Fault fault;
    // A nonzero errcode is the server's refusal; its errmsg is expected to reach the caller
    // unchanged.
    fault.errcode = 1;
    fault.errmsg = "打印设置不存在";
    sandbox().setFault(sandbox::Server::Client, "print_setting.get", fault);
    try {
        // Caught by hand instead of with EXPECT_THROW because the message is checked too; FAIL()
        // covers the case where nothing is thrown.
        runTask(PrinterUtil::loadPrintSetting(QStringLiteral("shop_retailsale")));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("打印设置不存在"));
    }
    // With no entry left behind, a later load is not answered by a failed one.
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("LY000001:print_setting:shop_retailsale")));

    sandbox::Fault notObject;
    // The reply reports success, but its data is the array [1] and a setting has to be an object.
    notObject.errcode = 0;
    notObject.data = Row::array({1});
    sandbox().setFault(sandbox::Server::Client, "print_setting.get", notObject);
    EXPECT_THROW(runTask(PrinterUtil::loadPrintSetting(QStringLiteral("shop_retailsale"))), AppError);

    runTask(LocalStore::instance().setValue(QStringLiteral("LY000001:print_setting:x"), Row("[1,2]")));
    // Text that parses but is not an object raises, in contrast to an absent entry, which is read
    // as empty.
    EXPECT_THROW(PrinterUtil::loadStorageSetting(QStringLiteral("x")), AppError);
    runTask(LocalStore::instance().setValue(QStringLiteral("LY000001:print_setting:y"), Row("")));
    EXPECT_TRUE(PrinterUtil::loadStorageSetting(QStringLiteral("y")).empty());
}

TEST_F(PrintSettingStoreTest, SurvivesAccountSwitchesAndLogouts)
{
    selectAccountSet();
    // Puts a real entry in the store through the normal path, so there is something to survive.
    runTask(PrinterUtil::loadPrintSetting(QStringLiteral("shop_retailsale")));
    storeDevice(R"({"id":"00:11:22:33:44:55","name":"XP-58"})");
    const QString key = QStringLiteral("LY000001:print_setting:shop_retailsale");

    // Selecting an account set again clears the per-account caches ...
    runTask(AppUtil::selectAccount(QStringLiteral("1")));
    AppUtil::stopSessionWatch();
    EXPECT_TRUE(LocalStore::instance().contains(key));
    // ... and so does logging out; neither touches the printer or the print settings.
    runTask(AppUtil::doLogout(true));
    EXPECT_TRUE(LocalStore::instance().contains(key));
    EXPECT_TRUE(getCurrentPrinterDevice().has_value());
    // The session entry is gone, which shows that the logout did clear local data and the checks
    // above are not passing because nothing happened.
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("session")));
}

} // namespace
