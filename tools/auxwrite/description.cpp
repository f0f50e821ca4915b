// Layer 1 of the Auxiliary-file writer: the reader of a model description.
//
// A description is a text file read line by line. "!" starts a comment that
// runs to the end of the line (outside a quoted text); blank lines are
// skipped. Every other line is a keyword followed by its values, separated
// by blanks:
//  - a value is a word without blanks, or a text in double quotes (which
//    may hold blanks, "!", "=" and ","; it holds no double quote);
//  - in a row or a record a value is given as KEY=VALUE; a list is written
//    VALUE,VALUE,... and KEY= alone is the empty list; a key not given
//    takes its default (below);
//  - numbers are decimal 4-byte integers; a text longer than its column
//    holds is an error (a letter is a text of 1 character).
//
// The head, each line at most once (shown with its default):
//   version 55               format version of the Statement file
//   flags                    the numbers (1 to 17) of the program flags set
//   gsen 0 0 0 0 0 0 0 0     the eight "GSEN" integers
//   capabilities 0 0 0 0 0   the five capability counts (third "BPNF" record)
//   displays 0               count 9 of the second "BPNF" record
//   assertions 0             count 13 of the second "BPNF" record
//   information ""           the Information file's name (512 characters)
//   stamp ""                 the creation stamp (40 characters), written
//                            as the fifth "BPNF" record and as "DTXT"
//   generation y             the letter of "90CD"
//   nucs 0                   the count of "NUCS"
//   flus n n                 "FLUS": one letter per logical file and one
//                            more (default all "n")
// Every other count of the head is derived from the tables.
//
// The tables: one row per object, the objects numbered from 1 in the order
// of their rows; the keys are the Table file's headers (text lengths in
// brackets, defaults after "="; "n" for letters and blank for texts unless
// shown, 0 for numbers):
//   action      IGTP (2)  CSRI (coefficient numbers)  IGPS
//   coefficient CSNM (12)  CSTN (argument sets)  CSOW  CSSM  CSTP=r  CSAS
//               CSNU  CSMD  CSMC  CSIU  CSDI  CSLB (80)  CSRP  CSPI
//   range       CSRT (one value-range code)
//   set         STNM (12)  SZUB  ELAD  STLB (80)  STEH (4)  STEF  ELST=u
//               STTP  STIS  STIE  STSI  STEI  STTM (6)  STPS
//               STEL (the element names of a fixed set, 12 each)
//   subset      SSLS  SSBS  SSEF  SSEH (4)  SSPS
//   file        FLSM  FLTP (3)=old  FLST  FLFM=h  FLLN (20)  FLAN (40)
//               FLTO (3)  FLSP
//   read        RDFN  RDAG (seven numbers, all 0 by default)  RDIN  RDHD (4)
//   transfer    TRF1  TRF2  TRHD (4)
//   write       WRFN  WRHD (4)  WRVL
//   variable    VCNM (15)  VCST  VSTN (argument sets)  VCPG  VCLB (80)
//               CSMV (linked coefficients)  VCLV  VCLC (16)  VCTP=c
//   condensed   CVTP=c  ARGUMENTS (its number of argument entries)
//   backsolved  BVTP=c  ARGUMENTS
//   equation    EQNM (20)  EQLB (80)  EQST  ESTN (argument sets)  EQPG
//   complementarity CPIN (eleven numbers, all 0 by default)  CPCH (63)
// "NCSR", "CNIN", "VNIN", "NCSV" and "ENIN" are the lengths of the rows'
// lists, "TPCR" the number of "range" rows. A further Table-file header,
// written after the tables:
//   header      NAME (4)  TYPE=1C (1C or 2I)  LONG (70)  VALUES (a list)
//               and LENGTH (1C; default the longest value) or ROWS and
//               COLUMNS (2I; default one column of all values)
//
// The records after the head's marker "BCBC", in order of their lines
// (keys as the record layouts name the fields):
//   setrecord   SETNO  NAME (12)  SIZE  TYPE  SZST=f  ELST=f  FILE
//               HEADER (4)  START  IEIN  SZCN  ISCN  IECN  ISTEM (6)
//               SETCND=" "  FIRST  SECOND  EXPRESSION (y or n)  POSTSIM
//   nrecord     SSNO  SMALL  BIG  KIND=e  FILE  HEADER (4)  NAME (12)
//               SUPERSET (12)  POSTSIM
//   irecord     SSNO  SMALL  BIG  ELST=i  NAME (12)  SUPERSET (12)  POSTSIM
//   crecord     A  B  CHAIN (subset numbers)  NAME (12)  SUPERSET (12)
//               POSTSIM
//   record      fields in order, each I=number, L=y or L=n, or Cn=text
//               (a text of n characters)
// A SET record is written after the tag "st", a subset record after "ss",
// and every record after 4 blanks.
#include "tools/auxwrite/description.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <istream>
#include <set>
#include <utility>

