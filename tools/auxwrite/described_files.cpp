// The Auxiliary files of a description: its records and arrays made with
// the builders, and written.
#include <ostream>

#include "services/error_return.h"
#include "tools/auxwrite/description.h"

namespace auxwrite {

namespace {

// The tag and the record of one record after the head.
struct AddRecord {
    RecordList& out;
    void operator()(const SetRecord& s) const {
        out.push_back(tag("st"));
        out.push_back(setRecord(s));
    }
    void operator()(const NRecord& s) const {
        out.push_back(tag("ss"));
        out.push_back(nRecord(s));
    }
    void operator()(const IRecord& s) const {
        out.push_back(tag("ss"));
        out.push_back(iRecord(s));
    }
    void operator()(const CRecord& s) const {
        out.push_back(tag("ss"));
        out.push_back(cRecord(s));
    }
    // No tag goes before a free-form record, so a description that needs one has to give it as a
    // "record" line of its own.
    void operator()(const Record& fields) const { out.push_back(dataRecord(fields)); }
};

}  // namespace

RecordList statementRecords(const Description& d) {
    RecordList records = headRecords(d.head);
    records.push_back(marker("BCBC"));
    // The visitor holds a reference to records and appends in place, in line order; a new
    // alternative of the variant needs its own overload there.
    for (const StatementRecord& s : d.records) std::visit(AddRecord{records}, s.record);
    return records;
}

// The argument is a Tables, so this calls the overload for Tables and not itself.
ArrayList tableArrays(const Description& d) { return tableArrays(d.tables); }

void writeFiles(const Description& d, const std::string& stem, services::CharField errtxt) {
    writeStatementFile(statementRecords(d), stem + ".axs", errtxt);
    // Stopping here keeps the first error text and leaves the .axt file unstarted.
    if (services::isError(errtxt)) return;
    writeTableFile(tableArrays(d), stem + ".axt", errtxt);
}

std::string formatBreach(std::string_view name, const Breach& b) {
    std::string s(name);
    if (b.line > 0) s += ":" + std::to_string(b.line);
    return s + ": " + b.item + ": " + b.text;
}

int describeAndWrite(const std::string& path, const std::string& stem, std::ostream& err) {
    Breaches breaches;
    Description d = loadDescription(path, breaches);
    // Only a description read without errors is derived and checked, so the assignment from check
    // overwrites an empty list and loses no reading error.
    if (breaches.empty()) {
        derive(d);
        breaches = check(d);
    }
    for (const Breach& b : breaches) err << formatBreach(path, b) << '\n';
    if (!breaches.empty()) return 1;
    services::FixedString errtxt = services::newErrorText();
    writeFiles(d, stem, errtxt);
    if (services::isError(errtxt)) {
        err << stem << ": " << errtxt.trimmed() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace auxwrite
