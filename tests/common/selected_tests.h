#pragma once
// The end of a test program's run. GoogleTest calls a run that selected no test a pass: a ctest
// entry whose filter matches nothing (a fixture or a suite's instantiation renamed, a filter
// mistyped) would pass for ever while it tests nothing. Such a run fails here, in every test
// program, naming the filter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace testsupport {

// Whether the program was asked for GoogleTest's help, which runs no test on purpose. (Read before
// GoogleTest takes its flags out of the arguments.)
inline bool asksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char *help : {"--gtest_help", "--help", "-h", "-?", "/?"})
            if (std::strcmp(argv[i], help) == 0)
                return true;
    return false;
}

// The program's exit code for a run that ended with `rc`: 1 when the run selected no test.
inline int runEnd(int rc, bool help)
{
    if (rc != 0 || help || GTEST_FLAG_GET(list_tests))
        return rc;
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 0)
        return rc;
    std::fflush(stdout);
    std::fprintf(stderr, "[  FAILED  ] no test matches the filter \"%s\": a run that tests nothing fails\n",
                 GTEST_FLAG_GET(filter).c_str());
    return 1;
}

} // namespace testsupport
