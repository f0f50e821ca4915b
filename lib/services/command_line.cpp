// The command line, the program's location and the suite's folder.
#include "services/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace services {

namespace {

// The words after the program's name, as the program was started.
std::vector<std::string>& commandWords() {
    static std::vector<std::string> words;
    return words;
}

bool holdsBlankOrTab(std::string_view word) {
    return word.find_first_of(" \t") != std::string_view::npos;
}

// WORD as it goes into the rebuilt line: a word holding blanks or tabs, or
// an empty one, is put in double quotes, after the "=" of a "-key=value"
// word so that the key stays in front.
std::string quotedWord(const std::string& word) {
    if (!word.empty() && !holdsBlankOrTab(word)) return word;
    std::size_t valueStart = 0;
    if (!word.empty() && word[0] == '-') {
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos) valueStart = eq + 1;
    }
    return word.substr(0, valueStart) + '"' + word.substr(valueStart) + '"';
}

// TEXT without surrounding double quotes (qvomq on a copy of its own length).
std::string withoutQuotes(std::string_view text, CharField err) {
    std::string copy(text);
    qvomq(CharField(copy), err);
    return std::string(trimRight(copy));
}

// The keys that take a file name, compared on four characters after the
// minus sign, so "-logx" is no key.
bool isFileKey(std::string_view word) {
    if (word.size() < 2 || word[0] != '-') return false;
    std::string four(word.substr(1, 4));
    four.resize(4, ' ');
    return four == "log " || four == "lon " || four == "los " || four == "sti " || four == "cmf ";
}

// Fails with TEXT after the refusal's message has been written.
void refuse(CharField err, std::string_view text) {
    failHere(err, text, "QVPCML", false);
}

// One word of the command line as written on it.
struct LineWord {
    std::string text;
    bool retaken = false;  // a "-key=" word taken on to the closing quote of its name
};

// WORDS := the words of LINE as the line's own rules take them: words are
// separated by blanks or tabs, a word that begins with a double quote runs
// to the matching one (one without its match is reported by the scanner
// and ends the words), and a "-key=" word whose quoted name was cut at a
// blank runs on to the name's closing quote. False after a refusal, with
// the error text set.
bool splitLine(std::string_view line, std::vector<LineWord>& words, CharField err) {
    words.clear();
    int pos = 1;
    for (;;) {
        bool found = false;
        int start = 0;
        int end = 0;
        qvgnw3(line, pos, false, " ", true, found, start, end, err);
        if (failedWithTrace(err, "QVPCML")) return false;
        if (!found) return true;
        auto wordAt = [&](int last) {
            return std::string(line.substr(zeroBased(start), static_cast<std::size_t>(last - start + 1)));
        };
        LineWord w{wordAt(end)};
        if (w.text[0] == '-') {
            const std::size_t eqQuote = w.text.find("=\"");
            if (eqQuote != std::string::npos && w.text.find('"', eqQuote + 2) == std::string::npos) {
                const std::size_t close = line.find('"', static_cast<std::size_t>(end));
                if (close == std::string_view::npos) {
                    qvtog('t', 0, R"(\n \%\% Processing command line. Did %t )", "\"", " after %t.",
                          "not find matching", w.text, " ", 0, 0, 0.0f, 0.0f, err);
                    if (failedWithTrace(err, "QVPCML")) return false;
                    refuse(err, "E-Did not find matching \" after " + w.text);
                    return false;
                }
                end = static_cast<int>(oneBased(close));
                w = LineWord{wordAt(end), true};
            }
        }
        words.push_back(std::move(w));
        pos = end + 1;
    }
}

// State of the suite-folder lookup.
enum class FolderState : char { Unset = '?', NotFetched = 'n', Fetched = 'y' };

struct SuiteFolder {
    FolderState state = FolderState::Unset;
    FixedString folder{kLocationLength};
    int length = 0;
};

SuiteFolder& suiteFolder() {
    static SuiteFolder s;
    return s;
}

}  // namespace

void setCommandLineWords(std::vector<std::string> words) { commandWords() = std::move(words); }

// Rebuilds the command-line tail from the program's words.
void qvcml(CharField line, CharField err) {
    line.fill(' ');
    std::string text;
    for (const std::string& word : commandWords()) {
        if (!text.empty()) text += ' ';
        text += quotedWord(word);
        // A line cut short could name another file, which an open as "new"
        // would then replace: a line too long is refused, never cut.
        if (text.size() > kCommandLineLength || text.size() > line.size()) {
            failHere(err, "E-Command line too long", "QVCML", false);
            return;
        }
    }
    line.assign(text);
}

