// SPDX-License-Identifier: GPL-3.0-or-later
// The two programs, run as child processes: sorvex-power-server and sorvex-power.

#include "RawConnection.h"
#include "StudyDesignDocument.h"
#include "server/core/NumberText.h"
#include "server/service/PowerService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// A number in a text, with a NUL inside it.
const std::string textWithNul("0.0\0"
                              "5",
                              5);

// A program started with pipes for its standard input, output and error.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0) close(fd);
    }

    bool started() const { return pid_ > 0; }

    void writeInput(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(in_);
        in_ = -1;
    }

    // One line of standard output (blocks until it is there or the program ends).
    std::string readLine() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    std::string readAllOutput() { return readAll(out_); }
    // What the program wrote to standard error: the lines waited for so far, then the rest until it ends.
    std::string readAllErrors() { return std::exchange(errors_, {}) + readAll(err_); }
    // Waits until standard error holds this many lines (at most 30 s without a byte, or until the program
    // ends); true when it does.
    bool waitForErrorLines(std::size_t count) {
        while (static_cast<std::size_t>(std::count(errors_.begin(), errors_.end(), '\n')) < count) {
            pollfd ready{err_, POLLIN, 0};
            char c;
            if (poll(&ready, 1, 30000) != 1 || read(err_, &c, 1) != 1) return false;
            errors_ += c;
        }
        return true;
    }

    void signal(int number) { kill(pid_, number); }

    // The exit status, or -1 when the program did not exit normally.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::string readAll(int fd) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    pid_t pid_ = -1;
    bool waited_ = false;
    std::string errors_;
    int in_ = -1, out_ = -1, err_ = -1;
};

std::string temporaryFile(const std::string& content) {
    char path[] = "/tmp/sorvex-power-test-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
        if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            ADD_FAILURE() << "cannot write " << path;
        close(fd);
    }
    return path;
}

