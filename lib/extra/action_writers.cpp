// The writers of the set, subset and transfer groups of the EXS file.
#include "extra/action_writers.h"

#include <array>
#include <vector>

#include "extra/action_records.h"
#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/subset_relation.h"
#include "services/assertions.h"
#include "services/error_return.h"

namespace extra {

using services::CharField;
using services::isError;

namespace {

// These names are handed on as TRACE, so that a failure's trace line tells which group was being
// written.
constexpr std::string_view kSetWriterTrace = "ZMCDST";
constexpr std::string_view kSubsetWriterTrace = "ZMCDSS";
constexpr std::string_view kTransferWriterTrace = "ZMCDTR";

// The set condition that a pair of set-expression codes stands for, and
// whether the record repeats the operands and sets its flag.
struct SetCondition {
    // The defaults describe "no condition": a blank letter, no operands to repeat and a false
    // flag. They are what a failed lookup returns.
    std::int32_t code = 0;
    char letter = ' ';
    bool operands = false;
    bool flag = false;
};
// Codes are unique, but letters are not: -110 and -112 both give 'u'. The entry for -200 has a
// blank letter yet repeats the operands and sets the flag, so a blank letter alone does not mean
// that no entry matched.
constexpr std::array<SetCondition, 8> kSetConditions{{{-100, 'c', true, false},
                                                      {-110, 'u', true, false},
                                                      {-112, 'u', true, false},
                                                      {-120, 'i', true, false},
                                                      {-130, '=', true, false},
                                                      {-140, 'p', true, false},
                                                      {-200, ' ', true, true},
                                                      {-210, 'r', false, false}}};

// The condition of the codes ISCN and IECN, which count only as a pair.
SetCondition setConditionOf(std::int32_t ISCN, std::int32_t IECN) {
    // The pair -100, -100 gives letter 'c' with operands; -100, 0 gives the default, although -100
    // is in the table.
    if (ISCN != IECN) return {};
    for (const SetCondition& c : kSetConditions)
        if (c.code == ISCN) return c;
    // An equal pair that is not in the table, such as 0, 0, ends here and is no error.
    return {};
}

}  // namespace

void zmcdst(int exsUnit, int setNumber, char postsim, const tables::RunTables& run, const SetActionValues& values,
            CharField errtxt) {
    // The whole record is built before anything is written. Name, size, type and ELST come from
    // the run's tables, the rest from VALUES and the condition.
    const SetCondition condition = setConditionOf(values.ISCN, values.IECN);
    SetRecord r;
    r.SETNO = setNumber;
    r.name = std::string(run.stnm(setNumber).view());
    r.size = run.szub(setNumber);
    r.type = run.sttp(setNumber)[0];
    r.SZST = values.SZST;
    r.ELST = run.stelst(setNumber)[0];
    r.elementFile = values.fileNumber;
    r.elementHeader = std::string(values.header.view());
    r.start = values.start;
    r.IEIN = values.IEIN;
    r.SZCN = values.SZCN;
    r.ISCN = values.ISCN;
    r.IECN = values.IECN;
    r.ISTEM = std::string(values.ISTEM.view());
    r.SETCND = condition.letter;
    // The operands appear twice in the record when the condition has them. With codes -110, start
    // 3 and IEIN 5, fields 9 and 10 hold 3 and 5 and so do these two; with codes -210 these are 0.
    r.firstOperand = condition.operands ? values.start : 0;
    r.secondOperand = condition.operands ? values.IEIN : 0;
    r.flag = condition.flag;
    r.Postsim = postsim;
    // The code record opens the group, so the SET record may follow only if it was written.
    writeExsRecord(exsUnit, CodeRecord{"st"}, kSetWriterTrace, errtxt);
    if (isError(errtxt)) return;
    writeExsRecord(exsUnit, r, kSetWriterTrace, errtxt);
}

void zmcdss(int exsUnit, int subsetNumber, char postsim, const tables::RunTables& run, char kind, int fileNumber,
            std::string_view header, const ComplementNumbers& small, bool kindRecord, CharField errtxt) {
    // S is the small set and B the superset of the declaration; the records below rely on this
    // order.
    const int s = run.ssltsn(subsetNumber), b = run.ssbgsn(subsetNumber);
    const std::string smallName(run.stnm(s).view()), bigName(run.stnm(b).view());
    writeExsRecord(exsUnit, CodeRecord{"ss"}, kSubsetWriterTrace, errtxt);
    if (isError(errtxt)) return;
    // Without KINDRECORD the subset record directly follows the code record.
    if (kindRecord) {
        writeExsRecord(exsUnit, KindRecord{subsetNumber, run.sttp(s)[0], s, kind}, kSubsetWriterTrace, errtxt);
        if (isError(errtxt)) return;
    }
    if (kind == 'C') {
        // Both codes must be -100, the pair that the condition table marks 'c'; for other codes
        // the operands used below would not describe a complement.
        if (small.ISCN != -100 || small.IECN != -100) {
            failInternally(errtxt, "E-Unexpected STISECN values", kSubsetWriterTrace);
            return;
        }
        // The complement's first operand must be the declaration's superset, so that the second
        // one is the set taken away from it.
        services::tsteqi(small.start, b, "E 1 765", errtxt);
        if (isError(errtxt)) {
            services::peretm(kSubsetWriterTrace, errtxt.trimmed());
            return;
        }
        const int other = small.IEIN;
        bool found = false;
        std::vector<std::int32_t> path;
        // Finds the chain of declarations that leads from the removed set up to the superset and
        // collects it in PATH. An error of the search and a search that finds nothing are told
        // apart below: the first is only traced, the second raises an internal failure.
        setLiesIn(other, b, postsim == 'n', subsetDeclarationsOf(run, nssbfi), kSubsetWriterPathName, found, path,
                  errtxt);
        if (services::failedWithTrace(errtxt, kSubsetWriterTrace)) return;
        if (!found) {
            failInternally(errtxt, "E-Not subset", kSubsetWriterTrace);
            return;
        }
        // Taking the count from the path itself keeps the C-record writer's check on NSSMAP true.
        const auto depth = static_cast<std::int32_t>(path.size());
        writeExsRecord(exsUnit, CRecord{b, other, depth, path, smallName, bigName, postsim}, kSubsetWriterTrace,
                       errtxt);
        // A complement is finished here and never reaches the choice by set types.
        return;
    }
    const char smallType = run.sttp(s)[0], bigType = run.sttp(b)[0];
    if (smallType == 'n' && bigType == 'n') {
        // Only a declaration by numbers reads from a file. For others the file number is 0 and the
        // header empty, which the record writer turns into blanks.
        const bool byNumbers = kind == 'n';
        writeExsRecord(exsUnit,
                       NRecord{subsetNumber, s, b, kind, byNumbers ? fileNumber : 0,
                               std::string(byNumbers ? header : std::string_view{}), smallName, bigName, postsim},
                       kSubsetWriterTrace, errtxt);
    } else if (smallType == 'i' && bigType == 'i') {
        // The I-record has room for one ELST letter, so it can describe both sets only when their
        // letters agree.
        if (run.stelst(s)[0] != run.stelst(b)[0]) {
            failInternally(errtxt, "E-Expected ELST equal", kSubsetWriterTrace);
            return;
        }
        writeExsRecord(exsUnit, IRecord{subsetNumber, s, b, run.stelst(s)[0], smallName, bigName, postsim},
                       kSubsetWriterTrace, errtxt);
    }
}

// Header and both numbers are taken from the run's tables unchanged; if the code record fails, the
// TRANSFER record is not attempted.
void zmcdtr(int exsUnit, int transferNumber, const tables::RunTables& run, CharField errtxt) {
    writeExsRecord(exsUnit, CodeRecord{"tr"}, kTransferWriterTrace, errtxt);
    if (isError(errtxt)) return;
    writeExsRecord(exsUnit,
                   TransferRecord{std::string(run.trhd(transferNumber).view()), run.trfln1(transferNumber),
                                  run.trfln2(transferNumber)},
                   kTransferWriterTrace, errtxt);
}

}  // namespace extra
