#pragma once
// A layout that places its items left to right and wraps them into rows (swatches, button rows).
#include <QLayout>
#include <QList>

class WrapLayout : public QLayout
{
public:
    enum class RowAlignment {
        Start,        // packed at the left
        SpaceEvenly,  // free room of a row shared equally before, between and after its items
    };

    explicit WrapLayout(QWidget *parent = nullptr, int hSpacing = 10, int vSpacing = 10,
                        RowAlignment alignment = RowAlignment::Start);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    RowAlignment m_alignment;
};
