// JSON and readable reports.
#include "report.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace NOrvexUlp {

namespace {

// JSON has no NaN or infinity, so a non-finite value becomes null. With no format or precision
// given, to_chars writes the shortest text that reads back to the same double, and that fits well
// within 32 characters.
std::string Number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A worst input is null when no input counted for that maximum; otherwise it is the quoted hex
// pattern.
std::string Pattern(bool has, std::uint64_t bits, bool isDouble) { return has ? Quoted(Hex(bits, isDouble)) : "null"; }

// The input as a decimal number that reads back to it.
std::string Value(std::uint64_t bits, bool isDouble) {
    // 17 significant digits are enough for any double to read back exactly, and 9 for any float.
    // The float is widened to double first, which is exact.
    char text[40];
    if (isDouble) {
        double x;
        std::memcpy(&x, &bits, sizeof x);
        std::snprintf(text, sizeof text, "%.17g", x);
    } else {
        // A float input is carried in the low 32 bits of the pattern.
        const auto narrow = static_cast<std::uint32_t>(bits);
        float x;
        std::memcpy(&x, &narrow, sizeof x);
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(x));
    }
    return text;
}

// The error gets 7 significant digits. With no counted input, no input is named, since worstInput
// then holds nothing meaningful.
std::string Maximum(double max, bool has, std::uint64_t bits, bool isDouble) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g ulp", max);
    if (!has) return std::string(text) + " (no input counted)";
    return std::string(text) + " at x = " + Value(bits, isDouble) + " (" + Hex(bits, isDouble) + ")";
}

}  // namespace

// 24 characters hold "0x", 16 hex digits and the terminator.
std::string Hex(std::uint64_t bits, bool isDouble) {
    char text[24];
    if (isDouble) {
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    } else {
        std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(bits));
    }
    return text;
}

// The sample's stats with the search's folded in.
UlpStats WithSearch(const UlpStats& stats, const UlpStats& searched) {
    UlpStats all = stats;
    Merge(all, searched);
    return all;
}

// The keys come in a fixed order. "impl" appears only when the label has a name, and "precise"
// only when it is true.
std::string JsonLine(const RunLabel& label, const UlpStats& stats, const UlpStats* searched) {
    std::string line = "{";
    if (!label.impl.empty()) line += "\"impl\":" + Quoted(label.impl) + ",";
    line += "\"func\":" + Quoted(label.func);
    line += ",\"type\":" + Quoted(label.isDouble ? "double" : "float");
    line += ",\"arch\":" + Quoted(label.arch);
    line += std::string(",\"exact\":") + (label.exact ? "true" : "false");
    if (label.precise) line += ",\"precise\":true";
    line += ",\"inputs\":" + std::to_string(stats.inputs);
    line += ",\"max_ulp\":" + Number(stats.maxUlp);
    line += ",\"worst_input\":" + Pattern(stats.hasWorst, stats.worstInput, label.isDouble);
    line += ",\"max_ulp_normal\":" + Number(stats.maxUlpNormal);
    line += ",\"worst_input_normal\":" + Pattern(stats.hasWorstNormal, stats.worstInputNormal, label.isDouble);
    line += ",\"max_abs\":" + Number(stats.maxAbs);
    line += ",\"nonfinite_mismatches\":" + std::to_string(stats.nonfiniteMismatches);
    // search_inputs counts only the search's own inputs, but the search maxima come from
    // WithSearch over the sample and the search together. A search that found nothing larger
    // therefore repeats the sample's worst input.
    if (searched != nullptr) {
        const UlpStats all = WithSearch(stats, *searched);
        line += ",\"search_inputs\":" + std::to_string(searched->inputs);
        line += ",\"search_max_ulp\":" + Number(all.maxUlp);
        line += ",\"search_worst_input\":" + Pattern(all.hasWorst, all.worstInput, label.isDouble);
        line += ",\"search_max_ulp_normal\":" + Number(all.maxUlpNormal);
        line += ",\"search_worst_input_normal\":" + Pattern(all.hasWorstNormal, all.worstInputNormal, label.isDouble);
    }
    // The count comes from the sample's stats alone; the search's count is never reported.
    if (label.rounding) line += ",\"not_correctly_rounded\":" + std::to_string(stats.notCorrectlyRounded);
    return line + "}\n";
}

std::string Readable(const RunLabel& label, const UlpStats& stats, const UlpStats* searched) {
    // Here a non-finite maxAbs prints as inf or nan, whereas JSON writes null.
    char abs[32];
    std::snprintf(abs, sizeof abs, "%.7g", stats.maxAbs);
    // The class word is chosen in order: precise wins over exact, and fast is used when neither is
    // set.
    std::string text = (label.impl.empty() ? "" : label.impl + ": ") + label.func +
                       (label.isDouble ? " double " : " float ") + label.arch +
                       (label.precise ? " precise"
                        : label.exact ? " exact"
                                      : " fast") +
                       ", " + std::to_string(stats.inputs) + " inputs\n";
    // Both prefixes and the lines below are padded to 21 characters, so the values line up in one
    // column.
    const std::string maximum =
        label.sampled ? "largest found over " + std::to_string(stats.inputs) + " inputs: " : "maximum error:       ";
    text += maximum + Maximum(stats.maxUlp, stats.hasWorst, stats.worstInput, label.isDouble) + "\n";
    text += "normal results:      " +
            Maximum(stats.maxUlpNormal, stats.hasWorstNormal, stats.worstInputNormal, label.isDouble) + "\n";
    text += "largest abs. error:  " + std::string(abs) + "\n";
    text += "non-finite results where the exact one is finite: " + std::to_string(stats.nonfiniteMismatches) + "\n";
    if (searched != nullptr) {
        const UlpStats all = WithSearch(stats, *searched);
        text += "largest found with a search of " + std::to_string(searched->inputs) +
                " more inputs: " + Maximum(all.maxUlp, all.hasWorst, all.worstInput, label.isDouble) + "\n";
        text += "normal results, with the search: " +
                Maximum(all.maxUlpNormal, all.hasWorstNormal, all.worstInputNormal, label.isDouble) + "\n";
    }
    // The ratio is taken over the sample's inputs, matching the count above it.
    if (label.rounding) {
        text += "results not correctly rounded: " + std::to_string(stats.notCorrectlyRounded) + " of " +
                std::to_string(stats.inputs) + "\n";
    }
    return text;
}

}  // namespace NOrvexUlp
