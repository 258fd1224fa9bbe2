#include "holva_elab_run.h"

#include "holva_system_export.h"

#include "holva_host/acf.h"
#include "holva_host/cdb.h"
#include "holva_host/cdb_snaw.h"
#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dev.h"
#include "holva_host/dms.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <tuple>

namespace {

// ---------------------------------------------------------------------------
// The tool's own message: a parameter value its type does not allow. Front
// ends post such messages through the context like this one.

constexpr int ILLEGAL_PARAMETER_ID = 272000;
const char* const ILLEGAL_PARAMETER_PATTERN =
    "Parameter \"%1!s!\" of module \"%2!s!\" has the value \"%3!s!\", which is not a legal %4!s! -- use a legal "
    "value/EHOLVA_ELAB_ILLEGAL_PARAMETER";

const int tool_message_ids[] = {ILLEGAL_PARAMETER_ID};
const MSG_POST_TYPE tool_message_types[] = {MSG_POST_TYPE_ERROR};
const MSG_ID_REGISTRAR tool_messages(tool_message_ids, tool_message_types, 1);

// ---------------------------------------------------------------------------
// The hierarchy: checks that need the whole netlist

bool is_user_cell(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_CELL& cell)
{
    return netlist.find(cell.type) != nullptr;
}

// Cells of types the netlist does not define are the tool's own cells
// ("$add", "$dff", ...); any other name is a module nobody defined.
bool check_cell_types(const HOLVA_ELAB_NETLIST& netlist, std::string* error)
{
    for (const HOLVA_ELAB_MODULE& module : netlist.modules)
        for (const HOLVA_ELAB_CELL& cell : module.cells)
            if (!is_user_cell(netlist, cell) && (cell.type.empty() || cell.type[0] != '$')) {
                *error = "module \"" + module.name + "\": cell \"" + cell.name + "\" instantiates the unknown module \"" +
                         cell.type + "\"";
                return false;
            }
    return true;
}

std::vector<std::vector<size_t>> child_modules(const HOLVA_ELAB_NETLIST& netlist)
{
    std::vector<std::vector<size_t>> children(netlist.modules.size());
    for (size_t m = 0; m < netlist.modules.size(); ++m)
        for (const HOLVA_ELAB_CELL& cell : netlist.modules[m].cells)
            if (is_user_cell(netlist, cell))
                children[m].push_back(netlist.index.at(cell.type));
    return children;
}

// A module that instantiates itself through its cells can never be
// elaborated; the message shows the loop.
bool check_cycles(const HOLVA_ELAB_NETLIST& netlist, const std::vector<std::vector<size_t>>& children,
                  std::string* error)
{
    enum COLOUR { WHITE, GREY, BLACK };
    std::vector<COLOUR> colour(netlist.modules.size(), WHITE);
    std::vector<size_t> parent(netlist.modules.size(), 0);
    for (size_t start = 0; start < netlist.modules.size(); ++start) {
        if (colour[start] != WHITE)
            continue;
        // Iterative depth-first walk: (module, next child to visit).
        std::vector<std::pair<size_t, size_t>> stack{{start, 0}};
        colour[start] = GREY;
        while (!stack.empty()) {
            auto& top = stack.back();
            if (top.second == children[top.first].size()) {
                colour[top.first] = BLACK;
                stack.pop_back();
                continue;
            }
            size_t child = children[top.first][top.second++];
            if (colour[child] == GREY) {
                std::string loop = netlist.modules[child].name;
                for (size_t at = top.first; at != child; at = parent[at])
                    loop = netlist.modules[at].name + " -> " + loop;
                *error = "the hierarchy has a cycle: " + netlist.modules[child].name + " -> " + loop;
                return false;
            }
            if (colour[child] == WHITE) {
                colour[child] = GREY;
                parent[child] = top.first;
                stack.emplace_back(child, 0);
            }
        }
    }
    return true;
}

bool find_top(const HOLVA_ELAB_NETLIST& netlist, const std::vector<std::vector<size_t>>& children,
              const std::string& requested, size_t* top, std::string* error)
{
    if (!requested.empty()) {
        const HOLVA_ELAB_MODULE* module = netlist.find(requested);
        if (module == nullptr) {
            *error = "the netlist has no module \"" + requested + "\" to use as the top";
            return false;
        }
        *top = static_cast<size_t>(module - netlist.modules.data());
        return true;
    }
    std::vector<bool> instantiated(netlist.modules.size(), false);
    for (const auto& list : children)
        for (size_t child : list)
            instantiated[child] = true;
    std::vector<size_t> candidates;
    for (size_t m = 0; m < netlist.modules.size(); ++m)
        if (!instantiated[m] && !netlist.modules[m].is_blackbox)
            candidates.push_back(m);
    if (candidates.size() == 1) {
        *top = candidates.front();
        return true;
    }
    if (candidates.empty()) {
        *error = "the netlist has no module that nobody instantiates to use as the top";
    } else {
        std::string names;
        for (size_t m : candidates)
            names += (names.empty() ? "" : ", ") + netlist.modules[m].name;
        *error = "several modules could be the top (" + names + "); choose one with --top";
    }
    return false;
}

// How many instances the hierarchy under the top expands to, counted up to
// just past limit.
long count_instances(const std::vector<std::vector<size_t>>& children, size_t top, long limit)
{
    std::vector<long> memo(children.size(), -1);
    std::vector<std::pair<size_t, size_t>> stack{{top, 0}};
    std::vector<long> sums{1};
    while (!stack.empty()) {
        auto& at = stack.back();
        if (at.second < children[at.first].size()) {
            size_t child = children[at.first][at.second++];
            if (memo[child] >= 0) {
                sums.back() = std::min(limit + 1, sums.back() + memo[child]);
            } else {
                stack.emplace_back(child, 0);
                sums.push_back(1);
            }
            continue;
        }
        long total = sums.back();
        memo[at.first] = total;
        stack.pop_back();
        sums.pop_back();
        if (!sums.empty())
            sums.back() = std::min(limit + 1, sums.back() + total);
    }
    return memo[top];
}

// ---------------------------------------------------------------------------
// Values

struct TYPED_VALUE
{
    std::string text;
    ACF_VARIABLE_TYPE_ENUM type;
};

// Bit vectors of 0 and 1 become exact decimal numbers of any width; with x
// or z they stay binary; texts stay texts.
TYPED_VALUE typed(const HOLVA_ELAB_CONSTANT& constant)
{
    std::string decimal;
    if (constant.is_bits && holva_elab_bits_to_decimal(constant.text, &decimal))
        return {decimal, ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL};
    if (constant.is_bits) {
        std::string bits = constant.text;
        std::transform(bits.begin(), bits.end(), bits.begin(), [](char c) { return c == 'x' ? 'X' : c == 'z' ? 'Z' : c; });
        return {bits, ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY};
    }
    return {constant.text, ACF_VARIABLE_PARAMETER_STRING};
}

// A value given on the command line: digits are a number, anything else a text.
TYPED_VALUE typed_setting(const std::string& text)
{
    bool number = !text.empty() && HOLVA_ELAB_INFO_CORE::check_integer_parameter(text.c_str(), false);
    return {text, number ? ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL : ACF_VARIABLE_PARAMETER_STRING};
}

std::string position_text(const HOLVA_ELAB_SOURCE& source)
{
    return source.file.empty() ? std::string("<unknown>") : source.file + ":" + std::to_string(source.line);
}

MSG_TEXT_LOCATION_SCHEMA* new_location(const HOLVA_ELAB_SOURCE& source)
{
    return new MSG_TEXT_LOCATION_SCHEMA(source.file, source.line, source.column);
}

// ---------------------------------------------------------------------------
// The design in the host's databases, one class per flow

// What one instance is in the host.
struct HOST_INSTANCE
{
    HDB_INSTANCE_NAME* iname = nullptr;
    CDB_SGATE_COMPONENT* gate = nullptr;  // the design owns it
    DDM_MODULE* module = nullptr;
    DDM_INSTANCE* ddm_instance = nullptr;
};

// What every context of the run shares: the caller's side of the context.
struct SHARED
{
    std::unique_ptr<HOLVA_STRING_TABLE> table = std::make_unique<HOLVA_STRING_TABLE>();
    HOLVA_OWNING_MSG_LOCATION_MAP locations;
    HOLVA_ELAB_INFO_CORE::GROUP_MAP groups;
    HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST default_values;
};

class HOST_DESIGN
{
public:
    explicit HOST_DESIGN(SHARED& shared) : m_shared(shared) {}
    virtual ~HOST_DESIGN() = default;

