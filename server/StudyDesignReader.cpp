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

[[noreturn]] void invalid(const std::string& message) {
    throw DesignError(400, message);
}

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
    if (text.size() <= maxShown) return '"' + text + '"';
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

const json& member(const json& object, const char* key, const Where& where) {
    const auto it = object.find(key);
    if (it == object.end()) invalid(Where(where, key).text() + ": missing");
    return *it;
}

const json& listMember(const json& object, const char* key, const Where& where) {
    const json& value = member(object, key, where);
    if (!value.is_array()) invalid(Where(where, key).text() + ": must be a list, not " + describe(value));
    return value;
}

const json& objectIn(const json& list, std::size_t index, const Where& where) {
    const json& value = list[index];
    if (!value.is_object())
        invalid(Where(where, index).text() + ": must be an object, not " + describe(value));
    return value;
}

double number(const json& value, const Where& where) {
    if (value.is_number()) {
        const double v = value.get<double>();
        if (!std::isfinite(v)) invalid(where.text() + ": is not a finite number");
        return v;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const std::optional<double> v = DesignNumber::parse(text);
        if (!v) invalid(where.text() + ": " + quoted(text) + " is not a number");
        return *v;
    }
    invalid(where.text() + ": must be a number (a JSON number or a text holding one), not " +
            describe(value));
}

double numberMember(const json& object, const char* key, const Where& where) {
    return number(member(object, key, where), Where(where, key));
}

double positiveWholeMember(const json& object, const char* key, const Where& where) {
    const double v = numberMember(object, key, where);
    if (!(v >= 1.0) || !DesignNumber::isWhole(v))
        invalid(Where(where, key).text() + ": " + show(v) + " is not a positive whole number");
    return v;
}

// The index of the first object of the list whose "name" is the given text, or the list's size.
std::size_t named(const json& list, const char* name, const Where& where) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = objectIn(list, i, where);
        const auto it = entry.find("name");
        if (it != entry.end() && it->is_string() && it->get_ref<const std::string&>() == name) return i;
    }
    return list.size();
}

// Calls read(entry, where) for each object of a list entry of the document.
template <class Read> void forEachEntry(const json& root, const char* listKey, bool mayBeEmpty, Read read) {
    const Where document;
    const Where listWhere(document, listKey);
    const json& list = listMember(root, listKey, document);
    if (list.empty() && !mayBeEmpty) invalid(std::string(listKey) + ": must hold at least one entry");
    for (std::size_t i = 0; i < list.size(); ++i)
        read(objectIn(list, i, listWhere), Where(listWhere, i));
}

class Reader {
public:
    Reader(const json& root, SolveFor solveFor) : root_(root), solveFor_(solveFor) {}

    AnovaDesign read() {
        if (!root_.is_object())
            invalid("the body is not a study design document: it must be a JSON object, not " +
                    describe(root_));
        const std::size_t k = readGroups();
        readRelativeSizes(k);
        readMeans(k);
        readVariance();
        forEachEntry(root_, "alphaList", false, [&](const json& entry, const Where& where) {
            const double alpha = numberMember(entry, "alphaValue", where);
            if (!(alpha > 0.0 && alpha < 1.0))
                invalid(Where(where, "alphaValue").text() + ": " + show(alpha) + " is not between 0 and 1");
            design_.alphas.push_back(alpha);
        });
        readScales("betaScaleList", design_.betaScales);
        readScales("sigmaScaleList", design_.sigmaScales);
        if (solveFor_ == SolveFor::Power)
            readSampleSizes();
        else
            readNominalPowers();
        checkResultCount();
        if (limitError_) throw *limitError_;
        return design_;
    }

private:
    // A design beyond the documented limits. Reading goes on so that a 400 found later still wins.
    void beyondLimit(const std::string& message) {
        if (!limitError_) limitError_ = DesignError(422, message);
    }

