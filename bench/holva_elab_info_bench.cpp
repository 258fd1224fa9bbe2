// The elaboration context on the questions a front end asks for every
// instance: generated names, parameter values on both flows, and boundary
// pins by name in a large netlist.
#include "holva_system_export.h"

#include "holva_host/cdb.h"
#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Sets the size of both parameter designs: each builds one context per instance. Instance i's
// parameter p holds the decimal text of i * PARAMETERS + p, so instance 3's "ADDR_BITS" (p = 2) is
// "26".
constexpr int INSTANCES = 10000;
constexpr int PARAMETERS = 8;

// Indexed by p when the designs are built and by the random pick when they are queried, so both
// sides name the same parameter.
const char* const parameter_names[PARAMETERS] = {"WIDTH", "DEPTH",  "ADDR_BITS", "INIT_FILE",
                                                 "MODE",  "RESET", "LATENCY",   "USE_RAM"};

// ---------------------------------------------------------------------------
// Names

void generate_string_name(benchmark::State& state)
{
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    HOLVA_ELAB_INFO_CORE context;
    // Only the string table is passed to the context; every other argument is null.
    context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, table.get(), nullptr, nullptr,
                       nullptr);
    // Typical net names of 10 to 40 characters, instances and indices.
    std::vector<std::string> names;
    // 64 names whose padding of i % 20 'x' characters varies their length; i = 25 gives
    // "core|alu_25|sum_reg" followed by five 'x'.
    for (int i = 0; i < 64; ++i)
        names.push_back("core|alu_" + std::to_string(i) + "|sum_reg" + std::string(static_cast<size_t>(i % 20), 'x'));
    const char* instances[] = {"u1", "fifo_inst", "ctrl_fsm", "rx_path_3"};
    size_t i = 0;
    // The name, instance and the three integer arguments cycle with periods 64, 4, 32, 7 and 2, so
    // the same combination of arguments comes back only every 448 iterations.
    for (auto _ : state) {
        const std::string& name = names[i % names.size()];
        benchmark::DoNotOptimize(context.generate_string_name(name.c_str(), instances[i % 4], nullptr,
                                                              static_cast<int>(i % 32), static_cast<int>(i % 7),
                                                              1 + static_cast<int>(i % 2)));
        ++i;
    }
    // One item per call, so the report gives name generations per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generate_string_name);

// ---------------------------------------------------------------------------
// Parameters: a design of INSTANCES instances with PARAMETERS parameters each

