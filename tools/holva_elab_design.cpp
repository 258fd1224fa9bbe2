/*
 * Builds the elaborated design in one of two host databases, chosen by create(): the hierarchy
 * namespace (HDB_HOST_DESIGN) or the design data model (DDM_HOST_DESIGN). Each constructor first
 * installs a HOLVA_ELAB_FLOW_SWITCHES object. It sets process-wide state (message listener, bridge
 * flow and design, gate-netlist flow, compiler facade) and undoes it when the design is destroyed.
 * add_modules() must come before add_instance() and initialize(), since both index the per-module
 * vectors it fills, and a child's add_instance() needs the value returned for its parent. Project
 * parameters and global assignments arrive as numbered settings whose origin carries "--set" and
 * that number.
 */
#include "holva_elab_design.h"

#include "holva_host/acf.h"
#include "holva_host/ddm.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"

#include <map>
#include <tuple>

// The listener is swapped in the member initializer, so it is the first switch set; the destructor
// restores it last, undoing the steps in reverse order.
HOLVA_ELAB_FLOW_SWITCHES::HOLVA_ELAB_FLOW_SWITCHES(bool ddm_flow, DMS_DESIGN_HANDLE design, CMP_FACADE* facade,
                                                   MSG_LISTENER* listener)
    : m_ddm_flow(ddm_flow), m_previous_listener(msg_set_listener(listener))
{
    // The bridge learns the flow before it is given a design; the HDB flow never touches the
    // design handle.
    HOLVA_DDM_WRAPPER::enable_ddm_flow(ddm_flow);
    if (ddm_flow)
        HOLVA_DDM_WRAPPER::set_dms_design(design);
    CDB_SNAW::set_ddm(ddm_flow);
    KCU_FACADE_UTIL::get_instance().set_facade(facade);
}

// Resets each switch to its off value in the reverse order of the constructor; the design handle
// is cleared with an empty handle only when this object set one.
HOLVA_ELAB_FLOW_SWITCHES::~HOLVA_ELAB_FLOW_SWITCHES()
{
    KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    CDB_SNAW::set_ddm(false);
    if (m_ddm_flow)
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
    HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
    // Puts back the listener that was active before construction rather than clearing it.
    msg_set_listener(m_previous_listener);
}

// Defaulted: m_switches, declared last, is the first base member destroyed, and base members go
// only after the derived destructor body and the derived members, so the flow stays switched on
// while a derived design tears down its database objects.
HOLVA_ELAB_HOST_DESIGN::~HOLVA_ELAB_HOST_DESIGN() = default;

void HOLVA_ELAB_HOST_DESIGN::set_switches(bool ddm_flow, DMS_DESIGN_HANDLE design, CMP_FACADE* facade,
                                          MSG_LISTENER* listener)
{
    m_switches = std::make_unique<HOLVA_ELAB_FLOW_SWITCHES>(ddm_flow, design, facade, listener);
}

namespace {

// Entities are design units: one per HDL module, shared by every elaborated
// module (parameter set) of it.
template <typename ENTITY_OF>
std::vector<HOLVA_ENTITY*> entities_by_module(const HOLVA_ELAB_NETLIST& netlist, ENTITY_OF make_entity)
{
    // by_module[m] is the entity of netlist.modules[m]; by_name makes make_entity run once per
    // distinct display name, so with display names {alu, top, alu} it runs twice and by_module
    // holds {A, T, A}.
    std::vector<HOLVA_ENTITY*> by_module;
    std::map<std::string, HOLVA_ENTITY*> by_name;
    for (size_t m = 0; m < netlist.modules.size(); ++m) {
        // The reference into the map lets one lookup both test for and store the entity.
        HOLVA_ENTITY*& entity = by_name[netlist.modules[m].display_name];
        if (entity == nullptr)
            entity = make_entity(netlist.modules[m], m);
        by_module.push_back(entity);
    }
    return by_module;
}

// For setting number 3 this gives "--set:3".
std::string origin_of_setting(int number)
{
    return "--set:" + std::to_string(number);
}

class HDB_HOST_DESIGN : public HOLVA_ELAB_HOST_DESIGN
{
public:
    // m_ns is already constructed when the body runs, so its address can be handed to the facade
    // here.
    HDB_HOST_DESIGN(CMP_FACADE& facade, MSG_LISTENER* listener) : m_facade(facade)
    {
        set_switches(false, DMS_DESIGN_HANDLE(), &facade, listener);
        m_facade.set_namespace(&m_ns);
    }
    // The facade's namespace pointer is cleared in the body, before the member m_ns is destroyed,
    // so the facade never points at a dead namespace; wrappers are cleaned while the base's
    // switches are still set.
    ~HDB_HOST_DESIGN() override
    {
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        m_facade.set_namespace(nullptr);
    }