    std::size_t readGroups() {
        const Where factorsWhere(document_, "betweenParticipantFactorList");
        const json& factors = listMember(root_, "betweenParticipantFactorList", document_);
        if (factors.size() != 1)
            invalid("betweenParticipantFactorList: holds " + std::to_string(factors.size()) +
                    " factors; a one-way design has exactly one, whose categories are the groups");
        const Where factorWhere(factorsWhere, std::size_t{0});
        const json& factor = objectIn(factors, 0, factorsWhere);
        const json& categories = listMember(factor, "categoryList", factorWhere);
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
        const Where listWhere(document_, "relativeGroupSizeList");
        const json& list = listMember(root_, "relativeGroupSizeList", document_);
        if (list.size() != k)
            invalid("relativeGroupSizeList: holds " + std::to_string(list.size()) + " entries for " +
                    std::to_string(k) + " groups");
        for (std::size_t i = 0; i < k; ++i) {
            const Where where(listWhere, i);
            const double r = positiveWholeMember(objectIn(list, i, listWhere), "value", where);
            if (r > static_cast<double>(PowerLimits::maxTotalSampleSize)) {
                beyondLimit(Where(where, "value").text() + ": " + show(r) + " is beyond the limit of " +
                            std::to_string(PowerLimits::maxTotalSampleSize) + " for a total sample size");
                design_.relativeSizes.push_back(PowerLimits::maxTotalSampleSize);
            } else {
                design_.relativeSizes.push_back(static_cast<std::int64_t>(r));
            }
        }
    }

    void readMeans(std::size_t k) {
        const Where matricesWhere(document_, "matrixSet");
        const json& matrices = listMember(root_, "matrixSet", document_);
        const std::size_t index = named(matrices, "beta", matricesWhere);
        if (index == matrices.size()) invalid("matrixSet: holds no matrix named \"beta\" (the group means)");
        const json& beta = matrices[index];
        const Where betaWhere(matricesWhere, index);
        const Where dataWhere(betaWhere, "data");
        const json& data = member(beta, "data", betaWhere);
        if (!data.is_object())
            invalid(dataWhere.text() + ": must be an object holding the rows under \"data\", not " +
                    describe(data));
        const Where rowsWhere(dataWhere, "data");
        const json& rows = listMember(data, "data", dataWhere);
        if (rows.size() != k)
            invalid(rowsWhere.text() + ": holds " + std::to_string(rows.size()) + " rows of means for " +
                    std::to_string(k) + " groups");
        for (std::size_t i = 0; i < k; ++i) {
            const json& row = rows[i];
            const Where rowWhere(rowsWhere, i);
            if (!row.is_array() || row.size() != 1)
                invalid(rowWhere.text() + ": must be a list of one mean (one response), not " +
                        (row.is_array() ? "a list of " + std::to_string(row.size()) : describe(row)));
            design_.means.push_back(number(row[0], Where(rowWhere, std::size_t{0})));
        }
    }

    void readVariance() {
        const Where covariancesWhere(document_, "covariance");
        const json& covariances = listMember(root_, "covariance", document_);
        const std::size_t index = named(covariances, "__RESPONSE_COVARIANCE__", covariancesWhere);
        if (index == covariances.size())
            invalid("covariance: holds no entry named \"__RESPONSE_COVARIANCE__\" (the variance)");
        const Where responseWhere(covariancesWhere, index);
        const Where valuesWhere(responseWhere, "standardDeviationList");
        const json& values = listMember(covariances[index], "standardDeviationList", responseWhere);
        if (values.size() != 1)
            invalid(valuesWhere.text() + ": holds " + std::to_string(values.size()) +
                    " entries; a design with one response has exactly one, the common variance");
        const Where valueWhere(valuesWhere, std::size_t{0});
        const double variance = numberMember(objectIn(values, 0, valuesWhere), "value", valueWhere);
        if (!(variance > 0.0))
            invalid(valueWhere.text() + ".value: the variance " + show(variance) + " is not positive");
        design_.variance = variance;
    }

    void readScales(const char* key, std::vector<double>& into) {
        forEachEntry(root_, key, false, [&](const json& entry, const Where& where) {
            const double scale = numberMember(entry, "value", where);
            if (!(scale > 0.0))
                invalid(Where(where, "value").text() + ": the scale " + show(scale) + " is not positive");
            into.push_back(scale);
        });
    }

    void readSampleSizes() {
        std::int64_t relativeTotal = 0;
        for (std::int64_t r : design_.relativeSizes)
            relativeTotal += r;
        const auto k = static_cast<std::int64_t>(design_.means.size());
        const double maxTotal = static_cast<double>(PowerLimits::maxTotalSampleSize);
        forEachEntry(root_, "sampleSizeList", true, [&](const json& entry, const Where& where) {
            const double n = positiveWholeMember(entry, "value", where);
            const double total = n * static_cast<double>(relativeTotal);
            if (total > maxTotal) {
                beyondLimit(Where(where, "value").text() + ": a smallest group size of " + show(n) +
                            " gives a total sample size of " + show(total) + ", beyond the limit of " +
                            std::to_string(PowerLimits::maxTotalSampleSize));
                design_.sampleSizes.push_back(1);
                return;
            }
            const auto whole = static_cast<std::int64_t>(n);
            if (whole * relativeTotal - k < 1)
                invalid(Where(where, "value").text() + ": a smallest group size of " + std::to_string(whole) +
                        " gives " + std::to_string(whole * relativeTotal) + " participants in " +
                        std::to_string(k) + " groups, which leaves no error degrees of freedom");
            design_.sampleSizes.push_back(whole);
        });
    }

