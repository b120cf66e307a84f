/*
 * Builds a complete data sheet around one pump so that a test can draw it and read the texts back.
 * A test makes a pump, hands it to the sheet, adjusts the public fields and then prints; the drawn
 * texts are found through the page. Every print builds a new printout from the fields as they
 * stand, so changes have to come before the call. The configuration is taken from the pump once,
 * on construction, so a test that needs another one assigns it afterwards.
 */
#pragma once
// A data sheet of one configured pump on a metafile page of known geometry (top 100, line height
// 40, left 50, right 2050, footer on line 60), with the report texts of the tests.

#include "report_page.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include "../critics/critic_fixtures.h"
#include "../test_curves.h"

namespace data_sheet_test {

using namespace tdr::pump_catalog;

// A diameter-trimmed pump of one or more curves in US units: flow in gpm, head in ft,
// efficiency in percent, power in hp.
inline std::shared_ptr<CPump> us_pump(std::vector<calcs::performance_curve> curves)
{
    calcs::pump_hydraulics h;
    h.Curves = std::move(curves);
    pumps::catalog_speeds speeds;
    // These two speeds are the figures the sheet prints as "Synchronous speed:  1800 rpm" and
    // "Speed:  1750 rpm".
    speeds.synch = rpm_to_speed(1800);
    speeds.test = rpm_to_speed(1750);
    auto container = std::make_shared<pumps::diameter_curve_container>(UnitValue<LENGTH>(4, 0.125),
                                                                        UnitValue<LENGTH>(3, 1.0), speeds);
    container->set_hydraulics(h);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    pump->props.mfg_type = "End Suction";
    pump->props.size = "3x4-10";
    pump->props.company = "Acme";
    pump->props.catalog = "DEMO";
    pump->props.catalog_version = "2.0";
    return pump;
}

inline calcs::performance_curve with_diameter(calcs::performance_curve c, double inches)
{
    // Unit 4 of LENGTH is inches here. The curve comes in by value, so the caller's own keeps its
    // old basis.
    c.set_basis(std::make_shared<calcs::DiameterCurveType>(UnitValue<LENGTH>(4, inches), 1750u, false, ""));
    return c;
}

struct sheet {
    explicit sheet(std::shared_ptr<CPump> catalog_pump, int unit_system = US_UNITS, bool german = false,
                   HDC reference = nullptr)
        : page(german, unit_system, reference), pump(std::move(catalog_pump))
    {
        // The report texts and the sheet's own.
        EXPECT_TRUE(page.language().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/printing/data_sheet_texts.dat"));
        *page.selection->get_fluid() = *critic_fixtures::water();
        catalog->file_name = "DEMO.PMP";
        catalog->set_motor_table(CMotorTable::make_default());
        // A pump without curves gets an empty curve, because front() on an empty vector is
        // undefined.
        configured.hydraulics.curve = pump->get_hydraulics().Curves.empty() ? calcs::performance_curve()
                                                                             : pump->get_hydraulics().Curves.front();
        configured.hydraulics.hydraulics = pump->get_hydraulics();
    }

    // The page's result; texts and records through the page.
    int print(bool life_cycle = false, const std::vector<unsigned char>& logo = {})
    {
        // This flag picks the form: true asks for the cost form, false for the one with duty-point
        // tables and graph.
        page.job.dialog_option = life_cycle;
        PumpDataSheetPrintout printout(&page.job, pump, page.selection, catalog, nullptr, configured, nullptr, logo,
                                       critics);
        return printout.print(CGraphSpec(), nullptr, "VORTANO 3.1", "Tower pumps", "DEMO.PMP");
    }
    // Draws the duty-point tables alone, from the given corner, without the rest of the sheet.
    void print_tables(int x = 50, int y = 300)
    {
        PumpDataSheetPrintout printout(&page.job, pump, page.selection, catalog, nullptr, configured, nullptr, {},
                                       critics);
        printout.print_duty_tables(char_width(), x, y);
    }
    int char_width()
    {
        // Measures on a device context of its own, so the page being drawn is not touched. The
        // font has to be selected before the metrics are read, or they would describe the
        // context's default font. Deleting the context leaves the font alone, which still belongs
        // to the job.
        const HDC measure = CreateCompatibleDC(nullptr);
        SelectObject(measure, page.job.normal_font);
        TEXTMETRICA m = {};
        GetTextMetricsA(measure, &m);
        DeleteDC(measure);
        return m.tmAveCharWidth;
    }

    // Declared before the pump, in the same order as the constructor's initialisers.
    report_test::report_page page;
    std::shared_ptr<CPumpCatalog> catalog = std::make_shared<CPumpCatalog>();
    std::shared_ptr<CPump> pump;
    configured_pump configured;
    PumpDataSheetPrintout::critic_list critics;
};

} // namespace data_sheet_test
