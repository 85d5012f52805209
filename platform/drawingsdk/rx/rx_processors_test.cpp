#include "platform/drawingsdk/rx/rx_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

// A thread allowed fewer processors than the machine has spreads its work over those only.
TEST(RxProcessors, CountsTheProcessorsTheThreadMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(odrxUsableProcessors(), unsigned(CPU_COUNT(&before)));
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned restricted = odrxUsableProcessors();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(restricted, 1u);
}
