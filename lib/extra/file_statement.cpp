// The FILE statement:
//
//   xfile [ ( qualifier { , qualifier } ) ] logical-name
//         { "actual name" | #information# } ;
//
// with the qualifiers OLD, NEW, FOR_UPDATES (origin), HEADER, TEXT, GAMS
// (form), COL_ORDER, ROW_ORDER, SPREADSHEET, SSE (order of a new text
// file) and SEPARATOR = "c" (of a SPREADSHEET or SSE file). Each qualifier
// is checked against what has been read before it, so NEW and TEXT come
// first.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "command/statement_store.h"
#include "extra/error_reports.h"
#include "extra/explained_errors.h"
#include "extra/file_statements.h"
#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "stores/store_array.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kFileStatementTrace = "ZMSFL";
constexpr int kLogicalFileNameLength = 20;
constexpr int kActualFileNameLength = 40;
// At most one qualifier of each group.
constexpr int kFileQualifierGroups = 4;

enum class FileQualifierGroup { Origin, Form, Order, Separator };

// A qualifier word, its group and the value it gives.
struct FileQualifier {
    std::string_view word;
    FileQualifierGroup group;
    std::string_view value;
};
constexpr std::array<FileQualifier, 11> kFileQualifiers{{
    {"OLD", FileQualifierGroup::Origin, "old"},
    {"NEW", FileQualifierGroup::Origin, "new"},
    {"FOR_UPDATES", FileQualifierGroup::Origin, "wuv"},
    {"HEADER", FileQualifierGroup::Form, "h"},
    {"TEXT", FileQualifierGroup::Form, "t"},
    {"GAMS", FileQualifierGroup::Form, "g"},
    {"COL_ORDER", FileQualifierGroup::Order, "col"},
    {"ROW_ORDER", FileQualifierGroup::Order, "row"},
    {"SPREADSHEET", FileQualifierGroup::Order, "sso"},
    {"SSE", FileQualifierGroup::Order, "sse"},
    {"SEPARATOR", FileQualifierGroup::Separator, ""},
}};

const FileQualifier* fileQualifierOf(std::string_view word) {
    for (const FileQualifier& q : kFileQualifiers)
        if (services::equalIgnoringCase(word, q.word)) return &q;
    return nullptr;
}

// One FILE statement being parsed into entry NUMFL+1.
class FileStatementParse {
public:
    FileStatementParse(bool& endOfText, ExtraTables& t, int& fileNumber, CharField information,
                       const StatementContext& c, CharField errtxt)
        : endOfText_(endOfText), run_(t.run), NUMFL_(t.NUMFL), fileNumber_(fileNumber), information_(information),
          c_(c), err_(errtxt), n_(t.NUMFL + 1) {}

    void parse() {
        assert(n_ >= 1 && n_ <= run_.MMNFL);
        run_.fltyp(n_).assign("und");
        run_.flfm(n_).assign("u");
        run_.fltoo(n_).assign(" ");
        run_.flspsp(n_).assign(" ");
        run_.flanam(n_).assign(" ");
        information_.fill(' ');
        int tabCode = 0;
        services::qvbnf1("tab", tabCode, err_);
        if (failedWithTrace(err_, kFileStatementTrace)) return;
        tab_ = static_cast<char>(tabCode);

        walkStatementStates(c_, endOfText_, kFileStatementTrace, err_,
                            [this](int state, const Token& token, bool&) { return step(state, token); });
    }

private:
    // The state after a statement's end or a failure.
    static constexpr int kEnded = 0;

