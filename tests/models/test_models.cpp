// The test models' Auxiliary files, from their descriptions.
#include "tests/models/test_models.h"

#include <stdexcept>

#include "services/error_return.h"

namespace test_models {

namespace {

AuxiliaryModel modelOf(const std::string& name) {
    const auxwrite::Description d = modelDescription(name);
    return {auxwrite::statementRecords(d), auxwrite::tableArrays(d)};
}

}  // namespace

auxwrite::Description modelDescription(const std::string& name) {
    const std::string path = std::string(TEST_MODELS_FOLDER) + "/" + name;
    auxwrite::Breaches breaches;
    auxwrite::Description d = auxwrite::loadDescription(path, breaches);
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

AuxiliaryModel smallDataModel() { return modelOf("small_data.model"); }
AuxiliaryModel simulationModel() { return modelOf("simulation.model"); }

void writeModel(const AuxiliaryModel& model, const std::string& stem, services::CharField errtxt) {
    auxwrite::writeStatementFile(model.statements, stem + ".axs", errtxt);
    if (services::isError(errtxt)) return;
    auxwrite::writeTableFile(model.tables, stem + ".axt", errtxt);
}

}  // namespace test_models
