#pragma once
// The energy use of a printed pump and its life-cycle cost: a table over the operating loads of
// the cost model, or an estimate at five flows around the duty point, and the cost summary in
// two columns. Rows are counted in line heights from the job's top: a table starts at its start
// row and returns the rows it used; the summary returns the row after its last line.
//
// The tables work on a copy of the model, so a printout leaves the user's loads as they were.

#include <memory>

class CLanguage;
class CLifeCycleCost;
class CPrintJob;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {
class CPump;
class CPumpCatalog;
namespace calcs {
class configured_hydraulics;
class performance_curve;
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

// The load table when the model's first load has a flow, else the estimate.
double PrintEnergyBlock(std::shared_ptr<CPumpSelection> selection,
                        const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics, CPrintJob& job,
                        std::shared_ptr<tdr::pump_catalog::CPump> pump, int start_row, const CLifeCycleCost* model,
                        const tdr::pump_catalog::calcs::performance_curve& curve,
                        std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog);

double PrintEnergyLoadTable(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int start_row,
                            std::shared_ptr<tdr::pump_catalog::CPump> pump, const CLifeCycleCost& model,
                            std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog);

// Air-operated pumps get a narrow table of head and air consumption.
double PrintEnergyEstimateTable(std::shared_ptr<CPumpSelection> selection,
                                const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics, CPrintJob& job,
                                int start_row, std::shared_ptr<tdr::pump_catalog::CPump> pump,
                                const tdr::pump_catalog::calcs::performance_curve& curve,
                                std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog);

// Without a model nothing is drawn and the start row comes back.
double PrintLifeCycleCostBlock(const CLanguage& language, CPrintJob& job, double start_row, const CLifeCycleCost* model);
double PrintLifeCycleCostSummary(CPrintJob& job, const CLanguage& language, double start_row,
                                 const CLifeCycleCost& model);