    // State STATE takes TOKEN; the next state.
    int step(int state, const Token& token) {
        const char kind = token.kind;
        const std::string_view word = token.word();
        const bool op = kind == 'o';
        tokenPosition_ = token.position;
        switch (state) {
            case 1:
                if (op && word == "(" && !listRead_) {
                    listRead_ = true;
                    return 3;
                }
                if (kind == 'n' || kind == 'd') return logicalName(word) ? 2 : kEnded;
                if (op) {
                    explainedSyntaxErrorAt(c_, tokenPosition_,
                                           R"( %t is reserved as an operator. It cannot be used as the name of a FILE.)"
                                           R"(\n (See section 4.2.1 of QVD-2.))",
                                           word, kFileStatementTrace, err_);
                    return kEnded;
                }
                return wrong(kind, listRead_ ? R"( Expected logical file name.)"
                                             : R"( Expected logical file name or '('.)");
            case 2:
                if (kind == 'q') return actualName(word) ? 2 : kEnded;
                if (kind == 'i') return informationText(token) ? 2 : kEnded;
                if (op && word == ";") {
                    if (zmsdl.STMTOK) fileNumber_ = ++NUMFL_;
                    return kEnded;
                }
                if (actualGiven_ && informationGiven_) return wrong(kind, R"( Expected '%s'.)");
                if (actualGiven_) return wrong(kind, R"( Expected information or '%s'.)");
                if (informationGiven_) return wrong(kind, R"( Expected actual file name or '%s'.)");
                return wrong(kind, R"( Expected actual file name, information or '%s'.)");
            case 3: {
                const FileQualifier* q = kind == 'n' ? fileQualifierOf(word) : nullptr;
                if (q == nullptr)
                    return wrong(kind, R"( Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],)"
                                       R"(\n  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.)");
                ++qualifiers_;
                if (!qualifier(*q)) return kEnded;
                return q->group == FileQualifierGroup::Separator ? 8 : 4;
            }
            case 4:
                if (op && word == "," && qualifiers_ < kFileQualifierGroups) return 3;
                if (op && word == ")") return 1;
                if (qualifiers_ >= kFileQualifierGroups) return wrong(kind, R"( Expected ')'.)");
                return wrong(kind, R"( Expected ',' or ')'.)");
            case 8:
                if (op && word == "=") return 9;
                return wrong(kind, R"( Expected '=' following 'SEPARATOR'.)");
            case 9:
                if (kind == 'q') return separator(word) ? 4 : kEnded;
                return wrong(kind, R"( Expecting "<ch>" - SEPARATOR character.)");
            default:
                failInternally(err_, "E-Unexpected state", kFileStatementTrace);
                return kEnded;
        }
    }

    // A token that does not fit: reported at its first character and
    // explained; the statement ends.
    int wrong(char kind, std::string_view fmt) {
        refusedToken(kind, tokenPosition_, c_, fmt, ";", kFileStatementTrace, err_);
        return kEnded;
    }
    bool syntax(std::string_view fmt, int number = 0) {
        return explainedSyntaxError(c_, fmt, " ", number, kFileStatementTrace, err_);
    }
    bool semantic(std::string_view fmt, std::string_view text = " ") {
        return explainedSemanticError(c_, fmt, text, 0, kFileStatementTrace, err_);
    }

    // The logical name NAME, with the defaults of the qualifiers not
    // given; false after a failure.
    bool logicalName(std::string_view name) {
        if (!originGiven_) run_.fltyp(n_).assign("old");
        if (!formGiven_) run_.flfm(n_).assign("h");
        if (!orderGiven_ && run_.fltyp(n_).view() == "new" && run_.flfm(n_).view() == "t") run_.fltoo(n_).assign("row");
        bool letter = false;
        services::qvislt(name[0], letter);
        if (!letter && !syntax(R"( Logical file names must begin with a letter.)")) return false;
        if (static_cast<int>(name.size()) > kLogicalFileNameLength &&
            !syntax(R"( Logical file names are restricted to %i characters.)", kLogicalFileNameLength))
            return false;
        bool used = false;
        int position = 0;
        services::gicfd(name, run_.MMNFL, run_.fllnam.view(), 1, NUMFL_, used, position, err_);
        if (failedWithTrace(err_, kFileStatementTrace)) return false;
        if (used && !semantic(R"( This has already been used as a logical file name.)")) return false;
        run_.fllnam(n_).assign(name);
        run_.flstat(n_).assign("u");
        return true;
    }

