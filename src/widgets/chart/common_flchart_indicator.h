#pragma once
// One legend entry of the chart: a colour box (square or round) with a 1-pixel border, a 4-pixel
// gap and the entry's text in bold.
#include <QColor>
#include <QWidget>

class CommonFlChartIndicator : public QWidget
{
    Q_OBJECT
public:
    CommonFlChartIndicator(const QColor &color, const QString &text, bool isSquare, double size, double fontSize,
                           const QColor &textColor, const QColor &borderColor, QWidget *parent = nullptr);

    void setLook(const QColor &color, const QString &text, bool isSquare, double size, double fontSize, const QColor &textColor,
                 const QColor &borderColor);

    QColor color() const { return m_color; }
    QString text() const { return m_text; }
    bool isSquare() const { return m_square; }
    QColor textColor() const { return m_textColor; }
    QColor borderColor() const { return m_borderColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QColor m_color;
    QString m_text;
    bool m_square = true;
    double m_size = 16;
    double m_fontSize = 16;
    QColor m_textColor;
    QColor m_borderColor;
};
