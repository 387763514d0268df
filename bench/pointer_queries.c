// Preloaded into the app by bench/pointer_queries.sh: counts the app's questions to the
// X server about where the pointer is (xcb_query_pointer, what Qt asks as a child widget
// is shown on its own) and the time each took to its answer, and prints them at exit.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    unsigned int sequence;
} cookie_t;
typedef struct xcb_connection_t xcb_connection_t;

static long g_calls;
static double g_total_ms, g_worst_ms, g_asked_ms;

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

cookie_t xcb_query_pointer(xcb_connection_t* c, uint32_t window)
{
    static cookie_t (*real)(xcb_connection_t*, uint32_t);
    if (!real) real = (cookie_t(*)(xcb_connection_t*, uint32_t))dlsym(RTLD_NEXT, "xcb_query_pointer");
    g_asked_ms = now_ms();
    return real(c, window);
}

void* xcb_query_pointer_reply(xcb_connection_t* c, cookie_t cookie, void** error)
{
    static void* (*real)(xcb_connection_t*, cookie_t, void**);
    if (!real) real = (void* (*)(xcb_connection_t*, cookie_t, void**))dlsym(RTLD_NEXT, "xcb_query_pointer_reply");
    void* reply = real(c, cookie, error);
    const double took = now_ms() - g_asked_ms;
    ++g_calls;
    g_total_ms += took;
    if (took > g_worst_ms) g_worst_ms = took;
    return reply;
}

__attribute__((destructor)) static void report(void)
{
    if (!g_calls) return;
    char line[160];
    const int n = snprintf(line, sizeof line, "  pointer queries: %ld, %.1f ms to their answers, longest %.2f ms\n", g_calls,
                           g_total_ms, g_worst_ms);
    if (n > 0) (void)!write(2, line, (size_t)n);
}