namespace auxwrite {

namespace {

// One value of a line: KEY=ITEMS or, without a key, its items.
struct Token {
    bool keyed = false;
    std::string key;
    std::vector<std::string> items;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits LINE into its tokens, up to a comment; false with WHY after an
// unterminated quote.
bool splitLine(std::string_view line, std::vector<Token>& tokens, std::string& why) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n || line[i] == '!') return true;
        Token t;
        std::string item;
        bool started = false, quoted = false, listed = false;
        while (i < n && !isBlank(line[i]) && line[i] != '!') {
            const char c = line[i];
            if (c == '"') {
                const std::size_t end = line.find('"', i + 1);
                if (end == std::string_view::npos) {
                    why = "a quoted text is not closed";
                    return false;
                }
                item.append(line.substr(i + 1, end - i - 1));
                started = quoted = true;
                i = end + 1;
            } else if (c == '=' && !t.keyed && !quoted && !listed) {
                t.keyed = true;
                t.key = std::move(item);
                item.clear();
                started = false;
                ++i;
            } else if (c == ',') {
                t.items.push_back(std::move(item));
                item.clear();
                started = false;
                listed = true;
                ++i;
            } else {
                item.push_back(c);
                started = true;
                ++i;
            }
        }
        if (started || listed) t.items.push_back(std::move(item));
        tokens.push_back(std::move(t));
    }
}

// A 4-byte integer written in decimal.
bool toNumber(std::string_view s, std::int32_t& value) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return !s.empty() && ec == std::errc() && ptr == end;
}

// The values of one line, taken by key with their defaults; every error is
// added with the line.
class Row {
public:
    Row(std::string_view keyword, int line, std::vector<Token> tokens, Breaches& errors)
        : keyword_(keyword), line_(line), tokens_(std::move(tokens)), errors_(errors) {}

    const std::vector<Token>& tokens() const { return tokens_; }