    // Entities (and what each flow keeps beside them) for every module.
    virtual void add_modules(const HOLVA_ELAB_NETLIST& netlist) = 0;
    // A project-level parameter of the top; position counts the settings.
    virtual void add_project_parameter(const std::string& name, const TYPED_VALUE& value, int position) = 0;
    virtual void add_global_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, int position) = 0;
    // The top (no cell) or an instance of a cell below parent.
    virtual HOST_INSTANCE add_instance(const HOST_INSTANCE* parent, const std::string& path, size_t module,
                                       const HOLVA_ELAB_CELL* cell) = 0;
    virtual void initialize(HOLVA_ELAB_INFO_CORE& context, const HOST_INSTANCE& instance, size_t module,
                            bool is_top) = 0;
    virtual CDB_SNAW::TARGET target(const HOST_INSTANCE& instance) = 0;

protected:
    SHARED& m_shared;
    std::vector<HOLVA_ENTITY*> m_entities;  // by module; the bridge's registry owns them
};

class HDB_HOST_DESIGN : public HOST_DESIGN
{
public:
    HDB_HOST_DESIGN(SHARED& shared, CMP_FACADE& facade) : HOST_DESIGN(shared), m_facade(facade)
    {
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        CDB_SNAW::set_ddm(false);
        m_facade.set_namespace(&m_ns);
    }
    ~HDB_HOST_DESIGN() override
    {
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        m_facade.set_namespace(nullptr);
    }

