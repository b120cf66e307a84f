#include <tdr/pumpcatalog/rendering/thumbnail_graph.h>

#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

namespace {
constexpr unsigned thumbnail_width = 102, thumbnail_height = 69;
constexpr int png = 1;
} // namespace

shared_graph_spec::shared_graph_spec(maker make) : make(std::move(make)) {}

shared_graph_spec::~shared_graph_spec() = default;

const CGraphSpec& shared_graph_spec::get()
{
    // Held only while the settings are made; drawing happens on copies, outside it.
    const std::lock_guard<std::mutex> lock(making);
    if (!spec) spec = make();
    return *spec;
}

const CGraphSpec& thumbnail_graph_spec()
{
    static shared_graph_spec shared([] {
        auto spec = std::make_unique<CGraphSpec>(96);
        spec->ResetOptions();
        return spec;
    });
    return shared.get();
}

std::vector<unsigned char> thumbnail_graph(const configured_pump& configured, const CPump& pump,
                                           const CPumpSelection& selection)
{
    // Building a graph changes its settings: each thumbnail draws on a copy, so that none
    // depends on the one before and threads never share one.
    CGraphSpec spec = thumbnail_graph_spec();
    return rendering::render_graph_to_image(pump, selection, configured, nullptr, spec, thumbnail_width,
                                            thumbnail_height, png);
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
