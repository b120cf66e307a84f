// The configurator address of the Configure Pump command and when the command opens it.
#include "configure_link.h"
#include "program.h"

#include "search/search_fixtures.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace configure_link_test {

namespace {

using namespace search_fixtures;
using tdr::pump_catalog::CPumpCatalog;
using tdr::pump_catalog::configuration::options;

// Checks the address ConfigureLinkAddress builds from a site id, a catalog, a pump, its options
// and a selection, and when such a link is offered and opened. Most tests build a configure_case,
// change one thing in it and compare the whole address or one piece cut out by its key. The opener
// test swaps in a function that appends to this shared vector, so it clears the vector first and
// resets the opener at the end. The last test points the program at an ini file of its own and
// resets that override too.
std::vector<std::string> opened;
void record(const std::string& address) { opened.push_back(address); }

// A catalog "DEMO 60" of two pumps; the window's pump is a clone of the second.
struct configure_case {
    configure_case()
    {
        // The folder and the extension must not reach the address: this path gives NAM=DEMO and
        // FRQ=60.
        catalog.file_name = "C:\\Catalogs\\DEMO 60.PMP";
        catalog.catalog_vendor = "Acme & Sons";
        catalog.catalog_version = "2.1 beta";
        auto other = diameter_pump();
        // The pump the window does not show comes first in the list, so the expected UID=1 is a
        // zero-based position and cannot be mistaken for a default of 0.
        other->set_id(boost::uuids::string_generator()("11111111-2222-3333-4444-555555555555"));
        auto listed = diameter_pump();
        listed->set_id(boost::uuids::string_generator()("aaaaaaaa-2222-3333-4444-555555555555"));
        listed->props.mfg_type = "End Suction";
        listed->props.size = "4x3-10";
        listed->props.vendor_id = "A&B";
        // Two bytes outside printable ASCII, to show that they are encoded byte by byte, as
        // %05%c9.
        listed->props.impeller_id = "\x05\xC9";
        catalog.pumps = {other, listed};
        // Cloned after the identifier and the properties are set, so that the clone carries them.
        // It is another object than the listed pump, so the two can be matched by identifier but
        // not by pointer.
        pump = listed->clone();

        auto fluid = std::make_shared<CFluid>();
        fluid->SetUserFluidValues("Water & glycol", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                                  UnitValue<DENSITY>(1, 1100.0), UnitValue<VISCOSITY>(0, 2.5),
                                  UnitValue<PRESSURE>(0, 0.3), 1.1);
        selection = criteria(0, 0, true, fluid);
        selection->get_units()->SetNoAtmosphere(false);
        selection->set_design_point_criteria(200, 50, 1, 5, 0);
        selection->set_advanced_criteria(70, 120, 150, 55, 80, 10);
        // The temperature and sphere limits are given in other units than the user's.
        selection->set_limits(UnitValue<POWER>(1, 15), UnitValue<LENGTH>(3, 25.4), UnitValue<TEMPERATURE>(2, 100),
                              UnitValue<PRESSURE>(0, 50), UnitValue<PRESSURE>(0, 100), 8500);
        selection->get_npsh_available().set_npsha(UnitValue<HEAD>(8, 20), 1.2);
        selection->set_motor_sizing_method(2);

        options o;
        o.fluid = fluid;
        o.trim_in_inches = true;
        // The options own their curve, so they get a clone and not the pointer the pump's curve
        // holds.
        o.curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
        configuration = pump->make_options(o);
    }

    std::string address(const std::string& site = "ACME 7")
    {
        return ConfigureLinkAddress("https://configure.example/pump", site, catalog, *pump, *configuration,
                                    *selection);
    }

    CPumpCatalog catalog;
    std::shared_ptr<CPump> pump;
    std::shared_ptr<CPumpSelection> selection;
    std::shared_ptr<options> configuration;
};

// The piece of the address that starts with the key, up to the next "&".
std::string piece(const std::string& address, const std::string& key)
{
    // The search for the end starts one character after the key's own "&". For the last piece find
    // gives npos, and substr then cuts the huge count down to the rest of the text.
    const std::size_t at = address.find(key);
    if (at == std::string::npos) return "(none)";
    return address.substr(at, address.find('&', at + 1) - at);
}

} // namespace

