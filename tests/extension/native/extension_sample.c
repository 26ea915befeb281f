/* A small native library with functions of each signature the runner can
   call: reals in and out, texts in and out, up to 16 arguments, and a text
   result that is a null pointer. */
#include <stdio.h>
#include <string.h>

double sample_zero(void) { return 42.0; }

double sample_add(double a, double b) { return a + b; }

double sample_length(const char* text) { return (double)strlen(text); }

const char* sample_greet(const char* name)
{
    static char buffer[256];
    snprintf(buffer, sizeof buffer, "hello %s", name);
    return buffer;
}

/* Texts and reals mixed, as the four-argument limit for texts allows. */
const char* sample_join(const char* a, double b, const char* c, double d)
{
    static char buffer[256];
    snprintf(buffer, sizeof buffer, "%s%g%s%g", a, b, c, d);
    return buffer;
}

const char* sample_null(void) { return NULL; }

/* Each argument weighted by its place, so that an argument out of order shows. */
double sample_weigh8(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8)
{
    return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8;
}

double sample_weigh16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                      double a9, double a10, double a11, double a12, double a13, double a14, double a15, double a16)
{
    return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 +
           12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}
