// The program options of the command line.
#include "program/program_options.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"

namespace program {

namespace {

using services::CharField;
using services::FixedString;

// The length of a word, its name and its value.
constexpr std::size_t kWordLength = services::kBasicNameLength;
// The most integers read from the value of "-csiflud=".
constexpr int kMostListValues = 20;

// One option word taken apart.
struct OptionWord {
    FixedString name{kWordLength};
    FixedString value{kWordLength};
    bool hasValue = false;
    // The value is a string of decimal digits (an empty one too), and its
    // value; never for a word without "=".
    bool isInteger = false;
    int integer = 0;
};

// The reading of the words, with its outcome.
struct Reader {
    command::ProgramOptions& handed;
    CommandLineOptions& own;
    CharField err;
    OptionFailure failure = OptionFailure::None;

    // A fault found by the reader: TEXT, then NAME cut to what fits.
    bool fail(std::string_view text, std::string_view name = {}) {
        err.assign(std::string(text) + std::string(services::trimRight(name)));
        failure = OptionFailure::Own;
        return false;
    }
    // After a call: false when it failed.
    bool called() {
        if (!services::isError(err)) return true;
        failure = OptionFailure::Returned;
        return false;
    }
    // The integer value of WORD, or the fault TEXT.
    bool integer(const OptionWord& word, std::string_view text, std::int32_t& into) {
        if (!word.isInteger) return fail(text);
        into = word.integer;
        return true;
    }
    bool take(const OptionWord& word);
    bool csiflud(const OptionWord& word);
    bool deb(const OptionWord& word);
};

// Takes WORD (which begins with "-") apart.
bool split(std::string_view word, OptionWord& out, CharField err) {
    const std::string_view rest = word.substr(1);
    const std::size_t eq = rest.find('=');
    out.hasValue = eq != std::string_view::npos;
    if (!out.hasValue) {
        out.name.assign(rest);
        return true;
    }
    out.name.assign(rest.substr(0, eq));
    services::zmtrcs(out.name, "lower", err);
    if (services::isError(err)) return false;
    out.value.assign(rest.substr(eq + 1));
    bool valid = false;
    // Trailing blanks are no part of the value: a blank value is 0.
    services::qvctip(out.value.trimmed(), valid, out.integer, err);
    if (services::isError(err)) return false;
    out.isInteger = valid;
    return true;
}

// The first N characters of TEXT.
std::string_view first(std::string_view text, std::size_t n) { return text.substr(0, std::min(n, text.size())); }

bool Reader::csiflud(const OptionWord& word) {
    constexpr std::string_view kFault = R"(E-Expect two integers after "-csiflud=")";
    // A list the integer reader cannot hold is not two integers either.
    const std::string_view list = word.value.trimmed();
    if (list.size() > static_cast<std::size_t>(services::kQvpliMaxTextLength) ||
        std::count(list.begin(), list.end(), ',') >= kMostListValues)
        return fail(kFault);
    std::array<int, kMostListValues> values{};
    int count = 0;
    bool ok = false;
    services::qvpli(word.value, kMostListValues, count, values, ok, err);
    if (!called()) return false;
    if (!ok || count != 2) return fail(kFault);
    own.CsifludGiven = true;
    own.KSINT = values[0];
    own.KMSTSL = values[1];
    services::qvto2(" [CSIFLUD set to KSINT=%i,", " KMSTSL=%i (command line)]", " ", " ", own.KSINT, own.KMSTSL,
                    err);
    return called();
}

bool Reader::deb(const OptionWord& word) {
    std::int32_t n = 0;
    if (!integer(word, "E-deb string not a positive integer", n)) return false;
    if (n < 1 || n > services::kDebugFlagCount) return fail(R"(E-"-deb=" value out of range)");
    services::debugFlag(n) = 1;
    services::qvto1("[DEBG(%i) set (from command line)]", " ", n, err);
    return called();
}

// Takes one option word, compared with the option names in their order.
bool Reader::take(const OptionWord& word) {
    const std::string_view name = word.name.trimmed();
    const std::string_view value = word.value.view();
    if (name == "si") {
        if (!integer(word, "E-si string not a positive integer", handed.Si)) return false;
        handed.SiGiven = true;
    } else if (name == "meth") {
        handed.MethGiven = true;
        handed.Meth.assign(value);
    } else if (name == "shm") {
        own.ShareMemory = true;
    } else if (name == "aa") {
        handed.AaGiven = true;
    } else if (name == "ap") {
        int length = 0;
        services::zmsll(value, length, err);
        if (!called()) return false;
        bool valid = false;
        services::qvchtr(value.substr(0, static_cast<std::size_t>(length)), valid, handed.Ap, err);
        if (!called()) return false;
        if (!valid) return fail("E-ap string not a positive integer");
        handed.ApGiven = true;
    } else if (name == "af") {
        if (!integer(word, "E-af string not a positive integer", handed.Af)) return false;
        handed.AfGiven = true;
    } else if (name == "ac") {
        handed.AcGiven = true;
        handed.Ac.assign(value);
    } else if (name.starts_with("aaflsi")) {
        std::int32_t n = 0;
        if (!integer(word, "E-aaflsi string not a positive integer", n)) return false;
        if (name == "aaflsi") {
            own.AaflsiGiven = true;
            own.Aaflsi = n;
        } else if (name == "aaflsia") {
            own.AaflsiaGiven = true;
            own.Aaflsia = n;
        } else {
            return fail("E-Unexpected AAFLSI word:", first(word.name, 45));
        }
    } else if (name == "aafllast") {
        own.Aafllast = true;
    } else if (name == "csifludexsi") {
        if (!integer(word, "E-csifludexsi string not a positive integer", own.Csifludexsi)) return false;
        own.CsifludexsiGiven = true;
        services::qvto1(" [CSIFLUDEXSI set to %i (command line)]", " ", own.Csifludexsi, err);
        return called();
    } else if (name == "csiflud") {
        return csiflud(word);
    } else if (name == "tr") {
        own.Transpose = true;
    } else if (name == "m28") {
        own.BR28 = true;
    } else if (name == "nosim") {
        own.NoSimulation = true;
    } else if (name == "nps") {
        own.NoPostSimulation = true;
    } else if (name == "udc") {
        handed.UdcGiven = true;
    } else if (name == "steps") {
        handed.StepsGiven = true;
        handed.Steps.assign(value);
    } else if (name == "msc") {
        handed.MscGiven = true;
        handed.Msc.assign(value);
    } else if (name == "deb") {
        return deb(word);
    } else {
        return fail("E-Unexpected option on command line: ", first(word.name, 33));
    }
    return true;
}

}  // namespace

OptionFailure readProgramOptions(command::ProgramOptions& handed, CommandLineOptions& own, CharField errtxt) {
    handed = command::ProgramOptions{};
    own = CommandLineOptions{};
    const services::BasicSettings& b = services::qvbas1;
    const int words = std::min<int>(b.NumOtherWords, services::kMostOtherWords);
    if (words <= 0) return OptionFailure::None;

    Reader r{handed, own, errtxt};
    if (!b.CmfGiven) {
        r.fail(R"(E-Options on command line allowed only if also have "-cmf")");
        return r.failure;
    }
    // The option words in their order, then the words that are not options.
    int others = 0;
    for (int k = 0; k < words; ++k) {
        const std::string_view word = b.OtherWords[static_cast<std::size_t>(k)].view();
        if (word.empty() || word[0] != '-') {
            ++others;
            continue;
        }
        OptionWord option;
        if (!split(word, option, errtxt)) return OptionFailure::Returned;
        if (!r.take(option)) return r.failure;
    }
    if (others > 0) r.fail("E-Found unknown options on command line");
    return r.failure;
}

}  // namespace program
