// Writes a benchmark design document to standard output, for wrk and the peers:
//   sorvex-power-bench-document power|samplesize
#include "BenchmarkDesigns.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    if (which != "power" && which != "samplesize") {
        std::fputs("usage: sorvex-power-bench-document power|samplesize\n", stderr);
        return 1;
    }
    const std::string doc =
        which == "power" ? BenchmarkDesigns::tenGroupPower() : BenchmarkDesigns::tenGroupSampleSize();
    std::fwrite(doc.data(), 1, doc.size(), stdout);
    return 0;
}
