/*
 * Compares the output folder of a run with a folder of golden files and returns the differences as
 * messages, so an empty result means a match. compareRun takes each golden file in turn and
 * chooses a check from its name: Header Array descriptions go to compareCvl, logs to compareLog,
 * and other files to compareFromAnchor. The text checks first reduce both sides to lines without
 * trailing blanks, drop the empty ones and keep the original line numbers for the messages. Header
 * Array files are instead read through HarFile and tested against a small line-based description.
 * A mismatch is returned as text and not thrown, so one failing file does not keep the later ones
 * from being compared.
 */
#include "tests/pulsar/golden.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "services/fixed_text.h"
#include "tests/pulsar/har_contents.h"

namespace pulsar_testing {

namespace fs = std::filesystem;

namespace {

// LINE without trailing blanks, and with LEADING also without leading ones.
std::string cleaned(std::string_view line, bool leading) {
    std::string_view s = services::trimRight(line);
    // The carriage return hides the blanks before it from the first trim, so the line is trimmed
    // again once it is gone: "abc  \r" becomes "abc".
    if (!s.empty() && s.back() == '\r') s = services::trimRight(s.substr(0, s.size() - 1));
    // On an empty line find_first_not_of gives npos, and std::min turns that into a valid prefix
    // length of 0.
    if (leading) s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    return std::string(s);
}

// The lines of L from FROM on that are not blank, each cleaned, with their
// line numbers (from 1).
std::vector<std::pair<std::size_t, std::string>> contentLines(const Lines& l, std::size_t from, bool leading) {
    std::vector<std::pair<std::size_t, std::string>> out;
    for (std::size_t i = from; i < l.size(); ++i) {
        // The blank test comes after cleaning, so a line holding only blanks or a carriage return
        // is dropped too. The number stored is still the position in the original text, which is
        // what the messages must show.
        std::string c = cleaned(l[i], leading);
        if (!c.empty()) out.emplace_back(i + 1, std::move(c));
    }
    return out;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Gives nullopt when the file cannot be opened, which callers can tell apart from an empty file.
// Binary mode keeps carriage returns in the text; cleaned takes them off later.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The words of a description line: blank-separated, a word in double
// quotes may hold blanks ("" is the empty word).
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '"') {
            // A quote that is never closed takes the rest of the line as one word. The quotes
            // themselves are dropped, so texts "a b" "" yields three words: texts, a b, and the
            // empty word.
            const std::size_t end = line.find('"', i + 1);
            out.push_back(line.substr(i + 1, (end == std::string::npos ? line.size() : end) - i - 1));
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            // A quote counts only at the start of a word: x"a b" splits at the blank into x"a and
            // b".
            const std::size_t end = std::min(line.find(' ', i), line.size());
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

// A golden file "NAME.cvl.txt" or "NAME.har.txt" describes the run's
// Header Array file "NAME.cvl" or "NAME.har" (its stem).
bool describesHeaderArrayFile(const std::string& name) {
    for (const char* ending : {".cvl.txt", ".har.txt"})
        if (name.size() > std::string_view(ending).size() && name.ends_with(ending)) return true;
    return false;
}

// Uses the stream's default of six significant digits, so two values that differ only beyond that
// look the same in a message although the comparison found them unequal.
std::string shownNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Checks the arrays of a CVL file against the lines of its description.
class CvlCheck {
public:
    CvlCheck(const std::string& path, std::string name) : file_(path), name_(std::move(name)) {}

    // Gathers the expected names from all "headers" lines before checking the order once, then
    // handles the remaining lines one by one. A description line is a kind, a header and its
    // arguments; lines with fewer than two words are skipped. The messages are moved out at the
    // end, so an object serves for one run.
    std::vector<std::string> run(const Lines& spec) {
        if (!file_.error().empty()) return {name_ + ": " + file_.error()};
        std::vector<std::string> expected;
        for (const std::string& line : spec) {
            const std::vector<std::string> w = words(line);
            if (!w.empty() && w[0] == "headers") expected.insert(expected.end(), w.begin() + 1, w.end());
        }
        // line_ is still 0 here, so messages about the header order carry no golden line number;
        // they may stem from several lines.
        headers(expected);
        for (std::size_t n = 0; n < spec.size(); ++n) {
            const std::vector<std::string> w = words(spec[n]);
            if (w.size() < 2 || w[0] == "headers") continue;
            line_ = n + 1;
            const HarArray* a = array(w[1]);
            if (a) item(*a, w, spec[n]);
        }
        return std::move(out_);
    }

private:
    void report(const std::string& text) {
        out_.push_back(name_ + ": " + text + (line_ ? " (golden line " + std::to_string(line_) + ")" : ""));
    }

    // The headers after the preamble: from the first expected one on,
    // exactly the expected ones.
    void headers(const std::vector<std::string>& expected) {
        // Stops at the first difference, since one missing or extra header shifts all that follow.
        // With A B expected and P A C in the file, P is skipped as preamble and header 2 is
        // reported as C instead of B.
        if (expected.empty()) return;
        const std::vector<std::string> got = file_.headers();
        const auto first = std::find(got.begin(), got.end(), expected.front());
        if (first == got.end()) {
            report("no header " + expected.front());
            return;
        }
        const std::vector<std::string> after(first, got.end());
        for (std::size_t i = 0; i < std::max(after.size(), expected.size()); ++i) {
            if (i >= after.size()) {
                report("header " + expected[i] + " is missing after " + after.back());
                return;
            }
            if (i >= expected.size()) {
                report("header " + after[i] + " follows the last expected header " + expected.back());
                return;
            }
            if (after[i] != expected[i]) {
                report("header " + std::to_string(i + 1) + " after the preamble is " + after[i] + ", expected " +
                       expected[i]);
                return;
            }
        }
    }

    // Reads an array on first use and keeps it, as several description lines may name the same
    // header. The returned pointer stays valid while more arrays are added, because std::map does
    // not move its elements. A failed read is not kept, so each line naming that header tries
    // again and reports again.
    const HarArray* array(const std::string& header) {
        auto it = arrays_.find(header);
        if (it == arrays_.end()) {
            std::optional<HarArray> a = file_.read(header);
            if (!a) {
                report(file_.error());
                return nullptr;
            }
            it = arrays_.emplace(header, std::move(*a)).first;
        }
        return &it->second;
    }

    static std::size_t entries(const HarArray& a) {
        return a.type == "1C" ? a.strings.size() : a.type == "2I" ? a.integers.size() : a.reals.size();
    }

    // The expected COUNT entries of A.
    bool counted(const HarArray& a, std::size_t count) {
        if (entries(a) == count) return true;
        report(a.header + " holds " + std::to_string(entries(a)) + " entries, expected " + std::to_string(count));
        return false;
    }

    void item(const HarArray& a, const std::vector<std::string>& w, const std::string& line) {
        const std::string& kind = w[0];
        const std::vector<std::string> rest(w.begin() + 2, w.end());
        if (kind == "values") {
            // The count must be checked first, because the loop below indexes the array by the
            // positions in the description.
            if (!counted(a, rest.size())) return;
            for (std::size_t k = 0; k < rest.size(); ++k) {
                const double got = a.type == "2I" ? a.integers[k] : a.type == "1C" ? 0.0 : a.reals[k];
                // Real values are parsed in single precision and then widened, so the golden text
                // is rounded to a float before the exact comparison; parsed as a double, 0.1 would
                // differ from the float 0.1. Integers go through double, and text that is not a
                // number makes the conversion throw.
                const double want = a.type == "2I" ? std::stod(rest[k]) : std::stof(rest[k]);
                // An array of strings has no numeric value to compare, so its first entry is
                // reported whatever the description says. A NaN is unequal to everything and is
                // reported as well.
                if (a.type == "1C" || got != want) {
                    report(a.header + " value " + std::to_string(k + 1) + " is " + shownNumber(got) + ", expected " +
                           rest[k]);
                    return;
                }
            }
        } else if (kind == "texts" || kind == "blanks") {
            // "blanks" is short for that many empty strings: blanks H 3 expects the same as texts
            // H "" "" "".
            const std::vector<std::string> want =
                kind == "texts" ? rest
                                : std::vector<std::string>(rest.empty() ? 0 : std::stoul(rest.front()), std::string());
            if (!counted(a, want.size())) return;
            for (std::size_t k = 0; k < want.size(); ++k) {
                if (a.strings[k] != want[k]) {
                    report(a.header + " string " + std::to_string(k + 1) + " is " + inQuotes(a.strings[k]) +
                           ", expected " + inQuotes(want[k]));
                    return;
                }
            }
        } else if (kind == "count") {
            counted(a, rest.empty() ? 0 : std::stoul(rest.front()));
        } else if (kind == "shape") {
            // Both sides are built as the type followed by the dimensions, and lose their trailing
            // ones before they are compared: 2I 3 1 1 and 2I 3 both become 2I 3. A 1 in front of a
            // larger dimension stays, so 2I 1 3 differs from 2I 3.
            std::string want, got = a.type;
            for (const std::string& r : rest) want += (want.empty() ? "" : " ") + r;
            for (int d : a.dims) got += " " + std::to_string(d);
            // Dimensions of size 1 at the end (a real array has seven) do
            // not count.
            for (std::string* s : {&got, &want})
                while (s->size() > 2 && s->ends_with(" 1")) s->resize(s->size() - 2);
            if (got != want) report(a.header + " is " + got + ", expected " + want);
        } else if (kind == "labels") {
            // The label text is the coefficient, then each set with its elements, for example C
            // S=a,b T=x. The words of the description are joined with single blanks to match this
            // form.
            std::string want = rest.empty() ? "" : rest.front(), got = a.coefficient;
            for (std::size_t i = 1; i < rest.size(); ++i) want += " " + rest[i];
            for (std::size_t i = 0; i < a.setNames.size(); ++i) {
                got += " " + a.setNames[i] + "=";
                for (std::size_t e = 0; e < a.setElements[i].size(); ++e) got += (e ? "," : "") + a.setElements[i][e];
            }
            if (got != want) report(a.header + " is labelled " + inQuotes(got) + ", expected " + inQuotes(want));
        } else if (kind == "longname") {
            // The long name is cut from the raw line and not from the words, so quotes and
            // repeated blanks inside it are kept.
            const std::size_t at = line.find(a.header) + a.header.size();
            const std::string want = cleaned(line.substr(std::min(at, line.size())), true);
            if (a.longName != want) report(a.header + " has the long name " + inQuotes(a.longName));
        } else {
            report("unknown description " + kind);
        }
    }

    HarFile file_;
    std::string name_;
    // Golden line being checked, counted from 1; 0 means that no single line applies.
    std::size_t line_ = 0;
    std::map<std::string, HarArray> arrays_;
    std::vector<std::string> out_;
};

}  // namespace

// A final newline adds no empty line, while empty lines in between are kept so that line numbers
// match the file.
Lines textLines(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::string linesText(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

std::vector<std::string> compareFromAnchor(const std::string& name, const Lines& actual, const Lines& golden) {
    const auto want = contentLines(golden, 0, false);
    if (want.empty()) return {name + ": the golden file is empty"};
    const std::string& anchor = want.front().second;
    std::size_t from = 0;
    while (from < actual.size() && cleaned(actual[from], false) != anchor) ++from;
    if (from == actual.size()) return {name + ": no line " + inQuotes(anchor)};
    const auto got = contentLines(actual, from, false);
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i >= got.size())
            return {name + ": ends before golden line " + std::to_string(want[i].first) + " " + inQuotes(want[i].second)};
        if (i >= want.size())
            return {name + ": line " + std::to_string(got[i].first) + " " + inQuotes(got[i].second) +
                    " follows the golden file's last line"};
        if (got[i].second != want[i].second)
            return {name + ": line " + std::to_string(got[i].first) + " is " + inQuotes(got[i].second) +
                    ", golden line " + std::to_string(want[i].first) + " is " + inQuotes(want[i].second)};
    }
    return {};
}

// The expected lines must occur in the given order, with other lines allowed between them. A line
// starting with ~ needs only to be contained in a log line; others must equal one apart from outer
// blanks. The first line not found ends the comparison, before the rules in ABSENT are looked at.
std::vector<std::string> compareLog(const std::string& name, const Lines& actual, const Lines& expected,
                                    const Lines& absent) {
    std::vector<std::string> out;
    const auto got = contentLines(actual, 0, true);
    std::size_t at = 0;
    for (const auto& [number, line] : contentLines(expected, 0, true)) {
        const bool contains = line.front() == '~';
        const std::string text = contains ? line.substr(1) : line;
        const auto match = std::find_if(got.begin() + static_cast<std::ptrdiff_t>(at), got.end(), [&](const auto& g) {
            return contains ? g.second.find(text) != std::string::npos : g.second == text;
        });
        if (match == got.end()) {
            out.push_back(name + ": no line " + (contains ? "holding " : "") + inQuotes(text) + " (golden line " +
                          std::to_string(number) + ")" +
                          (at > 0 ? " after line " + std::to_string(got[at - 1].first) : ""));
            return out;
        }
        // The search resumes after the matched line, so an expected line given twice needs two
        // separate lines in the log.
        at = static_cast<std::size_t>(match - got.begin()) + 1;
    }
    for (const auto& [number, rule] : contentLines(absent, 0, true)) {
        const std::size_t blank = rule.find(' ');
        const std::string kind = rule.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : rule.substr(blank + 1);
        const std::size_t bar = rest.find('|');
        // A rule reads nowhere TEXT, after MARKER|TEXT or before MARKER|TEXT. The marker must
        // equal a whole cleaned log line, so a blank before the bar would keep it from matching.
        // For nowhere the bar has no special meaning and belongs to the text.
        const std::string marker = kind == "nowhere" || bar == std::string::npos ? "" : rest.substr(0, bar);
        const std::string text = kind == "nowhere" || bar == std::string::npos ? rest : rest.substr(bar + 1);
        const auto markerAt = std::find_if(got.begin(), got.end(), [&](const auto& g) { return g.second == marker; });
        auto first = got.begin(), last = got.end();
        // The range for "after" includes the marker line itself, the one for "before" stops short
        // of it. When no line equals the marker, "after" searches nothing and "before" searches
        // the whole log.
        if (kind == "after") first = markerAt;
        if (kind == "before") last = markerAt;
        for (auto g = first; g != last; ++g) {
            if (g->second.find(text) != std::string::npos) {
                out.push_back(name + ": line " + std::to_string(g->first) + " " + inQuotes(g->second) + " holds " +
                              inQuotes(text) + (kind == "nowhere" ? "" : " " + kind + " " + inQuotes(marker)));
                // One hit per rule is enough; the remaining rules are still checked.
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> compareCvl(const std::string& path, const Lines& spec) {
    return CvlCheck(path, fs::path(path).filename().string()).run(spec);
}

// The golden folder decides what is compared: files found only in the run folder are not looked
// at. A golden folder that does not exist makes the directory iterator throw.
std::vector<std::string> compareRun(const fs::path& run, const fs::path& golden) {
    std::vector<std::string> out;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(golden))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the order of the messages stable.
    std::sort(files.begin(), files.end());
    auto linesOf = [](const fs::path& p) { return textLines(readFile(p).value_or("")); };
    for (const fs::path& g : files) {
        const std::string name = g.filename().string();
        // These rules are read together with their log below, x.log.absent with x.log, and have no
        // counterpart in the run folder.
        if (g.extension() == ".absent") continue;
        std::vector<std::string> found;
        if (describesHeaderArrayFile(name)) {
            const fs::path file = run / g.stem();
            found = fs::exists(file) ? compareCvl(file.string(), linesOf(g))
                                     : std::vector<std::string>{g.stem().string() + ": the run folder has no such file"};
        } else if (const std::optional<std::string> text = readFile(run / name); !text) {
            found = {name + ": the run folder has no such file"};
        } else if (g.extension() == ".log") {
            // A log without a file of absent rules is normal: linesOf turns a file that cannot be
            // opened into no lines, hence no rules.
            found = compareLog(name, textLines(*text), linesOf(g), linesOf(fs::path(g) += ".absent"));
        } else {
            found = compareFromAnchor(name, textLines(*text), linesOf(g));
        }
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace pulsar_testing