    void add_modules(const HOLVA_ELAB_NETLIST& netlist) override
    {
        for (const HOLVA_ELAB_MODULE& module : netlist.modules) {
            HDB_SOURCE_FILE* file = m_ns.create_source_file(module.source.file.c_str(), HDB_SOURCE_FILE::TYPE_VERILOG);
            HDB_ENTITY* entity =
                m_ns.create_entity(module.display_name, "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, file);
            m_entities.push_back(new HOLVA_HDB_ENTITY(entity));
            m_components.push_back(m_ns.create_component(module.name));
        }
    }
    void add_project_parameter(const std::string& name, const TYPED_VALUE& value, int position) override
    {
        m_project_parameters.emplace_back(name, value, "--set #" + std::to_string(position));
    }
    void add_global_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, int position) override
    {
        HDB_CREATE_ASGN_INFO info;
        info.m_variable = variable;
        info.m_value = value;
        info.m_origin = "--set #" + std::to_string(position);
        m_ns.add_option(variable, value, m_ns.get_asgn_container()->create_assignment(info));
    }
    HOST_INSTANCE add_instance(const HOST_INSTANCE* parent, const std::string& path, size_t module,
                               const HOLVA_ELAB_CELL* cell) override
    {
        HOST_INSTANCE made;
        made.iname = m_ns.create_instance(parent ? parent->iname : nullptr, path, m_components[module]);
        // The top's parameters are the project's; an instance's are its cell's.
        if (cell == nullptr) {
            for (const auto& parameter : m_project_parameters)
                made.iname->add_parameter(std::get<0>(parameter), std::get<1>(parameter).text,
                                          std::get<1>(parameter).type, std::get<2>(parameter));
            return made;
        }
        m_gates.push_back(std::make_unique<CDB_SGATE_COMPONENT>());
        made.gate = m_gates.back().get();
        for (const auto& parameter : cell->parameters) {
            TYPED_VALUE value = typed(parameter.second);
            made.gate->add_parameter(parameter.first, value.text, value.type);
            made.iname->add_parameter(parameter.first, value.text, value.type, position_text(cell->source));
        }
        return made;
    }
    void initialize(HOLVA_ELAB_INFO_CORE& context, const HOST_INSTANCE& instance, size_t module,
                    bool is_top) override
    {
        context.initialize(m_entities[module], instance.iname, is_top ? nullptr : instance.gate,
                           &m_shared.locations, &m_shared.groups, &m_ns, m_shared.table.get(), &m_facade,
                           &m_shared.default_values, &m_ns);
    }
    CDB_SNAW::TARGET target(const HOST_INSTANCE& instance) override { return CDB_SNAW::TARGET(instance.iname); }

private:
    CMP_FACADE& m_facade;
    HDB_NAMESPACE m_ns;
    std::vector<HDB_SOURCE_COMPONENT*> m_components;
    std::vector<std::tuple<std::string, TYPED_VALUE, std::string>> m_project_parameters;
    std::vector<std::unique_ptr<CDB_SGATE_COMPONENT>> m_gates;
};

