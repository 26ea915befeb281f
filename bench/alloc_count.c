/* Counts the heap allocations of a process: preloaded into `orvana eval` by
 * bench/run, it writes the number of malloc/calloc/realloc calls to the file
 * named by ALLOC_COUNT_FILE when the process ends. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* p, size_t size);

static unsigned long long g_allocations;

void* malloc(size_t size)
{
    ++g_allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    ++g_allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size)
{
    ++g_allocations;
    return __libc_realloc(p, size);
}

__attribute__((destructor)) static void WriteCount(void)
{
    const char* path = getenv("ALLOC_COUNT_FILE");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%llu\n", g_allocations);
    fclose(f);
}