TEST(ServerProgramTest, ListensAnswersLogsAndStopsCleanlyOnSignals) {
    for (const int stopSignal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stopSignal == SIGTERM ? "SIGTERM" : "SIGINT");
        ChildProcess server({SORVEX_POWER_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--threads", "2"});
        ASSERT_TRUE(server.started());
        const std::string line = server.readLine();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on (http://127\.0\.0\.1:[0-9]+))")))
            << line;
        httplib::Client client(match[1].str());
        const auto answer = client.Post("/power/power", {{"X-Request-Id", "5f0c9e2a"}},
                                        StudyDesignDocument::workedExample(), "application/json");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
        const auto missing = client.Get("/power/%0Aforged%20line");
        ASSERT_TRUE(missing) << httplib::to_string(missing.error());
        EXPECT_EQ(missing->status, 404);

        // A request's line is logged once its answer has been written, which the client may see first:
        // stop the server once both lines are there, however slowly a loaded machine runs its threads.
        ASSERT_TRUE(server.waitForErrorLines(2));
        server.signal(stopSignal);
        EXPECT_EQ(server.wait(), 0);
        EXPECT_EQ(server.readAllOutput(), "") << "only the one line on standard output";
        const std::string log = server.readAllErrors();
        // With the request id a proxy in front gave it.
        EXPECT_TRUE(std::regex_search(log, std::regex(R"((^|\n)POST /power/power 200 [0-9]+us 5f0c9e2a\n)")))
            << log;
        // The path is logged with its line break escaped: one request, one line.
        EXPECT_TRUE(std::regex_search(log, std::regex(R"((^|\n)GET /power/%0Aforged%20line 404 [0-9]+us\n)")))
            << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    }
}

TEST(ServerProgramTest, DrainsOnSigtermFinishingWhatItHasAndExitsZero) {
    ChildProcess server({SORVEX_POWER_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--threads", "2"});
    const std::string line = server.readLine();
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    const std::string document = StudyDesignDocument::workedExample();
    const std::string post =
        "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(document.size()) +
        "\r\n\r\n" + document;

    // A request half sent, a health check half sent, and a connection kept open after an answer.
    RawConnection working(port), checking(port), idle(port);
    ASSERT_TRUE(working.send(post.substr(0, post.size() - 10)));
    ASSERT_TRUE(checking.send("GET /healthz HTTP/1.1\r\nHost: t\r\n"));
    // The signal must find all three accepted: one still in the listen queue would be reset, not drained.
    // The server's own gauge says when they are.
    bool allAccepted = false;
    for (int asked = 0; asked < 1000 && !allAccepted; ++asked) {
        ASSERT_TRUE(idle.send("GET /metrics HTTP/1.1\r\nHost: t\r\n\r\n"));
        allAccepted = idle.receiveAnswer().find("\nsorvex_power_open_connections 3\n") != std::string::npos;
    }
    ASSERT_TRUE(allAccepted);
    ASSERT_TRUE(idle.send("GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n"));
    ASSERT_NE(idle.receiveAnswer().find("{\"status\":\"ok\"}"), std::string::npos);

    const auto signalled = std::chrono::steady_clock::now();
    server.signal(SIGTERM);
    // It stops accepting at once...
    bool refused = false;
    while (!refused && std::chrono::steady_clock::now() - signalled < std::chrono::seconds(3))
        refused = !RawConnection(port).connected();
    EXPECT_TRUE(refused) << "still accepting connections";
    // ...closes the connection that waits for a next request...
    EXPECT_EQ(idle.receiveAll(), "");
    // ...tells a health check that it drains, and finishes the request it has, closing after each.
    ASSERT_TRUE(checking.send("\r\n"));
    const std::string draining = checking.receiveAll();
    EXPECT_EQ(draining.substr(0, 13), "HTTP/1.1 503 ") << draining;
    EXPECT_NE(draining.find("shutting down"), std::string::npos) << draining;
    ASSERT_TRUE(working.send(post.substr(post.size() - 10)));
    const std::string answered = working.receiveAll();
    EXPECT_EQ(answered.substr(0, 13), "HTTP/1.1 200 ") << answered;
    EXPECT_NE(answered.find("Connection: close\r\n"), std::string::npos) << answered;

    EXPECT_EQ(server.wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
}

TEST(ServerProgramTest, RefusesBadArgumentsAndBusyPorts) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--listen", "8080"},
                                               {"--listen", "127.0.0.1:99999"},
                                               {"--threads", "0"},
                                               {"--threads", "x"},
                                               {"--max-connections", "0"},
                                               {"--max-request-ms", "250ms"},
                                               {"--listen"},
                                               {"--verbose"}}) {
        std::vector<std::string> argv{SORVEX_POWER_SERVER_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess server(argv);
        const std::string errors = server.readAllErrors();
        EXPECT_EQ(server.wait(), 2) << args.front();
        EXPECT_NE(errors.find("Usage: sorvex-power-server"), std::string::npos) << errors;
    }
    ChildProcess first({SORVEX_POWER_SERVER_PROGRAM, "--listen", "127.0.0.1:0"});
    const std::string line = first.readLine();
    const std::string port = line.substr(line.rfind(':') + 1);
    ChildProcess second({SORVEX_POWER_SERVER_PROGRAM, "--listen", "127.0.0.1:" + port});
    const std::string errors = second.readAllErrors();
    EXPECT_EQ(second.wait(), 1);
    EXPECT_NE(errors.find("cannot listen on http://127.0.0.1:" + port), std::string::npos) << errors;
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

TEST(CommandLineProgramTest, PrintsTheServersAnswerForAFileOrStandardInput) {
    using sorvex::power::PowerService;
    using sorvex::power::SolveFor;
    const std::string document = StudyDesignDocument::workedExample();
    const std::string expected = PowerService::answer(SolveFor::Power, document).body + "\n";
    const std::string file = temporaryFile(document);

    ChildProcess fromFile({SORVEX_POWER_PROGRAM, "--solve", "power", file});
    EXPECT_EQ(fromFile.readAllOutput(), expected);
    EXPECT_EQ(fromFile.wait(), 0);

    ChildProcess fromInput({SORVEX_POWER_PROGRAM, "--solve", "power", "-"});
    fromInput.writeInput(document);
    EXPECT_EQ(fromInput.readAllOutput(), expected);
    EXPECT_EQ(fromInput.wait(), 0);
    std::remove(file.c_str());
}

// --method levy answers a Welch design by Levy's approximation, for comparison: for the design whose sample
// size the approximation gets wrong, 126 where the test needs 140.
TEST(CommandLineProgramTest, MethodLevyAnswersTheApproximation) {
    StudyDesignDocument doc;
    doc.test = "WELCH";
    doc.means = {"0", "0", "0", "2.0484"};
    doc.variances = {"1", "1", "4", "4"};
    doc.relativeSizes = {"5", "5", "2", "2"};
    doc.alphas = {"0.01"};
    doc.solvingForPower = false;
    doc.nominalPowers = {"0.80"};
    const std::string file = temporaryFile(doc.text());
    for (const auto& [method, total] : {std::pair{"levy", 126}, std::pair{"exact", 140}}) {
        ChildProcess program({SORVEX_POWER_PROGRAM, "--solve", "samplesize", "--method", method,
                              "--max-request-ms", "60000", file});
        const nlohmann::json answer = nlohmann::json::parse(program.readAllOutput());
        EXPECT_EQ(program.wait(), 0);
        EXPECT_EQ(answer.at(0)["totalSampleSize"], total) << method;
    }
    std::remove(file.c_str());
}

// Without --solve the document's solutionTypeEnum says what to answer; a document that names none is a
// wrong use.
TEST(CommandLineProgramTest, WithoutSolveAnswersWhatTheDocumentNames) {
    using sorvex::power::PowerService;
    using sorvex::power::SolveFor;
    StudyDesignDocument doc;
    doc.means = {"0", "1.5", "3"};
    doc.variance = "4";
    doc.relativeSizes = {"1", "1", "2"};
    doc.sampleSizes = {"10"};
    doc.nominalPowers = {"0.90"};
    for (const bool solvingForPower : {true, false}) {
        doc.solvingForPower = solvingForPower;
        const SolveFor solveFor = solvingForPower ? SolveFor::Power : SolveFor::SampleSize;
        ChildProcess program({SORVEX_POWER_PROGRAM, "-"});
        program.writeInput(doc.text());
        EXPECT_EQ(program.readAllOutput(), PowerService::answer(solveFor, doc.text()).body + "\n");
        EXPECT_EQ(program.wait(), 0);
    }
    nlohmann::json unnamed = doc.json();
    unnamed.erase("solutionTypeEnum");
    ChildProcess program({SORVEX_POWER_PROGRAM, "-"});
    program.writeInput(unnamed.dump());
    const std::string errors = program.readAllErrors();
    EXPECT_EQ(program.wait(), 2);
    EXPECT_NE(errors.find("names no solutionTypeEnum"), std::string::npos) << errors;
}

TEST(CommandLineProgramTest, FollowUpQuestionsPrintTheServersAnswers) {
    using sorvex::power::ComputeBudget;
    using sorvex::power::PowerService;
    const std::string document = StudyDesignDocument::workedExample();
    const std::string file = temporaryFile(document);
    ComputeBudget unlimited;
    for (const auto& [solve, expected] :
         {std::pair{"sensitivity", PowerService::sensitivity(document, unlimited).body},
          std::pair{"pairwise", PowerService::pairwise(document, unlimited).body}}) {
        ChildProcess program({SORVEX_POWER_PROGRAM, "--solve", solve, file});
        EXPECT_EQ(program.readAllOutput(), expected + "\n") << solve;
        EXPECT_EQ(program.wait(), 0) << solve;
    }
    std::remove(file.c_str());
}

TEST(CommandLineProgramTest, InvalidDesignPrintsTheErrorAndExitsWithThree) {
    // The worked example solves for power: its nominal power list is null.
    const std::string file = temporaryFile(StudyDesignDocument::workedExample());
    ChildProcess program({SORVEX_POWER_PROGRAM, "--solve", "samplesize", file});
    const std::string output = program.readAllOutput();
    const std::string errors = program.readAllErrors();
    EXPECT_EQ(program.wait(), 3);
    EXPECT_EQ(output, "");
    EXPECT_NE(errors.find("nominalPowerList: must be a list, not null"), std::string::npos) << errors;
    std::remove(file.c_str());
}

TEST(CommandLineProgramTest, ErrorNamesItsEntryOnce) {
    // A message in the document's terms starts with its entry; one in the screens' words gets it put before.
    nlohmann::json doc = nlohmann::json::parse(StudyDesignDocument::workedExample());
    doc.erase("betweenParticipantFactorList");
    std::string file = temporaryFile(doc.dump());
    ChildProcess structural({SORVEX_POWER_PROGRAM, "--solve", "power", file});
    EXPECT_EQ(structural.readAllErrors(),
              "sorvex-power: betweenParticipantFactorList: missing (HTTP status 400)\n");
    EXPECT_EQ(structural.wait(), 3);
    std::remove(file.c_str());
    doc = nlohmann::json::parse(StudyDesignDocument::workedExample());
    doc["covariance"][0]["standardDeviationList"][0]["value"] = "0";
    file = temporaryFile(doc.dump());
    ChildProcess screens({SORVEX_POWER_PROGRAM, "--solve", "power", file});
    EXPECT_EQ(screens.readAllErrors(),
              "sorvex-power: covariance[0].standardDeviationList[0].value: The variance "
              "must be a number above 0. (HTTP status 400)\n");
    EXPECT_EQ(screens.wait(), 3);
    std::remove(file.c_str());
}

// The power the server answers for one smallest group size of the worked example, as it writes it.
std::string workedExamplePower(int n, std::int64_t* total) {
    StudyDesignDocument document;
    document.means = {"0", "1.5", "3"};
    document.variance = "4";
    document.relativeSizes = {"1", "1", "2"};
    document.sampleSizes = {std::to_string(n)};
    const auto answer = nlohmann::json::parse(
        sorvex::power::PowerService::answer(sorvex::power::SolveFor::Power, document.text()).body);
    *total = answer.at(0).at("totalSampleSize").get<std::int64_t>();
    return answer.at(0).at("actualPower").dump();
}

TEST(CommandLineProgramTest, CurvePrintsTheShownPointsOfTheWorkedExampleAsCsv) {
    // Sizes 10 and 20 of the groups 1:1:2 give the totals 40 and 80; the curve starts at the smallest
    // total, 4, and goes on in steps of 4 to 1.5 times 80 or to the first power above 0.999.
    const std::string file = temporaryFile(StudyDesignDocument::workedExample());
    ChildProcess program({SORVEX_POWER_PROGRAM, "--curve", file});
    const std::string output = program.readAllOutput();
    EXPECT_EQ(program.wait(), 0);
    std::remove(file.c_str());

    std::vector<std::string> lines;
    for (std::size_t at = 0, next; (next = output.find('\n', at)) != std::string::npos; at = next + 1)
        lines.push_back(output.substr(at, next - at));
    // The header and the totals 4 to 80: at 80 (power 0.99916) the power first exceeds 0.999.
    ASSERT_EQ(lines.size(), 21u) << output;
    EXPECT_EQ(lines[0], "total,power");
    std::string lastPower;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::int64_t total = 0;
        const std::string power = workedExamplePower(static_cast<int>(i), &total);
        EXPECT_EQ(lines[i], std::to_string(total) + "," + power);
        EXPECT_EQ(total, static_cast<std::int64_t>(4 * i));
        if (i + 1 < lines.size()) {
            EXPECT_LE(std::stod(power), 0.999) << lines[i];
        }
        lastPower = power;
    }
    EXPECT_GT(std::stod(lastPower), 0.999) << output;
}

TEST(CommandLineProgramTest, CurveOfASampleSizeDocumentRunsThroughItsSizes) {
    StudyDesignDocument document;
    document.means = {"0", "1.5", "3"};
    document.variance = "4";
    document.relativeSizes = {"1", "1", "2"};
    document.nominalPowers = {"0.80"};
    document.solvingForPower = false;
    const std::string table =
        sorvex::power::PowerService::answer(sorvex::power::SolveFor::SampleSize, document.text()).body;
    const std::int64_t total = nlohmann::json::parse(table).at(0).at("totalSampleSize").get<std::int64_t>();
    ChildProcess program({SORVEX_POWER_PROGRAM, "--curve", "-"});
    program.writeInput(document.text());
    const std::string output = program.readAllOutput();
    EXPECT_EQ(program.wait(), 0);
    EXPECT_NE(output.find("\n" + std::to_string(total) + ","), std::string::npos) << output;

    ChildProcess both({SORVEX_POWER_PROGRAM, "--curve", "--solve", "power", "-"});
    EXPECT_NE(both.readAllErrors().find("do not go together"), std::string::npos);
    EXPECT_EQ(both.wait(), 2);
}

TEST(CommandLineProgramTest, CurveOfRowsBelowPointEightGoesOnToTheTotalThatReachesIt) {
    // Smallest group sizes 2 and 3 of the worked example reach powers of about 0.3 and 0.5; the curve
    // goes on to the total the server finds for a power of 0.8 (and beyond, by the usual range rule).
    StudyDesignDocument document;
    document.means = {"0", "1.5", "3"};
    document.variance = "4";
    document.relativeSizes = {"1", "1", "2"};
    document.sampleSizes = {"2", "3"};
    StudyDesignDocument reach = document;
    reach.sampleSizes.clear();
    reach.nominalPowers = {"0.8"};
    reach.solvingForPower = false;
    const std::int64_t reached =
        nlohmann::json::parse(
            sorvex::power::PowerService::answer(sorvex::power::SolveFor::SampleSize, reach.text()).body)
            .at(0)
            .at("totalSampleSize")
            .get<std::int64_t>();
    ASSERT_GT(reached, 12);
    ChildProcess program({SORVEX_POWER_PROGRAM, "--curve", "-"});
    program.writeInput(document.text());
    const std::string output = program.readAllOutput();
    EXPECT_EQ(program.wait(), 0);
    const std::size_t at = output.find("\n" + std::to_string(reached) + ",");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_GE(std::stod(output.substr(output.find(',', at + 1) + 1)), 0.8) << output;
}

TEST(CommandLineProgramTest, SimulatePrintsComputedAndSimulatedPowersAndRepeatsWithTheSeed) {
    StudyDesignDocument document;
    document.test = "WELCH";
    document.means = {"0", "1.5", "3"};
    document.variances = {"4", "1", "9"};
    document.relativeSizes = {"1", "1", "2"};
    document.sampleSizes = {"10", "20"};
    const auto run = [&](const std::string& seed) {
        ChildProcess program({SORVEX_POWER_PROGRAM, "--simulate", "20000", "--seed", seed, "-"});
        program.writeInput(document.text());
        const std::string output = program.readAllOutput();
        EXPECT_EQ(program.wait(), 0) << program.readAllErrors();
        return output;
    };
    const std::string output = run("5");
    EXPECT_EQ(output, run("5"));
    EXPECT_NE(output, run("6"));
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(
        line,
        "test,alpha,betaScale,sigmaScale,nominalPower,totalSampleSize,power,simulatedPower,standardError");
    const nlohmann::json answer = nlohmann::json::parse(
        sorvex::power::PowerService::answer(sorvex::power::SolveFor::Power, document.text()).body);
    for (const nlohmann::json& result : answer) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::string computed = sorvex::power::numberText(result["actualPower"].get<double>());
        EXPECT_EQ(line.rfind("WELCH,0.05,1,1,," + std::to_string(result["totalSampleSize"].get<int>()) + "," +
                                 computed + ",",
                             0),
                  0u)
            << line;
        // The simulated power and its standard error: within five standard errors of the computed power.
        const std::size_t errorAt = line.rfind(',');
        const std::size_t simulatedAt = line.rfind(',', errorAt - 1);
        const double simulated = std::stod(line.substr(simulatedAt + 1, errorAt - simulatedAt - 1));
        const double standardError = std::stod(line.substr(errorAt + 1));
        EXPECT_NEAR(standardError, std::sqrt(simulated * (1 - simulated) / 20000), 1e-12);
        EXPECT_NEAR(simulated, result["actualPower"].get<double>(), 5 * standardError + 0.005) << line;
    }
    EXPECT_FALSE(std::getline(lines, line));
}

TEST(CommandLineProgramTest, SimulationBeyondItsTimeLimitIsRefusedWithItsEstimateBeforeItRuns) {
    // 10^9 data sets of one result: several minutes at any speed, beyond the default limit of 60 s and one
    // given; refused after a short trial run.
    const std::string document = StudyDesignDocument::workedExample();
    for (const std::vector<std::string>& limit :
         std::vector<std::vector<std::string>>{{}, {"--max-simulate-seconds", "100"}}) {
        std::vector<std::string> argv{SORVEX_POWER_PROGRAM, "--simulate", "1000000000"};
        argv.insert(argv.end(), limit.begin(), limit.end());
        argv.push_back("-");
        ChildProcess program(argv);
        program.writeInput(document);
        EXPECT_EQ(program.readAllOutput(), "");
        const std::string errors = program.readAllErrors();
        EXPECT_EQ(program.wait(), 3) << errors;
        EXPECT_EQ(errors.rfind("sorvex-power: the simulation would take about ", 0), 0u) << errors;
        EXPECT_NE(errors.find(" s (2 results x 1000000000 runs of 3 groups), more than the limit of " +
                              std::string(limit.empty() ? "60" : "100") + " s"),
                  std::string::npos)
            << errors;
    }
}

TEST(CommandLineProgramTest, WrongUseExitsWithTwoAndAnUnreadableFileWithOne) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--solve", "power"},
                                               {"--solve", "variance", "-"},
                                               {"--solve", "power", "--max-request-ms", "0", "-"},
                                               {"--simulate", "0", "-"},
                                               {"--simulate", "10", "--curve", "-"},
                                               {"--simulate", "10", "--seed", "x", "-"},
                                               {"--seed", "3", "--solve", "power", "-"},
                                               {"--simulate", "10", "--max-simulate-seconds", "0", "-"},
                                               {"--max-simulate-seconds", "5", "--solve", "power", "-"},
                                               {"--method", "satterthwaite", "-"},
                                               {"--method", "levy", "--curve", "-"},
                                               {"--method", "levy", "--solve", "pairwise", "-"},
                                               {"--solve", "power", "/nonexistent/design.json"}}) {
        std::vector<std::string> argv{SORVEX_POWER_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess program(argv);
        const std::string errors = program.readAllErrors();
        EXPECT_EQ(program.wait(), args.size() == 3 && args[2][0] == '/' ? 1 : 2) << errors;
        EXPECT_NE(errors.find("sorvex-power:"), std::string::npos) << errors;
    }
}

