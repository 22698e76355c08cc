// sorvex-power: the power server's computation for one study design document, for scripts.
//
//   sorvex-power --solve power|samplesize [--max-request-ms MS] FILE     (FILE "-" reads standard input)
//   sorvex-power --curve FILE
//
// Prints the answer the server would send to standard output, or with --curve the points of the design's
// power curve as CSV (total,power), the curve the application draws. For a document that is not a valid
// design or cannot be answered, prints the error to standard error and exits with 3; exits with 2 when called
// wrongly (as the other programs do), with 1 when FILE cannot be read or the answer cannot be written.

#include "AnswerWriter.h"
#include "DesignError.h"
#include "PowerCurvePoints.h"
#include "PowerLimits.h"
#include "PowerService.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// In the layout help2man reads (Usage, Options): the manual page's synopsis and options come from it.
const char usage[] = "Usage: sorvex-power --solve power|samplesize [--max-request-ms MS] FILE\n"
                     "  or:  sorvex-power --curve FILE\n"
                     "Answers the study design document in FILE (\"-\" for standard input) as the power\n"
                     "server would: POST /power/power (--solve power) or /power/samplesize.\n"
                     "\n"
                     "Options:\n"
                     "  --solve power|samplesize  solve for the power of each group size, or for the\n"
                     "                            sample size of each target power\n"
                     "  --max-request-ms MS       compute for at most MS milliseconds (default 250, as\n"
                     "                            the server)\n"
                     "  --curve                   print the design's power curve as CSV lines\n"
                     "                            total,power instead\n"
                     "  -h, --help                show this help\n"
                     "  --version                 show the version\n";

// The exit status for wrong arguments, as for the server and the application, and for a document that is not
// a valid design or cannot be answered.
constexpr int wrongArguments = 2;
constexpr int invalidDesign = 3;

// Writes text whole (a message quoting the document may hold a NUL).
void writeError(const std::string& text) {
    std::fputs("sorvex-power: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Standard output flushed; a failed write (a full disk, /dev/full) is reported and gives exit status 1.
int flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "sorvex-power: cannot write the answer: %s\n", std::strerror(errno));
    return 1;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "sorvex-power: %s\n%s", message.c_str(), usage);
    return wrongArguments;
}

// Reads at most one byte more than the body limit: enough to tell a body that is too large.
bool readAll(std::FILE* file, std::string& into) {
    const std::size_t limit = sorvex::power::PowerLimits::maxBodyBytes + 1;
    char buffer[65536];
    while (into.size() < limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit - into.size());
        const std::size_t got = std::fread(buffer, 1, wanted, file);
        into.append(buffer, got);
        if (got < wanted) return !std::ferror(file);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string solve;
    std::string file;
    bool curve = false;
    long long maxRequestMs = 250;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("sorvex-power %s\n", SORVEX_VERSION);
            return 0;
        }
        if (arg == "--solve") {
            if (i + 1 >= argc) return usageError("--solve needs power or samplesize");
            solve = argv[++i];
        } else if (arg == "--curve") {
            curve = true;
        } else if (arg == "--max-request-ms") {
            if (i + 1 >= argc) return usageError("--max-request-ms needs a number of milliseconds");
            const std::string value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), maxRequestMs);
            if (error != std::errc() || end != value.data() + value.size() || maxRequestMs < 1 ||
                maxRequestMs > 3'600'000)
                return usageError("--max-request-ms needs a number from 1 to 3600000, not \"" + value + "\"");
        } else if (file.empty() && (arg == "-" || arg.rfind("-", 0) != 0)) {
            file = arg;
        } else {
            return usageError("unknown argument \"" + arg + "\"");
        }
    }
    if (curve && !solve.empty()) return usageError("--curve and --solve do not go together");
    if (!curve && solve != "power" && solve != "samplesize")
        return usageError(solve.empty() ? "--solve is missing"
                                        : "--solve needs power or samplesize, not \"" + solve + "\"");
    if (file.empty()) return usageError("FILE is missing");

    std::string body;
    if (file == "-") {
        if (!readAll(stdin, body)) {
            std::fprintf(stderr, "sorvex-power: cannot read standard input\n");
            return 1;
        }
    } else {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "sorvex-power: cannot open %s: %s\n", file.c_str(), std::strerror(errno));
            return 1;
        }
        const bool read = readAll(in, body);
        std::fclose(in);
        if (!read) {
            std::fprintf(stderr, "sorvex-power: cannot read %s\n", file.c_str());
            return 1;
        }
    }

    if (curve) {
        try {
            std::string csv = "total,power\n";
            for (const sorvex::power::CurvePoint& point : sorvex::power::powerCurvePoints(body))
                csv += std::to_string(point.total) + "," + sorvex::power::AnswerWriter::number(point.power) +
                       "\n";
            std::fwrite(csv.data(), 1, csv.size(), stdout);
        } catch (const sorvex::power::DesignError& e) {
            writeError(e.message());
            std::fprintf(stderr, " (HTTP status %d)\n", e.status());
            return invalidDesign;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sorvex-power: the curve could not be computed: %s\n", e.what());
            return invalidDesign;
        }
        return flushed();
    }

    const auto solveFor =
        solve == "power" ? sorvex::power::SolveFor::Power : sorvex::power::SolveFor::SampleSize;
    sorvex::power::ComputeBudget budget{std::chrono::milliseconds(maxRequestMs)};
    const sorvex::power::PowerAnswer answer = sorvex::power::PowerService::answer(solveFor, body, budget);
    if (answer.status != 200) {
        writeError(answer.entry.empty() ? answer.error : answer.entry + ": " + answer.error);
        std::fprintf(stderr, " (HTTP status %d)\n", answer.status);
        return invalidDesign;
    }
    std::fwrite(answer.body.data(), 1, answer.body.size(), stdout);
    std::fputc('\n', stdout);
    return flushed();
}