class DDM_HOST_DESIGN : public HOST_DESIGN
{
public:
    explicit DDM_HOST_DESIGN(SHARED& shared) : HOST_DESIGN(shared)
    {
        m_design = DMS_MANAGER::get().create_design("holva-elab");
        m_db = DMS_MANAGER::get().create_ddm_db(m_design);
        HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
        HOLVA_DDM_WRAPPER::set_dms_design(m_design);
        CDB_SNAW::set_ddm(true);
    }
    ~DDM_HOST_DESIGN() override
    {
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        CDB_SNAW::set_ddm(false);
        GTN_ASGN_MANAGER::get().forget(m_db);
    }

    void add_modules(const HOLVA_ELAB_NETLIST& netlist) override
    {
        for (const HOLVA_ELAB_MODULE& module : netlist.modules) {
            GTN_SOURCE_FILE* file =
                GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VERILOG, module.source.file, "work", "");
            GTN_ENTITY* entity = GTN_ENTITY_MANAGER::get().create_entity(
                m_db, module.display_name, "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, file,
                static_cast<unsigned>(module.source.line));
            m_entities.push_back(new HOLVA_GTN_ENTITY(entity));
            m_files.push_back(file);
        }
    }
    void add_project_parameter(const std::string& name, const TYPED_VALUE& value, int position) override
    {
        GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(
            m_db, "set_parameter", "--set", static_cast<unsigned>(position));
        stmt->add_string_arg("-name", name);
        stmt->add_string_arg("value", value.text);
        apply(stmt);
    }
    void add_global_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, int position) override
    {
        GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(
            m_db, "set_global_assignment", "--set", static_cast<unsigned>(position));
        stmt->add_string_arg("-name", acf_get_variable_user_name(variable));
        stmt->add_string_arg("value", value);
        apply(stmt);
    }
    HOST_INSTANCE add_instance(const HOST_INSTANCE* parent, const std::string&, size_t module,
                               const HOLVA_ELAB_CELL* cell) override
    {
        // Each elaborated instance has a module of its own, carrying the
        // parameters its cell gives.
        HOST_INSTANCE made;
        made.module = m_db->create_module(m_entities[module]->get_name(), m_entities[module]->get_gtn_entity(),
                                          m_files[module]);
        if (cell == nullptr)
            return made;
        for (const auto& parameter : cell->parameters) {
            TYPED_VALUE value = typed(parameter.second);
            made.module->add_parameter(parameter.first, value.text, value.type);
        }
        made.ddm_instance = m_db->create_instance(cell->name, parent->module, made.module);
        return made;
    }
    void initialize(HOLVA_ELAB_INFO_CORE& context, const HOST_INSTANCE& instance, size_t module,
                    bool is_top) override
    {
        context.initialize_for_ddm(m_entities[module], is_top ? nullptr : instance.module, &m_shared.locations,
                                   &m_shared.groups, m_shared.table.get(), &m_shared.default_values, nullptr,
                                   nullptr);
    }
    CDB_SNAW::TARGET target(const HOST_INSTANCE& instance) override
    {
        if (instance.ddm_instance != nullptr)
            return CDB_SNAW::TARGET(instance.ddm_instance);
        return CDB_SNAW::TARGET(instance.module);
    }