TEST(ConfigureLink, AddressCarriesEveryPieceInOrderAndEncoded)
{
    configure_case c;
    // Written out by hand: the user's flow unit is the base unit, "US gpm"; 100 C is 212 F,
    // 25.4 mm is 1 in; the atmosphere is the standard 14.7 psi; the window's pump is the
    // catalog's second.
    const std::string expected =
        "https://configure.example/pump?NAM=DEMO&FRQ=60"
        "&SID=ACME%207&MAN=Acme%20%26%20Sons"
        "&CVER=2%2e1%20beta"
        "&TYP=End%20Suction"
        "&UID=1"
        "&VID=A%26B"
        "&IID=%05%c9"
        "&SZ=4x3%2d10&STG=1&NSPD=1750"
        "&TRM=10&LBL=0"
        "&CMTR=0&CFRM="
        "&UNT=1&FUNT=US%20gpm&CFCT=1"
        "&FLD=Water%20%26%20glycol&TMP=68&SG=1%2e1&VSC=2%2e5&ATMPRS=14%2e7"
        "&FLO=200&TDH=50&TOL=5&RBP=1"
        "&NPSH=20&NSAF=1%2e2"
        "&POAF=70&POAT=120&RH1=0&RF2=0&RH2=0&SOPF=150&SOPH=55"
        "&MTMP=212&MSP=50&MTRM=80&SPH=1&MHR=10&POW=15&SSS=8500";
    // Comparing the whole text fixes the order of the pieces as well as the encoding: hex digits
    // are lower case, and "." and "-" are encoded too, as in 2%2e1 and 4x3%2d10.
    EXPECT_EQ(c.address(), expected);
}

TEST(ConfigureLink, NumbersWithAnExponentAreEncoded)
{
    configure_case c;
    // Two million gpm and a hundred-thousandth of a foot: "2e+06" and "1e-05", whose "+" a web
    // server would read as a blank.
    c.selection->set_design_point_criteria(2000000, 0.00001, 1, 5, 0);
    const std::string address = c.address();
    EXPECT_EQ(piece(address, "&FLO="), "&FLO=2e%2b06");
    EXPECT_EQ(piece(address, "&TDH="), "&TDH=1e%2d05");
    EXPECT_EQ(address.find('+'), std::string::npos) << address;
}

TEST(ConfigureLink, MotorStandardAndEnclosureComeWithAFixedMotor)
{
    configure_case c;
    // The motor carries both ratings, 15 and 11, and the unit system of the selection decides
    // which of them is sent.
    c.configuration->motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(
        Motor(1800, 15, 11, "254T", 1.15, "NEMA Premium", "TEFC", 40));
    const std::string address = c.address();
    EXPECT_EQ(piece(address, "&CMTR="), "&CMTR=15");
    EXPECT_EQ(piece(address, "&CFRM="), "&CFRM=254T");
    // The neighbours are part of the search text, so this also fixes the place of the three motor
    // pieces, between RBP and NPSH. Without a motor NPSH follows RBP directly, and MST repeats the
    // sizing method 2 set in the case.
    EXPECT_NE(address.find("&RBP=1&STN=NEMA%20Premium&ENC=TEFC&MST=2&NPSH="), std::string::npos) << address;

    // In metric units the motor is rated in kW and one m3/h is 4.40287 gpm.
    c.selection->get_units()->SetUnitSystem(METRIC_UNITS, true);
    const std::string metric = c.address();
    EXPECT_EQ(piece(metric, "&CMTR="), "&CMTR=11");
    EXPECT_EQ(piece(metric, "&UNT="), "&UNT=0");
    EXPECT_EQ(piece(metric, "&CFCT="), "&CFCT=4%2e40287");
    // The fluid's 68 F in Celsius: (68 - 32) x 5 / 9 = 20.
    EXPECT_EQ(piece(metric, "&TMP="), "&TMP=20");
}

