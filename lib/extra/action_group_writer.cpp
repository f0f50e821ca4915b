// The "3t" group of a read, write or display: the statement's token
// stream walked item by item for the object, its arguments, the file, the
// header and the long name; then the arguments checked against the
// object's declared sets (ACTP "s" the whole object, "c" every argument
// over its declared set, "S" one over a subset of it) and the records
// written.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "extra/action_records.h"
#include "extra/action_writers.h"
#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/parser_stubs.h"
#include "extra/subset_relation.h"
#include "extra/write_statements.h"
#include "services/error_return.h"
#include "services/formatter.h"

namespace extra {

using services::CharField;
using services::isError;

namespace {

// This name goes with each failure raised here and with each record written, so that an error can
// be followed back to this group.
constexpr std::string_view kActionGroupTrace = "ZMCD3T";
// The width of the long name, and the long name of a read of updated
// values.
constexpr std::size_t kActionLongNameLength = 70;
constexpr std::string_view kUpdatedLongName = "Updated value";
// The set mappings an item may carry (none in an extra statement).
constexpr int kActionMappingRoom = 60;
constexpr std::string_view kActionMappingRoomName = "MXMPSK";

// The type-of-write and mapping-form words of a write.
constexpr std::array<std::string_view, 4> kWriteTypeWords{"vv", "rv", "st", "as"};

// One argument of the object: its type ("i" an index, "*" an index
// pointer, "e" an element), its value (index or element number) and, for
// an element, the set given with it.
struct ActionArgument {
    // The defaults describe index 0, which is what wholeObject fills the list with. No index is
    // ever active under that number through it, which does no harm because ACTP_ 's' skips the
    // argument checks.
    char type = 'i';
    int value = 0;
    // It counts for an element only. The set of an index is looked up in active_ by its number,
    // since the quantifier and not the argument fixes it.
    int set = 0;
};

// An active index and the set it runs over.
struct ActionIndex {
    int number = 0;
    int set = 0;
};

// The walk of one statement's stream and the records made from it.
class ActionGroupWriting {
public:
    ActionGroupWriting(int action, int exsUnit, std::string_view code, const ReadWriteResults& results,
                       const tables::ModelTables& model, const tables::RunTables& run, const TokenStore& tokens,
                       const ReadWriteSwitches& switches, CharField errtxt)
        : action_(action), unit_(exsUnit), code_(code), p_(results), model_(model), run_(run), tokens_(tokens),
          switches_(switches), err_(errtxt) {}

    // The four steps must run in this order: the walk needs kind_, the argument checks need the
    // object and active indices the walk collected, and the records need the final ACTP_ and
    // subset maps. Each step answers false once err_ holds the error, and the rest are then
    // skipped.
    void write() {
        if (!kindOfAction() || !walk() || !examineArguments() || !records()) return;
    }

private:
    // Ends the routine with the error TEXT; ADVICE: with the internal-error
    // advice.
    bool fail(std::string_view text, bool advice = true) {
        // The internal-error advice is for a stream or table that breaks the rules expected here.
        // Calls with ADVICE false give the message alone. The answer is false in both cases, so
        // that a caller can return it directly.
        if (advice) failInternally(err_, text, kActionGroupTrace);
        else services::failHere(err_, text, kActionGroupTrace, false);
        return false;
    }
    // True when the call just made left no error in err_. It belongs straight after a routine that
    // takes err_, before its results are used.
    bool traced() { return !services::failedWithTrace(err_, kActionGroupTrace); }

    bool kindOfAction() {
        if (code_ == "rd") kind_ = 'r';
        else if (code_ == "wr") kind_ = 'w';
        else if (code_ == "ds") kind_ = 'd';
        else return fail("E-Unexpected type");
        // Update mode is tested as soon as the kind is known, so the later tests of updateMode
        // concern reads alone.
        if (switches_.updateMode && kind_ != 'r') return fail("E-Expected read in update mode");
        // IGTYPE_ starts as the statement's own code. records() turns it into "wm" for a write of
        // a set mapping, before it goes into the action record.
        IGTYPE_ = std::string(code_);
        return true;
    }

    // ---- The walk ----------------------------------------------------------

