// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyDesignReader.h"

#include "DesignNumber.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerCurveRange.h"
#include "server/core/PowerLimits.h"

// Two JSON libraries, for two jobs: simdjson reads every body (it validates and parses a document in about
// two microseconds); nlohmann-json is asked only about a body simdjson has refused, because it tells where
// the fault lies ("at line 3, column 7") and simdjson gives only the kind of fault.
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace sorvex::power {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// What an empty (or null) list of sizes or target powers is answered with: there is nothing to compute.
const char* const noSampleSize = "No smallest group size is entered; enter at least one.";
const char* const noNominalPower = "No nominal power is selected; select at least one.";

[[noreturn]] void invalid(const std::string& message) {
    throw DesignError(400, message);
}

std::string describe(element value) {
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return "null";
    case element_type::BOOL:
        return value.get_bool().value_unsafe() ? "true" : "false";
    case element_type::STRING:
        return "a text";
    case element_type::ARRAY:
        return "a list";
    case element_type::OBJECT:
        return "an object";
    default:
        return "a number";
    }
}

// A text from the request, shortened and quoted for an error message.
std::string quoted(std::string_view text) {
    constexpr std::size_t maxShown = 40;
    if (text.size() <= maxShown) return '"' + std::string(text) + '"';
    std::size_t cut = maxShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // keep whole UTF-8 sequences
    return '"' + std::string(text.substr(0, cut)) + "...\"";
}