// Takes the command line apart into keys, file names and other words.
//
// The words are those the program was started with, each taken as one
// word: the rebuilt line is split as the line's own rules split it only to
// check that it gives back the same words, and a word that it would split
// or join differently is refused before any of its names is used.
void qvpcml(std::string_view kind, CharField err) {
    BasicSettings& b = qvbas1;
    b.LogName.clear();
    b.StiName.clear();
    b.CmfName.clear();
    b.LogGiven = false;
    b.LonGiven = false;
    b.StiGiven = false;
    b.CmfGiven = false;
    bool losGiven = false;

    FixedString work(kCommandLineLength);
    qvcml(work, err);
    if (failedWithTrace(err, "QVPCML")) return;
    b.CommandLine.assign(work.view());
    const std::string_view line = work.view();

    if (trimmedLength(line) == 0) {
        qvssil(false);
        return;
    }

    std::vector<LineWord> words;
    if (!splitLine(line, words, err)) return;
    const std::vector<std::string>& given = commandWords();
    for (std::size_t i = 0; i < std::max(words.size(), given.size()); ++i) {
        if (i < words.size() && i < given.size() && words[i].text == quotedWord(given[i])) continue;
        const std::string& word = i < given.size() ? given[i] : words[i].text;
        qvto1(R"(\n \%\% Processing command line. The word %t cannot be taken as one word:)", word, 0,
              err);
        if (failedWithTrace(err, "QVPCML")) return;
        qvto(" its double quotes would split the line into other words.", err);
        if (failedWithTrace(err, "QVPCML")) return;
        refuse(err, "E-Double quotes split a word on command line");
        return;
    }

    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& asWritten = words[i].text;
        std::string word = asWritten;
        // A word taken on to its closing quote keeps its letters as
        // written, so its key counts only when written in lower case.
        if (!words[i].retaken) zmtrcs(CharField(word), "lower", err);

        const bool fileKey = isFileKey(word);
        const bool inKey = word.starts_with("-in=");
        const bool outKey = word.starts_with("-out=");

        if (!fileKey && !inKey && !outKey) {
            // An other word: a program option, kept in lower case.
            const std::string stored = withoutQuotes(word, err);
            if (failedWithTrace(err, "QVPCML")) return;
            b.NumOtherWords += 1;
            const int room = std::min(b.DimOtherWords, static_cast<int>(kMostOtherWords));
            if (b.NumOtherWords <= room) {
                b.OtherWords[zeroBased(b.NumOtherWords)].assign(stored);
                continue;
            }
            if (b.DimOtherWords == 0) {
                qvto1(R"( \%\% Found unexpected word %t on the Command line.)", asWritten, 0, err);
                if (failedWithTrace(err, "QVPCML")) return;
                refuse(err, "E-No extra words allowed on the Command line");
            } else {
                qvto1(R"( \%\% Found %t on the Command line)", asWritten, 0, err);
                if (failedWithTrace(err, "QVPCML")) return;
                refuse(err, "E-Too many extra words on the Command line");
            }
            return;
        }

        if (inKey || outKey) {
            const std::size_t nameStart = inKey ? 4 : 5;
            const std::string name = withoutQuotes(trimRight(given[i]).substr(nameStart), err);
            if (failedWithTrace(err, "QVPCML")) return;
            int& count = inKey ? b.NumInFiles : b.NumOutFiles;
            const int limit = inKey ? b.DimInFiles : b.DimOutFiles;
            auto& names = inKey ? b.InFileNames : b.OutFileNames;
            count += 1;
            if (count <= std::min(limit, static_cast<int>(names.size()))) {
                names[zeroBased(count)].assign(name);
                continue;
            }
            qvto1(R"( \%\% Found %t on the Command line)", asWritten, 0, err);
            if (failedWithTrace(err, "QVPCML")) return;
            if (inKey) {
                refuse(err, limit == 0 ? "E-No -in=<filename> allowed on the Command line here"
                                       : "E-Too many -in=<filename> on the Command line");
            } else {
                refuse(err, limit == 0 ? "E-No -out=<filename> allowed on the Command line here"
                                       : "E-Too many -out=<filename> on the Command line");
            }
            return;
        }

        // A key with a file name; -los counts as -lon from here on.
        std::string key(trimRight(word));
        if (key == "-los") {
            losGiven = true;
            key = "-lon";
        }
        // The name is the next word as given; an empty name (or a pair of
        // double quotes) names no file.
        std::string name;
        if (i + 1 < words.size()) {
            name = withoutQuotes(given[i + 1], err);
            if (failedWithTrace(err, "QVPCML")) return;
        }
        if (trimmedLength(name) == 0 || trimRight(name) == "\"\"") {
            qvto2(R"(\n \%\% Expected a file name to follow '%t' %s.)", R"(\x)", key,
                  "on the command line", 0, 0, err);
            if (failedWithTrace(err, "QVPCML")) return;
            refuse(err, "E-File name missing on command line");
            return;
        }
        const std::string& nameAsWritten = words[i + 1].text;
        ++i;
        // The name fields hold 512 characters; a longer name cut short would
        // name another file.
        if (name.size() > kLocationLength) {
            qvto2(R"(\n \%\% The file name following '%t' on the command line has more)",
                  R"( than %i characters.)", key, " ", static_cast<int>(kLocationLength), 0, err);
            if (failedWithTrace(err, "QVPCML")) return;
            refuse(err, "E-File name too long on command line");
            return;
        }

        auto repeated = [&]() {
            qvto1(R"(\n \%\% "-%t" appears twice on the command line.)", key.substr(1), 0, err);
            if (failedWithTrace(err, "QVPCML")) return;
            refuse(err, "E-Repeated key on command line");
        };
        auto stiAndCmf = [&]() {
            qvto(R"(\n \%\% Both "-sti" and "-cmf" appear on the command line.)", err);
            if (failedWithTrace(err, "QVPCML")) return;
            refuse(err, "E-sti and cmf both on command line");
        };
        auto logAndLon = [&]() {
            qvto(R"(\n \%\% Both "-log" and "-lon" appear on the command line.)", err);
            if (failedWithTrace(err, "QVPCML")) return;
            refuse(err, "E-log and lon both on command line");
        };

        if (key == "-sti") {
            if (b.StiGiven) return repeated();
            if (b.CmfGiven) return stiAndCmf();
            b.StiGiven = true;
            b.StiName.assign(name);
            continue;
        }
        if (key == "-cmf") {
            if (b.CmfGiven) return repeated();
            if (b.StiGiven) return stiAndCmf();
            const std::string_view k = trimRight(kind);
            if (k != "RUNVEK" && k != "PELKO" && k != "ZGPROG") {
                qvto1(R"(\n \%\% "-cmf" cannot appear on the command line %s.)", "with this program", 0,
                      err);
                if (failedWithTrace(err, "QVPCML")) return;
                refuse(err, "E-\"-cmf\" not allowed here on command line");
                return;
            }
            b.CmfGiven = true;
            b.CmfName.assign(name);
            continue;
        }
        if (key == "-log") {
            if (b.LogGiven) return repeated();
            if (b.LonGiven) return logAndLon();
            b.LogGiven = true;
        } else {  // -lon
            if (b.LogGiven) return logAndLon();
            if (b.LonGiven) return repeated();
            b.LonGiven = true;
        }

        // The LOG name may be made from the Stored-input or Command file's
        // name: "%sti" gives it the suffix ".log", "#sti" the rest of the
        // word after "#sti".
        b.LogName.assign(name);
        const std::string_view head = b.LogName.view().substr(0, 4);
        struct Pattern {
            std::string_view text;
            bool fromSti;
            bool percent;
        };
        static constexpr Pattern kPatterns[] = {
            {"%sti", true, true}, {"#sti", true, false}, {"%cmf", false, true}, {"#cmf", false, false}};
        for (const Pattern& p : kPatterns) {
            bool same = false;
            iccheq(head, p.text, same, err);
            if (!same) continue;
            const bool given = p.fromSti ? b.StiGiven : b.CmfGiven;
            if (!given) {
                qvto2(p.fromSti ? R"(\n \%\% "-log %t" can only appear after "-sti" part of )"
                                : R"(\n \%\% "-log %t" can only appear after "-cmf" part of )",
                      "the command line.", nameAsWritten, " ", 0, 0, err);
                if (failedWithTrace(err, "QVPCML")) return;
                refuse(err, p.fromSti ? "E-Need \"-sti\" first" : "E-Need \"-cmf\" first");
                return;
            }
            const std::string ext =
                p.percent ? std::string(".log") : std::string(trimRight(b.LogName.view().substr(4)));
            FixedString made(kLocationLength);
            qvcfe(p.fromSti ? b.StiName.view() : b.CmfName.view(), ext, made, err);
            if (failedWithTrace(err, "QVPCML")) return;
            b.LogName.assign(made.view());
            break;
        }
    }

    // -los: the temporary LOG, open on both terminal and LOG, goes on as the
    // LOG alone and the end of the run stays silent on the terminal.
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, err);
    if (failedWithTrace(err, "QVPCML")) return;
    if (losGiven) {
        if (letter != 'b') {
            failHere(err, "E-Unexpected TLOGCH", "QVPCML", true);
            return;
        }
        qvslog(true, unit, 'l', err);
        if (failedWithTrace(err, "QVPCML")) return;
    }
    qvssil(losGiven);
}

