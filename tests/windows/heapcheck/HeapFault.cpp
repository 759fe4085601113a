// A program with one heap fault that it survives: a block freed twice. Run plainly it succeeds; under Wine's
// heap checking (scripts/wine-run with TABULON_HEAP_CHECK=1) the warning must fail the run.
#include <windows.h>

#include <cstdio>

int main()
{
    HANDLE heap = GetProcessHeap();
    void* block = HeapAlloc(heap, 0, 24);
    HeapFree(heap, 0, block);
    HeapFree(heap, 0, block);  // ignored by Wine's heap, reported by its checking
    std::puts("done");
    return 0;
}