// A number for an error message: whole numbers in full, others in their shortest exact form.
std::string show(double value) {
    if (DesignNumber::isWhole(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return numberText(value);
}

// Where an entry lies in the document ("covariance[0].standardDeviationList"), for error messages. It
// refers to its parent on the stack and becomes text only when an error is reported.
class Where {
public:
    Where() = default; // the document itself
    Where(const Where& parent, const char* key) : parent_(&parent), key_(key) {}
    Where(const Where& parent, std::size_t index) : parent_(&parent), index_(index) {}

    std::string text() const {
        if (!parent_) return {};
        std::string out = parent_->text();
        if (key_) return out.empty() ? std::string(key_) : out + '.' + key_;
        return out + '[' + std::to_string(index_) + ']';
    }

private:
    const Where* parent_ = nullptr;
    const char* key_ = nullptr;
    std::size_t index_ = 0;
};

// A fault in the document's structure, which only a hand-made document can have: the message names the entry
// in the document's terms ("alphaList[0]: must be an object, not a list").
[[noreturn]] void invalid(const Where& where, const std::string& detail) {
    const std::string entry = where.text();
    throw DesignError(400, entry.empty() ? detail : entry + ": " + detail, entry);
}

// A fault in a value that the application's screens set: the message says it in the screens' words.
[[noreturn]] void refuse(const Where& where, const std::string& message) {
    throw DesignError(400, message, where.text());
}

// A value that the screens set, as the document holds it: a number, missing (null, or a text that is empty
// or blank) or not a number.
struct ScreenValue {
    enum Kind { Number, Missing, NotANumber } kind = Missing;
    double number = 0.0;
    std::string shown; // the value as sent, quoted when it is a text
};

// The entries of an object under the given keys, found in one pass over it. A key that appears more than once
// counts with its last value, as when the object is read into a map.
template <std::size_t N>
std::array<std::optional<element>, N> members(object entry, const std::array<std::string_view, N>& keys) {
    std::array<std::optional<element>, N> found;
    for (const auto field : entry) {
        for (std::size_t i = 0; i < N; ++i)
            if (field.key == keys[i]) found[i] = field.value;
    }
    return found;
}

std::optional<element> member(object entry, std::string_view key) {
    return members<1>(entry, {key})[0];
}

element required(const std::optional<element>& value, const char* key, const Where& where) {
    if (!value) invalid(Where(where, key), "missing");
    return *value;
}

array asList(element value, const char* key, const Where& where) {
    if (!value.is_array()) invalid(Where(where, key), "must be a list, not " + describe(value));
    return value.get_array().value_unsafe();
}

object asObject(element value, const Where& where) {
    if (!value.is_object()) invalid(where, "must be an object, not " + describe(value));
    return value.get_object().value_unsafe();
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

ScreenValue screenValue(element value, const Where& where) {
    switch (value.type()) {
    case element_type::INT64:
        return {ScreenValue::Number, static_cast<double>(value.get_int64().value_unsafe()), {}};
    case element_type::UINT64:
        return {ScreenValue::Number, static_cast<double>(value.get_uint64().value_unsafe()), {}};
    case element_type::DOUBLE: {
        const double v = value.get_double().value_unsafe();
        if (!std::isfinite(v)) return {ScreenValue::NotANumber, 0.0, "a number that is not finite"};
        return {ScreenValue::Number, v, {}};
    }
    case element_type::STRING: {
        const std::string_view text = value.get_string().value_unsafe();
        if (isBlank(text)) return {ScreenValue::Missing, 0.0, quoted(text)};
        const std::optional<double> v = DesignNumber::parse(text);
        return {v ? ScreenValue::Number : ScreenValue::NotANumber, v.value_or(0.0), quoted(text)};
    }
    case element_type::NULL_VALUE:
        return {ScreenValue::Missing, 0.0, "null"};
    default:
        invalid(where, "must be a number (a JSON number or a text holding one), not " + describe(value));
    }
}

ScreenValue screenValueMember(object entry, const char* key, const Where& where) {
    const std::optional<element> value = member(entry, key);
    if (!value) return {ScreenValue::Missing, 0.0, {}};
    return screenValue(*value, Where(where, key));
}

// A number the screens do not set (the scales): any fault is named in the document's terms.
double number(element value, const Where& where) {
    const ScreenValue v = screenValue(value, where);
    if (v.kind == ScreenValue::Number) return v.number;
    if (!v.shown.empty() && v.shown.front() == '"') invalid(where, v.shown + " is not a number");
    invalid(where, "must be a number (a JSON number or a text holding one), not " + v.shown);
}

double numberMember(object entry, const char* key, const Where& where) {
    return number(required(member(entry, key), key, where), Where(where, key));
}

// The value as it is shown in a message: the text as sent, or the number.
std::string shown(const ScreenValue& v) {
    return v.shown.empty() ? show(v.number) : v.shown;
}

// A smallest group size given as text must be written with the digits 0 to 9 alone: "1,000" or "1.0"
// would otherwise be read as another number than the one meant (1,000 as 1).
void requireDigitsAlone(object entry, const Where& where) {
    const std::optional<element> value = member(entry, "value");
    if (!value || !value->is_string()) return;
    const std::string_view text = value->get_string().value_unsafe();
    for (const char c : text)
        if (c < '0' || c > '9')
            refuse(Where(where, "value"), "The smallest group size " + quoted(text) +
                                              " must be written with the digits 0 to 9 alone, without "
                                              "separators, signs or blanks.");
}

// The first object of the list whose "name" is the given text, and its index. Entries before it must be
// objects too.
struct Named {
    object entry;
    std::size_t index;
};
std::optional<Named> named(array list, std::string_view name, const Where& where) {
    std::size_t index = 0;
    for (const element value : list) {
        const object candidate = asObject(value, Where(where, index));
        const std::optional<element> entryName = member(candidate, "name");
        if (entryName && entryName->is_string() && entryName->get_string().value_unsafe() == name)
            return Named{candidate, index};
        ++index;
    }
    return std::nullopt;
}

// The top-level entries the reader uses.
enum Entry : std::size_t {
    BetweenParticipantFactors,
    RelativeGroupSizes,
    Matrices,
    Covariances,
    Alphas,
    BetaScales,
    SigmaScales,
    SampleSizes,
    NominalPowers,
    StatisticalTests,
    CovariateEntry,
    Contrasts,
    EntryCount
};
constexpr std::array<std::string_view, EntryCount> entryKeys = {"betweenParticipantFactorList",
                                                                "relativeGroupSizeList",
                                                                "matrixSet",
                                                                "covariance",
                                                                "alphaList",
                                                                "betaScaleList",
                                                                "sigmaScaleList",
                                                                "sampleSizeList",
                                                                "nominalPowerList",
                                                                "statisticalTestList",
                                                                "covariate",
                                                                "contrastList"};

class Reader {
public:
    Reader(object root, SolveFor solveFor) : root_(members(root, entryKeys)), solveFor_(solveFor) {}

    AnovaDesign read() {
        const std::size_t k = readGroups();
        readRelativeSizes(k);
        readMeans(k);
        readTest();
        readVariances(k);
        readCovariates();
        readContrasts(k);
        forEachEntry(Alphas, nullptr, [&](object entry, const Where& where) {
            const Where valueWhere(where, "alphaValue");
            const ScreenValue alpha = screenValueMember(entry, "alphaValue", where);
            if (alpha.kind == ScreenValue::Missing) refuse(valueWhere, "The type I error is missing.");
            if (alpha.kind != ScreenValue::Number || !(alpha.number > 0.0 && alpha.number < 1.0))
                refuse(valueWhere, "The type I error must be a number between 0 and 1.");
            design_.alphas.push_back(alpha.number);
        });
        readScales(BetaScales, design_.betaScales);
        readScales(SigmaScales, design_.sigmaScales);
        if (solveFor_ == SolveFor::Power) {
            readSampleSizes();
            // A document solved for power may list nominal powers too: the further answers take the first
            // as their target, so a listed one is checked as any other.
            const std::optional<element>& targets = root_[NominalPowers];
            if (targets && targets->is_array() && targets->get_array().value_unsafe().size() > 0)
                readNominalPowers();
        } else {
            readNominalPowers();
        }
        checkResultCount();
        if (limitError_) throw *limitError_;
        return std::move(design_);
    }

private:
    // A design beyond the documented limits. Reading goes on so that a 400 found later still wins.
    void beyondLimit(const Where& where, const std::string& message) {
        if (!limitError_) limitError_ = DesignError(422, message, where.text());
    }

    const char* key(Entry which) const { return entryKeys[which].data(); }

    array list(Entry which) const {
        return asList(required(root_[which], key(which), document_), key(which), document_);
    }

    // Calls read(entry, where) for each object of a top-level list. An empty list is refused: with
    // emptyMessage in the screens' words when the screens can leave it empty, else in the document's terms.
    template <class Read> void forEachEntry(Entry which, const char* emptyMessage, Read read) const {
        const Where listWhere(document_, key(which));
        const array entries = list(which);
        if (entries.size() == 0) {
            if (emptyMessage) refuse(listWhere, emptyMessage);
            invalid(listWhere, "must hold at least one entry");
        }
        std::size_t index = 0;
        for (const element value : entries) {
            const Where where(listWhere, index++);
            read(asObject(value, where), where);
        }
    }

    std::size_t readGroups() {
        const Where factorsWhere(document_, key(BetweenParticipantFactors));
        const array factors = list(BetweenParticipantFactors);
        if (factors.size() != 1)
            invalid(factorsWhere,
                    "holds " + std::to_string(factors.size()) +
                        " factors; a one-way design has exactly one, whose categories are the groups");
        const Where factorWhere(factorsWhere, std::size_t{0});
        const object factor = asObject(factors.at(0).value_unsafe(), factorWhere);
        const array categories = asList(required(member(factor, "categoryList"), "categoryList", factorWhere),
                                        "categoryList", factorWhere);
        const Where categoriesWhere(factorWhere, "categoryList");
        const std::size_t k = categories.size();
        if (k < 2)
            refuse(categoriesWhere, "The design has " + std::to_string(k) + (k == 1 ? " group" : " groups") +
                                        "; it needs at least 2 groups.");
        if (k > static_cast<std::size_t>(PowerLimits::maxGroups))
            beyondLimit(categoriesWhere, "The design has " + std::to_string(k) +
                                             " groups, more than the limit of " +
                                             std::to_string(PowerLimits::maxGroups) + ".");
        return k;
    }

    void readRelativeSizes(std::size_t k) {
        const Where listWhere(document_, key(RelativeGroupSizes));
        const array sizes = list(RelativeGroupSizes);
        if (sizes.size() != k)
            invalid(listWhere, "holds " + std::to_string(sizes.size()) + " entries for " + std::to_string(k) +
                                   " groups");
        design_.relativeSizes.reserve(k);
        std::size_t index = 0;
        for (const element value : sizes) {
            const Where where(listWhere, index++);
            const Where valueWhere(where, "value");
            const std::string group = "group " + std::to_string(index);
            const ScreenValue r = screenValueMember(asObject(value, where), "value", where);
            if (r.kind == ScreenValue::Missing)
                refuse(valueWhere, "The relative size of " + group + " is missing.");
            if (r.kind != ScreenValue::Number || !(r.number >= 1.0) || !DesignNumber::isWhole(r.number))
                refuse(valueWhere, "The relative size of " + group + " must be a whole number of 1 or more.");
            if (r.number > static_cast<double>(PowerLimits::maxTotalSampleSize)) {
                beyondLimit(valueWhere, "The relative size of " + group + ", " + show(r.number) +
                                            ", is beyond the limit of " +
                                            std::to_string(PowerLimits::maxTotalSampleSize) +
                                            " for a total sample size.");
                design_.relativeSizes.push_back(PowerLimits::maxTotalSampleSize);
            } else {
                design_.relativeSizes.push_back(static_cast<std::int64_t>(r.number));
            }
        }
    }

    void readMeans(std::size_t k) {
        const Where matricesWhere(document_, key(Matrices));
        const std::optional<Named> beta = named(list(Matrices), "beta", matricesWhere);
        if (!beta) invalid(matricesWhere, "holds no matrix named \"beta\" (the group means)");
        const Where betaWhere(matricesWhere, beta->index);
        const Where dataWhere(betaWhere, "data");
        const element data = required(member(beta->entry, "data"), "data", betaWhere);
        if (!data.is_object())
            invalid(dataWhere, "must be an object holding the rows under \"data\", not " + describe(data));
        const Where rowsWhere(dataWhere, "data");
        const array rows = asList(
            required(member(data.get_object().value_unsafe(), "data"), "data", dataWhere), "data", dataWhere);
        if (rows.size() != k)
            invalid(rowsWhere, "holds " + std::to_string(rows.size()) + " rows of means for " +
                                   std::to_string(k) + " groups");
        design_.means.reserve(k);
        std::size_t index = 0;
        for (const element row : rows) {
            const Where rowWhere(rowsWhere, index++);
            if (!row.is_array() || row.get_array().value_unsafe().size() != 1)
                invalid(rowWhere,
                        "must be a list of one mean (one response), not " +
                            (row.is_array()
                                 ? "a list of " + std::to_string(row.get_array().value_unsafe().size())
                                 : describe(row)));
            const Where meanWhere(rowWhere, std::size_t{0});
            const std::string group = "group " + std::to_string(index);
            const ScreenValue mean =
                screenValue(row.get_array().value_unsafe().at(0).value_unsafe(), meanWhere);
            if (mean.kind == ScreenValue::Missing) refuse(meanWhere, "The mean of " + group + " is missing.");
            if (mean.kind != ScreenValue::Number)
                refuse(meanWhere, "The mean of " + group + " must be a number.");
            design_.means.push_back(mean.number);
        }
    }

    // The test: "UNIREP" (the classic F test) unless the document names another. A document without the
    // entry (or with null) asks for the classic test, as documents did before Welch's test was offered.
    void readTest() {
        const Where listWhere(document_, key(StatisticalTests));
        if (!root_[StatisticalTests] || root_[StatisticalTests]->is_null()) return;
        const array tests = list(StatisticalTests);
        if (tests.size() != 1)
            invalid(listWhere, "holds " + std::to_string(tests.size()) +
                                   " entries; a request names exactly one test, " + testNameList(false));
        const Where testWhere(listWhere, std::size_t{0});
        const object test = asObject(tests.at(0).value_unsafe(), testWhere);
        const Where typeWhere(testWhere, "type");
        const element type = required(member(test, "type"), "type", testWhere);
        if (!type.is_string()) invalid(typeWhere, "must be a text, not " + describe(type));
        const std::string_view name = type.get_string().value_unsafe();
        for (const StatisticalTest& known : statisticalTests)
            if (name == known.documentName) {
                design_.test = known.kind;
                return;
            }
        invalid(typeWhere, quoted(name) + " is not a test the server computes: " + testNameList(true));
    }

    // One variance common to all groups (the classic test, or a Welch design that sends one), or for Welch's
    // test one per group in group order.
    void readVariances(std::size_t k) {
        const Where covariancesWhere(document_, key(Covariances));
        const std::optional<Named> response =
            named(list(Covariances), "__RESPONSE_COVARIANCE__", covariancesWhere);
        if (!response)
            invalid(covariancesWhere, "holds no entry named \"__RESPONSE_COVARIANCE__\" (the variance)");
        const Where responseWhere(covariancesWhere, response->index);
        const Where valuesWhere(responseWhere, "standardDeviationList");
        const array values = asList(required(member(response->entry, "standardDeviationList"),
                                             "standardDeviationList", responseWhere),
                                    "standardDeviationList", responseWhere);
        const bool welch = statisticalTest(design_.test).ownVariances;
        if (!welch && values.size() != 1)
            invalid(valuesWhere, "holds " + std::to_string(values.size()) +
                                     " entries; the classic F test (\"UNIREP\") takes exactly one, the "
                                     "variance common to all groups (a variance for each group needs "
                                     "Welch's test, \"WELCH\")");
        if (welch && values.size() != 1 && values.size() != k)
            invalid(valuesWhere, "holds " + std::to_string(values.size()) + " entries for " +
                                     std::to_string(k) +
                                     " groups; Welch's test takes one variance for each group, or one "
                                     "that all groups share");
        std::size_t index = 0;
        for (const element entry : values) {
            const Where valueWhere(valuesWhere, index++);
            const ScreenValue variance = screenValueMember(asObject(entry, valueWhere), "value", valueWhere);
            const Where varianceWhere(valueWhere, "value");
            const std::string of = values.size() == 1 ? "" : " of group " + std::to_string(index);
            if (variance.kind == ScreenValue::Missing)
                refuse(varianceWhere, "The variance" + of + " is missing.");
            if (variance.kind != ScreenValue::Number || !(variance.number > 0.0))
                refuse(varianceWhere, "The variance" + of + " must be a number above 0.");
            design_.groupVariances.push_back(variance.number);
        }
        design_.variance = design_.groupVariances.front();
        design_.groupVariances.resize(k, design_.variance);
    }

    // "covariate": {"count": "1", "rSquared": "0.50"}, absent or null when the design has none.
    void readCovariates() {
        const std::optional<element>& value = root_[CovariateEntry];
        if (!value || value->is_null()) return;
        const Where where(document_, key(CovariateEntry));
        const object entry = asObject(*value, where);
        const Where countWhere(where, "count");
        const ScreenValue count = screenValueMember(entry, "count", where);
        if (count.kind == ScreenValue::Missing) refuse(countWhere, "The number of covariates is missing.");
        if (count.kind != ScreenValue::Number || !DesignNumber::isWhole(count.number) ||
            !(count.number >= 1.0) || !(count.number <= Covariates::maxCount))
            refuse(countWhere, "The number of covariates must be a whole number from 1 to " +
                                   std::to_string(Covariates::maxCount) + ".");
        const Where shareWhere(where, "rSquared");
        const ScreenValue share = screenValueMember(entry, "rSquared", where);
        if (share.kind == ScreenValue::Missing)
            refuse(shareWhere,
                   "The share of the within-group variance that the covariates explain is missing.");
        if (share.kind != ScreenValue::Number || !(share.number >= 0.0) ||
            !(share.number <= Covariates::maxRSquared))
            refuse(shareWhere, "The share of the within-group variance that the covariates explain (R²) must "
                               "be a number from 0 to " +
                                   show(Covariates::maxRSquared) + ".");
        if (design_.test == TestKind::Welch)
            refuse(where,
                   "A covariate cannot be used with Welch's test: adjusting for covariates assumes one "
                   "variance common to all groups. Choose the classic F test, or remove the covariate.");
        design_.covariates.count = static_cast<int>(count.number);
        design_.covariates.rSquared = share.number;
    }

    // "contrastList": [{"name": "linear trend", "coefficients": ["-1", "0", "1"]}, ...], absent, null or
    // empty when the design plans none.
    void readContrasts(std::size_t k) {
        const std::optional<element>& value = root_[Contrasts];
        if (!value || value->is_null()) return;
        const Where listWhere(document_, key(Contrasts));
        const array contrasts = asList(*value, key(Contrasts), document_);
        if (contrasts.size() > Contrast::maxContrasts)
            beyondLimit(listWhere, "The design has " + std::to_string(contrasts.size()) +
                                       " planned contrasts, more than the limit of " +
                                       std::to_string(Contrast::maxContrasts) + ".");
        std::size_t index = 0;
        for (const element item : contrasts) {
            const Where where(listWhere, index++);
            const object entry = asObject(item, where);
            Contrast contrast;
            const std::optional<element> name = member(entry, "name");
            if (name && !name->is_null()) {
                if (!name->is_string())
                    invalid(Where(where, "name"), "must be a text, not " + describe(*name));
                contrast.name = std::string(name->get_string().value_unsafe());
            }
            if (isBlank(contrast.name)) contrast.name = "contrast " + std::to_string(index);
            const std::string called = "the contrast " + quoted(std::string_view(contrast.name));
            const Where coefficientsWhere(where, "coefficients");
            const array coefficients =
                asList(required(member(entry, "coefficients"), "coefficients", where), "coefficients", where);
            if (coefficients.size() != k)
                refuse(coefficientsWhere, "The contrast " + quoted(std::string_view(contrast.name)) +
                                              " has " + std::to_string(coefficients.size()) +
                                              " coefficients for " + std::to_string(k) +
                                              " groups; give one for each group.");
            std::size_t group = 0;
            long double sum = 0.0L, magnitude = 0.0L;
            for (const element c : coefficients) {
                const Where coefficientWhere(coefficientsWhere, group++);
                const ScreenValue v = screenValue(c, coefficientWhere);
                const std::string of = "The coefficient of group " + std::to_string(group) + " in " + called;
                if (v.kind == ScreenValue::Missing) refuse(coefficientWhere, of + " is missing.");
                if (v.kind != ScreenValue::Number) refuse(coefficientWhere, of + " must be a number.");
                contrast.coefficients.push_back(v.number);
                sum += v.number;
                magnitude += std::fabs(static_cast<long double>(v.number));
            }
            if (magnitude == 0.0L)
                refuse(coefficientsWhere,
                       "The coefficients of " + called +
                           " are all 0; give at least two groups coefficients other than 0.");
            // Decimals as typed (0.1 + 0.2 - 0.3) add up to 0 only within rounding.
            if (std::fabs(sum) > 1e-9L * magnitude)
                refuse(coefficientsWhere, "The coefficients of " + called + " add up to " +
                                              show(static_cast<double>(sum)) +
                                              "; they must add up to 0 (for example -1, 0 and 1).");
            design_.contrasts.push_back(std::move(contrast));
        }
    }

    void readScales(Entry which, std::vector<double>& into) {
        forEachEntry(which, nullptr, [&](object entry, const Where& where) {
            const double scale = numberMember(entry, "value", where);
            if (!(scale > 0.0))
                invalid(Where(where, "value"), "the scale " + show(scale) + " is not positive");
            into.push_back(scale);
        });
    }

    void readSampleSizes() {
        std::int64_t relativeTotal = 0;
        for (std::int64_t r : design_.relativeSizes)
            relativeTotal += r;
        const auto k = static_cast<std::int64_t>(design_.means.size());
        const double maxTotal = static_cast<double>(PowerLimits::maxTotalSampleSize);
        forEachEntry(SampleSizes, noSampleSize, [&](object entry, const Where& where) {
            const Where valueWhere(where, "value");
            const ScreenValue size = screenValueMember(entry, "value", where);
            if (size.kind == ScreenValue::Missing) refuse(valueWhere, "A smallest group size is missing.");
            if (size.kind != ScreenValue::Number || !(size.number >= 1.0) ||
                !DesignNumber::isWhole(size.number))
                refuse(valueWhere,
                       "The smallest group size " + shown(size) + " must be a whole number of 1 or more.");
            requireDigitsAlone(entry, where);
            const double n = size.number;
            const double total = n * static_cast<double>(relativeTotal);
            if (total > maxTotal) {
                beyondLimit(valueWhere, "A smallest group size of " + show(n) +
                                            " gives a total sample size of " + show(total) +
                                            ", beyond the limit of " +
                                            std::to_string(PowerLimits::maxTotalSampleSize) + ".");
                design_.sampleSizes.push_back(1);
                return;
            }
            const auto whole = static_cast<std::int64_t>(n);
            const StatisticalTest& test = statisticalTest(design_.test);
            if (test.smallestGroup > 1) {
                // Welch's test estimates every group's variance: each needs two participants at least.
                const auto smallest =
                    std::min_element(design_.relativeSizes.begin(), design_.relativeSizes.end());
                const std::int64_t least = leastGroupSize(test, design_.relativeSizes);
                if (whole < least)
                    refuse(valueWhere,
                           "A smallest group size of " + std::to_string(whole) + " gives group " +
                               std::to_string(smallest - design_.relativeSizes.begin() + 1) +
                               " a single participant; Welch's test needs 2 or more in every group to "
                               "estimate its variance, so it must be " +
                               std::to_string(least) + " or more.");
            } else if (whole * relativeTotal - k < 1) {
                // df2 = n * R - k must be at least 1.
                const std::int64_t least = (k + 1 + relativeTotal - 1) / relativeTotal;
                refuse(valueWhere, "A smallest group size of " + std::to_string(whole) + " gives " +
                                       std::to_string(whole * relativeTotal) + " participants in " +
                                       std::to_string(k) +
                                       " groups, too few to estimate the variance; it must be " +
                                       std::to_string(least) + " or more.");
            } else if (const std::int64_t q = design_.covariates.count; whole * relativeTotal - k - q < 1) {
                // df2 = N - k - q must be at least 1 too: at most N - k - 1 covariates.
                const std::int64_t most = whole * relativeTotal - k - 1;
                const std::int64_t least = (k + q + 1 + relativeTotal - 1) / relativeTotal;
                refuse(Where(Where(document_, key(CovariateEntry)), "count"),
                       std::to_string(q) + (q == 1 ? " covariate is" : " covariates are") +
                           " too many for a smallest group size of " + std::to_string(whole) + " (" +
                           std::to_string(whole * relativeTotal) + " participants in " + std::to_string(k) +
                           " groups): the analysis can take at most " + std::to_string(most) +
                           (most == 1 ? " covariate" : " covariates") +
                           " there. Use fewer covariates, or a "
                           "smallest group size of " +
                           std::to_string(least) + " or more.");
            }
            design_.sampleSizes.push_back(whole);
        });
    }

    void readNominalPowers() {
        forEachEntry(NominalPowers, noNominalPower, [&](object entry, const Where& where) {
            const Where valueWhere(where, "value");
            const ScreenValue p = screenValueMember(entry, "value", where);
            if (p.kind == ScreenValue::Missing) refuse(valueWhere, "A nominal power is missing.");
            if (p.kind != ScreenValue::Number || !(p.number > 0.0 && p.number < 1.0))
                refuse(valueWhere, "The nominal power " + shown(p) + " must be a number between 0 and 1.");
            design_.nominalPowers.push_back(p.number);
        });
    }

    void checkResultCount() {
        const std::size_t targets =
            solveFor_ == SolveFor::Power ? design_.sampleSizes.size() : design_.nominalPowers.size();
        // Each factor is at most the body size, so the product of doubles is exact enough to compare.
        const double results = static_cast<double>(design_.alphas.size()) *
                               static_cast<double>(design_.betaScales.size()) *
                               static_cast<double>(design_.sigmaScales.size()) * static_cast<double>(targets);
        if (results > static_cast<double>(PowerLimits::maxResults))
            beyondLimit(document_, "The request asks for " + show(results) +
                                       " results (alphas x beta scales x sigma scales x " +
                                       (solveFor_ == SolveFor::Power ? "sample sizes" : "nominal powers") +
                                       "), more than the limit of " +
                                       std::to_string(PowerLimits::maxResults) + ".");
    }

    const std::array<std::optional<element>, EntryCount> root_;
    SolveFor solveFor_;
    const Where document_;
    AnovaDesign design_;
    std::optional<DesignError> limitError_;
};

// Reports why a body is not JSON, with the position nlohmann-json gives for the fault. Used only for bodies
// the fast parser has refused: nothing is built.
class SyntaxErrorFinder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_object() override { return true; }
    bool end_array() override { return true; }
    bool key(string_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error_ = e.what();
        return false;
    }

    // The fault found, without the library's "[json.exception.parse_error.101] " prefix; empty when the text
    // is JSON.
    std::string find(std::string_view text) {
        nlohmann::json::sax_parse(text.begin(), text.end(), this);
        const auto prefix = error_.find("] ");
        if (prefix != std::string::npos && error_.rfind("[json.exception", 0) == 0)
            error_.erase(0, prefix + 2);
        return error_;
    }

private:
    std::string error_;
};

[[noreturn]] void notJson(std::string_view body, simdjson::error_code error) {
    if (error == simdjson::DEPTH_ERROR)
        invalid("the body nests lists and objects deeper than " +
                std::to_string(PowerLimits::maxNestingDepth) + " levels");
    const std::string fault = SyntaxErrorFinder().find(body);
    if (!fault.empty()) invalid("the body is not JSON: " + fault);
    // JSON by the grammar, but with a number the parser cannot hold.
    if (error == simdjson::NUMBER_ERROR)
        invalid("the body holds a JSON number outside the range the server reads: a whole number written "
                "without a decimal point or exponent must lie within 64 bits; send it as a text");
    invalid(std::string("the body cannot be read: ") + simdjson::error_message(error));
}

// Bodies up to this size are parsed with a parser kept by the thread, so that its buffers are reused; larger
// ones with a parser of their own, so that no thread keeps a megabyte's worth of buffers.
constexpr std::size_t reusedParserCapacity = 64 * 1024;

simdjson::dom::parser newParser(std::size_t capacity) {
    simdjson::dom::parser parser(PowerLimits::maxBodyBytes);
    if (parser.allocate(capacity, PowerLimits::maxNestingDepth) != simdjson::SUCCESS) throw std::bad_alloc();
    return parser;
}

// What the last top-level "solutionTypeEnum", "sampleSizeList" and "nominalPowerList" of a document are,
// found without building the document (solvedFor() runs before every follow-up answer and curve, and a second
// whole parse cost more than the answer's reading): only the nesting and those three entries are followed. A
// body that is not JSON ends the scan; read() then names its fault.
class ListScan : public nlohmann::json_sax<nlohmann::json> {
public:
    enum Entry { Sizes, Targets, SolutionType, NoEntry };
    enum Kind { Absent, NotAList, Empty, Filled };

    bool isObject() const { return isObject_; }
    Kind kind(Entry entry) const { return kinds_[entry]; }
    // The text of the last top-level "solutionTypeEnum"; empty when there is none or it is not a text.
    const std::string& solutionType() const { return solutionType_; }

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t& value) override {
        if (at_ == SolutionType) solutionType_ = value;
        return scalar();
    }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        at_ = depth_ != 1                 ? NoEntry
              : key == "sampleSizeList"   ? Sizes
              : key == "nominalPowerList" ? Targets
              : key == "solutionTypeEnum" ? SolutionType
                                          : NoEntry;
        if (at_ == SolutionType) solutionType_.clear();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // A value directly inside one of the lists fills it.
    void element() {
        if (in_ != NoEntry && depth_ == 2) kinds_[in_] = Filled;
    }
    bool scalar() {
        element();
        if (at_ != NoEntry) kinds_[at_] = NotAList;
        at_ = NoEntry;
        return true;
    }
    bool open(bool list) {
        if (depth_ == 0) isObject_ = !list;
        element();
        if (at_ != NoEntry) {
            kinds_[at_] = list ? Empty : NotAList;
            in_ = list ? at_ : NoEntry;
        }
        at_ = NoEntry;
        ++depth_;
        return true;
    }
    bool close() {
        if (--depth_ == 1) in_ = NoEntry;
        return true;
    }

    int depth_ = 0;
    bool isObject_ = false;
    Entry at_ = NoEntry; // the entry whose value comes next
    Entry in_ = NoEntry; // the entry whose list is open
    Kind kinds_[3] = {Absent, Absent, Absent};
    std::string solutionType_;
};

} // namespace

