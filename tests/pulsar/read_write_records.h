// Test helper: READ, WRITE and DISPLAY groups of the read, write and
// display executor as the model's translator writes them, for tests that
// write them into a record file of their scratch folder.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace read_write_testing {

// One READ, WRITE or DISPLAY group as the model's translator writes it.
struct Action {
    std::string igtype = "rd";
    int igno = 31;
    // The mapping record of "wm".
    char mapForm = 'c';
    std::string mapName = "DISA_COMM";
    int mapSet1 = 11, mapSet2 = 2;
    char actp = 's';
    int obno = 3;
    std::vector<int> argset{3, 1};
    int flno = 1, nwflno = 0;
    char flkind = 'h';
    std::string header = "V003", headr2;
    char cstp = 'r';
    bool ondisk = false;
    std::string obname = "V03";
    bool updmod = false;
    char prelim = 'y';
    std::string rdtxor = "row";
    char txsep = ' ';
    int readno = 3;
    char every = 'n';
    bool isvar = false;
    char ifhdr = 'n';
    // The statement's Postsim letter (blank in the translator's groups).
    char postsim = ' ';
    // The statement's own text (comment lines, Display headings).
    std::string comtxt;
    // The long name of a write, or its length when given.
    std::string longName;
    std::optional<int> lnlen;
    // ACTP "c" and "S": the fixed elements; "S": the data's sets, the
    // subset mappings per argument, their total and their list.
    std::vector<int> ieint;
    std::vector<int> dataSets, nssmap, list;
    std::optional<int> mappings;
};

// The action number of READ READNO in the example's action list: the
// READs of coefficients 1 to 22 are actions 29 to 50, those of TMSK_DEN and
// TMSK_NUM actions 52 and 53.
inline int actionOfRead(int readno) { return readno <= 22 ? 28 + readno : 29 + readno; }

inline auxwrite::RecordList recordsOf(const Action& a) {
    using auxwrite::integer;
    using auxwrite::logical;
    using auxwrite::text;
    auxwrite::RecordList out;
    out.push_back(auxwrite::dataRecord({text(a.igtype, 2), integer(a.igno)}));
    if (a.igtype == "wm") {
        out.push_back(auxwrite::dataRecord({text(std::string(1, a.mapForm), 1), integer(1), text(a.mapName, 12), integer(a.mapSet1),
                                            integer(a.mapSet2)}));
    }
    const int lnlen = a.lnlen.value_or(static_cast<int>(a.longName.size()));
    auxwrite::Record arg{text(std::string(1, a.actp), 1), integer(a.obno), integer(static_cast<int>(a.argset.size()))};
    for (int s : a.argset) arg.push_back(integer(s));
    for (const auxwrite::Field& f :
         {integer(a.flno), integer(a.nwflno), text(std::string(1, a.flkind), 1), text(a.header, 4),
          text(a.headr2, 4), integer(lnlen), text(std::string(1, a.cstp), 1), logical(a.ondisk), text(a.obname, 15),
          logical(a.updmod), text(std::string(1, a.prelim), 1), text(a.rdtxor, 3), text(std::string(1, a.txsep), 1),
          integer(a.readno), text(std::string(1, a.every), 1), text(a.comtxt, 80), text(std::string(1, a.postsim), 1), logical(a.isvar),
          text(std::string(1, a.ifhdr), 1)}) {
        arg.push_back(f);
    }
    out.push_back(auxwrite::dataRecord(arg));
    if (a.igtype == "wr" || a.igtype == "wm") {
        out.push_back(auxwrite::dataRecord({text(a.longName, static_cast<std::size_t>(std::max(lnlen, 0)))}));
    }
    auto ints = [](auxwrite::Record& r, const std::vector<int>& v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(integer(i < v.size() ? v[i] : 0));
    };
    const std::size_t n = a.argset.size();
    if (a.actp == 'c') {
        auxwrite::Record r;
        ints(r, a.ieint, n);
        r.push_back(logical(false));
        out.push_back(auxwrite::dataRecord(r));
    } else if (a.actp == 'S') {
        auxwrite::Record r;
        ints(r, a.ieint, n);
        ints(r, a.dataSets.empty() ? a.argset : a.dataSets, n);
        ints(r, a.nssmap, n);
        r.push_back(integer(a.mappings.value_or(static_cast<int>(a.list.size()))));
        ints(r, a.list, a.list.size());
        r.push_back(logical(false));
        out.push_back(auxwrite::dataRecord(r));
    }
    return out;
}

inline Action readOf(char prelim, char every) {
    Action a;
    a.prelim = prelim;
    a.every = every;
    return a;
}
// The read of coefficient OBNO (one of V03 to V22, READ number OBNO) over
// ARGSET at HEADER, ACTP "s" unless said.
inline Action readOfV(int obno, std::vector<int> argset, const std::string& header, char actp = 's') {
    Action a = readOf('y', 'n');
    a.actp = actp;
    a.obno = obno;
    a.obname = "V" + std::string(obno < 10 ? "0" : "") + std::to_string(obno);
    a.argset = std::move(argset);
    a.header = header;
    a.readno = obno;
    a.igno = actionOfRead(obno);
    return a;
}
inline Action writeOf(int flno, char cstp = 'r', bool updmod = false) {
    Action a;
    a.igtype = "wr";
    a.igno = 87;
    a.obno = 26;
    a.obname = "TMSK_HAT";
    a.argset = {12, 1, 1};
    a.flno = flno;
    a.flkind = 't';
    a.cstp = cstp;
    a.updmod = updmod;
    if (cstp == 'S') a.obno = -99;
    return a;
}
// A as the writer of an extra statement's records gives a display: no
// file, header or long name, the text order and separator unset.
inline Action asExtraDisplay(Action a) {
    a.igtype = "ds";
    a.flno = a.nwflno = 0;
    a.flkind = ' ';
    a.header = a.headr2 = "";
    a.rdtxor = "???";
    a.txsep = ' ';
    a.lnlen = 1;
    return a;
}
inline Action displayOf() {
    Action a;
    a.igtype = "ds";
    a.igno = 88;
    a.obno = 25;
    a.obname = "TMSK_L";
    a.argset = {12, 1, 1};
    a.flno = 0;
    a.flkind = ' ';
    return a;
}

// A with CHANGE made.
inline Action with(Action a, void (*change)(Action&)) {
    change(a);
    return a;
}

}  // namespace read_write_testing
