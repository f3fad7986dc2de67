#pragma once
// The dashboard card registry's widget half: the view of a card id (see describeCard), and the
// carousel that pages the period variants of a card.
#include <QWidget>
#include <functional>
#include <optional>

class QStackedWidget;
class SwiperPagination;

// `disabled`: a still preview (only the first variant, full width, no carousel). `height`:
// the box height (each family's default when none). An unknown id gives an empty box of no size.
QWidget *cardWidget(const QString &id, bool disabled = false, std::optional<double> height = std::nullopt,
                    QWidget *parent = nullptr);

// Pages built on first view and kept (a card keeps its figures while swiped away); dot
// pagination; drag, the mouse wheel and the arrow keys turn pages.
class CardCarousel : public QWidget
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(int index, QWidget *parent)>;
    CardCarousel(int count, PageFactory factory, QWidget *parent = nullptr);
    int count() const { return m_count; }
    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    // The page at index, or nullptr while it has not been shown.
    QWidget *page(int index) const;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    int m_count;
    int m_index = -1;
    PageFactory m_factory;
    std::vector<QWidget *> m_pages;
    QStackedWidget *m_stack = nullptr;
    SwiperPagination *m_dots = nullptr;
    std::optional<QPointF> m_pressAt;
};
