// The entry of every test program: GoogleTest's own run, except that a program whose
// tests were all skipped ends with the code CTest counts as skipped (the build gives
// it as PERCHLING_SKIP_CODE), so that such a run never reads as a pass. Each skip's
// reason goes to the results file that GTEST_OUTPUT names, which scripts/skipped lists.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) {
        return PERCHLING_SKIP_CODE;
    }
    return result;
}