    bool walk() {
        // The store is cut to the records in use. A negative count is raised to 0 first, because
        // converted to size_t it would become an enormous length.
        const std::span<const TokenRecord> store(tokens_.records.data(),
                                                 static_cast<std::size_t>(std::max(tokens_.last, 0)));
        MappingList mappings{kActionMappingRoom, kActionMappingRoomName, 0, {}, {}};
        int position = p_.firstToken;
        int state = 0;
        // When false, the next turn of the loop handles the same item in the new state. State 1
        // uses this to choose a path by looking at an item that state 2 or 3 then handles in full.
        bool readNext = true;
        TokenItem item;
        for (;;) {
            if (readNext) {
                zmnxt2(store, position, model_, run_, mappings, item, err_);
                if (!traced()) return false;
            }
            readNext = true;
            // For an item that is not an operator op stays empty, so the comparisons with operator
            // words below fail for it without a separate test of its code.
            const std::string_view op = isOperator(item) ? item.token.operatorText.trimmed() : std::string_view{};
            switch (state) {
                case 0:
                    if (op != beginMarker()) return fail("E-Expected begin operators");
                    state = 1;
                    break;
                case 1:
                    if (codeIs(item, "ar")) {
                        // A bare array name means the whole object. There are no quantifiers to
                        // open or close, so states 3 and 4 are bypassed.
                        ACTP_ = 's';
                        state = 2;
                        readNext = false;
                    } else if (op == "ALL" || codeIs(item, "rv") || codeIs(item, "vv")) {
                        // A display takes a variable with its argument list
                        // as it does after quantifiers.
                        if (codeIs(item, "vv") && !(kind_ == 'd' || (kind_ == 'w' && typeSeen_)))
                            return fail("E-Unexpected XIGTP/WRTYPEREC");
                        // This is provisional: indexArguments changes it to 'S' when an index runs
                        // over a set other than the declared one.
                        ACTP_ = 'c';
                        state = 3;
                        readNext = false;
                    } else if (kind_ == 'w' && isOperator(item) && !(typeSeen_ && mapSeen_)) {
                        // The words of a write come before its object and are taken one per item.
                        // Once both have been seen, a further operator other than ALL is an error
                        // in this state.
                        if (!writeWord(op)) return false;
                    } else {
                        // The offending token code is printed before the failure, as the error
                        // text itself does not contain it.
                        services::qvto1(R"(TKTP="%t")", item.token.codeView(), 0, err_);
                        if (!traced()) return false;
                        return fail("E-Expected AR, CS or ALL", false);
                    }
                    break;
                case 2:
                    if (!codeIs(item, "ar")) return fail("E-Expecting an array name", false);
                    if (!wholeObject(item.token.integer)) return false;
                    // A display has no file, header or long name in its stream, so it goes
                    // straight to the end marker. A read or write goes on to its file in state 5.
                    state = kind_ == 'd' ? 8 : 5;
                    break;
                case 3:
                    if (op == "ALL") {
                        if (!activate(item.quantifierIndex, item.quantifierSet)) return false;
                        // open_ counts the quantifiers still to be closed after the object. The
                        // indices themselves stay in active_ to the end, because the arguments are
                        // checked against them only after the walk.
                        ++open_;
                    } else if (kind_ == 'w' && isOperator(item) && !(typeSeen_ && mapSeen_)) {
                        if (!writeWord(op)) return false;
                    } else if (codeIs(item, "rv") ||
                               (codeIs(item, "vv") && (kind_ == 'd' || variableValues_))) {
                        if (!objectItem(item)) return false;
                        // Without quantifiers there is nothing to close. With two, open_ is 2 and
                        // state 4 takes two items, the second of which brings it to 0 and leads on
                        // to the file or the end.
                        state = open_ > 0 ? 4 : (kind_ == 'd' ? 8 : 5);
                    }
                    break;
                case 4:
                    if (open_ <= 0) return fail("E-No operators on the stack", false);
                    if (--open_ == 0) state = kind_ == 'd' ? 8 : 5;
                    break;
                case 5:
                    if (!codeIs(item, "ln")) return fail("E-Expecting a logical file name");
                    fileNumber_ = item.token.integer;
                    if (fileNumber_ > run_.MMNFL) return fail("E-Unexpected file number");
                    // A file number of 0 or less has no entry in the file tables, so its kind is
                    // set to 't' here without a lookup.
                    fileKind_ = fileNumber_ > 0 ? run_.flfm(fileNumber_)[0] : 't';
                    // Only kind 'h' carries a header and perhaps a long name. For other kinds
                    // header_ stays empty and longName_ keeps its single blank with LN_ 1.
                    state = fileKind_ == 'h' ? 6 : 8;
                    break;
                case 6:
                    if (!codeIs(item, "hd")) return fail("E-Expecting a header");
                    header_ = std::string(item.token.text.view().substr(0, 4));
                    if (kind_ == 'w') {
                        state = 7;
                    } else if (switches_.updateMode) {
                        // A read in update mode takes this fixed name, 13 characters long, and its
                        // stream is expected to end right after the header.
                        longName_ = std::string(kUpdatedLongName);
                        LN_ = static_cast<int>(kUpdatedLongName.size());
                        state = 8;
                    } else {
                        // An ordinary read has a long name in its stream only when the read letter
                        // is 'f'. Otherwise the end marker must come next.
                        state = p_.readLetter == 'f' ? 7 : 8;
                    }
                    break;
                case 7: {
                    if (!codeIs(item, "lg")) return fail("E-Expecting long name");
                    const std::string_view text = item.token.text.view().substr(0, kActionLongNameLength);
                    const std::string_view trimmed = services::trimRight(text);
                    // An all-blank name is kept as one blank, so LN_ is at least 1 in the records
                    // that carry it.
                    longName_ = trimmed.empty() ? std::string(" ") : std::string(trimmed);
                    LN_ = static_cast<int>(longName_.size());
                    state = 8;
                    break;
                }
                case 8:
                    if (op != endMarker()) return fail("E-Expected end operator");
                    return true;
                default:
                    return fail("E-UNEXPECTED STATE");
            }
        }
    }

