#pragma once
// The graph window's Configure Pump command: the pump, its configuration and the criteria handed
// to the maker's configurator page as the query of one web address.

#include <string>

class CPumpSelection;
namespace tdr {
namespace pump_catalog {
class CPump;
class CPumpCatalog;
namespace configuration {
struct options;
}
} // namespace pump_catalog
} // namespace tdr

// The program section's "CONFIGURE" (the configurator's site id, read whole) and
// "ConfigureAddress" (the configurator page the query goes to).
std::string ConfigureSiteId();
std::string ConfiguratorAddress();
// The graph window offers the Configure Pump button while a site id is set.
bool ConfigureOffered();

// The whole address: the configurator page, then the query with every value percent-encoded.
std::string ConfigureLinkAddress(const std::string& configurator, const std::string& site_id,
                                 const tdr::pump_catalog::CPumpCatalog& catalog,
                                 tdr::pump_catalog::CPump& pump,
                                 const tdr::pump_catalog::configuration::options& options,
                                 const CPumpSelection& criteria);

// Hands the address to the shell when it is an http or https address; false otherwise.
bool OpenConfigureLink(const std::string& address);
// Where OpenConfigureLink sends the address; null restores OpenDocument. Tests record it.
using ConfigureOpener = void (*)(const std::string& address);
void SetConfigureOpener(ConfigureOpener opener);
