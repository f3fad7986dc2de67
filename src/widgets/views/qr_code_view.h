#pragma once
// A QR code of a text (libqrencode, error correction L, the smallest version that holds it),
// drawn dark on white with a quiet border.
#include <QString>
#include <QWidget>
#include <vector>

class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    QrCodeView(const QString &data, int size, QWidget *parent = nullptr);
    const QString &data() const { return m_data; }
    bool encoded() const { return m_width > 0; }
    // Modules per side (0 when the text could not be encoded) and one module.
    int moduleCount() const { return m_width; }
    bool isDark(int x, int y) const;
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_data;
    int m_size;
    int m_width = 0;
    std::vector<unsigned char> m_modules;
};