    static bool isOperator(const TokenItem& item) { return item.token.codeView() == "op"; }
    static bool codeIs(const TokenItem& item, std::string_view code) { return item.token.codeView() == code; }
    std::string_view beginMarker() const { return kind_ == 'r' ? "BREAD" : kind_ == 'w' ? "BWRIT" : "BDISP"; }
    std::string_view endMarker() const { return kind_ == 'r' ? "EREAD" : kind_ == 'w' ? "EWRIT" : "EDISP"; }

    // A write's type of write (first) or mapping form (second).
    bool writeWord(std::string_view word) {
        // The first word is always the type of write and the second the mapping form; the order
        // decides which is meant. After "vv" the object is a variable, which wholeObject and state
        // 3 rely on, so the words must precede the object.
        if (!typeSeen_) {
            if (std::find(kWriteTypeWords.begin(), kWriteTypeWords.end(), word) == kWriteTypeWords.end())
                return fail("E-Unexpected TKOP for type of write: " + std::string(word));
            typeSeen_ = true;
            variableValues_ = word == "vv";
            return true;
        }
        // The word "el" selects form 'c' and "in" leaves the initial 'i'. Form 'c' is accepted
        // later only if the object proves to be a set mapping.
        if (word == "el") mapForm_ = 'c';
        else if (word != "in") return fail("E-Unexpected TKOP for WRMAPC: " + std::string(word));
        mapSeen_ = true;
        return true;
    }

    // Keeps two rules for active_: an index number occurs once, so a lookup by number has one
    // answer, and there are at most kActionIndexLimit entries. The indices made for one-element
    // sets pass through here too and count against the same limit.
    bool activate(int index, int set) {
        if (activeIndex(index) != nullptr) return fail("E-Index is already active", false);
        if (static_cast<int>(active_.size()) >= kActionIndexLimit) return fail("E-TPINSK too large");
        active_.push_back({index, set});
        return true;
    }
    // The pointer is into active_ and is good only until the next activate, which may move the
    // entries. Null means that the index is not active.
    const ActionIndex* activeIndex(int index) const {
        for (const ActionIndex& a : active_)
            if (a.number == index) return &a;
        return nullptr;
    }

    // The object of an "ar" item, NUMBER: its arguments every index 0.
    bool wholeObject(int number) {
        // A negative number stands for a variable in a display or in a write of type "vv", and for
        // a set otherwise. A plain read of a set is refused here, while one in update mode is let
        // through.
        if (number < 0 && kind_ == 'r' && !switches_.updateMode) return fail("E-Unexpected CSNO");
        CSNO_ = number;
        // This must be settled before objectArgumentCount is called, since variable_ decides which
        // table the count comes from.
        variable_ = (kind_ == 'd' && number < 0) || (kind_ == 'w' && variableValues_);
        if (number < 0 && !variable_) return true;
        const int n = objectArgumentCount();
        args_.assign(static_cast<std::size_t>(std::max(n, 0)), ActionArgument{});
        return true;
    }

