// SPDX-License-Identifier: GPL-3.0-or-later
// sorvex-power: the power server's computation for one study design document, for scripts.
//
//   sorvex-power [--solve power|samplesize|sensitivity|pairwise|contrast] [--max-request-ms MS] FILE
//                                                                 (FILE "-" reads standard input)
//   (without --solve: power or samplesize, as the document's "solutionTypeEnum" names it)
//   sorvex-power --curve FILE
//   sorvex-power --simulate RUNS [--seed SEED] [--max-request-ms MS] FILE
//
// Prints the answer the server would send to standard output, or with --curve the points of the design's
// power curve as CSV (total,power), the curve the application draws, or with --simulate each result's
// computed power beside the rejection rate of the document's test on RUNS simulated data sets. For a document
// that is not a valid design or cannot be answered, prints the error to standard error and exits with 3;
// exits with 2 when called wrongly (as the other programs do), with 1 when FILE cannot be read or the answer
// cannot be written.

#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"
#include "server/document/AnswerWriter.h"
#include "server/document/StudyDesignReader.h"
#include "server/service/PowerCurvePoints.h"
#include "server/service/PowerService.h"
#include "server/stats/PowerSimulation.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// In the layout help2man reads (Usage, Options): the manual page's synopsis and options come from it.
const char usage[] = "Usage: sorvex-power [--solve WHAT] [--method METHOD] [--max-request-ms MS] FILE\n"
                     "  or:  sorvex-power --curve FILE\n"
                     "  or:  sorvex-power --simulate RUNS [--seed SEED] [--max-simulate-seconds S] "
                     "[--max-request-ms MS] FILE\n"
                     "Answers the study design document in FILE (\"-\" for standard input) as the power\n"
                     "server would at POST /power/WHAT.\n"
                     "\n"
                     "Options:\n"
                     "  --solve WHAT              power: the power of each group size; samplesize: the\n"
                     "                            sample size of each target power; sensitivity: the\n"
                     "                            smallest effect each result detects; pairwise: the\n"
                     "                            power of each pairwise comparison; contrast: the\n"
                     "                            power of each planned contrast; without it, power\n"
                     "                            or samplesize as the document's solutionTypeEnum\n"
                     "                            (POWER or SAMPLE_SIZE) names it\n"
                     "  --method METHOD           how Welch's power is computed: exact (the default):\n"
                     "                            the test's own power, as the server answers it;\n"
                     "                            levy: Levy's (1978) approximation by one noncentral\n"
                     "                            F tail, for comparison (with --solve power or\n"
                     "                            samplesize, or with --simulate)\n"
                     "  --max-request-ms MS       compute for at most MS milliseconds (default 250, as\n"
                     "                            the server)\n"
                     "  --curve                   print the design's power curve as CSV lines\n"
                     "                            total,power instead\n"
                     "  --simulate RUNS           run the document's test (Welch's F or the classic F)\n"
                     "                            on RUNS simulated data sets (1 to 1000000000) at\n"
                     "                            each result's sizes and print, as CSV, the computed\n"
                     "                            power beside the simulated one and its standard error\n"
                     "                            (the cost grows with RUNS, the results and the groups:\n"
                     "                            about 0.5 us per data set of three groups); it is\n"
                     "                            estimated first from a short run, and a simulation\n"
                     "                            estimated to take longer than --max-simulate-seconds\n"
                     "                            is refused (exit status 3) with the estimate\n"
                     "  --seed SEED               start the simulation's random numbers at SEED\n"
                     "                            (0 to 18446744073709551615, default 1): the same seed\n"
                     "                            gives the same simulated powers\n"
                     "  --max-simulate-seconds S  run a simulation estimated to take at most S seconds\n"
                     "                            (1 to 10000000, default 60)\n"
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

const char solveChoices[] = "power, samplesize, sensitivity, pairwise or contrast";

// The message with the path of the entry at fault before it, unless the message starts with it already.
std::string withEntry(const std::string& message, const std::string& entry) {
    if (entry.empty() || message.rfind(entry + ": ", 0) == 0) return message;
    return entry + ": " + message;
}