    // Checks that every value is KEY=VALUE with a key given once.
    void requireKeys() {
        std::set<std::string, std::less<>> seen;
        for (const Token& t : tokens_) {
            if (!t.keyed)
                error(keyword_, "a value without a key (write KEY=VALUE)");
            else if (!seen.insert(t.key).second)
                error(t.key, "given twice");
        }
    }
    // The text at KEY, of at most LENGTH characters.
    std::string text(std::string_view key, std::size_t length, std::string_view fallback = "") {
        const Token* t = take(key);
        if (!t) return std::string(fallback);
        return oneText(key, *t, length);
    }
    // The number at KEY.
    std::int32_t number(std::string_view key, std::int32_t fallback = 0) {
        const Token* t = take(key);
        if (!t) return fallback;
        if (t->items.size() != 1) {
            error(key, "one number expected");
            return fallback;
        }
        return toValue(key, t->items.front());
    }
    // The list of numbers at KEY; with EXACTLY above 0 it must hold that
    // many (all 0 when not given).
    std::vector<std::int32_t> numbers(std::string_view key, std::size_t exactly = 0) {
        std::vector<std::int32_t> values;
        const Token* t = take(key);
        if (!t) return std::vector<std::int32_t>(exactly, 0);
        for (const std::string& s : t->items) values.push_back(toValue(key, s));
        if (exactly > 0 && values.size() != exactly) {
            error(key, std::to_string(exactly) + " numbers expected, " + std::to_string(values.size()) + " given");
            values.resize(exactly, 0);
        }
        return values;
    }
    // The list of texts at KEY, each of at most LENGTH characters.
    std::vector<std::string> texts(std::string_view key, std::size_t length) {
        std::vector<std::string> values;
        const Token* t = take(key);
        if (!t) return values;
        for (const std::string& s : t->items) values.push_back(fitting(key, s, length));
        return values;
    }
    // "y" true, "n" false.
    bool yes(std::string_view key) {
        const std::string s = text(key, 1, "n");
        if (s != "y" && s != "n") error(key, "y or n expected");
        return s == "y";
    }
    // Every key the row's kind does not know is an error.
    void finish() {
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].keyed && std::find(taken_.begin(), taken_.end(), i) == taken_.end())
                error(tokens_[i].key, "unknown key for \"" + keyword_ + "\"");
    }

    std::string oneText(std::string_view key, const Token& t, std::size_t length) {
        if (t.items.size() > 1) {
            error(key, "one text expected");
            return {};
        }
        return fitting(key, t.items.empty() ? std::string() : t.items.front(), length);
    }
    // S, of at most LENGTH characters.
    std::string fitting(std::string_view key, std::string s, std::size_t length) {
        if (s.size() > length) error(key, "\"" + s + "\" is longer than " + std::to_string(length) + " characters");
        return s;
    }
    std::int32_t toValue(std::string_view key, const std::string& s) {
        std::int32_t v = 0;
        if (!toNumber(s, v)) error(key, "\"" + s + "\" is not a 4-byte integer");
        return v;
    }
    void error(std::string_view item, std::string text) {
        errors_.push_back({line_, std::string(item), std::move(text)});
    }

private:
    const Token* take(std::string_view key) {
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (tokens_[i].keyed && tokens_[i].key == key) {
                taken_.push_back(i);
                return &tokens_[i];
            }
        }
        return nullptr;
    }

    std::string keyword_;
    int line_;
    std::vector<Token> tokens_;
    std::vector<std::size_t> taken_;
    Breaches& errors_;
};

// Appends LIST to the flat table ALL and its length to COUNTS.
void appendList(std::vector<std::int32_t>& all, std::vector<std::int32_t>& counts,
                const std::vector<std::int32_t>& list) {
    all.insert(all.end(), list.begin(), list.end());
    counts.push_back(static_cast<std::int32_t>(list.size()));
}

// ---- The head -----------------------------------------------------------------

// The positions of the head's counts that the description gives (1-based).
constexpr std::size_t kDisplaysCount = 9;
constexpr std::size_t kAssertionsCount = 13;
constexpr std::int32_t kFlags = 17;

// The positional values of a head line, one item each.
std::vector<std::string> positional(Row& row) {
    std::vector<std::string> values;
    for (const Token& t : row.tokens()) {
        if (t.keyed || t.items.size() != 1)
            row.error(t.keyed ? t.key : std::string("value"), "a single value expected");
        else
            values.push_back(t.items.front());
    }
    return values;
}

// Exactly N numbers of a head line into VALUES.
template <std::size_t N>
void headNumbers(Row& row, std::string_view keyword, std::array<std::int32_t, N>& values) {
    const std::vector<std::string> given = positional(row);
    if (given.size() != N) {
        row.error(keyword, std::to_string(N) + " numbers expected, " + std::to_string(given.size()) + " given");
        return;
    }
    for (std::size_t i = 0; i < N; ++i) values[i] = row.toValue(keyword, given[i]);
}

// One value of a head line.
std::string headValue(Row& row, std::string_view keyword) {
    const std::vector<std::string> given = positional(row);
    if (given.size() != 1) {
        row.error(keyword, "one value expected");
        return {};
    }
    return given.front();
}

// A text of at most LENGTH characters as the one value of a head line.
std::string headText(Row& row, std::string_view keyword, std::size_t length) {
    return row.fitting(keyword, headValue(row, keyword), length);
}

using HeadReader = void (*)(Description&, Row&, std::string_view);