    // A quoted actual name NAME; false after a failure.
    bool actualName(std::string_view name) {
        if (actualGiven_) return syntax(R"( More than one actual file name given. All but the first are ignored.)");
        actualGiven_ = true;
        if (static_cast<int>(name.size()) > kActualFileNameLength &&
            !syntax(R"( Actual file names are restricted to %i characters.)", kActualFileNameLength))
            return false;
        if (services::trimRight(name).empty() && !semantic(R"( First character cannot be part of a legal file name.)"))
            return false;
        run_.flanam(n_).assign(name);
        run_.flstat(n_).assign("a");
        return true;
    }

    // An information text; only the first is kept.
    bool informationText(const Token& token) {
        if (informationGiven_)
            return syntax(R"( More than one lot of information given.  All but the first are ignored.)");
        informationGiven_ = true;
        information_.assign(token.text.view());
        return true;
    }

    // Qualifier Q, checked against what has been read before it; false
    // after a failure.
    bool qualifier(const FileQualifier& q) {
        tables::RunTables& r = run_;
        switch (q.group) {
            case FileQualifierGroup::Origin:
                if (originGiven_) return semantic(R"( File origin [OLD/NEW] has already been specified.)");
                originGiven_ = true;
                r.fltyp(n_).assign(q.value);
                if (q.value == "wuv") return semantic(R"( File qualifier FOR_UPDATES is not allowed in %s.)",
                                                      R"("extra" statements)");
                return true;
            case FileQualifierGroup::Form:
                if (formGiven_) return semantic(R"( File form [HEADER/TEXT/GAMS] has already been specified.)");
                formGiven_ = true;
                r.flfm(n_).assign(q.value);
                if (q.value == "g" && r.fltyp(n_).view() != "new")
                    return semantic(R"( This is only valid for a NEW file.)");
                return true;
            case FileQualifierGroup::Order:
                if (r.flfm(n_).view() != "t" || r.fltyp(n_).view() != "new")
                    return semantic(R"( This is only valid for a NEW, TEXT file.)");
                if (orderGiven_)
                    return semantic(
                        R"(Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified.)");
                orderGiven_ = true;
                r.fltoo(n_).assign(q.value);
                if (q.value == "sso" || q.value == "sse") r.flspsp(n_).assign(",");
                return true;
            case FileQualifierGroup::Separator:
                if (r.fltoo(n_).view() != "sso" && r.fltoo(n_).view() != "sse")
                    return semantic(R"( This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order.)");
                if (separatorGiven_)
                    return semantic(R"(Spreadsheet output separator character has already been specified.)");
                return true;
        }
        return true;
    }

    // The quoted separator text TEXT: one character, or TAB in any case.
    bool separator(std::string_view text) {
        separatorGiven_ = true;
        if (text.size() == 1) {
            run_.flspsp(n_).assign(text);
            return true;
        }
        if (services::equalIgnoringCase(text, "TAB")) {
            run_.flspsp(n_).assign(std::string_view(&tab_, 1));
            return true;
        }
        return semantic(R"( SEPARATOR must be one character or TAB.)");
    }

    bool& endOfText_;
    tables::RunTables& run_;
    std::int32_t& NUMFL_;
    int& fileNumber_;
    CharField information_;
    const StatementContext& c_;
    CharField err_;
    const int n_;
    char tab_ = '\t';
    bool listRead_ = false;
    bool actualGiven_ = false;
    bool informationGiven_ = false;
    bool originGiven_ = false;
    bool formGiven_ = false;
    bool orderGiven_ = false;
    bool separatorGiven_ = false;
    int qualifiers_ = 0;
    // The first character of the token being handled.
    std::int32_t tokenPosition_ = 0;
};

