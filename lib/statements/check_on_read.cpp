// Check-on-read of array labelling, its two readers, and the size check of
// arrays read back from direct-access files.
#include "statements/check_on_read.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "headerarray/real_by_header.h"
#include "headerarray/real_read.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::trimRight;

namespace {

// Compares the set, element and coefficient names expected for an array with the labelling found
// on a file, at chosen levels of severity, and wraps two reads of real arrays with that
// comparison. A reader fills a ReaderLabelling, forCheck turns it into a FileLabelling, and zgcse
// tests the tables before a Check object works through them. Check first pairs expected and file
// arguments in buildLists, then sweeps the pairs once for fatal mismatches and once for warnings,
// and report words the first one acted on. The outcome travels in the error text. r7rdc stands
// apart and compares only sizes.
constexpr std::string_view kCheckTrace = "ZGCSE";
using tables::kNameLength;

// A name as a field of 12 characters.
std::string field12(std::string_view name) {
    // A longer name loses its tail and a shorter one is padded with blanks, so COM becomes COM and
    // nine blanks.
    std::string out(trimRight(name).substr(0, kNameLength));
    out.resize(kNameLength, ' ');
    return out;
}

// One entry of a working list of the file: the argument (0-based) and its
// element number.
struct FileEntry {
    int arg;
    int element;
};

// One check of the labelling of one array.
class Check {
public:
    Check(std::string_view levels, std::string_view header, const ExpectedLabelling& expected,
          const textdata::SetTables& model, int nsets, const FileLabelling& file, CharField err)
        : header_(header), expected_(expected), model_(model), nsets_(nsets), file_(file), err_(err) {
        // Missing letters count as n. The first three are then reduced to f (fatal), n (no check)
        // or w (warn): y, Y and F become f, N becomes n, and other letters become w. So Yw gives
        // f, w, n and no exact check.
        for (std::size_t k = 0; k < 4; ++k) level_[k] = k < levels.size() ? levels[k] : 'n';
        for (std::size_t k = 0; k < 3; ++k) {
            if (level_[k] == 'y' || level_[k] == 'Y' || level_[k] == 'F') level_[k] = 'f';
            if (level_[k] == 'N') level_[k] = 'n';
            if (level_[k] != 'f' && level_[k] != 'n') level_[k] = 'w';
        }
        exact_ = level_[3] == 'y' || level_[3] == 'Y';
    }

    // Runs the check; false when a call failed or the mismatch was fatal.
    bool run(bool& allAgree);

private:
    char sets() const { return level_[0]; }
    char elements() const { return level_[1]; }
    char coefficient() const { return level_[2]; }
    // Whether the current sweep acts on a mismatch of LEVEL.
    bool acts(char level) const { return sweep_ == 1 ? level == 'f' : level != 'n'; }
    // A mismatch of KIND governed by LEVEL: true when the sweep acts on it
    // (its detail lines written in sweep 1 by DETAIL).
    template <class Detail>
    bool mismatch(std::string_view kind, char level, Detail&& detail) {
        // kind_ changes only when the sweep acts, so report names the mismatch that ended the
        // sweep. Sweep 2 writes no detail lines; the warning then names only the kind and the
        // header.
        if (!acts(level)) return false;
        kind_ = kind;
        if (sweep_ == 1) detail();
        return true;
    }
    // A detail message of two pieces.
    void say(std::string_view fmt1, std::string_view fmt2, std::string_view s1, std::string_view s2, int i1) {
        if (services::isError(err_.view())) return;
        services::qvtog('t', 0, fmt1, fmt2, R"(\x)", s1, s2, " ", i1, 0, 0.0f, 0.0f, err_);
    }
    // Builds the working lists; false when the check ends (a foreign set at
    // the fatal level).
    bool buildLists();
    // One sweep; true when a mismatch was acted on.
    bool sweep();
    bool setsAndElements();
    // The model's element name N of SET (blank outside the table).
    std::string modelElement(int set, std::int64_t n) const;
    // The file's element name at list position P, if the list has one.
    std::optional<std::string> fileName(std::int64_t p) const;
    // The carrying argument (0-based) of file argument ARG, if it lies on the file.
    std::optional<int> carrying(int arg) const;
    bool modelSet(int set) const { return set >= 1 && set <= nsets_; }
    bool known(int set) const {
        return modelSet(set) && static_cast<std::size_t>(set) <= model_.codes.count &&
               model_.codes.element(services::zeroBased(set))[0] == 'k';
    }
    std::string setName(int set) const {
        return modelSet(set) ? std::string(model_.names.element(services::zeroBased(set))) : std::string(12, ' ');
    }
    bool report();
    // True when A and B agree without regard to case or trailing blanks.
    bool sameName(std::string_view a, std::string_view b) {
        bool eq = false;
        services::icceq2(a, b, eq, err_);
        return eq;
    }

