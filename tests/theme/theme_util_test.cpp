// The stored theme choice: first start, a change, the cache, and a restart.
#include "theme_test_support.h"

#include "utils/session/option_util.h"

#include <QElapsedTimer>
#include <vector>

namespace {

class RecordingApplier : public ThemeApplier
{
public:
    void apply(const ThemeData &theme) override
    {
        applied.push_back(theme);
        appliedAt = clock.elapsed();
    }
    void rebuild() override
    {
        ++rebuilds;
        rebuiltAt = clock.elapsed();
    }
    std::vector<ThemeData> applied;
    int rebuilds = 0;
    qint64 appliedAt = -1;
    qint64 rebuiltAt = -1;
    QElapsedTimer clock;
};

class ThemeUtilTest : public ThemeStateTest {};

QString stored(const char *key)
{
    return jsonText(LocalStore::instance().value(QLatin1String(key)));
}

TEST_F(ThemeUtilTest, FirstStartIsLightWithTheBlueSeed)
{
    EXPECT_EQ(ThemeUtil::currentSchemeName(), QStringLiteral("default"));
    EXPECT_FALSE(ThemeUtil::isDarkMode());
    EXPECT_EQ(ThemeUtil::currentThemeMode(), ThemeMode::Light);
    EXPECT_EQ(ThemeUtil::currentThemeData().seed.rgba(), 0xFF2196F3u);
    EXPECT_EQ(ThemeUtil::currentThemeColorScheme().primary.rgba(), 0xFF0061A4u);
}

TEST_F(ThemeUtilTest, ChangeStoresAppliesRebuildsAndSurvivesARestart)
{
    RecordingApplier applier;
    ThemeUtil::installApplier(&applier);
    applier.clock.start();
    const ThemeData &held = ThemeUtil::currentLightThemeData(); // a view keeps this reference
    testsupport::runTask(ThemeUtil::changeTheme(QStringLiteral("teal"), true));
    EXPECT_EQ(held.schemeName, QStringLiteral("teal")); // rebuilt in place, still valid

    EXPECT_EQ(stored("themeMode"), QStringLiteral("dark"));
    EXPECT_EQ(stored("themeColorScheme"), QStringLiteral("teal"));
    ASSERT_EQ(applier.applied.size(), 1u);
    EXPECT_TRUE(applier.applied[0].isDark());
    EXPECT_EQ(applier.applied[0].schemeName, QStringLiteral("teal"));
    EXPECT_EQ(applier.rebuilds, 1);
    EXPECT_GE(applier.rebuiltAt - applier.appliedAt, 240);
    EXPECT_TRUE(ThemeUtil::isDarkMode());
    EXPECT_EQ(ThemeUtil::currentLightThemeData().schemeName, QStringLiteral("teal")); // both rebuilt

    // A restart: the store is read from its file again and no theme is cached.
    LocalStore::instance().reopen();
    ThemeUtil::clearCache();
    EXPECT_TRUE(ThemeUtil::isDarkMode());
    EXPECT_EQ(ThemeUtil::currentSchemeName(), QStringLiteral("teal"));
    EXPECT_EQ(ThemeUtil::currentThemeData().colorScheme.primary,
              ThemeUtil::buildTheme(QStringLiteral("teal"), true).colorScheme.primary);

    testsupport::runTask(ThemeUtil::changeTheme(QStringLiteral("teal"), false));
    LocalStore::instance().reopen();
    ThemeUtil::clearCache();
    EXPECT_EQ(ThemeUtil::currentThemeMode(), ThemeMode::Light);
}

TEST_F(ThemeUtilTest, ThemesStayCachedButTheModeIsReadOnEveryUse)
{
    storeTheme("light", "orange");
    const QColor orangeLight = ThemeUtil::currentThemeColorScheme().primary;
    // Another writer changes the scheme name: the cached themes stay until a theme change.
    testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("themeColorScheme"), Row("purple")));
    EXPECT_EQ(ThemeUtil::currentThemeColorScheme().primary, orangeLight);
    EXPECT_EQ(ThemeUtil::currentSchemeName(), QStringLiteral("purple"));
    // The mode key decides at once which cached theme is current.
    testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("themeMode"), Row("dark")));
    EXPECT_TRUE(ThemeUtil::isDarkMode());
    EXPECT_EQ(ThemeUtil::currentThemeData().schemeName, QStringLiteral("purple")); // built now, on first use
    // Anything but "dark" is light.
    testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("themeMode"), Row(1)));
    EXPECT_FALSE(ThemeUtil::isDarkMode());
}

TEST_F(ThemeUtilTest, TextScaleFollowsTheLocalFlag)
{
    EXPECT_DOUBLE_EQ(ThemeUtil::textScaleFactor(1.5), 1.5); // the flag defaults to on
    EXPECT_DOUBLE_EQ(ThemeUtil::textScaleFactor(0.0), 1.0);
    testsupport::runTask(OptionUtil::setUseSystemFontScale(false));
    EXPECT_DOUBLE_EQ(ThemeUtil::textScaleFactor(1.5), 1.0);
    testsupport::runTask(OptionUtil::setUseSystemFontScale(true));
    EXPECT_DOUBLE_EQ(ThemeUtil::textScaleFactor(1.25), 1.25);
}

} // namespace
