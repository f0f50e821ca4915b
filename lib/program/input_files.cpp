// The files a run of the program reads.
#include "program/input_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "command/run_files.h"
#include "command/statement_templates.h"
#include "extra/file_statements.h"
#include "platform/files.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"

namespace program {

namespace {

constexpr std::size_t kNameLength = 512;

// True when NAME ends in SUFFIX, letter case ignored.
bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           services::equalIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

// A file that a statement of the Command file names: the logical file's
// name and the file's name; EXTRAINPUT for the file an "xfile" statement
// reads.
struct NamedFile {
    std::string logical;
    std::string name;
    bool extraInput = false;
};

// The files that the "file" statements of the Command file NAME name, and
// those that its "xfile" statements read (as the extra statements read
// them), read again only when another file, or a file changed since, is
// named.
const std::vector<NamedFile>& namedFiles(std::string_view name) {
    struct Read {
        std::filesystem::path file;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Read&) const = default;
    };
    static Read readFrom;
    static std::vector<NamedFile> files;
    std::error_code ec;
    Read now;
    now.file = std::filesystem::absolute(std::string(name), ec);
    now.time = std::filesystem::last_write_time(now.file, ec);
    now.size = std::filesystem::file_size(now.file, ec);
    if (ec || !(now == readFrom)) {
        readFrom = now;
        files.clear();
        for (command::FileStatement& f : command::fileStatementsOf(name)) {
            if (!f.extra) {
                files.push_back({std::move(f.logical), std::move(f.name), false});
            } else if (std::optional<extra::FileInput> input = extra::fileReadByStatement(f.text)) {
                files.push_back({std::move(input->logical), std::move(input->name), true});
            }
        }
    }
    return files;
}

// Whether the logical file LOGICAL is one the run reads: an original (old)
// file of the model, or any file while the model's logical files are not
// known yet (or LOGICAL is none of them), which KNOWN then tells.
bool readByTheRun(std::string_view logical, bool& known) {
    const tables::RunTables& t = tables::rvinc5;
    const int files = std::min(auxiliaryHead.NUMFL, t.MMNFL);
    known = true;
    for (int row = 1; row <= files; ++row) {
        if (!services::equalIgnoringCase(t.fllnam(row).trimmed(), logical)) continue;
        const std::string_view type = t.fltyp(row).trimmed();
        known = !type.empty();
        return type.empty() || type == "old";
    }
    known = false;
    return true;
}

// NAME without enclosing double quotes and with "<cmf>" standing for the
// Command file CMF less ".cmf", as the naming of the data files reads it.
std::string withCommandFileStem(std::string_view name, std::string_view cmf) {
    constexpr std::string_view suffix = ".cmf";
    const bool usable = cmf.size() > suffix.size() && endsWithIgnoringCase(cmf, suffix);
    services::FixedString field(kNameLength, name);
    services::FixedString own = services::newErrorText();
    services::qvreps("cmf", usable, usable ? cmf.substr(0, cmf.size() - suffix.size()) : " ", field, own);
    return std::string(services::isError(own) ? name : field.trimmed());
}

}  // namespace

void listInputFiles(std::vector<services::InputFile>& files) {
    const services::BasicSettings& b = services::qvbas1;
    const std::string program =
        b.ExePathKnown ? std::string(b.ExePath.trimmed()) : platform::runningProgramPath();
    if (!program.empty()) {
        files.push_back({program, "the program '" + program + "', which is running"});
        // The Auxiliary files lie beside the program, under its name less
        // a final ".exe".
        std::string_view root = program;
        if (endsWithIgnoringCase(root, ".exe")) root.remove_suffix(4);
        for (const auto& [codeword, what] : {std::pair{"axs", "Auxiliary Statement file"},
                                             std::pair{"axt", "Auxiliary Table file"}}) {
            services::FixedString suffix(4);
            services::FixedString own = services::newErrorText();
            int length = 0;
            services::qvsuf(codeword, suffix, length, own);
            if (services::isError(own)) continue;
            const std::string name = std::string(root) + std::string(suffix.trimmed());
            files.push_back({name, "the " + std::string(what) + " '" + name + "' of the program"});
        }
    }

    const std::string_view cmf = b.CmfName.trimmed();
    if (cmf.empty()) return;
    for (const NamedFile& f : namedFiles(cmf)) {
        if (f.extraInput) {
            // An "xfile" statement's own name, which it reads.
            files.push_back({f.name, "the data file '" + f.name + "' of the logical file " + f.logical +
                                         ", which this run reads"});
            continue;
        }
        bool known = false;
        if (!readByTheRun(f.logical, known)) continue;
        const std::string name = withCommandFileStem(f.name, cmf);
        files.push_back({name, "the data file '" + name + "' of the logical file " + f.logical +
                                   (known ? ", which this run reads" : ", which this run reads or writes")});
    }
}

std::string nameOpenFile(int unit) {
    // The run's LOG and report file by what their unit was taken for.
    switch (services::runFileOf(unit)) {
        case services::RunFile::Report: return "the report file";
        case services::RunFile::StatementLog: return "the LOG file of the \"log file\" statement";
        // The LOG of the command line or the start-up menu is named by its
        // name alone.
        case services::RunFile::StartLog: return {};
        case services::RunFile::None: break;
    }
    services::FixedString own = services::newErrorText();
    // The other files by the description their unit was taken with: the
    // file, and the statement that names it.
    static constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
        {"DSPUN ", "the Display file of the \"display file\" statement"},
        {"CVLUN ", "the CVL file of the \"CVL file\" statement"},
        {"SLCUN ", "the SLC file"},
        {"UDCUN ", "the UDC file"},
        {"AVCUN ", "the AVC file"},
        {"SLNUN ", "the Solution file"},
        {"EQSUN ", "the Equations file"},
        {"BCVUN ", "the BCV file"},
    };
    services::FixedString description(6);
    int u = unit;
    services::qvuni2("desc", u, description.field(), own.field());
    if (services::isError(own.view())) return {};
    for (const auto& [desc, what] : kFiles)
        if (description.view() == desc) return std::string(what);
    // A new data file, on the unit that writes them.
    const std::int32_t row = m().dataUnits.LFNOWR;
    if (unit == command::runFileUnit(command::unit::kDataWrite) && row >= 1 && row <= tables::rvinc5.MMNFL)
        return "the new data file of the logical file " + std::string(tables::rvinc5.fllnam(row).trimmed());
    return {};
}

}  // namespace program