    // The object of an "rv" or "vv" item with its argument list.
    bool objectItem(const TokenItem& item) {
        if (kind_ == 'w' && !(typeSeen_ && mapSeen_))
            return fail("E-Expect WRTYPEREC and WRMPACREC true for complicated write");
        if (item.token.integer <= 0) return fail("E-Expect CSNO > 0");
        const bool isVariableItem = codeIs(item, "vv");
        variable_ = isVariableItem;
        // A display marks a variable by a negative number, a write by variable_ alone: variable 12
        // gives CSNO_ -12 in a display and 12 in a write. Both forms give 12 from objectNumber.
        CSNO_ = isVariableItem && kind_ == 'd' ? -item.token.integer : item.token.integer;
        args_.clear();
        for (const ItemArgument& a : item.arguments) args_.push_back({a.type, a.value, a.set});
        return true;
    }

    // The object's number in its own table.
    int objectNumber() const { return CSNO_ < 0 ? -CSNO_ : CSNO_; }
    // A negative CSNO_ alone is not enough to tell a set, because a displayed variable has one
    // too; variable_ has to be tested with it.
    bool setObject() const { return !variable_ && CSNO_ < 0; }
    int objectArgumentCount() const {
        if (setObject()) return 0;
        return variable_ ? model_.vcnind(objectNumber()) : model_.csnind(objectNumber());
    }
    // The declared set of argument K (from 1) of the object.
    int declaredSet(int k) const {
        // The declared sets of all objects lie one after another, and the pointer gives the
        // position of the object's first. With a pointer of 20, argument 3 has its set at 20 + 3 -
        // 1 = 22.
        if (variable_) return model_.vcstn(model_.vcstnp(objectNumber()) + k - 1);
        return model_.csstn(model_.csstnp(objectNumber()) + k - 1);
    }

    // ---- The arguments --------------------------------------------------

    // Whether SET lies in the declared set DECLARED: the path's depth and
    // its declarations in PATH (the subset maps, kSetMapRoom entries) from
    // BASE on.
    bool pathUp(int set, int declared, std::span<std::int32_t> path, int base, bool& found, int& depth) {
        const PathStack stack{path, kSetMapRoom, kSetMapRoomName, base};
        zmsmis(set, declared, p_.postsim == 'n', subsetDeclarationsOf(run_, nssbfi), found, depth, stack, err_);
        return traced();
    }

    // The elements come first because some of them become indices, which indexArguments must then
    // see: such an index runs over a set other than the declared one and so turns ACTP_ into 'S'.
    // Subset maps are collected only in that case.
    bool examineArguments() {
        if (objectArgumentCount() > kActionIndexLimit) return fail("E-Cannot handle more than 7 arguments");
        if (ACTP_ != 'c') return true;
        if (!elementsThroughOneElementSets() || !indexArguments()) return false;
        return ACTP_ != 'S' || subsetMaps();
    }

    // An element given through a one-element set other than its declared
    // set becomes an index over that set.
    bool elementsThroughOneElementSets() {
        for (std::size_t i = 0; i < args_.size(); ++i) {
            ActionArgument& a = args_[i];
            const int declared = declaredSet(static_cast<int>(i) + 1);
            if (a.type != 'e' || a.set == declared) continue;
            // The change to an index is right only if the set's single element is the one meant,
            // hence the tests for element 1 and size 1.
            if (a.value != 1 || run_.stelst(a.set)[0] != 'f' || run_.szub(a.set) != 1)
                return fail("E - ZMSCEN check failed");
            bool found = false;
            setLiesIn(a.set, declared, p_.postsim == 'n', subsetDeclarationsOf(run_, nssbfi), kActionWriterPathName,
                      found, err_);
            if (!traced()) return false;
            if (!found) return fail("E - ZMSCEN check - not a subset");
            // A number above all active ones cannot clash with an index of the statement. With 1
            // and 4 active the new index is 5, and a second such argument gets 6, as the highest
            // is found afresh each time.
            int highest = 0;
            for (const ActionIndex& x : active_) highest = std::max(highest, x.number);
            if (!activate(highest + 1, a.set)) return false;
            a.type = 'i';
            a.value = highest + 1;
        }
        return true;
    }