    std::string_view header_;
    const ExpectedLabelling& expected_;
    const textdata::SetTables& model_;
    int nsets_;
    const FileLabelling& file_;
    CharField err_;
    std::array<char, 4> level_{};
    bool exact_ = false;
    int sweep_ = 1;
    // Set by buildLists when the file names a set the model lacks and sets are at warning level;
    // sweep 2 turns it into a mismatch.
    bool foreign_ = false;
    int fileNarg_ = 0;
    std::string kind_;
    // The two lists are paired by position: entry j of one is compared with entry j of the other.
    std::vector<int> expectedList_;  // expected arguments (0-based)
    std::vector<FileEntry> fileList_;
};

std::string Check::modelElement(int set, std::int64_t n) const {
    if (!modelSet(set) || static_cast<std::size_t>(set) > model_.firstElements.size()) return std::string(12, ' ');
    // firstElements gives the 1-based place of the set's first name in elementNames, so a set
    // starting at 14 has its element 2 at 14 + 2 - 1 = 15. The sum is made in 64 bits, and a place
    // outside the table gives a blank name.
    const std::int64_t p = static_cast<std::int64_t>(model_.firstElements[services::zeroBased(set)]) + n - 1;
    if (p < 1 || p > static_cast<std::int64_t>(model_.elementNames.count)) return std::string(12, ' ');
    return std::string(model_.elementNames.element(services::zeroBased(p)));
}

std::optional<std::string> Check::fileName(std::int64_t p) const {
    if (p < 1 || p > static_cast<std::int64_t>(file_.names.count)) return std::nullopt;
    return std::string(file_.names.element(services::zeroBased(p)));
}

std::optional<int> Check::carrying(int arg) const {
    // Arguments over the same set share the names of one of them; the 1-based number stored here
    // leads to that one and comes back 0-based.
    const int c = file_.carrying[static_cast<std::size_t>(arg)];
    if (c < 1 || c > fileNarg_) return std::nullopt;
    return c - 1;
}

bool Check::buildLists() {
    const int narg = std::clamp(expected_.narg, 0, 7);
    for (int j = 0; j < narg; ++j) {
        const int s = expected_.sets[static_cast<std::size_t>(j)];
        const int e = expected_.elements[static_cast<std::size_t>(j)];
        // Without exact_ only whole sets of more than one element take part, so a fixed element or
        // a one-element set is left out on either side. For sets of sizes 3 and 1 followed by a
        // fixed element, only the first argument is listed. modelSet must be tested before sizes
        // is indexed.
        if (exact_ || (e == 0 && modelSet(s) && model_.sizes[services::zeroBased(s)] > 1)) expectedList_.push_back(j);
    }
    for (int i = 0; i < fileNarg_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (exact_) {
            fileList_.push_back({i, file_.elements[k]});
            continue;
        }
        if (file_.elements[k] != 0) continue;
        bool found = false;
        int pos = 0;
        if (nsets_ >= 1) {
            services::gicfd(field12(file_.setNames[k]), nsets_, model_.names, 1, nsets_, found, pos, err_);
            if (services::isError(err_.view())) return false;
        }
        if (!found) {
            // What a foreign set does depends on the level: f ends the check here with its
            // message, w leaves a note for sweep 2, and n just drops the argument. In none of
            // these cases does it enter fileList_.
            if (sets() == 'f') {
                say(R"(\n \%\% Unexpected set '%t' on the file.)", R"(\x)", file_.setNames[k], " ", 0);
                kind_ = "Set";
                return false;
            }
            if (sets() == 'w') foreign_ = true;
            continue;
        }
        if (model_.sizes[services::zeroBased(pos)] > 1) fileList_.push_back({i, 0});
    }
    return true;
}

bool Check::setsAndElements() {
    if (sweep_ == 2 && foreign_) return mismatch("Set", 'w', [] {});
    const std::size_t pairs = expectedList_.size();
    // The set names of each pair agree (filled while comparing).
    std::vector<bool> agree(pairs, false);
    for (std::size_t j = 0; j < pairs; ++j) {
        const int jj = static_cast<int>(j) + 1;
        const auto arg = static_cast<std::size_t>(expectedList_[j]);
        const int s = expected_.sets[arg];
        const int e = expected_.elements[arg];
        const std::string expectedSet = setName(s);
        // True ends the sweep. False means the mismatch is not for this sweep, and the callers go
        // on to the next pair.
        auto setMismatch = [&](std::string_view fileSet) {
            return mismatch("Set", sets(), [&] {
                say(R"(\n\%\% Set at argument %i on file is '%t' but)", R"( expected '%t'.)", fileSet, expectedSet, jj);
            });
        };
        if (j >= fileList_.size()) {
            if (sets() != 'n' && setMismatch(std::string(12, ' '))) return true;
            continue;
        }
        const FileEntry entry = fileList_[j];
        const std::string& ownSet = file_.setNames[static_cast<std::size_t>(entry.arg)];
        const std::optional<int> c = carrying(entry.arg);
        if (!c) {
            if (sets() != 'n' && setMismatch(ownSet)) return true;
            continue;
        }
        const auto ck = static_cast<std::size_t>(*c);
        const std::string& fileSet = file_.setNames[ck];
        const char code = file_.codes[ck];
        const int g = file_.starts[ck];
        const int f = entry.element;
        const bool namesAgree = sameName(fileSet, expectedSet);
        // Elements of differently named sets are not worth comparing; agree stays false, which
        // also keeps the pair out of the second loop.
        if (!namesAgree) {
            if (sets() != 'n' && setMismatch(fileSet)) return true;
            continue;
        }
        agree[j] = true;
        // A set standing against an element concerns both levels, so the stricter one applies. At
        // least one of them is not n here, because sweep calls this method only then, and w is
        // therefore right when neither is f.
        const char either = sets() == 'f' || elements() == 'f' ? 'f' : 'w';
        if (e > 0 && f > 0 && known(s) && code == 'k') {
            // The file's element f lies f - 1 places after the set's start: f = 3 and g = 10 give
            // place 12. A place outside the list is treated as a set mismatch.
            const std::optional<std::string> name = fileName(static_cast<std::int64_t>(f) + g - 1);
            if (!name) {
                if (sets() != 'n' && setMismatch(fileSet)) return true;
                continue;
            }
            const std::string wanted = modelElement(s, e);
            if (!sameName(*name, wanted) && elements() != 'n' &&
                mismatch("Element", elements(), [&] {
                    say(R"(\n\%\% Element at argument %i on file is '%t' but)", R"(\n  expected '%t'.)", *name,
                        wanted, jj);
                }))
                return true;
        } else if (exact_ && e > 0 && f == 0 && known(s)) {
            const std::string wanted = modelElement(s, e);
            if (mismatch("Set/Element", either, [&] {
                    say(R"(\n\%\% Found set '%t' at argument %i on file but)", R"(\n  expected element '%t'.)",
                        fileSet, wanted, jj);
                }))
                return true;
        } else if (exact_ && e == 0 && f > 0 && code == 'k') {
            // This reverse case needs only the file's name for the element, so the code on the
            // file matters and known(s) does not.
            const std::optional<std::string> name = fileName(static_cast<std::int64_t>(f) + g - 1);
            if (!name) {
                if (sets() != 'n' && setMismatch(fileSet)) return true;
                continue;
            }
            if (mismatch("Set/Element", either, [&] {
                    services::qvtog('t', 0, R"(\n\%\% Found element '%t' at argument %i on file but)",
                                    R"(\n  expected set '%t'.)", R"(\x)", *name, expectedSet, " ", jj, 0, 0.0f,
                                    0.0f, err_);
                }))
                return true;
        }
    }
    // Set names are compared for the whole list before the element lists below, so within a sweep
    // a wrong set in a late pair is reported ahead of a wrong element list in an early one.
    if (elements() == 'n') return false;
    // The element lists of the sets that agree; an argument whose file side
    // is one element has no list on the file.
    for (std::size_t j = 0; j < pairs && j < fileList_.size(); ++j) {
        if (!agree[j] || fileList_[j].element != 0) continue;
        const int jj = static_cast<int>(j) + 1;
        const int s = expected_.sets[static_cast<std::size_t>(expectedList_[j])];
        // agree is set only after carrying gave a value for the same entry, so the optional can be
        // read without a test.
        const auto ck = static_cast<std::size_t>(*carrying(fileList_[j].arg));
        if (!known(s) || file_.codes[ck] != 'k') continue;
        const int g = file_.starts[ck];
        if (g < 1 || g > static_cast<int>(file_.names.count)) {
            if (sets() != 'n' && mismatch("Set", sets(), [&] {
                    say(R"(\n\%\% Set at argument %i on file is '%t' but)", R"( expected '%t'.)", file_.setNames[ck],
                        setName(s), jj);
                }))
                return true;
            continue;
        }
        const std::int64_t size = model_.sizes[services::zeroBased(s)];
        // Walks the model's elements in order; for g = 10, element 3 is looked up at place 12 of
        // the file's names. A place past the end of the list gives no name, which counts as a
        // mismatch and is shown as blanks.
        for (std::int64_t k = 1; k <= size; ++k) {
            const std::optional<std::string> name = fileName(g + k - 1);
            const std::string wanted = modelElement(s, k);
            if (name && sameName(*name, wanted)) continue;
            const std::string shown = name ? *name : std::string(12, ' ');
            if (mismatch("Element", elements(), [&] {
                    services::qvtog('t', 0, R"(\n\%\% Element number %i in set at argument %i on file)",
                                    R"(\n  is '%t' but expected '%t'.)", R"(\x)", shown, wanted, " ",
                                    static_cast<int>(std::min<std::int64_t>(k, INT32_MAX)), jj, 0.0f, 0.0f, err_);
                    if (!services::isError(err_.view())) services::qvto1("(Set is '%t'.)", setName(s), 0, err_);
                }))
                return true;
            break;
        }
    }
    return false;
}

bool Check::sweep() {
    // Counts are compared only in exact mode, because otherwise the lists leave out fixed elements
    // and one-element sets.
    const char argLevel = exact_ ? sets() : 'n';
    const int expectedCount = static_cast<int>(expectedList_.size());
    const int fileCount = static_cast<int>(fileList_.size());
    // The order here fixes which mismatch gets reported, as the first one acted on returns:
    // counts, then sets and elements, then the coefficient name, which is compared even when the
    // file has no set names.
    if (file_.setsPresent && argLevel != 'n' && expectedCount != fileCount &&
        mismatch("Number of arguments", sets(), [&] {
            services::qvtog('t', 0, R"(\n\%\% Number of arguments on file is %i, expected %i.)", R"(\x)", R"(\x)", " ",
                            " ", " ", fileCount, expectedCount, 0.0f, 0.0f, err_);
        }))
        return true;
    if (file_.setsPresent && (sets() != 'n' || elements() != 'n') && setsAndElements()) return true;
    if (coefficient() != 'n' && !sameName(file_.coefficient, expected_.coefficient) &&
        mismatch("Coefficient", coefficient(), [&] {
            say(R"(\n\%\% Coefficient name on file is '%t' but)", R"( expected '%t'.)", file_.coefficient,
                expected_.coefficient, 0);
        }))
        return true;
    return false;
}

bool Check::report() {
    if (services::isError(err_.view())) {
        services::peret(kCheckTrace);
        return false;
    }
    // In sweep 1 the text ends as an error and false is returned; after sweep 2 a text starting
    // with W is left and the result is true.
    if (sweep_ == 1) {
        services::qvto2("(%t information mismatch reading", " from header '%t')", kind_, header_, 0, 0, err_);
        if (failedWithTrace(err_, kCheckTrace)) return false;
        services::qvto(" To turn off check-on-read, see QVD-3 section 4.4.", err_);
        if (failedWithTrace(err_, kCheckTrace)) return false;
        failHere(err_, "E:Check-on-read fatal error", kCheckTrace, false);
        return false;
    }
    services::qvto2(R"((\%\%WARNING. %t info mismatch reading)", " from header '%t')", kind_, header_, 0, 0, err_);
    if (failedWithTrace(err_, kCheckTrace)) return false;
    err_.assign("W-Check-on-read warning (see QVD-3, section 4.4)");
    int one = 1;
    services::qvwrn("in", one);
    return true;
}

bool Check::run(bool& allAgree) {
    allAgree = true;
    if (!file_.labelled) return true;
    fileNarg_ = std::clamp(file_.narg, 0, 7);
    if (file_.setsPresent && !buildLists()) {
        // buildLists returns false both for a failed call and for a fatal foreign set; err_ tells
        // them apart. For the second, sweep_ is 1, which makes report take its fatal branch.
        if (services::isError(err_.view())) {
            services::peret(kCheckTrace);
            return false;
        }
        allAgree = false;
        sweep_ = 1;
        return report();
    }
    // Two passes let a fatal mismatch win over a warning that comes earlier in the order. At
    // levels w, f, n a wrong set in the first pair is passed over in sweep 1, so that a wrong
    // element in the second pair can still end the check with an error.
    for (sweep_ = 1; sweep_ <= 2; ++sweep_) {
        if (sweep()) {
            allAgree = false;
            return report();
        }
        if (services::isError(err_.view())) {
            services::peret(kCheckTrace);
            return false;
        }
    }
    return true;
}

// The labelling the Header Array readers give, as the check takes it: a
// single-element argument ("e") is its one element name, element 1 of a
// list of one at its place in the table.
struct ReaderLabelling {
    static constexpr std::size_t kArgs = 7;
    bool argCountCheck = false, labelsPresent = false;
    int acdim = 0;
    services::FixedString coefName{kNameLength};
    // Seven names lie end to end in one block, 12 characters each. setNameRef and codeRef hand the
    // reader references into this object, which must therefore outlive the call.
    std::array<char, kArgs * kNameLength> setNames{};
    std::array<char, kArgs> codes{};
    std::array<int, kArgs> firstSameSet{}, setSizes{}, elad{};