// Blanks the program location and records it afresh.
void qvpncd(CharField err) {
    qvbas1.ExePath.clear();
    qvbas1.CurrentDir.clear();
    qvbas1.ExePathKnown = false;
    qvbas1.CurrentDirKnown = false;
    qvlapncd(err);
    failedWithTrace(err, "QVPNCD");
}

// Records the running program's full path and the current directory.
void qvlapncd(CharField err) {
    // One character more than a field holds tells a path too long for it,
    // which counts as unknown.
    char buffer[kLocationLength + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) > kLocationLength) {
        qvto(R"(\n Cannot find full pathname of running EXE.)", err);
        if (failedWithTrace(err, "QVLAPNCD")) return;
    } else {
        qvbas1.ExePathKnown = true;
        const std::string_view path(buffer, static_cast<std::size_t>(n));
        qvbas1.ExePath.assign(path);
        qvto1(R"(\n Full path name of running EXE is: %s)", path, 0, err);
        if (failedWithTrace(err, "QVLAPNCD")) return;
    }

    if (::getcwd(buffer, sizeof buffer) == nullptr) {
        qvto(R"(\n Cannot find current directory.\n)", err);
        failedWithTrace(err, "QVLAPNCD");
        return;
    }
    const std::string_view dir(buffer);
    qvbas1.CurrentDirKnown = true;
    qvbas1.CurrentDir.assign(dir);
    qvto1(R"(\n Current directory is: %s\n)", dir, 0, err);
    failedWithTrace(err, "QVLAPNCD");
}

