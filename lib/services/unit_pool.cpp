// The unit pool: one static record of 240 positions, unit 50 + i at
// position i. The table of unit numbers is filled when the record is made
// and again at "begin"; the position of a unit follows from its number, so
// an action that names a unit (every line written asks for the unit's
// width) rebuilds and searches nothing.
#include "services/unit_pool.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "services/error_return.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace services {

namespace {

constexpr int kPoolSize = kLastPoolUnit - kFirstPoolUnit + 1;
constexpr std::size_t kDescLength = 6;
constexpr int kDefaultWidth = 80;
constexpr int kMaxWidth = 999;

struct Pool {
    std::array<int, kPoolSize> un{};
    std::array<bool, kPoolSize> inUse{};
    std::array<int, kPoolSize> width{};
    std::array<std::array<char, kDescLength>, kPoolSize> desc{};
    // 'n' not a temporary copy, 'y' a converted temporary copy, '?' free.
    std::array<char, kPoolSize> tempCopy{};
    // The run's file each unit was taken for (markRunFile).
    std::array<RunFile, kPoolSize> runFile{};

    Pool() {
        fillUnitNumbers();
        width.fill(kDefaultWidth);
        for (auto& d : desc) d.fill(' ');
        tempCopy.fill('?');
    }
    // UN(i) := 50 + i for every position.
    void fillUnitNumbers() {
        for (int i = 1; i <= kPoolSize; ++i) un[zeroBased(i)] = kFirstPoolUnit - 1 + i;
    }
    // The place in UN that the number of IUNIT, a unit number of the pool's
    // range, gives.
    static std::size_t placeOf(int iunit) { return zeroBased(iunit - (kFirstPoolUnit - 1)); }
    static bool inRange(int iunit) { return iunit >= kFirstPoolUnit && iunit <= kLastPoolUnit; }
    // INDEX := the place of IUNIT in UN; false when IUNIT is no unit of
    // the pool taken with "new" (and not given back).
    bool taken(int iunit, std::size_t& index) const {
        if (!inRange(iunit)) return false;
        index = placeOf(iunit);
        return un[index] == iunit && inUse[index];
    }
    // INDEX := the place of IUNIT in UN, the place its number gives; false
    // with ERRSTR set when IUNIT is not a pool unit.
    bool find(int iunit, std::size_t& index, CharField errstr) const {
        if (!inRange(iunit)) {
            failHere(errstr, "E - LUNIT does not exist", "QVUNI2", false);
            return false;
        }
        index = placeOf(iunit);
        if (un[index] != iunit) {
            failHere(errstr, "E-Unexpected UN(POS)", "QVUNI2", true);
            return false;
        }
        return true;
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

std::string_view descOf(const Pool& p, std::size_t index) {
    return {p.desc[index].data(), kDescLength};
}

// The action is a width action: "w" followed by anything.
bool isWidthAction(std::string_view act) { return !act.empty() && act[0] == 'w'; }

}  // namespace

// Every action of the pool. A failed call leaves the pool unchanged.
void qvuni2(std::string_view action, int& iunit, CharField undesc, CharField errstr) {
    Pool& p = pool();
    const std::string_view act = trimRight(action);

    // The width, asked for every line written, comes first.
    if (act == "width") {
        std::size_t i = 0;
        if (p.find(iunit, i, errstr)) iunit = p.width[i];
        return;
    }
    if (act == "w?") {
        qvtowe('t', 0, 'x', " QVUNI2 called with invalid action = (w?)");
        failHere(errstr, "E - bad QVUNIT action (w?)", "QVUNI2", true);
        return;
    }
    if (act == "begin") {
        p.fillUnitNumbers();
        p.inUse.fill(false);
        p.tempCopy.fill('?');
        // A free unit has no description, so reports about it name nothing,
        // and is taken for none of the run's files.
        for (auto& d : p.desc) d.fill(' ');
        p.runFile.fill(RunFile::None);
        return;
    }
    if (act == "new") {
        for (std::size_t i = 0; i < p.inUse.size(); ++i) {
            if (p.inUse[i]) continue;
            p.inUse[i] = true;
            p.width[i] = kDefaultWidth;
            const std::string_view given = undesc.view().substr(0, std::min(undesc.size(), kDescLength));
            p.desc[i].fill(' ');
            std::copy(given.begin(), given.end(), p.desc[i].begin());
            p.tempCopy[i] = 'n';
            p.runFile[i] = RunFile::None;
            iunit = p.un[i];
            return;
        }
        failHere(errstr, "E - No unit numbers left", "QVUNI2", false);
        return;
    }
    if (act != "end" && !isWidthAction(act) && act != "desc" && act != "tempcopy" &&
        act != "nottempc" && act != "tempc?") {
        std::string text = "E - Unexpected Action - ";
        text.append(act);
        failHere(errstr, text, "QVUNI2", false);
        return;
    }

    std::size_t i = 0;
    if (!p.find(iunit, i, errstr)) return;

    if (act == "end") {
        p.inUse[i] = false;
        p.tempCopy[i] = '?';
        p.desc[i].fill(' ');
        p.runFile[i] = RunFile::None;
    } else if (isWidthAction(act)) {
        int value = 0;
        qvchti(act.substr(1), value, errstr);
        if (failedWithTrace(errstr, "QVUNI2")) return;
        p.width[i] = std::min(value, kMaxWidth);
    } else if (act == "desc") {
        undesc.assign(descOf(p, i));
    } else if (act == "tempcopy") {
        p.tempCopy[i] = 'y';
    } else if (act == "nottempc") {
        p.tempCopy[i] = 'n';
    } else {  // "tempc?"
        undesc.assign("z");
        const char letter = p.tempCopy[i];
        if (letter == 'y' || letter == 'n') {
            undesc.assign(std::string_view(&letter, 1));
            return;
        }
        std::string line = "QVUNI2. ACTION=tempc?. UNIT=" + rightJustified(iunit, 6) + ". UNDESC=";
        line.append(descOf(p, i));
        qvtowe('t', 0, 'x', line);
        std::string text = "E-Unexpected value \"";
        text.push_back(letter);
        text.append("\" in IsTempCopyOpen array");
        failHere(errstr, text, "QVUNI2", true);
    }
}

bool poolWidth(int iunit, int& width) {
    if (!Pool::inRange(iunit)) return false;
    const Pool& p = pool();
    const std::size_t index = Pool::placeOf(iunit);
    if (p.un[index] != iunit) return false;
    width = p.width[index];
    return true;
}

void markRunFile(int iunit, RunFile what, CharField errstr) {
    Pool& p = pool();
    // Only a unit taken from the pool can be taken for a file.
    std::size_t index = 0;
    if (!p.taken(iunit, index)) {
        failHere(errstr, "E - Unit not taken from the pool", "MARKRUNFILE", true);
        return;
    }
    p.runFile[index] = what;
}

RunFile runFileOf(int iunit) {
    const Pool& p = pool();
    std::size_t index = 0;
    return p.taken(iunit, index) ? p.runFile[index] : RunFile::None;
}

// The pool for the actions that need no description.
void qvunit(std::string_view action, int& iunit, CharField errstr) {
    // ACTION's first N characters (blank-padded) are WORD.
    auto beginsWith = [action](std::string_view word) {
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((i < action.size() ? action[i] : ' ') != word[i]) return false;
        return true;
    };
    if (beginsWith("desc") || beginsWith("tempcopy") || beginsWith("nottempc") ||
        beginsWith("tempc?")) {
        std::string text = "E-Unexpected ACTION:";
        text.append(trimRight(action));
        failHere(errstr, text, "QVUNIT", true);
        return;
    }
    char blank[kDescLength];
    std::fill_n(blank, kDescLength, ' ');
    qvuni2(action, iunit, CharField(blank, kDescLength), errstr);
    failedWithTrace(errstr, "QVUNIT");
}

}  // namespace services