    bool indexArguments() {
        for (std::size_t i = 0; i < args_.size(); ++i) {
            const ActionArgument& a = args_[i];
            if (a.type == 'e') continue;
            if (a.type != 'i') return fail("E-Unexpected value of INEL(I)S");
            const ActionIndex* x = activeIndex(a.value);
            if (x == nullptr) return fail("E-Index not active");
            // One argument over another set is enough to make the whole action 'S', so the loop
            // stops here. subsetMaps goes through all the arguments again and looks up their
            // indices itself.
            if (x->set != declaredSet(static_cast<int>(i) + 1)) {
                ACTP_ = 'S';
                return true;
            }
        }
        return true;
    }

    // Fills sets_ and counts_ with one entry per argument and subsets_ with the maps of all
    // arguments end to end. An element adds a count of 0 and no maps, which keeps the first two
    // lists in step with args_.
    bool subsetMaps() {
        std::array<std::int32_t, kSetMapRoom> path{};
        for (std::size_t i = 0; i < args_.size(); ++i) {
            const ActionArgument& a = args_[i];
            const int declared = declaredSet(static_cast<int>(i) + 1);
            if (a.type == 'e') {
                sets_.push_back(declared);
                counts_.push_back(0);
                continue;
            }
            const ActionIndex* x = activeIndex(a.value);
            if (x == nullptr) return fail("E-Index not active");
            sets_.push_back(x->set);
            bool found = false;
            int depth = 0;
            // Each path starts where the maps gathered so far end, so the arguments share the room
            // of kSetMapRoom entries. If argument 1 is an element and arguments 2 and 3 need 2 and
            // 1 maps, their bases are 0 and 2, and subsets_ ends with 3 entries.
            const int base = static_cast<int>(subsets_.size());
            if (!pathUp(x->set, declared, path, base, found, depth)) return false;
            if (!found) return fail("E-Expect subset");
            const char type = run_.sttp(x->set)[0];
            if (type != 'n' && type != 'i') return fail("E-Unexpected STTP");
            // The sign carries the set's type and the size the number of maps: 2 for two maps from
            // a set of type 'n', -2 for type 'i'. Readers of counts_ must take the absolute value
            // before using it as a length.
            counts_.push_back(type == 'n' ? depth : -depth);
            subsets_.insert(subsets_.end(), path.begin() + base, path.begin() + base + depth);
        }
        return true;
    }

    // ---- The records ----------------------------------------------------

    bool records() {
        // Three kinds of object are told apart from here on: a variable, a coefficient with a
        // positive number, and a set. The coefficient tables are consulted only when this is true.
        const bool coefficient = !variable_ && CSNO_ > 0;
        const int c = objectNumber();
        // These limits and the checks below them come before the first put, so a statement refused
        // by them leaves no part of a group on the unit.
        if (coefficient && model_.cstp(c)[0] == 'i' && model_.csnind(c) > 2) {
            if (kind_ == 'r') return fail("E-Reads of int coeff of at most 2 dim only");
            if (kind_ == 'w' && ACTP_ != 's') return fail("E-Only simple write of int coeff of dim 3 plus allowed");
        }
        if (kind_ == 'r' && coefficient && p_.mappingByElements && model_.csmpdm(c) > 0 && model_.csmpcd(c) > 0)
            return mappingRead(c);
        if (kind_ == 'w') {
            // The type must be changed before the test of mapForm_ below and before ActionRecord1
            // is written, since both use the final IGTYPE_. Writing a variable's values never
            // becomes "wm".
            if (coefficient && model_.csmpdm(c) > 0 && !variableValues_) IGTYPE_ = "wm";
            if (header_ != kAllSetsHeader && !(typeSeen_ && mapSeen_))
                return fail("E-Expect WRTYPEREC,WRMAPCREC for write");
            if (mapForm_ == 'c' && IGTYPE_ != "wm") return fail("E-WRMAP problem");
        }
        if (switches_.codeRecord && !put(CodeRecord{"3t"})) return false;
        // From here the order of the records is fixed: action, mapping for "wm" only, arguments,
        // long name for a write or an update read, then the coefficient or set map for 'c' or 'S'.
        // An action on a whole object ends without a map.
        if (!put(ActionRecord1{IGTYPE_, action_})) return false;
        if (IGTYPE_ == "wm" && !put(MapRecord{mapForm_, c, std::string(model_.csnam(c).view()), model_.csmpdm(c),
                                              model_.csmpcd(c), LN_}))
            return false;
        if (!put(argsRecord(coefficient))) return false;
        if ((kind_ == 'w' || (kind_ == 'r' && switches_.updateMode)) && !put(LongNameRecord{longName_, LN_}))
            return false;
        if (ACTP_ != 'c' && ACTP_ != 'S') return true;
        bool flag = false;
        if (kind_ == 'r' && coefficient && model_.csow(c) != 0) {
            zmcdfa(err_);
            if (!traced()) return false;
        }
        std::vector<std::int32_t> map;
        // The map holds the element number for a fixed argument and 0 for one that varies: an
        // index followed by element 3 gives 0, 3.
        for (const ActionArgument& a : args_) map.push_back(a.type == 'e' ? a.value : 0);
        if (ACTP_ == 'c') return put(CoeffMapRecord{map, flag});
        return put(SetMapRecord{map, sets_, counts_, static_cast<std::int32_t>(subsets_.size()), subsets_, flag});
    }

