#pragma once
// The circular "loading" indicator and the thin running bar under an app bar.
#include <QWidget>

class QVariantAnimation;

class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(int size = 36, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_size, m_size); }
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    double m_angle = 0;
    QVariantAnimation *m_anim;
};

// An indeterminate progress bar of the given height spanning its width.
class LinearProgressLine : public QWidget
{
    Q_OBJECT
public:
    explicit LinearProgressLine(int height = 1, QWidget *parent = nullptr);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_phase = 0;
    QVariantAnimation *m_anim;
};
