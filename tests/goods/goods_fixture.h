/*
 * Seeds the sandbox server with three brands and three goods before each goods test and empties
 * its request log, so a test sees just the requests its own page makes. The row builders return
 * fresh JSON on each call, and the tests' expected counts and texts are tied to those values. The
 * fixture's helpers then read the log back as parsed bodies or method names, build the arguments
 * for opening a record, and make picture files in a temporary directory.
 */
#pragma once
// Goods pages against the sandbox: a few brands and goods of our own (not the demo's), grid
// columns for the goods list, and helpers for the bodies the pages post.
#include "list/list_fixture.h"

#include "utils/image/image_util.h"

#include <QTemporaryDir>

namespace goodstest {

// The rows differ on purpose in what they lack: the first is complete, the second has an empty
// remark and a date that can't be parsed, the third is in state 0 and has no optional fields.
inline Row brandRows()
{
    return Row::parse(R"([
        {"id": "1", "name": "岚曜", "state": 1, "remark": "主品牌", "avatar_url": "/upload/brand1.png",
         "website": "https://ly.example", "order_index": 3, "created_at": "2024-05-01T08:30:00+08:00"},
        {"id": "2", "name": "风信", "state": 1, "remark": "", "created_at": "not a date"},
        {"id": "3", "name": "旧牌", "state": 0}
    ])");
}

// Tests count on these values: two goods are in state 1 and one in state 0, so a list filtered to
// state 1 has 2 rows and an unfiltered one 3. The second has stock 0, a blank brand name and no
// category name.
inline Row goodsRows()
{
    return Row::parse(R"([
        {"id": "1", "code": "LY001", "name": "圆领T恤", "barcodes": ["6901"], "stock": 12.0, "unit_price": 129,
         "whole_price": 59, "purchase_price": 32, "brand_id": "1", "brand_name": "岚曜", "category_id": "1",
         "category_name": "T恤", "state": 1, "avatar_url": "", "created_at": "2026-11-20 09:30:00", "received_at": "2026-11-25"},
        {"id": "2", "code": "LY002", "name": "牛仔裤", "barcodes": ["6902"], "stock": 0, "unit_price": 199.5,
         "brand_id": "2", "brand_name": " ", "category_id": "2", "state": 1, "created_at": "2026-10-15 11:20:00",
         "received_at": "2026-10-20"},
        {"id": "3", "code": "OLD01", "name": "停用货品", "barcodes": ["6903"], "stock": 3, "unit_price": 10, "state": 0,
         "created_at": "2024-03-01 08:00:00", "received_at": "2024-03-05"}
    ])");
}

inline Row goodsEntity()
{
    Row e = Row::object();
    Row extra = Row::object();
    extra["columns"] = Row::array({listtest::column("code", "货号"), listtest::column("name", "名称"),
                                   listtest::column("stock", "库存", true), listtest::column("unit_price", "吊牌价", true),
                                   listtest::column("whole_price", "批发价", true),
                                   listtest::column("purchase_price", "采购价", true)});
    extra["fixedLeftColumns"] = 1;
    e["extra"] = extra;
    e["rows"] = goodsRows();
    return e;
}

class GoodsTest : public listtest::ListTest
{
protected:
    // The base set-up comes first because the sandbox is used right after it; clearing the log
    // comes last so that no request made during set-up is counted.
    void SetUp() override
    {
        ListTest::SetUp();
        sandbox().setRows("brand", brandRows());
        ASSERT_TRUE(sandbox().loadEntity("goods", goodsEntity()));
        sandbox().clearRequests();
    }

    // Bodies come in the order of the log, so front is the oldest request and back the newest. The
    // vector is empty when the method wasn't called.
    std::vector<Row> bodies(const std::string &method)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }

    std::vector<std::string> methods()
    {
        std::vector<std::string> out;
        for (const auto &r : sandbox().requests())
            out.push_back(r.method);
        return out;
    }

    static Row recordArgs(const QString &id, const ListPageStateMixin *list)
    {
        Row a = Row::object();
        a["id"] = toStd(id);
        // Without a list the key is left out altogether, not sent as an empty text.
        if (list)
            a["_fromState"] = toStd(list->detailChangeToken());
        return a;
    }

    // A picture file of `bytes` bytes, marked as picked by the user.
    QString pickedFile(const QString &name, qint64 bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
        // Closing flushes the buffered bytes, so the file has its full size on disk before its
        // path is handed on.
        f.close();
        ImageUtil::markPicked(path);
        return path;
    }

    // Deletes the directory and its files when the fixture is destroyed, so a path from pickedFile
    // is good only within its test.
    QTemporaryDir m_dir;
};

} // namespace goodstest