const std::map<std::string, HeadReader, std::less<>>& headReaders() {
    static const std::map<std::string, HeadReader, std::less<>> readers = {
        {"version", [](Description& d, Row& r, std::string_view k) { d.head.version = r.toValue(k, headValue(r, k)); }},
        {"flags",
         [](Description& d, Row& r, std::string_view k) {
             for (const std::string& s : positional(r)) {
                 const std::int32_t n = r.toValue(k, s);
                 if (n < 1 || n > kFlags)
                     r.error(k, "flag " + s + " is not within 1 to 17");
                 else
                     d.head.flags[static_cast<std::size_t>(n - 1)] = true;
             }
         }},
        {"gsen", [](Description& d, Row& r, std::string_view k) { headNumbers(r, k, d.head.sizes); }},
        {"capabilities", [](Description& d, Row& r, std::string_view k) { headNumbers(r, k, d.head.capabilities); }},
        {"displays",
         [](Description& d, Row& r, std::string_view k) {
             d.head.counts[kDisplaysCount - 1] = r.toValue(k, headValue(r, k));
         }},
        {"assertions",
         [](Description& d, Row& r, std::string_view k) {
             d.head.counts[kAssertionsCount - 1] = r.toValue(k, headValue(r, k));
         }},
        {"information", [](Description& d, Row& r, std::string_view k) { d.head.informationFile = headText(r, k, 512); }},
        {"stamp",
         [](Description& d, Row& r, std::string_view k) {
             d.head.stamp = headText(r, k, 40);
             d.tables.stamp = d.head.stamp;
         }},
        {"generation", [](Description& d, Row& r, std::string_view k) { d.tables.ch90cd = headText(r, k, 1); }},
        {"nucs", [](Description& d, Row& r, std::string_view k) { d.tables.nucs = r.toValue(k, headValue(r, k)); }},
        {"flus",
         [](Description& d, Row& r, std::string_view k) {
             for (const std::string& s : positional(r)) d.tables.fludst.push_back(r.fitting(k, s, 1));
             d.updatesGiven = true;
         }},
    };
    return readers;
}

// ---- The tables ---------------------------------------------------------------

// A further header of the Table file.
TableArray furtherHeader(Row& r) {
    const std::string name = r.text("NAME", 4);
    const std::string type = r.text("TYPE", 2, "1C");
    const std::string longName = r.text("LONG", 70);
    if (type == "2I") {
        const std::vector<std::int32_t> values = r.numbers("VALUES");
        const auto count = static_cast<std::int32_t>(values.size());
        const std::int32_t columns = r.number("COLUMNS", 1);
        const std::int32_t rows = r.number("ROWS", columns > 0 ? count / columns : 0);
        if (rows < 0 || columns < 0 || std::int64_t{rows} * columns != count)
            r.error("VALUES", std::to_string(count) + " values do not fill " + std::to_string(rows) + " rows of " +
                                  std::to_string(columns) + " columns");
        return integers(name, longName, rows, columns, values);
    }
    if (type != "1C") r.error("TYPE", "1C or 2I expected");
    std::vector<std::string> values = r.texts("VALUES", std::string::npos);
    std::size_t longest = 1;
    for (const std::string& v : values) longest = std::max(longest, v.size());
    const std::int32_t length = r.number("LENGTH", static_cast<std::int32_t>(longest));
    if (length < 1 || static_cast<std::size_t>(length) < longest)
        r.error("LENGTH", "the values need " + std::to_string(longest) + " characters");
    return strings(name, longName, static_cast<std::size_t>(std::max(length, 1)), std::move(values));
}

using RowReader = void (*)(Description&, Row&);

struct TableRow {
    RowReader read;
    std::vector<int> DescriptionLines::*lines;
};

