/*
 * Looks up the trial account's two settings anew on every call, the environment before the build
 * default.
 */
#include "pages/login/trial_login.h"

#include <QtGlobal>

namespace {

QString setting(const char *name, const char *buildDefault)
{
    const QString value = qEnvironmentVariable(name);
    // A variable set to nothing counts as unset.
    return value.isEmpty() ? QString::fromUtf8(buildDefault) : value;
}

} // namespace

namespace TrialLogin {

QString userCode() { return setting("CORVANE_TRIAL_USER_CODE", CORVANE_TRIAL_USER_CODE); }
QString password() { return setting("CORVANE_TRIAL_PASSWORD", CORVANE_TRIAL_PASSWORD); }

} // namespace TrialLogin