    void readNominalPowers() {
        forEachEntry(root_, "nominalPowerList", true, [&](const json& entry, const Where& where) {
            const double p = numberMember(entry, "value", where);
            if (!(p > 0.0 && p < 1.0))
                invalid(Where(where, "value").text() + ": the target power " + show(p) +
                        " is not between 0 and 1");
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
            beyondLimit("the request asks for " + show(results) +
                        " results (alphas x beta scales x sigma scales x " +
                        (solveFor_ == SolveFor::Power ? "sample sizes" : "nominal powers") +
                        "), more than the limit of " + std::to_string(PowerLimits::maxResults));
    }

    const json& root_;
    SolveFor solveFor_;
    const Where document_;
    AnovaDesign design_;
    std::optional<DesignError> limitError_;
};

class DesignDocumentBuilder : public nlohmann::json_sax<json> {
public:
    explicit DesignDocumentBuilder(json& root) : root_(root) {}

    bool null() override { return put(json()); }
    bool boolean(bool value) override { return put(json(value)); }
    bool number_integer(number_integer_t value) override { return put(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return put(json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return put(json(value)); }
    bool string(string_t& value) override { return put(json(std::move(value))); }
    bool binary(binary_t&) override { return put(json()); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        if (skipped_ > 0) return true;
        skipNext_ = !isRead(name);
        if (!skipNext_) key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error_ = e.what();
        return false;
    }

    const std::string& error() const { return error_; }

private:
    static bool isRead(const std::string& name) {
        static const char* const read[] = {"alphaList",
                                           "alphaValue",
                                           "betaScaleList",
                                           "sigmaScaleList",
                                           "value",
                                           "relativeGroupSizeList",
                                           "sampleSizeList",
                                           "nominalPowerList",
                                           "betweenParticipantFactorList",
                                           "categoryList",
                                           "covariance",
                                           "name",
                                           "standardDeviationList",
                                           "matrixSet",
                                           "data"};
        for (const char* r : read)
            if (name == r) return true;
        return false;
    }

    // Where the next value goes: the root, the end of the open list, or the open object under the last key.
    json* slot() {
        if (open_.empty()) return &root_;
        json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(json());
            return &container.back();
        }
        return &container[key_];
    }

    bool put(json&& value) {
        if (skipped_ > 0) return true;
        if (skipNext_) {
            skipNext_ = false;
            return true;
        }
        *slot() = std::move(value);
        return true;
    }

    bool open(json&& container) {
        if (skipped_ > 0 || skipNext_) {
            skipNext_ = false;
            ++skipped_;
            return true;
        }
        json* place = slot();
        *place = std::move(container);
        open_.push_back(place);
        return true;
    }

    bool close() {
        if (skipped_ > 0)
            --skipped_;
        else if (!open_.empty())
            open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;
    std::string key_;
    bool skipNext_ = false;
    int skipped_ = 0; // depth inside a skipped list or object
    std::string error_;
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
                if (deepest > limit) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

AnovaDesign StudyDesignReader::read(std::string_view body, SolveFor solveFor) {
    if (body.size() > PowerLimits::maxBodyBytes)
        throw DesignError(413, "the body has " + std::to_string(body.size()) +
                                   " bytes, more than the limit of " +
                                   std::to_string(PowerLimits::maxBodyBytes));
    if (nestingDepth(body, PowerLimits::maxNestingDepth) > PowerLimits::maxNestingDepth)
        invalid("the body nests lists and objects deeper than " +
                std::to_string(PowerLimits::maxNestingDepth) + " levels");
    json root;
    DesignDocumentBuilder builder(root);
    if (!json::sax_parse(body.begin(), body.end(), &builder)) {
        std::string what = builder.error();
        const auto prefix = what.find("] ");
        if (prefix != std::string::npos && what.rfind("[json.exception", 0) == 0) what.erase(0, prefix + 2);
        invalid("the body is not JSON: " + what);
    }
    return Reader(root, solveFor).read();
}

} // namespace sorvex::power