    void add_modules(const HOLVA_ELAB_NETLIST& netlist) override
    {
        // Maps each source path to one HDB source file, so modules from the same file share its
        // object.
        std::map<std::string, HDB_SOURCE_FILE*> files;
        m_entities = entities_by_module(netlist, [this, &files](const HOLVA_ELAB_MODULE& module, size_t) -> HOLVA_ENTITY* {
            HDB_SOURCE_FILE*& file = files[module.source.file];
            if (file == nullptr)
                file = m_ns.create_source_file(module.source.file.c_str(), HDB_SOURCE_FILE::TYPE_VERILOG);
            return new HOLVA_HDB_ENTITY(
                m_ns.create_entity(module.display_name, "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, file));
        });
        // A component is made for every module, even where modules share an entity, so
        // m_components[m] lines up with netlist.modules[m].
        for (const HOLVA_ELAB_MODULE& module : netlist.modules)
            m_components.push_back(m_ns.create_component(module.name));
    }
    void add_project_parameter(const std::string& name, const HOLVA_ELAB_TYPED_TEXT& value, int number) override
    {
        // Stored, not applied: the list is attached to the top's instance name when add_instance()
        // is called with no parent, so every project parameter must be added before the top.
        m_project_parameters.emplace_back(name, value, origin_of_setting(number));
    }
    void add_global_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, int number) override
    {
        HDB_CREATE_ASGN_INFO info;
        info.m_variable = variable;
        info.m_value = value;
        info.m_origin = origin_of_setting(number);
        // The assignment is created in the namespace's container with its --set origin, then
        // recorded as an option under the same variable and value.
        m_ns.add_option(variable, value, m_ns.get_asgn_container()->create_assignment(info));
    }
    HOLVA_ELAB_HOST_INSTANCE add_instance(const HOLVA_ELAB_HOST_INSTANCE* parent, const std::string& name,
                                          size_t module, const std::vector<HOLVA_ELAB_HOST_OVERRIDE>& overrides) override
    {
        HOLVA_ELAB_HOST_INSTANCE made;
        // A null parent makes this the top of the hierarchy; m_components[module] needs
        // add_modules() to have run.
        made.iname = m_ns.create_instance(parent ? parent->iname : nullptr, name, m_components[module]);
        // The top's parameters are the project's; an instance's are those
        // its statement sets, on its gate component and in the database.
        if (parent == nullptr) {
            // The top gets the project parameters with their --set origins and no gate; overrides
            // passed for the top are not used.
            for (const auto& parameter : m_project_parameters)
                made.iname->add_parameter(std::get<0>(parameter), std::get<1>(parameter).text,
                                          std::get<1>(parameter).type, std::get<2>(parameter));
            return made;
        }
        // Each gate is owned through unique_ptr in m_gates, so made.gate stays valid as the vector
        // grows, for as long as this design lives.
        m_gates.push_back(std::make_unique<CDB_SGATE_COMPONENT>());
        made.gate = m_gates.back().get();
        for (const HOLVA_ELAB_HOST_OVERRIDE& override : overrides) {
            made.gate->add_parameter(override.name, override.value.text, override.value.type);
            // Overrides go both to the gate component and to the instance name; the empty last
            // argument leaves their origin blank, unlike the --set origin of project parameters.
            made.iname->add_parameter(override.name, override.value.text, override.value.type, "");
        }
        return made;
    }
    void initialize(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_HOST_INSTANCE& instance, size_t module,
                    bool is_top) override
    {
        // The top is given a null gate, matching add_instance(), which makes none for it; every
        // context shares the base's locations, groups, string table and default values.
        context.initialize(m_entities[module], instance.iname, is_top ? nullptr : instance.gate, &m_locations,
                           &m_groups, &m_ns, m_table.get(), &m_facade, &m_default_values, &m_ns);
    }
    CDB_SNAW::TARGET target(const HOLVA_ELAB_HOST_INSTANCE& instance) override
    {
        return CDB_SNAW::TARGET(instance.iname);
    }

private:
    // A reference: the facade must outlive this design, whose destructor still calls it.
    CMP_FACADE& m_facade;
    // Destroyed before m_facade; the destructor unhooks it from the facade first.
    HDB_NAMESPACE m_ns;
    std::vector<HOLVA_ENTITY*> m_entities;  // by module; the bridge's registry owns them
    std::vector<HDB_SOURCE_COMPONENT*> m_components;
    // Name, typed value and origin ("--set:N"), in the order the settings were added.
    std::vector<std::tuple<std::string, HOLVA_ELAB_TYPED_TEXT, std::string>> m_project_parameters;
    std::vector<std::unique_ptr<CDB_SGATE_COMPONENT>> m_gates;
};

class DDM_HOST_DESIGN : public HOLVA_ELAB_HOST_DESIGN
{
public:
    DDM_HOST_DESIGN(CMP_FACADE& facade, MSG_LISTENER* listener)
    {
        // A fresh design and its database per object; the switches come after both exist because
        // set_switches hands the design handle to the bridge.
        m_design = DMS_MANAGER::get().create_design("holva-elab");
        m_db = DMS_MANAGER::get().create_ddm_db(m_design);
        set_switches(true, m_design, &facade, listener);
    }
    ~DDM_HOST_DESIGN() override
    {
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        // Only m_db is forgotten here; the bridge's design handle is cleared later, when the base
        // destroys m_switches.
        GTN_ASGN_MANAGER::get().forget(m_db);
    }