private:
    void apply(GTN_CONSTRAINT_STMT* stmt)
    {
        GTN_CONSTRAINT_STMT* stmts[] = {stmt};
        gtn_apply_constraint_stmts_on_hierarchy_tree(m_db, stmts);
    }

    DMS_DESIGN_HANDLE m_design;
    DDM_DB* m_db;
    std::vector<GTN_SOURCE_FILE*> m_files;
};

// ---------------------------------------------------------------------------
// One instance

class ELABORATION
{
public:
    ELABORATION(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_OPTIONS& options, HOST_DESIGN& design,
                SHARED& shared, HOLVA_ELAB_RESULT& result)
        : m_netlist(netlist), m_options(options), m_design(design), m_shared(shared), m_result(result)
    {
    }

    void run(size_t top, long instances);

private:
    struct WORK
    {
        size_t module;
        const HOLVA_ELAB_CELL* cell;  // null for the top
        std::string path;
        int depth;
        HOST_INSTANCE parent;
    };

    void elaborate(const WORK& work, const HOST_INSTANCE& instance);
    void resolve_parameters(HOLVA_ELAB_INFO_CORE& context, const WORK& work, HOLVA_ELAB_INSTANCE_RESULT& out);
    void post_illegal(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_MODULE& module,
                      const HOLVA_ELAB_PARAMETER_RESULT& parameter, const HOLVA_ELAB_SOURCE& where);
    void register_attributes(HOLVA_ELAB_INFO_CORE& context, const WORK& work);
    void export_assignments(HOLVA_ELAB_INFO_CORE& context, const HOST_INSTANCE& instance,
                            HOLVA_ELAB_INSTANCE_RESULT& out);
    void model_ports(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_MODULE& module, HOLVA_ELAB_INSTANCE_RESULT& out);

    const HOLVA_ELAB_NETLIST& m_netlist;
    const HOLVA_ELAB_OPTIONS& m_options;
    HOST_DESIGN& m_design;
    SHARED& m_shared;
    HOLVA_ELAB_RESULT& m_result;
};

void ELABORATION::run(size_t top, long instances)
{
    m_result.instances.reserve(static_cast<size_t>(instances));
    std::vector<WORK> stack{{top, nullptr, m_netlist.modules[top].name, 0, HOST_INSTANCE()}};
    while (!stack.empty()) {
        WORK work = std::move(stack.back());
        stack.pop_back();
        HOST_INSTANCE instance =
            m_design.add_instance(work.cell ? &work.parent : nullptr, work.path, work.module, work.cell);
        elaborate(work, instance);
        // Children in the order written, each before the next one's children.
        const auto& cells = m_netlist.modules[work.module].cells;
        for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
            if (is_user_cell(m_netlist, *cell))
                stack.push_back(WORK{m_netlist.index.at(cell->type), &*cell, work.path + "|" + cell->name,
                                     work.depth + 1, instance});
    }
}