    ReaderLabelling() {
        setNames.fill(' ');
        codes.fill(' ');
    }
    headerarray::CharArrayRef setNameRef() { return {setNames.data(), kNameLength, kArgs}; }
    headerarray::CharArrayRef codeRef() { return {codes.data(), 1, kArgs}; }

    FileLabelling forCheck(headerarray::CharArrayRef names) const {
        FileLabelling f;
        f.labelled = argCountCheck || labelsPresent || acdim > 0 || !coefName.trimmed().empty();
        f.narg = std::clamp(acdim, 0, 7);
        f.coefficient = std::string(coefName.view());
        f.setsPresent = labelsPresent;
        for (std::size_t i = 0; i < static_cast<std::size_t>(f.narg); ++i) {
            f.setNames[i] = std::string(setNames.data() + i * kNameLength, kNameLength);
            const char code = codes[i];
            // For code k a repeated set points to its first argument: if arguments 1 and 3 use the
            // same set, argument 3 gets 1. Otherwise the argument carries its own names.
            f.carrying[i] = code == 'k' && firstSameSet[i] >= 1 ? firstSameSet[i] : static_cast<int>(i) + 1;
            // A single element is recast as element 1 of a known list, so the lookup place 1 +
            // elad - 1 is elad itself.
            f.codes[i] = code == 'e' ? 'k' : code;
            f.elements[i] = code == 'e' ? 1 : 0;
            f.starts[i] = code == 'u' ? 0 : elad[i];
        }
        f.names = names.view();
        return f;
    }
};

bool wanted(std::string_view levels) {
    // Only the first four letters count: nnn or an empty text means no check, nwn means one.
    const std::string_view l = levels.substr(0, std::min<std::size_t>(levels.size(), 4));
    return l.find_first_not_of("nN") != std::string_view::npos;
}

}  // namespace

