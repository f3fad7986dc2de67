// The start of the test programs that need no application (the print encoders): GoogleTest's own,
// and a run that selects no test fails, as in every test program.
#include "common/selected_tests.h"

int main(int argc, char **argv)
{
    const bool help = testsupport::asksForHelp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::runEnd(RUN_ALL_TESTS(), help);
}
