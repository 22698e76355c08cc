// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableRows.h"

#include "AnswerWriter.h"
#include "OneWayAnovaPower.h"
#include "PowerLimits.h"

#include <nlohmann/json.hpp>

namespace sorvex::power {

namespace {

// Whether the document's last top-level "nominalPowerList" is a non-empty list, found without building the
// document: only the nesting and that entry are followed. A body that is not JSON ends the scan; the reader
// then names its fault.
class TargetPowersScan : public nlohmann::json_sax<nlohmann::json> {
public:
    bool found() const { return found_; }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        atTargets_ = depth_ == 1 && key == "nominalPowerList";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // A value directly inside the target list makes it non-empty; a scalar as the entry itself is no list.
    bool value() {
        if (inTargets_ && depth_ == 2) found_ = true;
        if (atTargets_) found_ = false;
        atTargets_ = false;
        return true;
    }
    bool open(bool list) {
        if (inTargets_ && depth_ == 2) found_ = true;
        if (atTargets_) {
            inTargets_ = list;
            found_ = false;
        }
        atTargets_ = false;
        ++depth_;
        return true;
    }
    bool close() {
        if (--depth_ == 1) inTargets_ = false;
        return true;
    }

    int depth_ = 0;
    bool atTargets_ = false; // the next value is the entry's
    bool inTargets_ = false; // within the entry's list
    bool found_ = false;
};

} // namespace

SolveFor solvedFor(std::string_view body) {
    TargetPowersScan scan;
    nlohmann::json::sax_parse(body.begin(), body.end(), &scan);
    return scan.found() ? SolveFor::SampleSize : SolveFor::Power;
}

// Powers are computed to about 1e-15 (and documented to 1e-12): a target closer to 1 than that cannot be told
// from the power of a size that falls short of it.
void checkTargets(const AnovaDesign& design) {
    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
        const double target = design.nominalPowers[i];
        // The subtraction is exact for targets from 0.5 up to 1, so rounding cannot blur the
        // comparison; a gap equal to the limit still passes. The index goes into the error so that
        // it names the list item at fault.
        if (1.0 - target < PowerLimits::powerAccuracy)
            throw DesignError(422,
                              "the target power " + AnswerWriter::number(target) +
                                  " is closer to 1 than powers can be computed in double precision (" +
                                  AnswerWriter::number(PowerLimits::powerAccuracy) + ")",
                              listEntry("nominalPowerList", i));
    }
}

std::vector<TableRow> tableRows(const AnovaDesign& design, SolveFor solveFor, OneWayAnovaPower& model) {
    if (solveFor == SolveFor::SampleSize) checkTargets(design);
    std::vector<TableRow> rows;
    for (double alpha : design.alphas) {
        for (double betaScale : design.betaScales) {
            for (double sigmaScale : design.sigmaScales) {
                TableRow row;
                row.alpha = alpha;
                row.betaScale = betaScale;
                row.sigmaScale = sigmaScale;
                row.noncentralityPerGroupSize = model.noncentralityPerGroupSize(betaScale, sigmaScale);
                if (solveFor == SolveFor::Power) {
                    for (std::size_t i = 0; i < design.sampleSizes.size(); ++i) {
                        row.entry = listEntry("sampleSizeList", i);
                        row.smallestGroupSize = design.sampleSizes[i];
                        row.totalSampleSize = row.smallestGroupSize * model.relativeTotal();
                        rows.push_back(row);
                    }
                } else {
                    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
                        row.entry = listEntry("nominalPowerList", i);
                        row.nominalPower = design.nominalPowers[i];
                        row.smallestGroupSize = forEntry(row.entry, [&] {
                            return model.smallestGroupSize(alpha, row.noncentralityPerGroupSize,
                                                           *row.nominalPower);
                        });
                        row.totalSampleSize = row.smallestGroupSize * model.relativeTotal();
                        rows.push_back(row);
                    }
                }
            }
        }
    }
    return rows;
}

// Returns bare members without enclosing braces, so the caller must supply them and any comma
// before further members.
std::string rowMembers(const TableRow& row) {
    return R"("alpha":{"alphaValue":)" + AnswerWriter::number(row.alpha) + R"(},"betaScale":{"value":)" +
           AnswerWriter::number(row.betaScale) + R"(},"sigmaScale":{"value":)" +
           AnswerWriter::number(row.sigmaScale) + R"(},"totalSampleSize":)" +
           std::to_string(row.totalSampleSize);
}

} // namespace sorvex::power