    // The "me" group of a read of set mapping C by element names: the
    // whole mapping, one element, or the values over a subset of the
    // domain reached through at most kMappingReadChainRoom subset maps.
    bool mappingRead(int c) {
        // This group replaces the "3t" records altogether for such a read. The result of
        // examineArguments chooses the form: a fixed element under 'c', a subset under 'S', and
        // otherwise the form the record starts with.
        MappingReadRecord r;
        r.coefficient = c;
        r.domain = model_.csmpdm(c);
        r.codomain = model_.csmpcd(c);
        r.file = fileNumber_;
        r.header = header_;
        r.name = std::string(model_.csnam(c).view());
        for (const ActionArgument& a : args_) {
            r.map.push_back(a.type == 'e' ? a.value : 0);
            if (ACTP_ == 'c' && a.type == 'e') r.form = 'e';
        }
        for (std::size_t i = 0; ACTP_ == 'S' && i < counts_.size(); ++i) {
            // A count of 0 means that the argument brought no maps, so the search goes on. The
            // first argument with maps settles the form and ends the loop.
            if (counts_[i] == 0) continue;
            const int depth = std::abs(counts_[i]);
            const std::string_view subsetName = run_.stnm(sets_[i]).view();
            // The depth is tested before the copy, so that no more than kMappingReadChainRoom maps
            // go into the chain.
            if (depth > kMappingReadChainRoom) return tooManySubsetMaps(r.name, subsetName, depth);
            // Copying from the very start of subsets_ is correct because every argument before
            // this one had a count of 0 and added nothing to it.
            std::copy(subsets_.begin(), subsets_.begin() + depth, r.chain.begin());
            r.chainLength = depth;
            r.form = counts_[i] > 0 ? 'n' : 'i';
            r.subsetName = std::string(subsetName);
            break;
        }
        return put(CodeRecord{"me"}) && put(r);
    }

    // Explains the limit to the user in several printed lines before failing. Every way out
    // answers false, including a failure of the printing itself, so mappingRead can return the
    // result as its own.
    bool tooManySubsetMaps(std::string_view mapping, std::string_view set, int depth) {
        services::qvto(R"(\n At present subset nesting level when reading a mapping)", err_);
        if (!traced()) return false;
        services::qvto2(R"(\n  BY_ELEMENTS is at most %i. Read of values of %t for)", R"(\x)", mapping, " ",
                        kMappingReadChainRoom, 0, err_);
        if (!traced()) return false;
        services::qvto2(R"(   argument values in the set %t requires %i subset maps.)", R"(\x)", set, " ", depth, 0,
                        err_);
        if (!traced()) return false;
        services::qvto1(R"(\n  Cannot read this - suggest adding subset statements \n%s)",
                        "to reduce number of subset maps.", 0, err_);
        if (!traced()) return false;
        return fail("E-Too many set mappings", false);
    }