TEST(CommandLineProgramTest, BothProgramsTellTheirVersion) {
    for (const auto& [program, name] : {std::pair{SORVEX_POWER_PROGRAM, "sorvex-power"},
                                        std::pair{SORVEX_POWER_SERVER_PROGRAM, "sorvex-power-server"}}) {
        ChildProcess version({program, "--version"});
        EXPECT_EQ(version.readAllOutput(), std::string(name) + " " + SORVEX_VERSION + "\n");
        EXPECT_EQ(version.wait(), 0);
    }
}

TEST(CommandLineProgramTest, AnswerThatCannotBeWrittenExitsWithOne) {
    const std::string file = temporaryFile(StudyDesignDocument::workedExample());
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // Standard output on /dev/full: every write fails with "No space left on device".
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, full, 1);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> argv{SORVEX_POWER_PROGRAM, "--solve", "power", file};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(full);
    close(err[1]);
    std::string errors;
    char buffer[512];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        errors.append(buffer, static_cast<std::size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << errors;
    EXPECT_NE(errors.find("sorvex-power: cannot write the answer: No space left on device"),
              std::string::npos)
        << errors;
    std::remove(file.c_str());
}

TEST(CommandLineProgramTest, ErrorIsPrintedWholeAlsoAfterANul) {
    nlohmann::json doc = nlohmann::json::parse(StudyDesignDocument::workedExample());
    doc["sampleSizeList"][0]["value"] = textWithNul;
    const std::string file = temporaryFile(doc.dump());
    ChildProcess program({SORVEX_POWER_PROGRAM, "--solve", "power", file});
    const std::string errors = program.readAllErrors();
    EXPECT_EQ(program.wait(), 3);
    EXPECT_NE(errors.find(std::string("\0"
                                      "5\"",
                                      3)),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("(HTTP status 400)"), std::string::npos) << errors;
    std::remove(file.c_str());
}

} // namespace