void zgcse(std::string_view levels, std::string_view header, const ExpectedLabelling& expected,
           const textdata::SetTables& model, int nsets, const FileLabelling& file, bool& allAgree, CharField errtxt) {
    // sizes and names are indexed by set number later without further tests, so nsets may not
    // exceed either table.
    const int usable = std::min<int>(nsets, static_cast<int>(std::min(model.sizes.size(), model.names.count)));
    if (nsets < 0 || usable < nsets) {
        failHere(errtxt, "E-Unexpected NSETS", kCheckTrace, true);
        return;
    }
    // These numbers index the tables too; set 0 or nsets + 1 is refused here.
    for (int j = 0; j < std::clamp(expected.narg, 0, 7); ++j) {
        const int s = expected.sets[static_cast<std::size_t>(j)];
        if (s < 1 || s > nsets) {
            failHere(errtxt, "E-Unexpected set number", kCheckTrace, true);
            return;
        }
    }
    Check check(levels, header, expected, model, nsets, file, errtxt);
    check.run(allAgree);
}

namespace {

// zggr7c, with the work vector WORK as fgr7ce takes it (its size, the
// vector and the first position; or the work given late).
template <class... Work>
void readChecked(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> decl,
                 std::span<const int, 7> start, std::span<int, 7> sizes, bool echo, CharField longName,
                 std::string_view levels, const ExpectedLabelling& expected, const textdata::SetTables& model,
                 int nsets, headerarray::CharArrayRef fileNames, std::string_view limitName, CharField errtxt,
                 Work&&... work) {
    constexpr std::string_view kOwn = "ZGGR7C";
    const bool check = wanted(levels);
    ReaderLabelling got;
    // The forwarded work arguments sit between fileNames and errtxt, one LateWork or three values,
    // which lets both forms of zggr7c share this body.
    headerarray::fgr7ce(unit, header, array, decl, start, sizes, echo, longName, check, got.argCountCheck, got.acdim,
                        got.coefName, got.labelsPresent, static_cast<int>(ReaderLabelling::kArgs), got.setNameRef(),
                        got.firstSameSet, got.codeRef(), got.setSizes, got.elad, static_cast<int>(fileNames.count),
                        limitName, fileNames, std::forward<Work>(work)..., errtxt);
    if (failedWithTrace(errtxt, kOwn)) return;
    if (!check) return;
    bool allAgree = true;
    // The values have been read by now; a fatal mismatch is reported through errtxt, and allAgree
    // goes no further.
    zgcse(levels, header, expected, model, nsets, got.forCheck(fileNames), allAgree, errtxt);
    failedWithTrace(errtxt, kOwn);
}

}  // namespace