void ELABORATION::elaborate(const WORK& work, const HOST_INSTANCE& instance)
{
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[work.module];
    HOLVA_ELAB_INSTANCE_RESULT out;
    out.path = work.path;
    out.module = module.display_name;
    out.depth = work.depth;

    HOLVA_ELAB_INFO_CORE context;
    m_shared.default_values.clear();
    m_design.initialize(context, instance, work.module, work.cell == nullptr);
    resolve_parameters(context, work, out);
    register_attributes(context, work);
    export_assignments(context, instance, out);
    model_ports(context, module, out);
    m_result.parameters += static_cast<int>(out.parameters.size());
    m_result.assignments += static_cast<int>(out.assignments.size());
    m_result.instances.push_back(std::move(out));
}

void ELABORATION::resolve_parameters(HOLVA_ELAB_INFO_CORE& context, const WORK& work,
                                     HOLVA_ELAB_INSTANCE_RESULT& out)
{
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[work.module];
    for (const auto& declared : module.parameters) {
        const std::string& name = declared.first;
        HOLVA_ELAB_PARAMETER_RESULT parameter;
        parameter.name = name;
        ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
        const char* found = context.get_parameter_value(name.c_str(), -1, &type, nullptr);
        HOLVA_ELAB_SOURCE where = module.source;
        bool is_default = found == nullptr;
        if (found != nullptr) {
            parameter.value = found;
            if (work.cell == nullptr) {
                parameter.origin = "project at " + context.get_parameter_origin(name.c_str());
            } else {
                parameter.origin = "override at " + position_text(work.cell->source);
                where = work.cell->source;
            }
        } else {
            TYPED_VALUE value = typed(declared.second);
            parameter.value = value.text;
            type = value.type;
            parameter.origin = "default";
        }
        parameter.type_name = acf_get_variable_user_name(type);
        parameter.legal = context.check_parameter_values_legality(parameter.value.c_str(), type);
        if (!parameter.legal)
            post_illegal(context, module, parameter, where);
        context.register_relevant_parameter(name.c_str(), parameter.value.c_str(), type, is_default, true);
        out.parameters.push_back(std::move(parameter));
    }
}

void ELABORATION::post_illegal(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_MODULE& module,
                               const HOLVA_ELAB_PARAMETER_RESULT& parameter, const HOLVA_ELAB_SOURCE& where)
{
    MSG_POST* message = new MSG_E(nullptr);
    message->fill_args(ILLEGAL_PARAMETER_PATTERN,
                       {parameter.name, module.display_name, parameter.value, parameter.type_name});
    message->set_id(ILLEGAL_PARAMETER_ID);
    if (!where.file.empty()) {
        const MSG_TEXT_LOCATION_SCHEMA location(where.file, where.line, where.column);  // the message copies it
        message->add_location(where.file, &location, "", parameter.name);
    }
    context.post_msg(&message);
}

void ELABORATION::register_attributes(HOLVA_ELAB_INFO_CORE& context, const WORK& work)
{
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[work.module];
    // The module's own attribute holds for every instance of it.
    if (module.has_attribute)
        context.register_entity_internal_option(module.attribute.c_str(), new_location(module.source), nullptr);
    for (const HOLVA_ELAB_CELL& cell : module.cells)
        if (cell.has_attribute && is_user_cell(m_netlist, cell))
            context.register_instance_internal_option(cell.name.c_str(), cell.attribute.c_str(),
                                                      new_location(cell.source), nullptr);
}

void ELABORATION::export_assignments(HOLVA_ELAB_INFO_CORE& context, const HOST_INSTANCE& instance,
                                     HOLVA_ELAB_INSTANCE_RESULT& out)
{
    const HOLVA_ELAB_INFO_CORE::ASGN_LIST* records = context.export_assignment();
    if (records == nullptr)
        return;
    for (const HOLVA_ASGN_TYPE& record : *records) {
        HOLVA_ELAB_ASSIGNMENT_RESULT assignment;
        assignment.name = acf_get_variable_user_name(record.type);
        assignment.value = record.value ? record.value : "";
        assignment.target = record.target ? record.target : "";
        assignment.source = record.source ? record.source : "";
        assignment.section = record.section ? record.section : "";
        const MSG_TEXT_LOCATION_SCHEMA* where = record.location ? record.location->cast_to_text() : nullptr;
        assignment.origin = where ? where->get_file() + ":" + std::to_string(where->get_line()) : "";
        HOLVA_DDM_WRAPPER::create_new_assignment(m_design.target(instance), ACF_SECTION_GLOBAL, record.type,
                                                 assignment.value, true);
        out.assignments.push_back(std::move(assignment));
    }
}