TEST(ConfigureLink, CatalogNameGivesNameAndFrequency)
{
    struct Case {
        const char* file;
        bool plain;
        const char* nam_frq;
    };
    // For a plain pump the first number in the name is the frequency, so "MAIN 50 60" gives 50.
    // For an air-operated pump the frequency stays empty: the name ends at its first dot and keeps
    // its digits.
    const Case cases[] = {
        {"DEMO 60.PMP", true, "NAM=DEMO&FRQ=60"},
        {"DEMO50.PMP", true, "NAM=DEMO&FRQ=50"},
        {"DEMO.60.PMP", true, "NAM=DEMO&FRQ=60"},
        {"MAIN 50 60.PMP", true, "NAM=MAIN&FRQ=50"},
        {"DEMO.PMP", true, "NAM=DEMO&FRQ="},
        {"AIR.V2 60.PMP", false, "NAM=AIR&FRQ="},
        {"AIR 60.PMP", false, "NAM=AIR%2060&FRQ="},
    };
    for (const auto& k : cases) {
        configure_case c;
        c.catalog.file_name = k.file;
        if (!k.plain) {
            auto air = air_pump();
            // The air-operated pump takes over the properties and the identifier, so it still
            // counts as the catalog's second pump. The options are made anew because each pump
            // makes its own.
            air->props = c.pump->props;
            air->set_id(c.pump->get_id());
            c.pump = air;
            options o;
            o.fluid = c.selection->get_fluid();
            o.curve.reset(air->get_hydraulics().Curves.front().get_basis()->clone());
            c.configuration = air->make_options(o);
        }
        const std::string address = c.address();
        // One character more than the expected text is compared, the "&" after it. Without it an
        // expected empty "FRQ=" would also accept "FRQ=60".
        EXPECT_EQ(address.substr(address.find('?') + 1, std::string(k.nam_frq).size() + 1),
                  std::string(k.nam_frq) + "&")
            << k.file;
    }
}

TEST(ConfigureLink, PumpNotInTheCatalogHasNoUid)
{
    configure_case c;
    c.pump->set_id(boost::uuids::string_generator()("99999999-2222-3333-4444-555555555555"));
    EXPECT_EQ(c.address().find("&UID="), std::string::npos);
    // Pumps without an identifier are never taken for one another.
    c.pump->set_id(boost::uuids::uuid{});
    c.catalog.pumps.front()->set_id(boost::uuids::uuid{});
    EXPECT_EQ(c.address().find("&UID="), std::string::npos);
}

TEST(ConfigureLink, LongTextsAreNeverCut)
{
    configure_case c;
    c.pump->props.size = std::string(700, '#');
    const std::string address = c.address();
    std::string encoded;
    for (int i = 0; i < 700; ++i) encoded += "%23";
    EXPECT_EQ(piece(address, "&SZ="), "&SZ=" + encoded);
    // Each "#" becomes three characters, so the size alone takes 700 x 3 = 2100. The check of the
    // last nine characters then shows that the end of the address survived.
    EXPECT_GT(address.size(), 2100u);
    EXPECT_EQ(address.substr(address.size() - 9), "&SSS=8500");
}

TEST(ConfigureLink, OnlyWebAddressesAreOpened)
{
    opened.clear();
    SetConfigureOpener(&record);
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://configure.example/pump?NAM=DEMO", true},
        {"HTTP://configure.example/pump?NAM=DEMO", true},
        {"file:///C:/windows/system32/calc.exe?NAM=DEMO", false},
        {"C:\\windows\\notepad.exe?NAM=DEMO", false},
        {"?NAM=DEMO", false},
        {"https://", false},
    };
    for (const auto& k : cases) EXPECT_EQ(OpenConfigureLink(k.address), k.opens) << k.address;
    // Refused addresses never reach the opener, and accepted ones reach it in order and unaltered,
    // the capital "HTTP" included.
    EXPECT_EQ(opened, (std::vector<std::string>{cases[0].address, cases[1].address}));
    SetConfigureOpener(nullptr);
}

TEST(ConfigureLink, OfferedWhileTheProgramSectionHoldsASiteId)
{
    tdr::testing::scratch_folder folder;
    const std::string ini = folder.file("Orva.ini");
    OverrideIniFilePath(ini.c_str());
    program().name = "Vortano";
    program().ini_path = ini;
    EXPECT_FALSE(ConfigureOffered());
    // An empty site id counts the same as a missing one.
    WritePrivateProfileStringA("Vortano", "CONFIGURE", "", ini.c_str());
    EXPECT_FALSE(ConfigureOffered());
    // Read whole, however long.
    const std::string site = "SITE-0123456789-ABCDEFGHIJ";
    WritePrivateProfileStringA("Vortano", "CONFIGURE", site.c_str(), ini.c_str());
    WritePrivateProfileStringA("Vortano", "ConfigureAddress", "https://configure.example/pump", ini.c_str());
    EXPECT_TRUE(ConfigureOffered());
    EXPECT_EQ(ConfigureSiteId(), site);
    EXPECT_EQ(ConfiguratorAddress(), "https://configure.example/pump");
    OverrideIniFilePath(nullptr);
}

} // namespace configure_link_test
