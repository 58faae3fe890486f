// The main of the tests that run with umockdev's preload. Its library comes
// before everything else the program loads; the address sanitizer's runtime
// wants to be first and is told that it is not (its own check would stop
// the program at once).

#include <QCoreApplication>
#include <gtest/gtest.h>

extern "C" const char *__asan_default_options()
{
    return "verify_asan_link_order=0";
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