const char* direction_text(HOLVA_ELAB_DIRECTION_ENUM direction)
{
    switch (direction) {
    case HOLVA_ELAB_INPUT:
        return "input";
    case HOLVA_ELAB_OUTPUT:
        return "output";
    default:
        return "inout";
    }
}

HOLVA_PORT_ENUM port_mode(HOLVA_ELAB_DIRECTION_ENUM direction)
{
    switch (direction) {
    case HOLVA_ELAB_INPUT:
        return HOLVA_PORT_INPUT;
    case HOLVA_ELAB_OUTPUT:
        return HOLVA_PORT_OUTPUT;
    default:
        return HOLVA_PORT_BIDIR;
    }
}

// A single bit at index 0 is a scalar; anything else an array of logic bits
// over its declared range.
bool is_scalar(const HOLVA_ELAB_PORT& port)
{
    return port.width == 1 && port.offset == 0 && !port.upto;
}

void ELABORATION::model_ports(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_MODULE& module,
                              HOLVA_ELAB_INSTANCE_RESULT& out)
{
    auto ports = m_options.keep_port_models ? std::make_unique<HOLVA_PORT_LIST>(true, true) : nullptr;
    CDB_SGATE_NETLIST netlist;
    for (const HOLVA_ELAB_PORT& port : module.ports) {
        HOLVA_ELAB_PORT_RESULT result;
        result.name = port.name;
        result.direction = direction_text(port.direction);
        result.is_signed = port.is_signed;
        int low = port.offset;
        int high = port.offset + std::max(port.width, 1) - 1;
        if (!is_scalar(port))
            result.range = port.upto ? "[" + std::to_string(low) + ":" + std::to_string(high) + "]"
                                     : "[" + std::to_string(high) + ":" + std::to_string(low) + "]";
        if (ports) {
            HOLVA_CONSTRAINT* constraint =
                is_scalar(port) ? static_cast<HOLVA_CONSTRAINT*>(new HOLVA_LOGIC_CONSTRAINT(4))
                                : new HOLVA_ARRAY_CONSTRAINT(port.upto ? low : high, port.upto ? high : low, port.upto,
                                                             new HOLVA_LOGIC_CONSTRAINT(4), true);
            if (port.is_signed)
                constraint->set_signed();
            ports->add_port(new HOLVA_PORT(port.name, port_mode(port.direction), constraint, true, nullptr));
        }
        // Boundary pins from the least significant bit up.
        for (int bit = 0; bit < port.width; ++bit) {
            int index = port.upto ? high - bit : low + bit;
            const char* name = is_scalar(port)
                                   ? context.generate_string_name(port.name.c_str(), nullptr, nullptr, 0, 0, 0)
                                   : context.generate_string_name(port.name.c_str(), nullptr, nullptr, index, 0, 1);
            context.insert_boundary_pin_from_lsb(&netlist, netlist.create_pin(name),
                                                 HOLVA_ELABORATE_INFO::DEFAULT_VALUE_NONE, false);
            if (bit == 0)
                result.first_pin = name;
            result.last_pin = name;
            ++result.pins;
        }
        out.ports.push_back(std::move(result));
    }
    if (ports)
        m_result.port_models.push_back(std::move(ports));
}

// ---------------------------------------------------------------------------
// The run

