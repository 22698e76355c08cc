// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a benchmark design document to standard output, for wrk and the peers:
//   sorvex-power-bench-document power|distinct-pairs|power-curve|samplesize|samplesize-small|samplesize-huge
#include "BenchmarkDesigns.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    std::string doc;
    if (which == "power")
        doc = BenchmarkDesigns::tenGroupPower();
    else if (which == "distinct-pairs")
        doc = BenchmarkDesigns::tenGroupDistinctPairs();
    else if (which == "power-curve")
        doc = BenchmarkDesigns::tenGroupPowerCurve();
    else if (which == "samplesize")
        doc = BenchmarkDesigns::tenGroupSampleSize();
    else if (which == "samplesize-small")
        doc = BenchmarkDesigns::smallSampleSize();
    else if (which == "samplesize-huge")
        doc = BenchmarkDesigns::hugeSampleSize();
    else {
        std::fputs("usage: sorvex-power-bench-document "
                   "power|distinct-pairs|power-curve|samplesize|samplesize-small|samplesize-huge\n",
                   stderr);
        return 1;
    }
    std::fwrite(doc.data(), 1, doc.size(), stdout);
    return 0;
}