const std::map<std::string, TableRow, std::less<>>& tableRows() {
    static const std::map<std::string, TableRow, std::less<>> rows = {
        {"action",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.igtp.push_back(r.text("IGTP", 2));
              appendList(t.csrig, t.ncsrig, r.numbers("CSRI"));
              t.igpostsim.push_back(r.text("IGPS", 1, "n"));
          },
          &DescriptionLines::actions}},
        {"coefficient",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.csnam.push_back(r.text("CSNM", 12));
              appendList(t.csstn, t.csnind, r.numbers("CSTN"));
              t.csow.push_back(r.text("CSOW", 1, "n"));
              t.cssmch.push_back(r.text("CSSM", 1, "n"));
              t.cstp.push_back(r.text("CSTP", 1, "r"));
              t.csas.push_back(r.text("CSAS", 1, "n"));
              t.csnud.push_back(r.text("CSNU", 1, "n"));
              t.csmpdm.push_back(r.number("CSMD"));
              t.csmpcd.push_back(r.number("CSMC"));
              t.csiufm.push_back(r.text("CSIU", 1, "n"));
              t.csdif.push_back(r.number("CSDI"));
              t.cslb.push_back(r.text("CSLB", 80));
              t.csvrp.push_back(r.number("CSRP"));
              t.cspostsim.push_back(r.text("CSPI", 1, "n"));
          },
          &DescriptionLines::coefficients}},
        {"range", {[](Description& d, Row& r) { d.tables.csvrst.push_back(r.text("CSRT", 1)); }, &DescriptionLines::ranges}},
        {"set",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.stnm.push_back(r.text("STNM", 12));
              t.szub.push_back(r.number("SZUB"));
              t.elad.push_back(r.number("ELAD"));
              t.stlb.push_back(r.text("STLB", 80));
              t.stelhd.push_back(r.text("STEH", 4));
              t.stelfn.push_back(r.number("STEF"));
              t.stelst.push_back(r.text("ELST", 1, "u"));
              t.sttp.push_back(r.text("STTP", 1, "n"));
              t.stiscn.push_back(r.number("STIS"));
              t.stiecn.push_back(r.number("STIE"));
              t.stisin.push_back(r.number("STSI"));
              t.stiein.push_back(r.number("STEI"));
              t.stistm.push_back(r.text("STTM", 6));
              t.stpostsim.push_back(r.text("STPS", 1, "n"));
              const std::vector<std::string> elements = r.texts("STEL", 12);
              t.stel.insert(t.stel.end(), elements.begin(), elements.end());
              d.elementCounts.push_back(static_cast<std::int32_t>(elements.size()));
          },
          &DescriptionLines::sets}},
        {"subset",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.ssltsn.push_back(r.number("SSLS"));
              t.ssbgsn.push_back(r.number("SSBS"));
              t.ssenfn.push_back(r.number("SSEF"));
              t.ssenhd.push_back(r.text("SSEH", 4));
              t.sspostsim.push_back(r.text("SSPS", 1, "n"));
          },
          &DescriptionLines::subsets}},
        {"file",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.flsm.push_back(r.text("FLSM", 1, "n"));
              t.fltyp.push_back(r.text("FLTP", 3, "old"));
              t.flstat.push_back(r.text("FLST", 1, "n"));
              t.flfm.push_back(r.text("FLFM", 1, "h"));
              t.fllnam.push_back(r.text("FLLN", 20));
              t.flanam.push_back(r.text("FLAN", 40));
              t.fltoo.push_back(r.text("FLTO", 3));
              t.flspsp.push_back(r.text("FLSP", 1, "n"));
          },
          &DescriptionLines::files}},
        {"read",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.rdfln.push_back(r.number("RDFN"));
              const std::vector<std::int32_t> args = r.numbers("RDAG", 7);
              std::array<std::int32_t, 7> row{};
              std::copy_n(args.begin(), 7, row.begin());
              t.rdarg.push_back(row);
              t.rdinit.push_back(r.text("RDIN", 1, "n"));
              t.rdhd.push_back(r.text("RDHD", 4));
          },
          &DescriptionLines::reads}},
        {"transfer",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.trfln1.push_back(r.number("TRF1"));
              t.trfln2.push_back(r.number("TRF2"));
              t.trhd.push_back(r.text("TRHD", 4));
          },
          &DescriptionLines::transfers}},
        {"write",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.wrfln.push_back(r.number("WRFN"));
              t.wrhd.push_back(r.text("WRHD", 4));
              t.wrvltp.push_back(r.text("WRVL", 1, "n"));
          },
          &DescriptionLines::writes}},
        {"variable",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.vcnam.push_back(r.text("VCNM", 15));
              t.vcstat.push_back(r.text("VCST", 1, "n"));
              appendList(t.vcstn, t.vcnind, r.numbers("VSTN"));
              t.vcpgch.push_back(r.text("VCPG", 1, "n"));
              t.vclb.push_back(r.text("VCLB", 80));
              appendList(t.csmvc, t.ncsmvc, r.numbers("CSMV"));
              t.vclev.push_back(r.number("VCLV"));
              t.vclevc.push_back(r.text("VCLC", 16));
              t.vctp.push_back(r.text("VCTP", 1, "c"));
          },
          &DescriptionLines::variables}},
        {"condensed",
         {[](Description& d, Row& r) {
              d.tables.cvctp.push_back(r.text("CVTP", 1, "c"));
              d.condensedArguments.push_back(r.number("ARGUMENTS"));
          },
          &DescriptionLines::condensed}},
        {"backsolved",
         {[](Description& d, Row& r) {
              d.tables.bvctp.push_back(r.text("BVTP", 1, "c"));
              d.backsolvedArguments.push_back(r.number("ARGUMENTS"));
          },
          &DescriptionLines::backsolved}},
        {"equation",
         {[](Description& d, Row& r) {
              Tables& t = d.tables;
              t.eqnam.push_back(r.text("EQNM", 20));
              t.eqlb.push_back(r.text("EQLB", 80));
              t.eqstat.push_back(r.text("EQST", 1, "n"));
              appendList(t.eqstn, t.eqnind, r.numbers("ESTN"));
              t.eqpgch.push_back(r.text("EQPG", 1, "n"));
          },
          &DescriptionLines::equations}},
        {"complementarity",
         {[](Description& d, Row& r) {
              const std::vector<std::int32_t> values = r.numbers("CPIN", 11);
              std::array<std::int32_t, 11> row{};
              std::copy_n(values.begin(), 11, row.begin());
              d.tables.cpint.push_back(row);
              d.tables.cpchar.push_back(r.text("CPCH", 63));
          },
          &DescriptionLines::complementarities}},
        {"header", {[](Description& d, Row& r) { d.tables.further.push_back(furtherHeader(r)); },
          &DescriptionLines::headers}},
    };
    return rows;
}