bool apply_settings(const HOLVA_ELAB_OPTIONS& options, HOST_DESIGN& design, std::string* error)
{
    int position = 0;
    for (const auto& setting : options.settings) {
        ++position;
        ACF_VARIABLE_TYPE_ENUM variable = acf_user_name_to_variable_type(setting.first);
        if (variable == ACF_VARIABLE_NONE) {
            design.add_project_parameter(setting.first, typed_setting(setting.second), position);
        } else if (!acf_value_is_legal(variable, setting.second)) {
            *error = "--set " + setting.first + "=" + setting.second + ": not a legal value of " + setting.first;
            return false;
        } else {
            design.add_global_assignment(variable, setting.second, position);
        }
    }
    return true;
}

std::vector<HOLVA_ELAB_MESSAGE> collect_messages()
{
    std::vector<HOLVA_ELAB_MESSAGE> messages;
    std::map<std::tuple<int, std::string, int, int, std::string>, size_t> seen;
    for (const MSG_LOG_ENTRY& entry : msg_log()) {
        auto key = std::make_tuple(entry.number, entry.file, entry.line, entry.column, entry.text);
        auto found = seen.find(key);
        if (found != seen.end()) {
            ++messages[found->second].count;
            continue;
        }
        seen.emplace(key, messages.size());
        messages.push_back(HOLVA_ELAB_MESSAGE{entry, 1});
    }
    return messages;
}

}  // namespace

HOLVA_ELAB_STATUS_ENUM holva_elaborate(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_OPTIONS& options,
                                       HOLVA_ELAB_RESULT* result, std::string* error)
{
    auto started = std::chrono::steady_clock::now();
    *result = HOLVA_ELAB_RESULT();
    result->flow = options.ddm_flow ? "ddm" : "hdb";
    std::vector<std::vector<size_t>> children = child_modules(netlist);
    size_t top = 0;
    if (!check_cell_types(netlist, error) || !check_cycles(netlist, children, error) ||
        !find_top(netlist, children, options.top, &top, error))
        return HOLVA_ELAB_BAD_INPUT;
    const long instances = count_instances(children, top, options.max_instances);
    if (instances > options.max_instances) {
        *error = "the hierarchy under \"" + netlist.modules[top].name + "\" expands to more than " +
                 std::to_string(options.max_instances) + " instances";
        return HOLVA_ELAB_BAD_INPUT;
    }
    CMP_FACADE facade;
    if (!options.family.empty()) {
        DEV_FAMILY_ENUM family = DEV_FAMILY_MANAGER().get_family_enum_by_string(options.family);
        if (family == DEV_FAMILY_NONE) {
            *error = "--family " + options.family + ": no such device family";
            return HOLVA_ELAB_BAD_INPUT;
        }
        facade.set_family(family);
    }
    result->top = netlist.modules[top].name;

    KCU_FACADE_UTIL::get_instance().set_facade(&facade);
    msg_clear_log();
    SHARED shared;
    HOLVA_ELAB_STATUS_ENUM status = HOLVA_ELAB_OK;
    {
        std::unique_ptr<HOST_DESIGN> design;
        if (options.ddm_flow)
            design = std::make_unique<DDM_HOST_DESIGN>(shared);
        else
            design = std::make_unique<HDB_HOST_DESIGN>(shared, facade);
        design->add_modules(netlist);
        if (!apply_settings(options, *design, error)) {
            status = HOLVA_ELAB_BAD_INPUT;
        } else {
            ELABORATION(netlist, options, *design, shared, *result).run(top, instances);
        }
    }
    KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    result->messages = collect_messages();
    for (const HOLVA_ELAB_MESSAGE& message : result->messages) {
        if (message.entry.type == MSG_POST_TYPE_ERROR)
            result->errors += message.count;
        else if (message.entry.type == MSG_POST_TYPE_WARNING)
            result->warnings += message.count;
    }
    msg_clear_log();
    result->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (status != HOLVA_ELAB_OK)
        return status;
    return result->errors > 0 ? HOLVA_ELAB_DESIGN_ERRORS : HOLVA_ELAB_OK;
}