    void add_modules(const HOLVA_ELAB_NETLIST& netlist) override
    {
        std::map<std::string, GTN_SOURCE_FILE*> files;
        // m_files[m] is the source file of netlist.modules[m]; find_or_create runs once per
        // distinct path, so modules from one file share it.
        for (const HOLVA_ELAB_MODULE& module : netlist.modules) {
            GTN_SOURCE_FILE*& file = files[module.source.file];
            if (file == nullptr)
                file = GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VERILOG, module.source.file,
                                                                     "work", "");
            m_files.push_back(file);
        }
        // The first module of each display name decides the entity's file and line.
        m_entities = entities_by_module(netlist, [this](const HOLVA_ELAB_MODULE& module, size_t m) -> HOLVA_ENTITY* {
            GTN_ENTITY* entity = GTN_ENTITY_MANAGER::get().create_entity(
                m_db, module.display_name, "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, m_files[m],
                static_cast<unsigned>(module.source.line));
            return new HOLVA_GTN_ENTITY(entity);
        });
    }
    void add_project_parameter(const std::string& name, const HOLVA_ELAB_TYPED_TEXT& value, int number) override
    {
        GTN_CONSTRAINT_STMT* stmt =
            GTN_CONSTRAINT_STMT_MANAGER::get().create(m_db, "set_parameter", "--set", static_cast<unsigned>(number));
        stmt->add_string_arg("-name", name);
        stmt->add_string_arg("value", value.text);
        apply(stmt);
    }
    void add_global_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, int number) override
    {
        GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(m_db, "set_global_assignment", "--set",
                                                                              static_cast<unsigned>(number));
        // The statement names the variable by its user name, not by its enum value.
        stmt->add_string_arg("-name", acf_get_variable_user_name(variable));
        stmt->add_string_arg("value", value);
        apply(stmt);
    }
    HOLVA_ELAB_HOST_INSTANCE add_instance(const HOLVA_ELAB_HOST_INSTANCE* parent, const std::string& name,
                                          size_t module, const std::vector<HOLVA_ELAB_HOST_OVERRIDE>& overrides) override
    {
        // Each elaborated instance has a module of its own, carrying the
        // parameters its statement sets.
        HOLVA_ELAB_HOST_INSTANCE made;
        // A module is made for every instance, top included, so two instances of one netlist
        // module get separate DDM modules that can carry different overrides.
        made.module = m_db->create_module(m_entities[module]->get_name(), m_entities[module]->get_gtn_entity(),
                                          m_files[module]);
        // The top keeps only its module and a null ddm_instance, which target() relies on.
        if (parent == nullptr)
            return made;
        for (const HOLVA_ELAB_HOST_OVERRIDE& override : overrides)
            made.module->add_parameter(override.name, override.value.text, override.value.type);
        // The instance is created after the overrides are on its module, under the parent's
        // module, so parent must be a value this design returned.
        made.ddm_instance = m_db->create_instance(name, parent->module, made.module);
        return made;
    }
    void initialize(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_HOST_INSTANCE& instance, size_t module,
                    bool is_top) override
    {
        // As in the HDB flow, the top's context gets null where a child's gets what add_instance()
        // made for it.
        context.initialize_for_ddm(m_entities[module], is_top ? nullptr : instance.module, &m_locations, &m_groups,
                                   m_table.get(), &m_default_values, nullptr, nullptr);
    }
    CDB_SNAW::TARGET target(const HOLVA_ELAB_HOST_INSTANCE& instance) override
    {
        // Only the top has a null ddm_instance, so children are addressed by instance and the top
        // by its module.
        if (instance.ddm_instance != nullptr)
            return CDB_SNAW::TARGET(instance.ddm_instance);
        return CDB_SNAW::TARGET(instance.module);
    }

private:
    void apply(GTN_CONSTRAINT_STMT* stmt)
    {
        // The apply function takes a list of statements; a one-element array passes just this one.
        GTN_CONSTRAINT_STMT* stmts[] = {stmt};
        gtn_apply_constraint_stmts_on_hierarchy_tree(m_db, stmts);
    }

    DMS_DESIGN_HANDLE m_design;
    DDM_DB* m_db = nullptr;
    std::vector<HOLVA_ENTITY*> m_entities;  // by module; the bridge's registry owns them
    std::vector<GTN_SOURCE_FILE*> m_files;  // by module
};

}  // namespace

// Each constructor installs its own switches, so the process is in the chosen flow from the moment
// this returns.
std::unique_ptr<HOLVA_ELAB_HOST_DESIGN> HOLVA_ELAB_HOST_DESIGN::create(bool ddm_flow, CMP_FACADE& facade,
                                                                      MSG_LISTENER* listener)
{
    if (ddm_flow)
        return std::make_unique<DDM_HOST_DESIGN>(facade, listener);
    return std::make_unique<HDB_HOST_DESIGN>(facade, listener);
}