// A document that is not a valid design or cannot be answered: its error, with the status the server would
// answer it with.
int designRefused(const std::string& message, const std::string& entry, int status) {
    writeError(withEntry(message, entry));
    std::fprintf(stderr, " (HTTP status %d)\n", status);
    return invalidDesign;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "sorvex-power: %s\n%s", message.c_str(), usage);
    return wrongArguments;
}

// A simulation estimated to take longer is refused unless --max-simulate-seconds allows it.
constexpr long long defaultMaxSimulateSeconds = 60;

// How long the simulation of every result would take, from short runs of the first result's (a data set costs
// the same at any sizes: its draws are a mean and a variance per group), doubled in runs until they take a
// few milliseconds, or are the whole simulation of that result.
double simulationSeconds(const sorvex::power::AnovaDesign& design,
                         const std::vector<sorvex::power::PowerResult>& results, long long runs,
                         unsigned long long seed) {
    if (results.empty()) return 0.0;
    const std::vector<sorvex::power::PowerResult> first(results.begin(), results.begin() + 1);
    for (long long trial = std::min(runs, 64LL);; trial = std::min(runs, trial * 4)) {
        const auto start = std::chrono::steady_clock::now();
        sorvex::power::simulateResults(design, first, trial, seed);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds >= 0.005 || trial == runs)
            return seconds / double(trial) * double(runs) * double(results.size());
    }
}