struct HDB_DESIGN
{
    HDB_DESIGN()
    {
        // The facade is given the namespace before any context is initialized with both.
        facade.set_namespace(&ns);
        HDB_SOURCE_FILE* file = ns.create_source_file("design.vhd", HDB_SOURCE_FILE::TYPE_VHDL);
        entity = new HOLVA_HDB_ENTITY(ns.create_entity("leaf", "work", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, file));
        HDB_INSTANCE_NAME* top = ns.create_instance(nullptr, "top", ns.create_component("top"));
        HDB_SOURCE_COMPONENT* leaf = ns.create_component("leaf");
        // Instances u0 to u9999 sit under "top", all of component "leaf", each with its own
        // PARAMETERS values.
        for (int i = 0; i < INSTANCES; ++i) {
            HDB_INSTANCE_NAME* at = ns.create_instance(top, "u" + std::to_string(i), leaf);
            for (int p = 0; p < PARAMETERS; ++p)
                at->add_parameter(parameter_names[p], std::to_string(i * PARAMETERS + p),
                                  ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
            // contexts[i] is instance "u<i>"'s context, so a lookup chooses an instance by
            // indexing this vector.
            contexts.push_back(std::make_unique<HOLVA_ELAB_INFO_CORE>());
            contexts.back()->initialize(entity, at, &gate, nullptr, nullptr, &ns, table.get(), &facade, nullptr,
                                        nullptr);
        }
    }
    ~HDB_DESIGN() { HOLVA_DDM_WRAPPER::cleanup_wrappers(); }

    HDB_NAMESPACE ns;
    CMP_FACADE facade;
    CDB_SGATE_COMPONENT gate;
    HOLVA_ENTITY* entity;
    // Declared before contexts, so it is already built when the constructor body hands it to each
    // context, and is destroyed only after every context has gone.
    std::unique_ptr<HOLVA_STRING_TABLE> table = std::make_unique<HOLVA_STRING_TABLE>();
    std::vector<std::unique_ptr<HOLVA_ELAB_INFO_CORE>> contexts;
};

struct DDM_DESIGN
{
    DDM_DESIGN()
    {
        design = DMS_MANAGER::get().create_design("bench");
        db = DMS_MANAGER::get().create_ddm_db(design);
        // Process-wide settings: the destructor turns the flow off and clears the design again, so
        // a later benchmark in the same process does not start with them still set.
        HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
        HOLVA_DDM_WRAPPER::set_dms_design(design);
        GTN_SOURCE_FILE* file =
            GTN_SOURCE_FILE_MANAGER::get().find_or_create(db, FIO_FILE_TYPE_VERILOG, "design.v", "work", "");
        GTN_ENTITY* leaf = GTN_ENTITY_MANAGER::get().create_entity(db, "leaf", "work",
                                                                   HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, file);
        entity = new HOLVA_GTN_ENTITY(leaf);
        for (int i = 0; i < INSTANCES; ++i) {
            // One module per instance, "leaf_0" to "leaf_9999", all bound to the same leaf entity
            // and file.
            DDM_MODULE* module = db->create_module("leaf_" + std::to_string(i), leaf, file);
            for (int p = 0; p < PARAMETERS; ++p)
                module->add_parameter(parameter_names[p], std::to_string(i * PARAMETERS + p),
                                      ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
            contexts.push_back(std::make_unique<HOLVA_ELAB_INFO_CORE>());
            contexts.back()->initialize_for_ddm(entity, module, nullptr, nullptr, table.get(), nullptr, nullptr,
                                                nullptr);
        }
    }
    ~DDM_DESIGN()
    {
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
    }

    DMS_DESIGN_HANDLE design;
    DDM_DB* db;
    HOLVA_ENTITY* entity;
    std::unique_ptr<HOLVA_STRING_TABLE> table = std::make_unique<HOLVA_STRING_TABLE>();
    std::vector<std::unique_ptr<HOLVA_ELAB_INFO_CORE>> contexts;
};

template <typename DESIGN>
void parameter_lookups(benchmark::State& state)
{
    // Built on every call of the benchmark function, before the timed loop, so the construction of
    // 10,000 contexts is never timed.
    DESIGN design;
    std::mt19937 random(7);
    // 4096 picks drawn in advance with a fixed seed: the random generator stays out of the timed
    // loop and every run asks the same questions.
    std::vector<std::pair<int, int>> order(4096);
    for (auto& pick : order)
        pick = {static_cast<int>(random() % INSTANCES), static_cast<int>(random() % PARAMETERS)};
    size_t i = 0;
    for (auto _ : state) {
        const auto& pick = order[i++ % order.size()];
        ACF_VARIABLE_TYPE_ENUM type;
        benchmark::DoNotOptimize(design.contexts[static_cast<size_t>(pick.first)]->get_parameter_value(
            parameter_names[pick.second], -1, &type, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(parameter_lookups, HDB_DESIGN)->Name("parameter_lookup/hdb");
BENCHMARK_TEMPLATE(parameter_lookups, DDM_DESIGN)->Name("parameter_lookup/ddm");

// ---------------------------------------------------------------------------
// Boundary pins: 100,000 pins, looked up by name in either mode

void boundary_pin_lookups(benchmark::State& state)
{
    // range(0) selects case sensitivity and range(1) the number of pins.
    const bool case_sensitive = state.range(0) != 0;
    const int pins = static_cast<int>(state.range(1));
    CDB_SGATE_NETLIST netlist;
    auto* info = new HOLVA_SGATE_NETLIST_INFO;
    netlist.set_netlist_info(info);
    std::vector<std::string> names;
    for (int i = 0; i < pins; ++i) {
        // Names come in buses of 64 bits: pin 69 is "data_bus_1[5]" (69 / 64 = 1, 69 % 64 = 5).
        names.push_back("data_bus_" + std::to_string(i / 64) + "[" + std::to_string(i % 64) + "]");
        info->insert_boundary_pin(netlist.create_pin(names.back().c_str()), false);
    }
    std::mt19937 random(11);
    size_t i = 0;
    for (auto _ : state) {
        // The random draw is inside the timed loop here and in the peer alike, with the same seed
        // and names, so the two times stay comparable.
        const std::string& name = names[random() % names.size()];
        benchmark::DoNotOptimize(info->get_boundary_pin(name.c_str(), case_sensitive));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// The peer: the same names in a std::map of strings, looked up the same way.
// A search through 100,000 entries misses the cache at most of its 17 steps
// in either; the peer shows what that costs without the record around it.
void boundary_pin_lookups_std_map(benchmark::State& state)
{
    // range(0) is not read; the peer is registered only with case_sensitive = 1.
    const int pins = static_cast<int>(state.range(1));
    std::map<std::string, int> index;
    std::vector<std::string> names;
    for (int i = 0; i < pins; ++i) {
        names.push_back("data_bus_" + std::to_string(i / 64) + "[" + std::to_string(i % 64) + "]");
        index.emplace(names.back(), i);
    }
    std::mt19937 random(11);
    for (auto _ : state) {
        const std::string& name = names[random() % names.size()];
        benchmark::DoNotOptimize(index.find(name));
    }
    state.SetItemsProcessed(state.iterations());
}

// The first lookup of each run builds the index; the rest are searches. A
// scan would grow a hundredfold from 1,000 to 100,000 pins; a search grows
// with the logarithm and with the cache misses of a larger index.
BENCHMARK(boundary_pin_lookups_std_map)->ArgNames({"case_sensitive", "pins"})->Args({1, 1000})->Args({1, 100000});
// Each pin count in both modes, so case-insensitive cost can be read against case-sensitive at the
// same size.
BENCHMARK(boundary_pin_lookups)
    ->ArgNames({"case_sensitive", "pins"})
    ->Args({1, 1000})
    ->Args({1, 100000})
    ->Args({0, 1000})
    ->Args({0, 100000});

}  // namespace

// Supplies main: it parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
