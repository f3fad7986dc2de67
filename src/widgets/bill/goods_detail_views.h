#pragma once
// One goods' colour and size detail on screen: the detail card with its layout switch, the goods
// card, the foldable card of server view trees (node "GoodsFlodColorSizeDatasWidget") and the
// detail dialog. The loaded detail lives in the caller's row, shared with these views.
#include "widgets/bill/goods_size_tables.h"
#include "utils/page_life.h"
#include "utils/viewtree/view_actions.h"

#include <QCoroTask>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QToolButton;

namespace GoodsSizeTables {

// Display modes of the detail card.
enum DisplayMode { SizesAsColumns = 0, RowPerSize = 1, TablePerColour = 2 };

// The goods name with the switch "尺码竖排" (on in mode 1), and under it the tables of the mode
// over the detail field's first group. 7 or more sizes scroll sideways (but not in mode 1).
class GoodsColorSizeDatasWidget : public QWidget
{
    Q_OBJECT
public:
    GoodsColorSizeDatasWidget(const Row &goodsRow, int displayMode, std::function<void(bool)> onChanged,
                              const std::string &detailField = "detail", QWidget *parent = nullptr);
    QCheckBox *modeSwitch() const { return m_switch; }
    // The tables shown, in order.
    QList<GoodsSizeTable *> tables() const;
    bool scrollsSideways() const { return m_scrolls; }

private:
    QCheckBox *m_switch = nullptr;
    bool m_scrolls = false;
};

// The goods card: picture, title line (index badge at the right), label-and-value lines.
class GoodsWidget : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        Row data = Row::object();
        bool showAvatar = true;
        QString avatarUrlField = QStringLiteral("avatar_url");
        double avatarWidth = 80;
        double avatarHeight = 80;
        std::optional<QString> title;
        QString titleField = QStringLiteral("goods_name");
        bool showIndex = false;
        QString indexField = QStringLiteral("ordidx");
        Row goodsRowDatas;
        Row goodsColumnDatas;
        bool useGoodsColumnDatas = false;
        Row extraGoodsRowDatas;
        std::optional<QMargins> padding; // none: 10 left and right, 8 above and below
        std::optional<QMargins> margin;
        std::function<void()> onTapTitle;
        std::function<void()> onTapContent;
    };
    explicit GoodsWidget(Settings settings, QWidget *parent = nullptr);
    QWidget *titleLine() const { return m_titleLine; }
    QWidget *content() const { return m_content; }
    QString titleText() const { return m_titleText; }
    // The label-and-value texts of the lines, in order ("颜色:红").
    QStringList lineTexts() const;

private:
    QWidget *m_titleLine = nullptr;
    QWidget *m_content = nullptr;
    QString m_titleText;
};

// The text of one line item: "label:value", the value from the item's "value", else the row
// at the item's "field", else "".
QString goodsLineItemText(const Row &item, const Row &data);

// State of a foldable card, kept across rebuilds of the tree that holds it.
struct GoodsFoldState {
    std::shared_ptr<Row> row = std::make_shared<Row>(Row::object());
    bool unfolded = false;
    int displayMode = SizesAsColumns;
};

class GoodsFlodColorSizeDatasWidget : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        bool divideLine = true;
        std::string unfoldDataField = "detail";
        QString unfoldDataApiUrl;
        bool isCard = true;
        std::optional<QMargins> margin;
        GoodsWidget::Settings goods; // its data, onTapTitle and onTapContent are set by the card
        std::function<void(const Row &tapParams)> onTapGoodsTitle;
        std::function<void(const Row &tapParams)> onTapGoodsContent;
    };
    GoodsFlodColorSizeDatasWidget(std::shared_ptr<GoodsFoldState> state, Settings settings, QWidget *parent = nullptr);

    QCoro::Task<void> toggleFold();
    Row getTapParams() const;
    bool isUnfolded() const { return m_state->unfolded; }
    QToolButton *foldButton() const { return m_arrow; }
    GoodsWidget *goodsCard() const { return m_goods; }
    GoodsColorSizeDatasWidget *detailCard() const { return m_detail; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeArrow();
    std::shared_ptr<GoodsFoldState> m_state;
    Settings m_settings;
    QWidget *m_body = nullptr;
    GoodsWidget *m_goods = nullptr;
    GoodsColorSizeDatasWidget *m_detail = nullptr;
    QToolButton *m_arrow = nullptr;
    bool m_busy = false;
    // The card's read of its sizes ends with the card.
    const OwnLife life{this};
};

// Registers the view-tree kind "GoodsFlodColorSizeDatasWidget".
void registerGoodsFlodColorSizeDatasWidget();

// "明细数据" with the detail card of the row (sizes as columns at every opening); true when
// "确定" closed it.
QCoro::Task<bool> showGoodsColorSizeDatasDialog(std::shared_ptr<Row> row, std::string detailField = "detail");

} // namespace GoodsSizeTables
