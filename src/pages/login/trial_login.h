#pragma once
// The trial account of the login page's "点击进入体验". Its user code and password are settings:
// the build gives the defaults (CORVANE_TRIAL_USER_CODE, CORVANE_TRIAL_PASSWORD) and the
// environment variables of the same names override them at run time, so a deployment changes
// them without a new build and the password never has to live in the code.
#include <QString>

namespace TrialLogin {

QString userCode();
QString password();

} // namespace TrialLogin