void zggr7c(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> decl,
            std::span<const int, 7> start, std::span<int, 7> sizes, bool echo, CharField longName, int dwork,
            std::span<float> work, int workStart, std::string_view levels, const ExpectedLabelling& expected,
            const textdata::SetTables& model, int nsets, headerarray::CharArrayRef fileNames,
            std::string_view limitName, CharField errtxt) {
    readChecked(unit, header, array, decl, start, sizes, echo, longName, levels, expected, model, nsets, fileNames,
                limitName, errtxt, dwork, work, workStart);
}

void zggr7c(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> decl,
            std::span<const int, 7> start, std::span<int, 7> sizes, bool echo, CharField longName,
            const headerarray::LateWork& work, std::string_view levels, const ExpectedLabelling& expected,
            const textdata::SetTables& model, int nsets, headerarray::CharArrayRef fileNames,
            std::string_view limitName, CharField errtxt) {
    readChecked(unit, header, array, decl, start, sizes, echo, longName, levels, expected, model, nsets, fileNames,
                limitName, errtxt, work);
}

void zggtrv(int unit, std::string_view header, std::span<float> work, int room, int start, std::span<int, 7> dims,
            CharField longName, bool echo, std::string_view levels, const ExpectedLabelling& expected,
            const textdata::SetTables& model, int nsets, headerarray::CharArrayRef fileNames,
            std::string_view limitName, CharField errtxt) {
    constexpr std::string_view kOwn = "ZGGTRV";
    const bool check = wanted(levels);
    ReaderLabelling got;
    // Follows the same steps as readChecked, with a reader that takes a work vector, its room and
    // a start position; here echo goes just before errtxt instead of after the sizes.
    headerarray::grvade(unit, header, work, room, " ", start, dims, 7, longName, check, got.argCountCheck, got.acdim,
                        got.coefName, got.labelsPresent, static_cast<int>(ReaderLabelling::kArgs), got.setNameRef(),
                        got.firstSameSet, got.codeRef(), got.setSizes, got.elad, static_cast<int>(fileNames.count),
                        limitName, fileNames, echo, errtxt);
    if (failedWithTrace(errtxt, kOwn)) return;
    if (!check) return;
    bool allAgree = true;
    zgcse(levels, header, expected, model, nsets, got.forCheck(fileNames), allAgree, errtxt);
    failedWithTrace(errtxt, kOwn);
}

void r7rdc(int unit, int record, std::span<const int, 7> decl, std::span<float> array,
           std::span<const int, 7> expected, CharField errtxt) {
    constexpr std::string_view kOwn = "R7RDC";
    static constexpr std::array<int, 7> kFirst{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> found{};
    headerarray::rd7rm(unit, "dir", " ", record, decl, array, kFirst, found, errtxt);
    if (failedWithTrace(errtxt, kOwn)) return;
    // The sizes are compared after the read, in all seven places: 5,3,1,1,1,1,1 against
    // 5,4,1,1,1,1,1 is an error, although the array has already been handed to the reader.
    if (!std::equal(found.begin(), found.end(), expected.begin())) failHere(errtxt, "E-Sizes not as expected", kOwn, false);
}

}  // namespace statements
