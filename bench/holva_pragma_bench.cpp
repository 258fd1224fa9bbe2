// The attribute language on the texts front ends hand it: typical short
// attributes (attributes per second), long texts (MB/s) and failing texts
// (failures per second, messages included). Beside them, the catalogue
// checks alone on the same statements: the host's part of a parse, a floor
// it cannot go below.
#include "holva_pragma_parser.h"

#include "holva_elab_info_core.h"
#include "holva_front_end.h"
#include "holva_string_table.h"

#include "holva_host/acf.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// 30 to 60 characters each, in the forms front ends write.
const std::vector<std::string> typical = {
    "-name MAX_FANOUT 12 -to u1|reg[3]",
    "-name PRESERVE_REGISTER ON -to core|alu|acc[7]",
    "{-to mem_block} RAM_STYLE = \"BLOCK\"",
    "-name STATE_MACHINE_ENCODING ONE_HOT -to fsm|state",
    "{-from clk_a -to rx|sync[0]} MAX_FANOUT = 4",
    "-section_id part_a -name KEEP_HIERARCHY ON",
    "SAFE_STATE_MACHINE = ON; MAX_FANOUT = 30",
    "-name OPTIMIZATION_GOAL \"MINIMUM AREA\" -to u_core",
};

// The name and value of each typical text, for the catalogue-only line.
const std::vector<std::pair<std::string, std::string>> statements = {
    {"MAX_FANOUT", "12"},           {"PRESERVE_REGISTER", "ON"}, {"RAM_STYLE", "BLOCK"},
    {"STATE_MACHINE_ENCODING", "ONE_HOT"}, {"MAX_FANOUT", "4"},  {"KEEP_HIERARCHY", "ON"},
    {"SAFE_STATE_MACHINE", "ON"},   {"OPTIMIZATION_GOAL", "MINIMUM AREA"},
};

// Each fails: a syntax error, an unknown name, an illegal value, a comma.
const std::vector<std::string> failing = {
    "MAX_FANOUT = 12;",
    "-name MAX_FANOUT",
    "MAX_FANOUT = 3, RAM_STYLE = BLOCK",
    "{-from 'abc'} MAX_FANOUT = 3",
    "BOGUS_NAME = 1; MAX_FANOUT 3",
    "MAX_FANOUT = many; IO_STANDARD = LVTTL;",
};

// Texts go through the elaboration context's parse operation, as the
// registration operations send them.
struct FIXTURE
{
    FIXTURE() : table(new HOLVA_STRING_TABLE()), location("top.v", 10, 3)
    {
        msg_set_echo(false);
        context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, table.get(), nullptr, nullptr,
                           nullptr);
    }
    std::unique_ptr<HOLVA_STRING_TABLE> table;
    HOLVA_ELAB_INFO_CORE context;
    MSG_TEXT_LOCATION_SCHEMA location;
    std::list<HOLVA_ASGN_TYPE> list;
};

FIXTURE& fixture()
{
    static FIXTURE instance;
    return instance;
}

void typical_attributes(benchmark::State& state)
{
    FIXTURE& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        f.list.clear();
        bool ok = f.context.parse_internal_option(typical[i].c_str(), &f.list, &f.location);
        benchmark::DoNotOptimize(ok);
        i = (i + 1) % typical.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void catalogue_checks_only(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        const auto& statement = statements[i];
        ACF_VARIABLE_TYPE_ENUM type = acf_user_name_to_variable_type(statement.first);
        bool ok = HDB_OPTION::value_is_ok(type, statement.second) &&
                  acf_test_file_category_target_type(type, ACF_TARGET_ENTITY, true, true);
        benchmark::DoNotOptimize(ok);
        i = (i + 1) % statements.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

std::string long_text()
{
    std::string text;
    size_t i = 0;
    while (text.size() < 10 * 1024) {
        if (!text.empty())
            text += "; ";
        text += "-name MAX_FANOUT " + std::to_string(i % 100) + " -to top|core_" + std::to_string(i) + "|reg[3]";
        ++i;
    }
    return text;
}

void long_texts(benchmark::State& state)
{
    FIXTURE& f = fixture();
    const std::string text = long_text();
    for (auto _ : state) {
        f.list.clear();
        bool ok = f.context.parse_internal_option(text.c_str(), &f.list, &f.location);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void failing_texts(benchmark::State& state)
{
    FIXTURE& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        bool ok = f.context.parse_internal_option(failing[i].c_str(), &f.list, &f.location);
        benchmark::DoNotOptimize(ok);
        i = (i + 1) % failing.size();
        // The reference host keeps every message; a real one does not.
        if (i == 0)
            msg_clear_log();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(typical_attributes);
BENCHMARK(catalogue_checks_only);
BENCHMARK(long_texts);
BENCHMARK(failing_texts);

} // namespace

BENCHMARK_MAIN();