// The keyword of the FILE statement, as the statement store holds it.
constexpr std::string_view kFileKeyword = "xfile";

// The tokeniser's shared reading state, put back as it was when this goes.
class KeptReadingState {
public:
    KeptReadingState() : position_(zmsdi), flags_(zmsdl) {}
    ~KeptReadingState() {
        zmsdi = position_;
        zmsdl = flags_;
    }
    KeptReadingState(const KeptReadingState&) = delete;
    KeptReadingState& operator=(const KeptReadingState&) = delete;

private:
    const ReadingPosition position_;
    const StatementFlags flags_;
};

}  // namespace

std::optional<FileInput> fileReadByStatement(std::string_view text) {
    // The statement held alone in a store of its own, as the phase's store
    // holds it: the keyword, a blank and the text.
    std::string statement(kFileKeyword);
    statement += ' ';
    statement += text;
    if (statement.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    const auto size = static_cast<std::int32_t>(statement.size());
    command::StatementStore store;
    if (tables::allocateGroup({{store.cmst, {1}}, {store.cmen, {1}}, {store.cmch, {size}}}) != 0)
        return std::nullopt;
    store.MMCM = 1;
    store.MMCMCH = size;
    store.ncm = 1;
    store.cmst(1) = 1;
    store.cmen(1) = size;
    std::copy(statement.begin(), statement.end(), store.cmch.begin());
    StatementContext c;
    c.number = 1;
    c.start = 1;
    c.end = size;
    c.store = &store;
    c.quiet = true;

    const KeptReadingState kept;
    // Reading begins at the blank after the keyword, as in the phase.
    zmsdi.RDCPOS = c.start + static_cast<std::int32_t>(kFileKeyword.size());
    services::FixedString own = services::newErrorText();
    Token token;
    // The next token; false at the statement's ";" or end, or when the
    // tokeniser fails.
    const auto next = [&] {
        zmsnt2(c, token, own.field());
        return !services::isError(own.view()) && token.kind != 'f' && !(token.kind == 'o' && token.word() == ";");
    };

    if (!next()) return std::nullopt;
    if (token.kind == 'o' && token.word() == "(") {
        // The qualifier list to its ")"; a quoted separator in it is no
        // name.
        bool originGiven = false;
        for (;;) {
            if (!next()) return std::nullopt;
            if (token.kind == 'o' && token.word() == ")") break;
            if (token.kind != 'n' || originGiven) continue;
            const FileQualifier* q = fileQualifierOf(token.word());
            if (q == nullptr || q->group != FileQualifierGroup::Origin) continue;
            originGiven = true;
            if (q->value == "new") return std::nullopt;
        }
        if (!next()) return std::nullopt;
    }
    if (token.kind != 'n' && token.kind != 'd') return std::nullopt;
    FileInput found;
    found.logical = token.word();
    while (next()) {
        std::string_view name;
        if (token.kind == 'q') {
            name = token.word();
        } else if (token.kind == 'e' && statement[services::zeroBased(token.position)] == '"') {
            // A quoted name longer than a token: the parser refuses it, but
            // only once the run reads its extra statements; until then the
            // file it names is the text up to the closing quote, as the
            // statement store holds it.
            const std::size_t open = services::zeroBased(token.position);
            const std::size_t close = statement.find('"', open + 1);
            if (close == std::string::npos) return std::nullopt;
            name = std::string_view(statement).substr(open + 1, close - open - 1);
        } else {
            continue;
        }
        found.name = services::trimRight(name);
        if (found.name.empty()) return std::nullopt;
        return found;
    }
    return std::nullopt;
}

void zmsfl(bool& endOfText, ExtraTables& tables, int& fileNumber, CharField information,
           const StatementContext& statement, CharField errtxt) {
    endOfText = false;
    FileStatementParse(endOfText, tables, fileNumber, information, statement, errtxt).parse();
}

}  // namespace extra
