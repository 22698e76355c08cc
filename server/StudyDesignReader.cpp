#include "StudyDesignReader.h"

#include "AnswerWriter.h"
#include "DesignError.h"
#include "DesignNumber.h"
#include "PowerLimits.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>

namespace sorvex::power {

namespace {

using nlohmann::json;

[[noreturn]] void invalid(const std::string& message) { throw DesignError(400, message); }

std::string describe(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case json::value_t::string:
        return "a text";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// A text from the request, shortened and quoted for an error message.
std::string quoted(const std::string& text) {
    constexpr std::size_t maxShown = 40;
    if (text.size() <= maxShown)
        return '"' + text + '"';
    std::size_t cut = maxShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // keep whole UTF-8 sequences
    return '"' + text.substr(0, cut) + "...\"";
}

// A number for an error message: whole numbers in full, others in their shortest exact form.
std::string show(double value) {
    if (DesignNumber::isWhole(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return AnswerWriter::number(value);
}

std::string at(const std::string& path, std::size_t index) { return path + '[' + std::to_string(index) + ']'; }
std::string dot(const std::string& path, const char* key) { return path.empty() ? key : path + '.' + key; }

const json& member(const json& object, const char* key, const std::string& path) {
    const auto it = object.find(key);
    if (it == object.end())
        invalid(dot(path, key) + ": missing");
    return *it;
}

const json& listMember(const json& object, const char* key, const std::string& path) {
    const json& value = member(object, key, path);
    if (!value.is_array())
        invalid(dot(path, key) + ": must be a list, not " + describe(value));
    return value;
}

const json& objectIn(const json& list, std::size_t index, const std::string& path) {
    const json& value = list[index];
    if (!value.is_object())
        invalid(at(path, index) + ": must be an object, not " + describe(value));
    return value;
}

double number(const json& value, const std::string& path) {
    if (value.is_number()) {
        const double v = value.get<double>();
        if (!std::isfinite(v))
            invalid(path + ": is not a finite number");
        return v;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const std::optional<double> v = DesignNumber::parse(text);
        if (!v)
            invalid(path + ": " + quoted(text) + " is not a number");
        return *v;
    }
    invalid(path + ": must be a number (a JSON number or a text holding one), not " + describe(value));
}

double numberMember(const json& object, const char* key, const std::string& path) {
    return number(member(object, key, path), dot(path, key));
}

double positiveWholeMember(const json& object, const char* key, const std::string& path) {
    const double v = numberMember(object, key, path);
    if (!(v >= 1.0) || !DesignNumber::isWhole(v))
        invalid(dot(path, key) + ": " + show(v) + " is not a positive whole number");
    return v;
}

// The first object of the list whose "name" is the given text, or nullptr.
const json* named(const json& list, const char* name, const std::string& path) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = objectIn(list, i, path);
        const auto it = entry.find("name");
        if (it != entry.end() && it->is_string() && it->get_ref<const std::string&>() == name)
            return &entry;
    }
    return nullptr;
}

// Reads the "value" (or the given key) of each object of a list entry of the document.
template <class Read>
void forEachEntry(const json& root, const char* listKey, bool mayBeEmpty, Read read) {
    const json& list = listMember(root, listKey, "");
    if (list.empty() && !mayBeEmpty)
        invalid(std::string(listKey) + ": must hold at least one entry");
    for (std::size_t i = 0; i < list.size(); ++i)
        read(objectIn(list, i, listKey), at(listKey, i));
}

class Reader {
public:
    Reader(const json& root, SolveFor solveFor) : root_(root), solveFor_(solveFor) {}

    AnovaDesign read() {
        if (!root_.is_object())
            invalid("the body is not a study design document: it must be a JSON object, not " + describe(root_));
        const std::size_t k = readGroups();
        readRelativeSizes(k);
        readMeans(k);
        readVariance();
        forEachEntry(root_, "alphaList", false, [&](const json& entry, const std::string& path) {
            const double alpha = numberMember(entry, "alphaValue", path);
            if (!(alpha > 0.0 && alpha < 1.0))
                invalid(path + ".alphaValue: " + show(alpha) + " is not between 0 and 1");
            design_.alphas.push_back(alpha);
        });
        readScales("betaScaleList", design_.betaScales);
        readScales("sigmaScaleList", design_.sigmaScales);
        if (solveFor_ == SolveFor::Power)
            readSampleSizes();
        else
            readNominalPowers();
        checkResultCount();
        if (limitError_)
            throw *limitError_;
        return design_;
    }

private:
    // A design beyond the documented limits. Reading goes on so that a 400 found later still wins.
    void beyondLimit(const std::string& message) {
        if (!limitError_)
            limitError_ = DesignError(422, message);
    }

    std::size_t readGroups() {
        const json& factors = listMember(root_, "betweenParticipantFactorList", "");
        if (factors.size() != 1)
            invalid("betweenParticipantFactorList: holds " + std::to_string(factors.size()) +
                    " factors; a one-way design has exactly one, whose categories are the groups");
        const json& factor = objectIn(factors, 0, "betweenParticipantFactorList");
        const json& categories = listMember(factor, "categoryList", "betweenParticipantFactorList[0]");
        const std::size_t k = categories.size();
        if (k < 2)
            invalid("betweenParticipantFactorList[0].categoryList: holds " + std::to_string(k) +
                    " categories; a design needs at least 2 groups");
        if (k > static_cast<std::size_t>(PowerLimits::maxGroups))
            beyondLimit("betweenParticipantFactorList[0].categoryList: holds " + std::to_string(k) +
                        " groups, more than the limit of " + std::to_string(PowerLimits::maxGroups));
        return k;
    }

    void readRelativeSizes(std::size_t k) {
        const json& list = listMember(root_, "relativeGroupSizeList", "");
        if (list.size() != k)
            invalid("relativeGroupSizeList: holds " + std::to_string(list.size()) + " entries for " +
                    std::to_string(k) + " groups");
        for (std::size_t i = 0; i < k; ++i) {
            const std::string path = at("relativeGroupSizeList", i);
            const double r = positiveWholeMember(objectIn(list, i, "relativeGroupSizeList"), "value", path);
            if (r > static_cast<double>(PowerLimits::maxTotalSampleSize)) {
                beyondLimit(path + ".value: " + show(r) + " is beyond the limit of " +
                            std::to_string(PowerLimits::maxTotalSampleSize) + " for a total sample size");
                design_.relativeSizes.push_back(PowerLimits::maxTotalSampleSize);
            } else {
                design_.relativeSizes.push_back(static_cast<std::int64_t>(r));
            }
        }
    }

    void readMeans(std::size_t k) {
        const json& matrices = listMember(root_, "matrixSet", "");
        const json* beta = named(matrices, "beta", "matrixSet");
        if (!beta)
            invalid("matrixSet: holds no matrix named \"beta\" (the group means)");
        const std::size_t index = static_cast<std::size_t>(beta - &matrices[0]);
        const std::string path = at("matrixSet", index);
        const json& data = member(*beta, "data", path);
        if (!data.is_object())
            invalid(path + ".data: must be an object holding the rows under \"data\", not " + describe(data));
        const json& rows = listMember(data, "data", path + ".data");
        const std::string rowsPath = path + ".data.data";
        if (rows.size() != k)
            invalid(rowsPath + ": holds " + std::to_string(rows.size()) + " rows of means for " +
                    std::to_string(k) + " groups");
        for (std::size_t i = 0; i < k; ++i) {
            const json& row = rows[i];
            if (!row.is_array() || row.size() != 1)
                invalid(at(rowsPath, i) + ": must be a list of one mean (one response), not " +
                        (row.is_array() ? "a list of " + std::to_string(row.size()) : describe(row)));
            design_.means.push_back(number(row[0], at(at(rowsPath, i), 0)));
        }
    }

    void readVariance() {
        const json& covariances = listMember(root_, "covariance", "");
        const json* response = named(covariances, "__RESPONSE_COVARIANCE__", "covariance");
        if (!response)
            invalid("covariance: holds no entry named \"__RESPONSE_COVARIANCE__\" (the variance)");
        const std::string path = at("covariance", static_cast<std::size_t>(response - &covariances[0]));
        const json& values = listMember(*response, "standardDeviationList", path);
        const std::string valuesPath = path + ".standardDeviationList";
        if (values.size() != 1)
            invalid(valuesPath + ": holds " + std::to_string(values.size()) +
                    " entries; a design with one response has exactly one, the common variance");
        const double variance = numberMember(objectIn(values, 0, valuesPath), "value", at(valuesPath, 0));
        if (!(variance > 0.0))
            invalid(at(valuesPath, 0) + ".value: the variance " + show(variance) + " is not positive");
        design_.variance = variance;
    }

    void readScales(const char* key, std::vector<double>& into) {
        forEachEntry(root_, key, false, [&](const json& entry, const std::string& path) {
            const double scale = numberMember(entry, "value", path);
            if (!(scale > 0.0))
                invalid(path + ".value: the scale " + show(scale) + " is not positive");
            into.push_back(scale);
        });
    }

    void readSampleSizes() {
        std::int64_t relativeTotal = 0;
        for (std::int64_t r : design_.relativeSizes)
            relativeTotal += r;
        const auto k = static_cast<std::int64_t>(design_.means.size());
        const double maxTotal = static_cast<double>(PowerLimits::maxTotalSampleSize);
        forEachEntry(root_, "sampleSizeList", true, [&](const json& entry, const std::string& path) {
            const double n = positiveWholeMember(entry, "value", path);
            const double total = n * static_cast<double>(relativeTotal);
            if (total > maxTotal) {
                beyondLimit(path + ".value: a smallest group size of " + show(n) +
                            " gives a total sample size of " + show(total) + ", beyond the limit of " +
                            std::to_string(PowerLimits::maxTotalSampleSize));
                design_.sampleSizes.push_back(1);
                return;
            }
            const auto whole = static_cast<std::int64_t>(n);
            if (whole * relativeTotal - k < 1)
                invalid(path + ".value: a smallest group size of " + std::to_string(whole) + " gives " +
                        std::to_string(whole * relativeTotal) + " participants in " + std::to_string(k) +
                        " groups, which leaves no error degrees of freedom");
            design_.sampleSizes.push_back(whole);
        });
    }

    void readNominalPowers() {
        forEachEntry(root_, "nominalPowerList", true, [&](const json& entry, const std::string& path) {
            const double p = numberMember(entry, "value", path);
            if (!(p > 0.0 && p < 1.0))
                invalid(path + ".value: the target power " + show(p) + " is not between 0 and 1");
            design_.nominalPowers.push_back(p);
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
            beyondLimit("the request asks for " + show(results) + " results (alphas x beta scales x sigma scales x " +
                        (solveFor_ == SolveFor::Power ? "sample sizes" : "nominal powers") +
                        "), more than the limit of " + std::to_string(PowerLimits::maxResults));
    }

    const json& root_;
    SolveFor solveFor_;
    AnovaDesign design_;
    std::optional<DesignError> limitError_;
};

} // namespace

int StudyDesignReader::nestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

AnovaDesign StudyDesignReader::read(std::string_view body, SolveFor solveFor) {
    if (body.size() > PowerLimits::maxBodyBytes)
        throw DesignError(413, "the body has " + std::to_string(body.size()) + " bytes, more than the limit of " +
                                   std::to_string(PowerLimits::maxBodyBytes));
    if (nestingDepth(body, PowerLimits::maxNestingDepth) > PowerLimits::maxNestingDepth)
        invalid("the body nests lists and objects deeper than " + std::to_string(PowerLimits::maxNestingDepth) +
                " levels");
    json root;
    try {
        root = json::parse(body.begin(), body.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        const auto prefix = what.find("] ");
        if (prefix != std::string::npos && what.rfind("[json.exception", 0) == 0)
            what.erase(0, prefix + 2);
        invalid("the body is not JSON: " + what);
    }
    return Reader(root, solveFor).read();
}

} // namespace sorvex::power