    ArgsRecord argsRecord(bool coefficient) const {
        ArgsRecord r;
        const int c = objectNumber();
        r.ACTP = ACTP_;
        r.object = CSNO_;
        const int n = objectArgumentCount();
        // These are the sets the object was declared with, even when an index runs over a subset.
        // The sets actually used go into the set map record from sets_.
        for (int k = 1; k <= n; ++k) r.arguments.push_back(declaredSet(k));
        r.NARG = static_cast<std::int32_t>(r.arguments.size());
        const bool display = kind_ == 'd';
        const bool onFile = !display && fileNumber_ > 0;
        r.file = display ? 0 : fileNumber_;
        // The number is kept for a write to any kind of file and for a read from kind 'h'. A
        // display and other reads give 0, and those reads carry the file number in header2
        // instead.
        r.NWFLNO = display || (kind_ == 'r' && fileKind_ != 'h') ? 0 : fileNumber_;
        r.fileKind = display ? ' ' : fileKind_;
        r.header = header_;
        r.header2 = kind_ == 'r' && fileKind_ != 'h' ? readHeader2() : header_;
        r.LN = LN_;
        if (variable_) {
            r.CSTP = 'r';
            r.name = std::string(model_.vcnam(c).view());
        } else if (coefficient) {
            r.CSTP = model_.cstp(c)[0];
            r.ownWork = model_.csow(c) != 0;
            r.name = std::string(model_.csnam(c).view());
        } else if (header_ == kAllSetsHeader) {
            r.CSTP = 'S';
        } else {
            r.CSTP = 's';
            // The name is filled in only for a number within the set table; otherwise it stays as
            // the record starts it.
            if (c >= 1 && c <= run_.NUMST) r.name = std::string(run_.stnm(c).view());
        }
        r.UPDMOD = switches_.updateMode;
        r.readLetter = kind_ == 'r' ? p_.readLetter : 'y';
        r.RDTXOR = onFile ? std::string(run_.fltoo(fileNumber_).view()) : std::string("???");
        r.separator = onFile ? run_.flspsp(fileNumber_)[0] : ' ';
        r.READNO = kind_ == 'r' ? p_.readNumber : 0;
        if (setObject()) r.formLetter = 'n';
        else if (coefficient && !switches_.EXTRAS) r.formLetter = model_.csiufm(c)[0];
        r.text = std::string(p_.text);
        r.Postsim = p_.postsim;
        r.variableValues = variableValues_;
        r.parserLetter = p_.formLetter;
        return r;
    }

    // The second header of a read of a file that is not a Header Array
    // file: the file number's digits, right-aligned in 4 characters.
    std::string readHeader2() const {
        std::string digits = std::to_string(fileNumber_);
        // File 7 gives three blanks and "7", and file 12 two blanks and "12". Only the last 4
        // digits of a longer number are kept, so the result is 4 characters in each case.
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
        return digits.substr(digits.size() - 4);
    }

    template <class R>
    bool put(const R& record) {
        // The trace name is handed to the writer, so only the error state is tested afterwards and
        // traced() is not called as well.
        writeExsRecord(unit_, record, kActionGroupTrace, err_);
        return !isError(err_);
    }

    const int action_;
    const int unit_;
    const std::string_view code_;
    // The inputs are held by reference and not copied, so they must outlive this object. It is
    // meant to live for a single call.
    const ReadWriteResults& p_;
    const tables::ModelTables& model_;
    const tables::RunTables& run_;
    const TokenStore& tokens_;
    const ReadWriteSwitches& switches_;
    CharField err_;

    char kind_ = ' ';
    std::string IGTYPE_;
    char ACTP_ = ' ';
    int CSNO_ = 0;
    bool variable_ = false;
    std::vector<ActionArgument> args_;
    std::vector<ActionIndex> active_;
    int open_ = 0;
    int fileNumber_ = 0;
    char fileKind_ = ' ';
    std::string header_;
    std::string longName_ = " ";
    int LN_ = 1;
    char mapForm_ = 'i';
    bool typeSeen_ = false;
    bool mapSeen_ = false;
    bool variableValues_ = false;
    // The SET-MAP record's sets, counts and subset maps.
    std::vector<std::int32_t> sets_, counts_, subsets_;
};

}  // namespace

void zmcd3t(int action, int exsUnit, std::string_view actionCode, const ReadWriteResults& results,
            const tables::ModelTables& model, const tables::RunTables& run, const TokenStore& tokens,
            const ReadWriteSwitches& switches, CharField errtxt) {
    // A fresh object for each call means that no index, argument or subset map carries over from
    // one statement to the next. The outcome reaches the caller through ERRTXT and the records on
    // the unit.
    ActionGroupWriting(action, exsUnit, actionCode, results, model, run, tokens, switches, errtxt).write();
}

}  // namespace extra
