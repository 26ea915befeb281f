// The entry point a fuzzing engine calls, for the one target this program is
// built for (ORVANA_FUZZ_TARGET).
#include <cstdio>
#include <cstdlib>

#include "Fuzz_Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RFuzzTarget* target = [] {
        const RFuzzTarget* t = FindFuzzTarget(ORVANA_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target '%s'\n", ORVANA_FUZZ_TARGET);
            std::abort();
        }
        PrepareFuzzing();
        return t;
    }();
    target->run(data, size);
    return 0;
}
