#pragma once
// The small picture of a result's pump graph that the custom printout stores beside the
// result's fields.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CGraphSpec;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace selection_list {

// The pump graph as a PNG of 102 x 69 pixels. GDI+ must be running.
std::vector<unsigned char> thumbnail_graph(const configured_pump& configured, const CPump& pump,
                                           const CPumpSelection& selection);

// Graph settings made on first use and kept: once, also when threads ask at the same moment.
class shared_graph_spec {
public:
    using maker = std::function<std::unique_ptr<CGraphSpec>()>;
    explicit shared_graph_spec(maker make);
    ~shared_graph_spec();

    const CGraphSpec& get();

private:
    maker make;
    std::mutex making;
    std::unique_ptr<CGraphSpec> spec;
};

// The settings every thumbnail starts from: 96 dpi with the preset options.
const CGraphSpec& thumbnail_graph_spec();

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
