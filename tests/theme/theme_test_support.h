#pragma once
// Shared by the theme tests: a clean theme state per test and small colour printers.
#include "common/test_support.h"
#include "utils/theme/color_util.h"
#include "utils/session/local_store.h"
#include "utils/theme/theme_util.h"

#include <QColor>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QColor &c, std::ostream *os) { *os << ColorUtil::colorHexStr(c).toStdString(); }
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// No stored theme keys, no cached themes, no state colours, no applier: a first start.
class ThemeStateTest : public ::testing::Test
{
protected:
    void SetUp() override { resetThemeState(); }
    void TearDown() override { resetThemeState(); }

    static void resetThemeState()
    {
        testsupport::runTask(LocalStore::instance().clear());
        ThemeUtil::clearCache();
        ThemeUtil::installApplier(nullptr);
        ColorUtil::clearStateColors();
    }

    // Stores the keys as a previous run would have left them, then "restarts".
    static void storeTheme(const char *mode, const char *scheme)
    {
        if (mode)
            testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("themeMode"), Row(mode)));
        if (scheme)
            testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("themeColorScheme"), Row(scheme)));
        ThemeUtil::clearCache();
    }
};

inline QRgb rgbOf(const QColor &c) { return c.rgba(); }