// The suite's folder: "qvdir" (or "QVDIR") from the environment, read once.
void qvlahenv(char action, CharField folder, int& len, CharField err) {
    SuiteFolder& s = suiteFolder();
    if (action == 's') {
        s.state = FolderState::NotFetched;
        return;
    }
    if (action != 'c') {
        failHere(err, "E-Unexpected ACTION", "QVLAHENV", true);
        return;
    }
    if (folder.size() != kLocationLength) {
        failHere(err, "E-ENV/ENVSAV problem", "QVLAHENV", true);
        return;
    }
    if (s.state == FolderState::Fetched) {
        folder.assign(s.folder.view());
        len = s.length;
        return;
    }
    if (s.state != FolderState::NotFetched) {
        failHere(err, std::string("E-Unexpected ENVKN ") + static_cast<char>(s.state), "QVLAHENV",
                 true);
        return;
    }

    constexpr std::size_t kValueLength = 100;
    const char* raw = std::getenv("qvdir");
    if (raw == nullptr) raw = std::getenv("QVDIR");
    std::string value = raw != nullptr ? std::string(raw) : std::string();
    if (value.size() > kValueLength) value.resize(kValueLength);
    value.resize(trimmedLength(value));
    if (value.empty()) value = "C:\\QV";
    // The folder goes between double quotes in a field of 100 characters.
    if (value.size() + 2 > kValueLength) {
        failHere(err, "E-ENV2 too short", "QVLAHENV", true);
        return;
    }
    // Only a successful fetch is remembered: a failed one is not given out
    // later as a blank folder.
    s.state = FolderState::Fetched;
    s.folder.assign(value);
    s.length = static_cast<int>(value.size());
    folder.assign(s.folder.view());
    len = s.length;
}

}  // namespace services