// ---- The records after the head ----------------------------------------------

// One letter at KEY.
char letterAt(Row& r, std::string_view key, std::string_view fallback) {
    const std::string s = r.text(key, 1, fallback);
    return s.empty() ? ' ' : s.front();
}

// The subset number and the two sets of an N- or I-record.
template <class SubsetRecord>
void subsetSets(Row& r, SubsetRecord& s) {
    s.subset = r.number("SSNO");
    s.smallSet = r.number("SMALL");
    s.bigSet = r.number("BIG");
}
// The names and the post-simulation letter that end every subset record.
template <class SubsetRecord>
void subsetEnding(Row& r, SubsetRecord& s) {
    s.subsetName = r.text("NAME", 12);
    s.supersetName = r.text("SUPERSET", 12);
    s.postSimulation = letterAt(r, "POSTSIM", "n");
}

using RecordReader = void (*)(Row&, StatementRecord&);

const std::map<std::string, RecordReader, std::less<>>& recordReaders() {
    static const std::map<std::string, RecordReader, std::less<>> readers = {
        {"setrecord",
         [](Row& r, StatementRecord& out) {
             SetRecord s;
             s.number = r.number("SETNO");
             s.name = r.text("NAME", 12);
             s.size = r.number("SIZE");
             s.type = letterAt(r, "TYPE", "n");
             s.sizeStatus = letterAt(r, "SZST", "f");
             s.elementStatus = letterAt(r, "ELST", "f");
             s.file = r.number("FILE");
             s.header = r.text("HEADER", 4);
             s.start = r.number("START");
             s.end = r.number("IEIN");
             s.sizeCoefficient = r.number("SZCN");
             s.startCoefficient = r.number("ISCN");
             s.endCoefficient = r.number("IECN");
             s.stem = r.text("ISTEM", 6);
             s.condition = letterAt(r, "SETCND", " ");
             s.firstCompared = r.number("FIRST");
             s.secondCompared = r.number("SECOND");
             s.expression = r.yes("EXPRESSION");
             s.postSimulation = letterAt(r, "POSTSIM", "n");
             out.record = s;
         }},
        {"nrecord",
         [](Row& r, StatementRecord& out) {
             NRecord s;
             subsetSets(r, s);
             s.kind = letterAt(r, "KIND", "e");
             s.file = r.number("FILE");
             s.header = r.text("HEADER", 4);
             subsetEnding(r, s);
             out.record = s;
         }},
        {"irecord",
         [](Row& r, StatementRecord& out) {
             IRecord s;
             subsetSets(r, s);
             s.elementStatus = letterAt(r, "ELST", "i");
             subsetEnding(r, s);
             out.record = s;
         }},
        {"crecord",
         [](Row& r, StatementRecord& out) {
             CRecord s;
             s.complemented = r.number("A");
             s.takenAway = r.number("B");
             s.chain = r.numbers("CHAIN");
             subsetEnding(r, s);
             out.record = s;
         }},
    };
    return readers;
}

