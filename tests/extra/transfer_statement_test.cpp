// The TRANSFER statement and the check of header conflicts: statements of
// a Command file parsed in order (each seeing the transfers and writes
// before it), the wrong tokens of each state from a store filled
// directly, and the check's own internal errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/parser_state.h"
#include "extra/transfer_statements.h"
#include "tests/extra/write_statement_fixture.h"

namespace {

using extra_testing::WriteStatementTest;

// Of the three files only old1 is declared without a qualifier, so it can be a source, while new1
// can only be a destination. t1 is a text file, there for the refusal of a file that is not a
// Header Array file.
const std::string kTransferFiles = R"(xfile old1 "old1.har" ;
xfile (new) new1 "new1.har" ;
xfile (text) t1 "t1.txt" ;
)";
// Must equal the number of xfile lines above: the tests add it to a case's index to find the
// statement to parse.
constexpr int kTransferFileStatements = 3;
// The model's own files come first.
constexpr int kOld1 = 3, kNew1 = 4;

// The explanations among terminal LINES.
std::vector<std::string> transferExplanations(const std::vector<std::string>& lines) {
    // The match is case-sensitive, so the echo of a statement in lower case is dropped while a
    // message that says TRANSFER or WRITE is kept. "xwrite" is listed because one of the cases is
    // a write.
    return extra_testing::explanationsAmong(lines, {"xtransfer", "xwrite"});
}

// Starts each test with the three files entered and no transfer of its own parsed, so a test can
// go on with the statements of its text or replace the store with its own.
class TransferStatementTest : public WriteStatementTest {
protected:
    // The files, then the statements of TEXT, with room for the transfers
    // that the tests store directly.
    void loadTransfers(const std::string& text) {
        // These padding statements are never parsed. They stand after the text, so they do not
        // shift the numbers of the statements under test.
        std::string room;
        for (int i = 0; i < 12; ++i) room += "xtransfer unread from file old1 to file new1 ;\n";
        loadWrites(kTransferFiles + text + room);
        // The files must be entered before any transfer is parsed, since a transfer names them by
        // logical name.
        for (int n = 1; n <= kTransferFileStatements; ++n) {
            parse(n);
            ASSERT_EQ(err.trimmed(), "");
        }
        // The expected entries and the direct call of the check use these numbers as constants, so
        // a change in the model's own files stops the test here. A name that is not found gives 0.
        ASSERT_EQ(fileNumber("old1"), kOld1);
        ASSERT_EQ(fileNumber("new1"), kNew1);
        // The result is dropped on purpose: it takes away what the file statements wrote, so that
        // the next call returns only the lines of the statement under test.
        terminalLines();
    }
};

// One statement with its expected outcome. Empty messages mean that it is accepted, and only then
// are the header and file numbers compared, except for a write.
struct TransferCase {
    std::string statement;
    std::vector<std::string> messages;
    // The entry of an accepted transfer.
    std::string header = {};
    // A transfer to the updated file is stored with minus the source as its destination, so old1
    // to its updated version gives 3 and -3.
    int source = 0, destination = 0;
};

