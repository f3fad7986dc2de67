#pragma once
// The goods of a bill editor on a narrow window: one card with a tile per goods line instead of
// the colour-by-size grid. A tile shows the picture, the name and code, price, quantity and amount
// (and, for kinds with a tag price, 零售价 and 折扣), the remark and, while expanded, one row per
// colour and size with a quantity. While the bill is edited a tile slides out 删除 (every row of
// the goods back to 0), its edit mark and rows open the entry panel, and 扫码添加 / 添加货品 sit
// under the tiles. Everything it changes goes through the bill's goods store.
// By keys: Up and Down go from tile to tile (on to 扫码添加 / 添加货品 below the last), and Delete on
// a tile does what its 删除 does, the keyboard going on to the next tile.
#include "utils/row.h"

#include <QColor>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class BillCommonMixinEx;
class QLabel;
class QVBoxLayout;
class SlidableRow;

class BillGoodsCardList : public QWidget
{
    Q_OBJECT
public:
    explicit BillGoodsCardList(BillCommonMixinEx *page, QWidget *parent = nullptr);

    // Builds the header and the tiles from the store again.
    void rebuild();
    // Every tile expanded again (a bill loaded anew).
    void expandAll() { m_collapsed.clear(); }

    // 扫码添加 and 添加货品 under the tiles; hidden when not set.
    std::function<void()> onScan;
    std::function<void()> onAddGoods;

    // A kind's own parts of a tile; none unless set.
    // The mark at the end of a goods' title (text and background); empty text: none.
    struct TileMark {
        QString text;
        QColor color;
    };
    std::function<TileMark(const Row &line)> tileMark;
    // A view between the head and the rows while the tile is expanded and the bill edited.
    std::function<QWidget *(const QString &goodsId, QWidget *parent)> tileExtra;
    // On a saved bill not being edited, a small edit-note icon after a goods' title, for those the
    // kind allows (savedTileActionShown, asked at every rebuild); a tap runs savedTileAction with
    // the goods id and its line. None unless both are set.
    std::function<bool()> savedTileActionShown;
    std::function<void(const QString &goodsId, const Row &line)> savedTileAction;
    // While the bill is edited, a line under each colour/size row with its stock ("库存: 5", or
    // "可用库存: 5" for usable stock) and 库存不足 when the quantity is beyond it.
    bool rowStockLines = false;

    // The header texts ("货品明细（3）", "¥ 255.00"); hidden when the bill is new or has no goods.
    QLabel *headerCount() const { return m_headerCount; }
    QLabel *headerAmount() const { return m_headerAmount; }
    QWidget *header() const { return m_header; }
    // The tile of a goods, nullptr when it has none (no row with a quantity).
    QWidget *tile(const QString &goodsId) const;
    SlidableRow *slidableTile(const QString &goodsId) const;
    QStringList tileIds() const { return m_tileIds; }
    bool isExpanded(const QString &goodsId) const { return !m_collapsed.contains(goodsId); }

    // The title of a goods line fits one line when name, parentheses and code make fewer than 16
    // characters.
    static bool titleOnOneLine(const QString &name, const QString &code);
    // A number in its shortest form (100, 0.85).
    static QString shortNumber(const QString &decimalText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTile(const QString &goodsId, int index, bool savedAction);
    // The control of a tile the keyboard stands on (its edit mark, else its other stop), or null.
    QWidget *keyWidgetOf(const QString &goodsId) const;
    // The first of 扫码添加 / 添加货品 shown, or null.
    QWidget *firstButton() const;
    void stepFrom(const QString &goodsId, int direction);
    void toggle(const QString &goodsId);
    void openEntry(const QString &goodsId);
    void deleteGoods(const QString &goodsId);

    BillCommonMixinEx *m_page;
    QVBoxLayout *m_tiles;
    QWidget *m_header;
    QLabel *m_headerCount;
    QLabel *m_headerAmount;
    QWidget *m_buttons;
    QSet<QString> m_collapsed;
    QStringList m_tileIds;
    QList<QWidget *> m_tileWidgets;
    // What each shown tile was built from: a scan rebuilds the tile of its goods only.
    struct Built {
        quint64 revision = 0;
        bool editable = false;
        bool expanded = true;
        int width = 0;
        QString mark;
        int stockType = 0;
        bool savedAction = false;
        friend bool operator==(const Built &, const Built &) = default;
    };
    QList<Built> m_built;
    // After a goods deleted by key, the tile (its goods id; empty: the buttons) that takes the
    // keyboard once the tiles are built again.
    std::optional<QString> m_focusAfterRebuild;
};