namespace {

ListScan scanned(std::string_view body) {
    ListScan scan;
    nlohmann::json::sax_parse(body.begin(), body.end(), &scan);
    return scan;
}

std::optional<SolveFor> named(const ListScan& scan) {
    if (!scan.isObject()) return std::nullopt;
    if (scan.solutionType() == solutionTypePower) return SolveFor::Power;
    if (scan.solutionType() == solutionTypeSampleSize) return SolveFor::SampleSize;
    return std::nullopt;
}

} // namespace

std::optional<SolveFor> StudyDesignReader::namedSolution(std::string_view body) {
    return named(scanned(body));
}

SolveFor StudyDesignReader::solvedFor(std::string_view body) {
    const ListScan scan = scanned(body);
    if (!scan.isObject()) return SolveFor::Power;
    // The document says what it solves for; only one that does not is judged by its lists.
    if (const std::optional<SolveFor> solveFor = named(scan)) return *solveFor;
    const ListScan::Kind powers = scan.kind(ListScan::Targets);
    if (powers == ListScan::Absent || powers == ListScan::NotAList) return SolveFor::Power;
    return powers == ListScan::Filled || scan.kind(ListScan::Sizes) != ListScan::Filled ? SolveFor::SampleSize
                                                                                        : SolveFor::Power;
}

AnovaDesign StudyDesignReader::read(std::string_view body, SolveFor solveFor) {
    if (body.size() > PowerLimits::maxBodyBytes)
        throw DesignError(413, "the body has " + std::to_string(body.size()) +
                                   " bytes, more than the limit of " +
                                   std::to_string(PowerLimits::maxBodyBytes));
    // A byte order mark may precede the text.
    std::string_view text = body;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    thread_local simdjson::dom::parser reused = newParser(4096);
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser& parser =
        text.size() <= reusedParserCapacity ? reused : own.emplace(newParser(text.size()));
    element root;
    if (const auto error = parser.parse(text.data(), text.size()).get(root)) notJson(text, error);
    if (!root.is_object())
        invalid("the body is not a study design document: it must be a JSON object, not " + describe(root));
    return Reader(root.get_object().value_unsafe(), solveFor).read();
}

} // namespace sorvex::power