TEST_F(TransferStatementTest, StatementsInOrder) {
    // The order matters, as a case can depend on entries made by earlier ones. "abcd" to new1 is
    // refused because the first case entered "ABCD" there, letter case being ignored. "ABCD" to
    // the updated file is still accepted, because its destination is -3 and not 4, and it then
    // makes the next "abcd" a duplicate.
    const std::vector<TransferCase> cases{
        {R"(xtransfer "ABCD" from file old1 to file new1 ;)", {}, "ABCD", kOld1, kNew1},
        {"xtransfer unread from file old1 to updated file ;", {}, " % r", kOld1, -kOld1},
        {"xtransfer unwritten from file old1 to updated file ;",
         {R"( "Transfer Unwritten from File xx to Updated File" is not allowed.)",
          R"msg(  Use "Transfer Unread (etc)" instead.)msg"}},
        {R"(xtransfer "ABCDE" from file old1 to file new1 ;)", {" Headers are limited to 4 characters."}},
        {"xtransfer unread from file old1 to file new1 ;", {}, " % r", kOld1, kNew1},
        {"xtransfer unwritten from file old1 to file new1 ;",
         {R"( This transfers all unwritten from file "old1" to file "new1".)",
          " A previous TRANSFER statement transfers all unread", "  between the same files.",
          " Together these will produce duplicate headers on the new file."}},
        {"xtransfer unread from file old1 to file new1 ;", {" A previous TRANSFER statement already does this."}},
        {"xtransfer unread from file old1 to updated file ;", {" A previous TRANSFER statement already does this."}},
        {R"(xwrite CA to file new1 header "XYZW" ;)", {}},
        {R"(xtransfer "xyzw" from file old1 to file new1 ;)",
         {" A previous WRITE statement writes to the", R"(  same header "xyzw" on this file 'new1'.)"}},
        {R"(xtransfer "abcd" from file old1 to file new1 ;)",
         {" A previous TRANSFER statement writes to the", R"(  same header "abcd" on this file 'new1'.)"}},
        {R"(xtransfer "ABCD" from file old1 to updated file ;)", {}, "ABCD", kOld1, -kOld1},
        {R"(xtransfer "abcd" from file old1 to updated file ;)",
         {" A previous TRANSFER statement writes to the", R"(  same header "abcd" on updated file 'old1'.)"}},
        {R"(xtransfer "V1" from file t1 to file new1 ;)",
         {" Transfer statements only apply to Header Array files.", R"(  Logical file "t1" is not a Header Array file.)"}},
        {R"(xtransfer "V1" from file new1 to file new1 ;)", {" Old file required here."}},
        {R"(xtransfer "V1" from file old1 to file old1 ;)", {" New file required here."}},
        {R"(xtransfer "V1" from file nofile to file new1 ;)", {" Unknown logical file."}},
        {R"(xtransfer " " from file old1 to file new1 ;)", {" Headers must contain an nonblank character."}},
    };
    std::string text;
    for (const TransferCase& c : cases) text += c.statement + "\n";
    loadTransfers(text);
    tables::RunTables& r = tables::rvinc5;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TransferCase& c = cases[i];
        SCOPED_TRACE(c.statement);
        // The fixture enters a write's file and header only while this flag is true. Were it left
        // false by an earlier refusal, "XYZW" would not be entered and the "xyzw" case after it
        // would find no conflict.
        extra::pflgl.ALLOK = true;
        const int before = r.NUMTR;
        // Statements count from 1 and follow the files, so case 0 is statement 3 + 0 + 1 = 4.
        parse(kTransferFileStatements + static_cast<int>(i) + 1);
        ASSERT_FALSE(services::isError(err.trimmed())) << err.trimmed();
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(transferExplanations(lines), c.messages) << testing::PrintToString(lines);
        EXPECT_FALSE(endOfText);
        // A write does not set the transfer number, which would still be that of an earlier
        // statement. Its effect is seen in the next case.
        if (c.statement.starts_with("xwrite")) continue;
        EXPECT_EQ(extra::zmsdl.STMTOK, c.messages.empty());
        if (!c.messages.empty()) {
            // A refused transfer must not be counted, or later cases would conflict with it.
            EXPECT_EQ(r.NUMTR, before);
            continue;
        }
        EXPECT_EQ(transfer, before + 1);
        EXPECT_EQ(r.NUMTR, before + 1);
        // The header is compared untrimmed in its 4 characters, so the leading blank of " % r",
        // the entry for UNREAD, counts.
        EXPECT_EQ(r.trhd(transfer).view(), c.header);
        EXPECT_EQ(r.trfln1(transfer), c.source);
        EXPECT_EQ(r.trfln2(transfer), c.destination);
    }
}

// A header that the model reads from its data file, transferred to the
// updated version of that file.
TEST_F(TransferStatementTest, AHeaderTheModelReads) {
    loadTransfers("");
    const tables::ModelTables& m = tables::rvinc1;
    // Without a READ in the model, entry 1 below would not exist.
    ASSERT_GE(m.NUMRD, 1);
    const int file = m.rdfln(1);
    ASSERT_GE(file, 1);
    const std::string header(m.rdhd(1).trimmed());
    const std::string name(tables::rvinc5.fllnam(file).trimmed());
    // The store now holds this statement alone, so it is number 1. The files entered earlier stay
    // known in the run tables.
    storeDirectly({"xtransfer \"" + header + "\" from file " + name + " to updated file ;"});
    parse(1);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(transferExplanations(terminalLines()),
              (std::vector<std::string>{" A previous READ statement means is a write to the",
                                        // The header in its 4 characters.
                                        "  same header \"" + std::string(m.rdhd(1).view()) + "\" on updated file '" +
                                            name + "'."}));
    EXPECT_FALSE(extra::zmsdl.STMTOK);
}

