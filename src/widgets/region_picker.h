#pragma once
// The province-city-district picker: three columns (省, 市, 区县) over the generated GB/T 2260
// table, opened at an area code; "确定" returns the three names and the district's code.
#include "utils/http/cancel_token.h"
#include "utils/region/region_data.h"

#include <QCoroTask>
#include <QDialog>

class QListWidget;
class QPushButton;

class RegionPickerDialog : public QDialog
{
    Q_OBJECT
public:
    // Opened at `code` ("110000" when it is empty or unknown).
    RegionPickerDialog(const QString &code, QWidget *parent = nullptr);
    QListWidget *provinces() const { return m_lists[0]; }
    QListWidget *cities() const { return m_lists[1]; }
    QListWidget *districts() const { return m_lists[2]; }
    QPushButton *okButton() const { return m_ok; }
    std::optional<RegionChoice> choice() const;

    // Opens the picker over `context`'s window and waits for the choice. `asker`: the token of
    // the page that asked; the picker closes, choosing nothing, the moment that page goes, so
    // no picker of a gone page stays over the next.
    static QCoro::Task<std::optional<RegionChoice>> pick(QWidget *context, QString code,
                                                         std::optional<CancelToken> asker = std::nullopt);

private:
    void fill(int level, int select);

    QListWidget *m_lists[3];
    QPushButton *m_ok;
};
