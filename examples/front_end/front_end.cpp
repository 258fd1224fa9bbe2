// A small front end on the library and the reference host, in the order a
// front end does its work: start the library, build the design in the host's
// database, elaborate an instance through an elaboration context on each of
// the two flows (parameters, attributes, assignments exported), describe a
// port with the object model and store it, then shut down. Every step says
// what it did on standard output, the same on every run.
//
// The design, as this front end's own parser would have read it (lines 11
// to 14 of top.v indented by four blanks: keep_hierarchy is at 11:8, the
// attributes' texts start at column 28, the statement at 14:5):
//
//   top.v   module top #(parameter LANES = 2) (...);
//     11      (* keep_hierarchy, ram_init_file = "init.mif" *)
//     12      (* zelmar_attribute = "-name MAX_FANOUT 12; -name RAM_STYLE logic" *)
//     13      (* zelmar_attribute = "-name PRESERVE_REGISTER ON -to state;" *)
//     14      fifo #(.WIDTH(16), .MODE("fwft"), .MASK(4'b10z1)) u_fifo (...);
//   fifo.v  module fifo #(parameter WIDTH = 8, DEPTH = 64, OFFSET = -3, MODE = "registered",
//                         MASK = 4'b0000) (..., output [WIDTH-1:0] rd_data);
//
// and the project sets LANES = 4 on line 7 of its settings file, project.hsf.
#include "holva_system_export.h"

#include "holva_host/acf.h"
#include "holva_host/cdb.h"
#include "holva_host/cdb_snaw.h"
#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"
#include "holva_host/pdb.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PARAMETER
{
    const char* name;
    const char* value;
    ACF_VARIABLE_TYPE_ENUM type;
};

