/*
 * Checks, byte by byte, which received character ends a line in each line-end mode, given the
 * character before it.
 */
#include <gtest/gtest.h>

#include "communications/comm-ethernet.h"

TEST(EthernetLineEnd, ByMode)
{
    struct sCase {
        int mode;
        // In mode 3 a '\n' ends the line only after '\r', so the reversed pair does not.
        char previous, ch;
        bool ends;
    } cases[] = {
        {0, 'A', '\r', true},  {0, 'A', '\n', true},  {0, 'A', 'B', false},
        {1, 'A', '\r', true},  {1, '\r', '\n', false},
        {2, 'A', '\r', false}, {2, 'A', '\n', true},
        {3, 'A', '\r', false}, {3, 'A', '\n', false}, {3, '\r', '\n', true}, {3, '\n', '\r', false},
        {4, 'A', '\r', true},  {4, '\r', '\n', true},
        {5, '\r', '\n', false}, {-1, 'A', '\r', false}, {7, 'A', '\n', false},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cCommEthernet::IsLineEnd(c.mode, c.previous, c.ch), c.ends)
            << "mode " << c.mode << " previous " << int(c.previous) << " byte " << int(c.ch);
}