// The fields of a record of any layout: I=number, L=y or n, Cn=text.
Record anyRecord(Row& r) {
    Record fields;
    for (const Token& t : r.tokens()) {
        if (!t.keyed) {
            r.error("record", "a field without its type (I=, L= or Cn=)");
            continue;
        }
        std::int32_t length = 0;
        if (t.key == "I") {
            fields.push_back(integer(t.items.size() == 1 ? r.toValue("I", t.items.front()) : 0));
            if (t.items.size() != 1) r.error("I", "one number expected");
        } else if (t.key == "L") {
            const std::string s = r.oneText("L", t, 1);
            if (s != "y" && s != "n") r.error("L", "y or n expected");
            fields.push_back(logical(s == "y"));
        } else if (t.key.size() > 1 && t.key.front() == 'C' && toNumber(std::string_view(t.key).substr(1), length) &&
                   length > 0) {
            fields.push_back(text(r.oneText(t.key, t, static_cast<std::size_t>(length)), static_cast<std::size_t>(length)));
        } else {
            r.error(t.key, "unknown field type (I, L or Cn expected)");
        }
    }
    return fields;
}

}  // namespace

Description readDescription(std::istream& in, Breaches& errors) {
    Description d;
    std::string text;
    int line = 0;
    std::set<std::string, std::less<>> headSeen;
    while (std::getline(in, text)) {
        ++line;
        std::vector<Token> tokens;
        std::string why;
        if (!splitLine(text, tokens, why)) {
            errors.push_back({line, "line", why});
            continue;
        }
        if (tokens.empty()) continue;
        const Token first = tokens.front();
        tokens.erase(tokens.begin());
        if (first.keyed || first.items.size() != 1) {
            errors.push_back({line, "line", "a keyword expected first"});
            continue;
        }
        const std::string& keyword = first.items.front();
        Row row(keyword, line, std::move(tokens), errors);
        if (const auto h = headReaders().find(keyword); h != headReaders().end()) {
            if (!headSeen.insert(keyword).second) row.error(keyword, "given twice");
            d.lines.head[keyword] = line;
            h->second(d, row, keyword);
        } else if (const auto t = tableRows().find(keyword); t != tableRows().end()) {
            row.requireKeys();
            (d.lines.*(t->second.lines)).push_back(line);
            t->second.read(d, row);
            row.finish();
        } else if (const auto r = recordReaders().find(keyword); r != recordReaders().end()) {
            row.requireKeys();
            StatementRecord record{line, Record{}};
            r->second(row, record);
            row.finish();
            d.records.push_back(std::move(record));
        } else if (keyword == "record") {
            d.records.push_back({line, anyRecord(row)});
        } else {
            errors.push_back({line, keyword, "unknown keyword"});
        }
    }
    return d;
}

Description loadDescription(const std::string& path, Breaches& errors) {
    std::ifstream in(path);
    if (!in) {
        errors.push_back({0, "file", "cannot be read"});
        return {};
    }
    return readDescription(in, errors);
}

}  // namespace auxwrite