const PARAMETER top_parameter = {"LANES", "2", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL};
const PARAMETER project_setting = {"LANES", "4", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL};
const std::vector<PARAMETER> fifo_parameters = {
    {"WIDTH", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
    {"DEPTH", "64", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
    {"OFFSET", "-3", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
    {"MODE", "registered", ACF_VARIABLE_PARAMETER_STRING},
    {"MASK", "0000", ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY},
};
const std::vector<PARAMETER> u_fifo_overrides = {
    {"WIDTH", "16", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
    {"MODE", "fwft", ACF_VARIABLE_PARAMETER_STRING},
    {"MASK", "10Z1", ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY},  // 4'b10z1: its bits as text
};
const char* const good_attribute = "-name MAX_FANOUT 12; -name RAM_STYLE logic";
const char* const bad_attribute = "-name PRESERVE_REGISTER ON -to state;";  // a ";" with nothing after it

// This front end's own message, registered with the host for the whole run.
constexpr int ILLEGAL_PARAMETER_MESSAGE = 279000;

std::string type_text(ACF_VARIABLE_TYPE_ENUM type)
{
    return std::to_string(static_cast<int>(type)) + " " + acf_get_variable_user_name(type);
}

// Messages are logged by the host (its echo to standard error is off): the
// front end reports them itself, then empties the log.
void print_messages()
{
    for (const MSG_LOG_ENTRY& entry : msg_log())
        std::printf("   message %s\n", msg_format_line(entry).c_str());
    msg_clear_log();
}

// What differs between the two design databases: each flow builds the same
// design in its own, initialises contexts on it and reads back what was
// exported. What an initialiser's caller supplies (the message-location map,
// the group map, the default-value list) belongs to the flow, outlives its
// contexts and is never freed by them; the owning map deletes the locations
// it holds when it goes.
class FLOW
{
public:
    explicit FLOW(HOLVA_STRING_TABLE* table) : m_table(table)
    {
        KCU_FACADE_UTIL::get_instance().set_facade(&m_facade);
    }
    virtual ~FLOW()
    {
        // The bridge's registry owns the entity wrappers made below.
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    }
    FLOW(const FLOW&) = delete;
    FLOW& operator=(const FLOW&) = delete;

    virtual void initialize_top(HOLVA_ELAB_INFO_CORE& context) = 0;
    virtual void initialize_u_fifo(HOLVA_ELAB_INFO_CORE& context) = 0;
    // The assignment of the variable in force on u_fifo, read back from the
    // database: "value on path".
    virtual std::string exported(const HOLVA_ELAB_INFO_CORE& u_fifo, ACF_VARIABLE_TYPE_ENUM variable) = 0;

    const char* title = "";
    const char* summary = "";
    // Where u_fifo's assignments go, as the gate-netlist layer names it.
    CDB_SNAW::TARGET u_fifo_target;

protected:
    HOLVA_STRING_TABLE* m_table;  // the front end's, shared by every context
    CMP_FACADE m_facade;
    HOLVA_OWNING_MSG_LOCATION_MAP m_locations;
    HOLVA_ELAB_INFO_CORE::GROUP_MAP m_groups;
    HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST m_default_values;
    HOLVA_ENTITY* m_top = nullptr;   // wrappers: the registry's
    HOLVA_ENTITY* m_fifo = nullptr;
};

// The hierarchy database: a namespace owns the units, components and
// instances; the statement's overrides become u_fifo's parameters there.
class HDB_FLOW : public FLOW
{
public:
    explicit HDB_FLOW(HOLVA_STRING_TABLE* table) : FLOW(table)
    {
        title = "hierarchy database (initialize)";
        summary = "entities top and fifo; instances top (LANES = 4, origin project.hsf:7) and top|u_fifo "
                   "(WIDTH = 16, MODE = fwft, MASK = 10Z1) with its gate component";
        m_facade.set_namespace(&m_ns);
        HDB_SOURCE_FILE* top_file = m_ns.create_source_file("top.v", HDB_SOURCE_FILE::TYPE_VERILOG);
        HDB_SOURCE_FILE* fifo_file = m_ns.create_source_file("fifo.v", HDB_SOURCE_FILE::TYPE_VERILOG);
        m_top = new HOLVA_HDB_ENTITY(m_ns.create_entity("top", "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, top_file));
        m_fifo = new HOLVA_HDB_ENTITY(
            m_ns.create_entity("fifo", "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, fifo_file));
        // The first instance is the root; project settings live there.
        m_root = m_ns.create_instance(nullptr, "top", m_ns.create_component("top"));
        m_root->add_parameter(project_setting.name, project_setting.value, project_setting.type, "project.hsf:7");
        m_u_fifo = m_ns.create_instance(m_root, "u_fifo", m_ns.create_component("fifo"));
        // The gate component carries the instantiation's actual parameters;
        // the context looks them up among the instance's parameters in the
        // database (the component's list it reads for positional ones, or
        // when a MODE_MATCH_GENERICS flag is set).
        for (const PARAMETER& override : u_fifo_overrides) {
            m_gate.add_parameter(override.name, override.value, override.type);
            m_u_fifo->add_parameter(override.name, override.value, override.type);
        }
        u_fifo_target = CDB_SNAW::TARGET(m_u_fifo);
    }
    ~HDB_FLOW() override { m_facade.set_namespace(nullptr); }

    void initialize_top(HOLVA_ELAB_INFO_CORE& context) override
    {
        // No gate component: the context elaborates the top entity.
        context.initialize(m_top, m_root, nullptr, &m_locations, &m_groups, &m_ns, m_table, &m_facade,
                           &m_default_values, &m_ns);
    }
    void initialize_u_fifo(HOLVA_ELAB_INFO_CORE& context) override
    {
        context.initialize(m_fifo, m_u_fifo, &m_gate, &m_locations, &m_groups, &m_ns, m_table, &m_facade,
                           &m_default_values, &m_ns);
    }
    std::string exported(const HOLVA_ELAB_INFO_CORE& u_fifo, ACF_VARIABLE_TYPE_ENUM variable) override
    {
        // The export made an option at the instance: its context answers it.
        HDB_OPTION* option = u_fifo.get_assignment(variable);
        if (option == nullptr)
            return "(none)";
        return option->get_string_value() + " on " + option->get_assignment()->get_target_str();
    }

private:
    HDB_NAMESPACE m_ns;
    HDB_INSTANCE_NAME* m_root = nullptr;    // the namespace's
    HDB_INSTANCE_NAME* m_u_fifo = nullptr;  // the namespace's
    CDB_SGATE_COMPONENT m_gate;             // u_fifo's component in the gate netlist
};

// The design data model: a design owns its database, which owns entities,
// modules, instances and statements. u_fifo's module carries the overrides.
class DDM_FLOW : public FLOW
{
public:
    explicit DDM_FLOW(HOLVA_STRING_TABLE* table) : FLOW(table)
    {
        title = "design data model (initialize_for_ddm)";
        summary = "entities top and fifo; modules top and fifo (WIDTH = 16, MODE = fwft, MASK = 10Z1); "
                   "instance u_fifo in top; set_parameter LANES = 4 at project.hsf:7, applied";
        m_design = DMS_MANAGER::get().create_design("front_end");
        m_db = DMS_MANAGER::get().create_ddm_db(m_design);
        // The bridge and the gate-netlist layer each keep a switch of their own.
        HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
        HOLVA_DDM_WRAPPER::set_dms_design(m_design);
        CDB_SNAW::set_ddm(true);
        GTN_SOURCE_FILE_MANAGER& files = GTN_SOURCE_FILE_MANAGER::get();
        GTN_SOURCE_FILE* top_file = files.find_or_create(m_db, FIO_FILE_TYPE_VERILOG, "top.v", "work", "");
        GTN_SOURCE_FILE* fifo_file = files.find_or_create(m_db, FIO_FILE_TYPE_VERILOG, "fifo.v", "work", "");
        GTN_ENTITY_MANAGER& entities = GTN_ENTITY_MANAGER::get();
        m_top = new HOLVA_GTN_ENTITY(
            entities.create_entity(m_db, "top", "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, top_file, 1));
        m_fifo = new HOLVA_GTN_ENTITY(
            entities.create_entity(m_db, "fifo", "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, fifo_file, 1));
        DDM_MODULE* top_module = m_db->create_module("top", m_top->get_gtn_entity(), top_file);
        m_u_fifo_module = m_db->create_module("fifo", m_fifo->get_gtn_entity(), fifo_file);
        for (const PARAMETER& override : u_fifo_overrides)
            m_u_fifo_module->add_parameter(override.name, override.value, override.type);
        m_u_fifo = m_db->create_instance("u_fifo", top_module, m_u_fifo_module);
        u_fifo_target = CDB_SNAW::TARGET(m_u_fifo);
        // A project parameter is a statement, applied to the design.
        GTN_CONSTRAINT_STMT* setting =
            GTN_CONSTRAINT_STMT_MANAGER::get().create(m_db, "set_parameter", "project.hsf", 7);
        setting->add_string_arg("-name", project_setting.name);
        setting->add_string_arg("value", project_setting.value);
        GTN_CONSTRAINT_STMT* statements[] = {setting};
        gtn_apply_constraint_stmts_on_hierarchy_tree(m_db, statements);
    }
    ~DDM_FLOW() override
    {
        CDB_SNAW::set_ddm(false);
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        // m_design is the last handle: the database goes with it.
    }

    void initialize_top(HOLVA_ELAB_INFO_CORE& context) override
    {
        // No module: the context elaborates the top entity.
        context.initialize_for_ddm(m_top, nullptr, &m_locations, &m_groups, m_table, &m_default_values, nullptr,
                                   nullptr);
    }
    void initialize_u_fifo(HOLVA_ELAB_INFO_CORE& context) override
    {
        context.initialize_for_ddm(m_fifo, m_u_fifo_module, &m_locations, &m_groups, m_table, &m_default_values,
                                   nullptr, nullptr);
    }
    std::string exported(const HOLVA_ELAB_INFO_CORE&, ACF_VARIABLE_TYPE_ENUM variable) override
    {
        // The export wrote an applied "set_instance_assignment" statement.
        std::string found = "(none)";
        for (const auto& statement : m_db->stmt_store())
            if (statement->get_command() == "set_instance_assignment" &&
                statement->get_arg("-name")->get_value_as_string() == acf_get_variable_user_name(variable))
                found = statement->get_arg("value")->get_value_as_string() + " on " +
                        statement->get_arg("-to")->get_value_as_string();
        return found;
    }

private:
    DMS_DESIGN_HANDLE m_design;
    DDM_DB* m_db = nullptr;                  // the design's
    DDM_MODULE* m_u_fifo_module = nullptr;   // the database's
    DDM_INSTANCE* m_u_fifo = nullptr;        // the database's
};

// Step 4 for one parameter: the value the design gives it, else its default.
// Returns the value (the context's interned text, or the declaration's).
std::string resolve(HOLVA_ELAB_INFO_CORE& context, const PARAMETER& declared, const char* module)
{
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
    // Position -1: by name. With a type pointer the value comes back plain,
    // interned in the context's string table (valid while the table lives).
    const char* found = context.get_parameter_value(declared.name, -1, &type, nullptr);
    std::string value = found != nullptr ? found : declared.value;
    std::string how;
    if (found == nullptr) {
        type = declared.type;
        how = "default";
    } else if (context.get_is_top_entity()) {
        // Only a top entity's parameters have an origin the database keeps.
        how = "set at " + context.get_parameter_origin(declared.name);
    } else {
        how = "override";
    }
    std::string type_shown = type_text(type);
    if (type == ACF_VARIABLE_PARAMETER_UNTYPED) {
        // The design data model keeps a project parameter as untyped text:
        // the declaration gives the type.
        type = declared.type;
        type_shown = type_text(type) + " as declared (the database: untyped)";
    }
    const bool legal = context.check_parameter_values_legality(value.c_str(), type);
    std::printf("   %s.%s = %s  [%s, %s, %s]\n", module, declared.name, value.c_str(), type_shown.c_str(),
                how.c_str(), legal ? "legal" : "ILLEGAL");
    // Name and value are copied into the context's own records.
    context.register_relevant_parameter(declared.name, value.c_str(), type, found == nullptr, true);
    if (!legal) {
        // The context takes the message, posts it and deletes it; the post
        // keeps its own copy of the location.
        MSG_TEXT_LOCATION_SCHEMA statement("top.v", 14, 5);
        MSG_POST* message = new MSG_E(nullptr);
        message->fill_args("Parameter \"%1!s!\" of \"%2!s!\" has the value \"%3!s!\", which is not a legal "
                           "%4!s!/EFE_ILLEGAL_PARAMETER",
                           {declared.name, module, value, acf_get_variable_user_name(type)});
        message->set_id(ILLEGAL_PARAMETER_MESSAGE);
        message->add_location("top.v", &statement, "", "");
        context.post_msg(&message);  // message is null now
    }
    return value;
}

// Steps 2 to 6 on one flow (its constructor built the design); returns
// the WIDTH u_fifo has.
std::string elaborate(FLOW& flow)
{
    std::printf("\n== %s ==\n2. design: %s\n", flow.title, flow.summary);
    // A location the context will keep as given (step 5): declared before
    // the contexts, so it outlives them.
    MSG_TEXT_LOCATION_SCHEMA rejected_at("top.v", 11, 24);
    // 3. Contexts live on the stack here: everything they collect is theirs
    // (or shared with clone records) and goes with them.
    HOLVA_ELAB_INFO_CORE top;
    HOLVA_ELAB_INFO_CORE u_fifo;
    flow.initialize_top(top);
    flow.initialize_u_fifo(u_fifo);
    std::printf("3. contexts: top (top entity %d, full DDM flow %d), top|u_fifo (top entity %d)\n",
                top.get_is_top_entity(), top.get_is_full_ddm_flow(), u_fifo.get_is_top_entity());

    // 4. Every parameter each module declares, through its instance's context.
    std::printf("4. parameters\n");
    resolve(top, top_parameter, "top");
    std::string width;
    for (const PARAMETER& declared : fifo_parameters) {
        std::string value = resolve(u_fifo, declared, "u_fifo");
        if (std::string(declared.name) == "WIDTH")
            width = value;
    }
    print_messages();

    // 5. What top.v says about the u_fifo statement is registered in the
    // context of top, the module that holds the statement.
    std::printf("5. attributes of the u_fifo statement, in the context of top\n");
    // Where u_fifo is instantiated: taken by the caller's location map.
    top.register_msg_location("u_fifo", new MSG_TEXT_LOCATION_SCHEMA("top.v", 14, 5));
    // keep_hierarchy is this front end's own attribute: the context copies
    // the texts and the location, so a location on the stack will do.
    MSG_TEXT_LOCATION_SCHEMA keep_at("top.v", 11, 8);
    top.register_assignment("u_fifo", ACF_VARIABLE_KEEP_HIERARCHY, "ON", &keep_at);
    // A zelmar_attribute is parsed by the context: it takes the location
    // and deletes it before returning, so it is made for the call alone.
    for (const char* text : {good_attribute, bad_attribute}) {
        const int line = text == good_attribute ? 12 : 13;
        const bool ok = top.register_instance_internal_option(
            "u_fifo", text, new MSG_TEXT_LOCATION_SCHEMA("top.v", line, 28), nullptr);
        std::printf("   \"%s\": %s\n", text, ok ? "registered" : "refused");
        print_messages();
    }
    // An attribute this front end does not support is recorded as rejected.
    // The context keeps the caller's pointer as given, so the location must
    // outlive the context and any clone record made from it.
    top.register_invalid_assignment("ram_init_file", "u_fifo", &rejected_at,
                                    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_NAME, nullptr);
    for (const auto& rejected : *top.get_invalid_asgn_list()) {
        const MSG_TEXT_LOCATION_SCHEMA* at = rejected.m_location->cast_to_text();  // rejected_at itself
        std::printf("   rejected: %s on %s (reason %d) at top.v:%d:%d\n", rejected.m_first, rejected.m_second,
                    static_cast<int>(rejected.m_reason), at->get_line(), at->get_column());
    }
    // The map's keys are names interned in the context's table: one table
    // gives one pointer per name, so the map compares pointers.
    const char* u_fifo_name = top.get_string_table()->find_string("u_fifo", 6);
    const MSG_TEXT_LOCATION_SCHEMA* where = top.get_msg_location_map()->at(u_fifo_name)->cast_to_text();
    std::printf("   u_fifo is at %s:%d:%d (in the caller's location map)\n", where->get_file().c_str(),
                where->get_line(), where->get_column());

    // 6. The assignments the context collected (its own list; each record
    // owns a copy of its location) go onto the instance through the bridge.
    // All of them come from u_fifo's statement here; a record's target is
    // u_fifo itself or, with -to, a name inside it.
    std::printf("6. assignments exported onto top|u_fifo\n");
    // Null until the first assignment is registered: a context may have none.
    const HOLVA_ELAB_INFO_CORE::ASGN_LIST* records = top.export_assignment();
    for (const HOLVA_ASGN_TYPE& record : records ? *records : HOLVA_ELAB_INFO_CORE::ASGN_LIST()) {
        const MSG_TEXT_LOCATION_SCHEMA* at = record.location ? record.location->cast_to_text() : nullptr;
        HOLVA_DDM_WRAPPER::create_new_assignment(flow.u_fifo_target, ACF_SECTION_GLOBAL, record.type, record.value,
                                                 true);
        std::printf("   %s = %s -> %s (top.v:%d:%d): in force: %s\n", acf_get_variable_user_name(record.type),
                    record.value, record.target ? record.target : "(entity)", at ? at->get_line() : 0,
                    at ? at->get_column() : 0, flow.exported(u_fifo, record.type).c_str());
    }
    return width;
}

// Step 7's view of the one port, equal for equal models.
std::string describe(const HOLVA_PORT_LIST& ports)
{
    const HOLVA_PORT* port = ports.port_at(0);
    const HOLVA_CONSTRAINT* type = port->constraint();
    return port->name() + ": " + holva_user_string(port->mode()) + ", packed array [" + std::to_string(type->left()) +
           ":" + std::to_string(type->right()) + "] of " + std::to_string(type->element()->num_states()) +
           "-state logic, " + std::to_string(type->total_bits()) + " bits, value of " +
           std::to_string(port->value()->total_bits()) + " bits";
}

std::vector<std::uint8_t> image_of(const HOLVA_PORT_LIST& ports)
{
    PDB_WRITE_SEGMENT writer;
    if (!writer.write(&ports)) {
        std::printf("   cannot store the model: %s\n", writer.error().c_str());
        return {};
    }
    return writer.image();
}

// Step 7: u_fifo's rd_data port, [WIDTH-1:0], described with the object
// model, stored and loaded again. True when it came back equal.
bool store_port_model(int bits)
{
    std::printf("\n7. port model of u_fifo, stored and loaded through the persistence service\n");
    // The list owns its ports, a port its type and value, an array type its
    // element type, an aggregate its bits (it takes the vector's pointers).
    // The bits' terminals belong to a gate netlist, not built here.
    HOLVA_PORT_LIST ports(true, true);
    std::vector<HOLVA_VALUE*> values;
    for (int bit = 0; bit < bits; ++bit)
        values.push_back(new HOLVA_SGATE_VALUE(nullptr, nullptr));
    auto* type = new HOLVA_ARRAY_CONSTRAINT(bits - 1, 0, false, new HOLVA_LOGIC_CONSTRAINT(4), true);
    ports.add_port(new HOLVA_PORT("rd_data", HOLVA_PORT_OUTPUT, type, true, new HOLVA_AGGREGATE_VALUE(values)));
    std::printf("   model:    %s\n", describe(ports).c_str());
    const std::vector<std::uint8_t> image = image_of(ports);
    std::printf("   saved:    %zu bytes\n", image.size());
    // The reader copies the image; the list it makes is the caller's.
    PDB_READ_SEGMENT reader(image);
    std::unique_ptr<HOLVA_PORT_LIST> loaded(reader.read<HOLVA_PORT_LIST>());
    if (loaded == nullptr) {
        std::printf("   cannot load the model: %s\n", reader.error().c_str());
        return false;
    }
    std::printf("   reloaded: %s\n", describe(*loaded).c_str());
    const bool equal = describe(*loaded) == describe(ports) && image_of(*loaded) == image;
    std::printf("   %s\n", equal ? "equal: the same description, stored again the same image byte for byte"
                                 : "DIFFERENT from the model stored");
    return equal;
}

}  // namespace

int main()
{
    // The host prints every message to standard error as it is posted; this
    // front end reports them from the host's log instead.
    msg_set_echo(false);
    const int message_ids[] = {ILLEGAL_PARAMETER_MESSAGE};
    const MSG_POST_TYPE message_types[] = {MSG_POST_TYPE_ERROR};
    const MSG_ID_REGISTRAR registrar(message_ids, message_types, 1);

    // 1. The table stays the front end's: the library only uses it, so it
    // must outlive uninitialize. It is large (a fixed bucket array): heap.
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    HOLVA_INITIALIZER::initialize(table.get());
    std::printf("1. library initialised with the front end's string table\n");

    // 2 to 6 on each flow in turn; a flow's design, switches and wrappers
    // go with it at the closing brace.
    std::string width;
    {
        HDB_FLOW hdb(table.get());
        width = elaborate(hdb);
    }
    {
        DDM_FLOW ddm(table.get());
        width = elaborate(ddm);
    }
    const bool equal = store_port_model(std::atoi(width.c_str()));

    // 8. Everything made above has gone with its owner; the library lets go
    // of the table, which the front end frees after.
    HOLVA_INITIALIZER::uninitialize();
    table.reset();
    std::printf("\n8. library uninitialised, string table freed\n");
    return equal ? 0 : 1;
}