// "428 s", "2.5 s", "0.004 s"
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds >= 10 ? "%.0f s" : "%.2g s", seconds);
    return text;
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
    long long runs = 0; // simulated data sets; 0: no simulation
    long long maxSimulateSeconds = defaultMaxSimulateSeconds;
    bool maxSimulateGiven = false;
    unsigned long long seed = 1;
    bool seedGiven = false;
    auto welchMethod = sorvex::power::WelchMethod::Exact;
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
            if (i + 1 >= argc) return usageError("--solve needs " + std::string(solveChoices));
            solve = argv[++i];
        } else if (arg == "--method") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            if (value == "levy")
                welchMethod = sorvex::power::WelchMethod::Levy;
            else if (value != "exact")
                return usageError("--method needs exact or levy, not \"" + value + "\"");
        } else if (arg == "--curve") {
            curve = true;
        } else if (arg == "--simulate") {
            if (i + 1 >= argc) return usageError("--simulate needs a number of runs");
            const std::string value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), runs);
            if (error != std::errc() || end != value.data() + value.size() || runs < 1 ||
                runs > 1'000'000'000)
                return usageError("--simulate needs a number of runs from 1 to 1000000000, not \"" + value +
                                  "\"");
        } else if (arg == "--seed") {
            if (i + 1 >= argc) return usageError("--seed needs a number");
            const std::string value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (error != std::errc() || end != value.data() + value.size())
                return usageError("--seed needs a number from 0 to 18446744073709551615, not \"" + value +
                                  "\"");
            seedGiven = true;
        } else if (arg == "--max-simulate-seconds") {
            if (i + 1 >= argc) return usageError("--max-simulate-seconds needs a number of seconds");
            const std::string value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), maxSimulateSeconds);
            if (error != std::errc() || end != value.data() + value.size() || maxSimulateSeconds < 1 ||
                maxSimulateSeconds > 10'000'000)
                return usageError("--max-simulate-seconds needs a number from 1 to 10000000, not \"" + value +
                                  "\"");
            maxSimulateGiven = true;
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
    if (runs > 0 && (curve || !solve.empty()))
        return usageError("--simulate goes with neither --curve nor --solve");
    if (seedGiven && runs == 0) return usageError("--seed goes with --simulate only");
    if (maxSimulateGiven && runs == 0) return usageError("--max-simulate-seconds goes with --simulate only");
    const bool simulate = runs > 0;
    const bool levy = welchMethod == sorvex::power::WelchMethod::Levy;
    if (levy && (curve || (solve != "" && solve != "power" && solve != "samplesize")))
        return usageError("--method levy goes with --solve power, --solve samplesize or --simulate only");
    const sorvex::power::PowerRoute* route = sorvex::power::PowerService::route("/power/" + solve);
    if (!curve && !simulate && !route && !solve.empty())
        return usageError("--solve needs " + std::string(solveChoices) + ", not \"" + solve + "\"");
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
                csv += std::to_string(point.total) + "," + sorvex::power::numberText(point.power) + "\n";
            std::fwrite(csv.data(), 1, csv.size(), stdout);
        } catch (const sorvex::power::DesignError& e) {
            return designRefused(e.message(), e.entry(), e.status());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sorvex-power: the curve could not be computed: %s\n", e.what());
            return invalidDesign;
        }
        return flushed();
    }

    if (simulate) {
        try {
            sorvex::power::ComputeBudget budget{std::chrono::milliseconds(maxRequestMs)};
            const auto solveFor = sorvex::power::StudyDesignReader::solvedFor(body);
            auto design = sorvex::power::StudyDesignReader::read(body, solveFor);
            design.welchMethod = welchMethod;
            const auto results = sorvex::power::PowerService::results(design, solveFor, budget);
            const double estimate = simulationSeconds(design, results, runs, seed);
            if (estimate > double(maxSimulateSeconds)) {
                writeError("the simulation would take about " + secondsText(estimate) + " (" +
                           std::to_string(results.size()) + " results x " + std::to_string(runs) +
                           " runs of " + std::to_string(design.means.size()) +
                           " groups), more than the limit of " + std::to_string(maxSimulateSeconds) +
                           " s; ask for fewer runs or results, or allow it with --max-simulate-seconds\n");
                return invalidDesign;
            }
            const auto simulated = sorvex::power::simulateResults(design, results, runs, seed);
            using sorvex::power::numberText;
            std::string csv = "test,alpha,betaScale,sigmaScale,nominalPower,totalSampleSize,power,"
                              "simulatedPower,standardError\n";
            for (std::size_t j = 0; j < results.size(); ++j) {
                const auto& r = results[j];
                csv += std::string(sorvex::power::testTypeName(r.test)) + "," + numberText(r.alpha) + "," +
                       numberText(r.betaScale) + "," + numberText(r.sigmaScale) + "," +
                       (r.nominalPower ? numberText(*r.nominalPower) : std::string()) + "," +
                       std::to_string(r.totalSampleSize) + "," + numberText(r.actualPower) + "," +
                       numberText(simulated[j].power) + "," + numberText(simulated[j].standardError) + "\n";
            }
            std::fwrite(csv.data(), 1, csv.size(), stdout);
        } catch (const sorvex::power::DesignError& e) {
            return designRefused(e.message(), e.entry(), e.status());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sorvex-power: the simulation could not be run: %s\n", e.what());
            return invalidDesign;
        }
        return flushed();
    }

    if (!route) {
        // Without --solve the document says what it solves for.
        const auto named = sorvex::power::StudyDesignReader::namedSolution(body);
        if (!named)
            return usageError("--solve is missing, and the document names no solutionTypeEnum (POWER or "
                              "SAMPLE_SIZE)");
        route = sorvex::power::PowerService::route(
            *named == sorvex::power::SolveFor::Power ? "/power/power" : "/power/samplesize");
    }

    sorvex::power::ComputeBudget budget{std::chrono::milliseconds(maxRequestMs)};
    if (levy) {
        // The server's answer with the approximation in place of Welch's own power.
        try {
            const auto solveFor = route->path == "/power/power" ? sorvex::power::SolveFor::Power
                                                                : sorvex::power::SolveFor::SampleSize;
            auto design = sorvex::power::StudyDesignReader::read(body, solveFor);
            design.welchMethod = welchMethod;
            const std::string json = sorvex::power::AnswerWriter::results(
                sorvex::power::PowerService::results(design, solveFor, budget));
            std::fwrite(json.data(), 1, json.size(), stdout);
            std::fputc('\n', stdout);
        } catch (const sorvex::power::DesignError& e) {
            return designRefused(e.message(), e.entry(), e.status());
        }
        return flushed();
    }
    const sorvex::power::PowerAnswer answer = route->answer(body, budget);
    if (answer.status != 200) {
        return designRefused(answer.error, answer.entry, answer.status);
    }
    std::fwrite(answer.body.data(), 1, answer.body.size(), stdout);
    std::fputc('\n', stdout);
    return flushed();
}