// A refused "ABCDE" leaves its first four characters in the uncounted
// entry.
TEST_F(TransferStatementTest, ALongHeaderLeftInTheEntry) {
    loadTransfers("");
    storeDirectly({R"(xtransfer "ABCDE" from file old1 to file new1 ;)"});
    // The count stays as it was, so the entry looked at below is the one just past it, which the
    // next transfer would use.
    const int before = tables::rvinc5.NUMTR;
    parse(1);
    EXPECT_EQ(tables::rvinc5.NUMTR, before);
    EXPECT_EQ(tables::rvinc5.trhd(before + 1).view(), "ABCD");
    EXPECT_EQ(tables::rvinc5.trfln1(before + 1), kOld1);
    EXPECT_EQ(tables::rvinc5.trfln2(before + 1), kNew1);
}

// A wrong token in each state, from a store filled directly.
TEST_F(TransferStatementTest, WrongTokens) {
    // The flag endOfText is expected only where the text stops before the token that the state
    // needs. A wrong token that is present leaves it false.
    struct Case {
        std::string statement;
        std::string message;
        bool endOfText = false;
        int reports = 1;
    };
    const std::vector<Case> cases{
        {"xtransfer 5 from file old1 to file new1 ;", R"( Expecting header or "UNREAD" or "UNWRITTEN".)"},
        {"xtransfer", R"( Expecting header or "UNREAD" or "UNWRITTEN".)", true},
        {R"(xtransfer "AB" to file old1 to file new1 ;)", " Expecting 'FROM'."},
        {R"(xtransfer "AB" from old1 to file new1 ;)", " Expecting 'FILE'."},
        {R"(xtransfer "AB" from)", " Expecting 'FILE'.", true},
        {R"(xtransfer "AB" from file 5 to file new1 ;)", " Expecting logical name of file original data is on."},
        {R"(xtransfer "AB" from file old1 into file new1 ;)", " Expecting 'TO'."},
        {R"(xtransfer "AB" from file old1 to new1 ;)", " Expecting 'FILE' or 'UPDATED'."},
        {R"(xtransfer "AB" from file old1 to)", " Expecting 'FILE' or 'UPDATED'.", true},
        {R"(xtransfer "AB" from file old1 to updated old1 ;)", " Expecting 'FILE'."},
        {R"(xtransfer "AB" from file old1 to file ;)", " Expecting logical name of file data is to be transferred to."},
        {R"(xtransfer "AB" from file old1 to file new1 new1 ;)", " Expecting ';'."},
    };
    loadTransfers("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        storeDirectly({c.statement});
        const int before = tables::rvinc5.NUMTR;
        parse(1);
        ASSERT_EQ(err.trimmed(), "");
        const std::vector<std::string> lines = terminalLines();
        ASSERT_FALSE(lines.empty());
        // The state's message comes after the lines of the error report, so it is the last one.
        EXPECT_EQ(lines.back(), c.message) << testing::PrintToString(lines);
        EXPECT_EQ(reports(lines), c.reports);
        EXPECT_EQ(endOfText, c.endOfText);
        EXPECT_FALSE(extra::zmsdl.STMTOK);
        EXPECT_EQ(tables::rvinc5.NUMTR, before);
    }
    // An error token in a keyword state and in state 6: the tokeniser's
    // report only.
    for (const std::string& statement :
         {std::string(R"(xtransfer "AB" from ? old1 to file new1 ;)"), std::string(R"(xtransfer "AB" from file old1 to ? ;)")}) {
        SCOPED_TRACE(statement);
        storeDirectly({statement});
        parse(1);
        ASSERT_EQ(err.trimmed(), "");
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(reports(lines), 1) << testing::PrintToString(lines);
        // Each line is searched, since a state's message would be wrong here wherever it stood.
        for (const std::string& l : lines) EXPECT_EQ(l.find("Expecting"), std::string::npos) << l;
        EXPECT_FALSE(extra::zmsdl.STMTOK);
    }
}

// The check's own internal errors.
TEST_F(TransferStatementTest, ConflictCheckInternalErrors) {
    loadTransfers("");
    struct Case {
        int file;
        std::string header;
        char kind;
        std::string error;
    };
    // File 0 and a blank header give the same error. The third case has a good file and header, so
    // that only its kind is wrong.
    for (const Case& c : {Case{0, "ABCD", 'w', "E-Unexpected WRFLNO/WRHEAD"}, Case{kNew1, "    ", 'w', "E-Unexpected WRFLNO/WRHEAD"},
                          Case{kNew1, "ABCD", 'x', "E-Unexpected WRFLTP"}}) {
        SCOPED_TRACE(c.error);
        int conflict = 7;
        // The check is called directly, with the context left by the last file statement parsed.
        extra::zmswtr(c.file, c.header, c.kind, tables::rvinc5, tables::rvinc1, context_, conflict, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSWTR", c.error));
        // Emptied so that the next case compares only its own error.
        err.clear();
    }
}

}  // namespace
