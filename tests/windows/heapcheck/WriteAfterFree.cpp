// A test program with one fault that Wine's heap does not notice by itself: a byte written into a freed block.
// Run plainly it passes; in the checked run the heap validation after each test must fail it.
#include <gtest/gtest.h>

namespace {

// Read back through a volatile pointer, so that the compiler keeps the write and cannot see the block freed.
char* volatile g_block = nullptr;

TEST(WriteAfterFree, OneByteIntoAFreedBlock)
{
    g_block = new char[64];
    delete[] g_block;
    // In the middle of the block: its start and its end hold the free list's links, which a plain run needs.
    g_block[32] = 'x';
    g_block = nullptr;
}

} // namespace
