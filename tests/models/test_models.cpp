// The test models' Auxiliary files, from their descriptions.
#include "tests/models/test_models.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "services/error_return.h"

namespace test_models {

// Turns a model description on disk into the records and arrays of its Auxiliary files, and writes
// them out. The text is read, derived and checked first, then converted, and the table file is
// begun only once the statement file has succeeded. Breaches of a description are thrown together
// as one exception, while write errors come back in errtxt.
auxwrite::Description modelDescription(const std::string& name, std::string_view more) {
    const std::string path = std::string(TEST_MODELS_FOLDER) + "/" + name;
    std::ifstream file(path);
    if (!file) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    // The newline keeps the first line of more from joining a last line that has no line end.
    text << file.rdbuf() << '\n' << more;
    auxwrite::Breaches breaches;
    auxwrite::Description d = auxwrite::readDescription(text, breaches);
    // Only a description that was read without breaches is derived and checked.
    if (breaches.empty()) {
        auxwrite::derive(d);
        breaches = auxwrite::check(d);
    }
    if (!breaches.empty()) {
        std::string all;
        for (const auxwrite::Breach& b : breaches) all += auxwrite::formatBreach(path, b) + "\n";
        throw std::runtime_error(all);
    }
    return d;
}

AuxiliaryModel modelOf(const auxwrite::Description& description) {
    return {auxwrite::statementRecords(description), auxwrite::tableArrays(description)};
}

AuxiliaryModel smallDataModel() { return modelOf(modelDescription("small_data.model")); }
AuxiliaryModel simulationModel() { return modelOf(modelDescription("simulation.model")); }

void writeModel(const AuxiliaryModel& model, const std::string& stem, services::CharField errtxt) {
    auxwrite::writeStatementFile(model.statements, stem + ".axs", errtxt);
    if (services::isError(errtxt)) return;
    auxwrite::writeTableFile(model.tables, stem + ".axt", errtxt);
}

}  // namespace test_models
