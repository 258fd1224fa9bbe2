// Elaboration contexts on a design of the reference host: a string table,
// design units of any type in both databases, instances, gate components and
// DDM modules, made on demand and undone after each test.
#pragma once

#include "holva_design_fixture.h"
#include "holva_test_support.h"

#include "holva_host/cdb.h"
#include "holva_host/gtn.h"

#include <memory>
#include <string>
#include <vector>

class HOLVA_ELAB_FIXTURE : public HOLVA_DESIGN_FIXTURE
{
protected:
    using UNIT = HDB_DESIGN_UNIT::TYPE;

    void TearDown() override
    {
        m_contexts.clear();
        HOLVA_DESIGN_FIXTURE::TearDown();
        msg_clear_log();
        msg_clear_debug_log();
    }

    // A hierarchy-database unit of the type, wrapped (the registry owns it).
    HOLVA_ENTITY* hdb_entity(UNIT type, const std::string& name = "unit")
    {
        HDB_SOURCE_FILE* file = m_ns.create_source_file((name + ".v").c_str(), HDB_SOURCE_FILE::TYPE_VERILOG);
        return new HOLVA_HDB_ENTITY(m_ns.create_entity(name, "work", type, file));
    }

    // The root instance (project-level settings live there) and instances below.
    HDB_INSTANCE_NAME* root()
    {
        if (m_ns.get_root() == nullptr)
            m_ns.create_instance(nullptr, "top", m_ns.create_component("top"));
        return m_ns.get_root();
    }
    // An instance below parent (the root when none); a path names it by its
    // last level.
    HDB_INSTANCE_NAME* instance(const std::string& short_path, HDB_INSTANCE_NAME* parent = nullptr)
    {
        std::string name = short_path.substr(short_path.rfind('|') == std::string::npos ? 0 : short_path.rfind('|') + 1);
        return m_ns.create_instance(parent ? parent : root(), name, m_ns.create_component(short_path));
    }

    // A gate component with actual parameters (name, value, type).
    CDB_SGATE_COMPONENT* component(bool positional,
                                   const std::vector<std::tuple<std::string, std::string, ACF_VARIABLE_TYPE_ENUM>>&
                                       parameters = {})
    {
        m_components.push_back(std::make_unique<CDB_SGATE_COMPONENT>());
        CDB_SGATE_COMPONENT* made = m_components.back().get();
        made->set_flags(positional ? CDB_SGATE_COMPONENT::FLAG_POSITIONAL_PARAMETERS : 0);
        for (const auto& parameter : parameters)
            made->add_parameter(std::get<0>(parameter), std::get<1>(parameter), std::get<2>(parameter));
        return made;
    }

    // A context on the hierarchy-database flow, owned by the fixture.
    HOLVA_ELAB_INFO_CORE& hdb_context(HOLVA_ENTITY* entity, HDB_INSTANCE_NAME* iname,
                                      CDB_SGATE_COMPONENT* sgate_comp = nullptr)
    {
        HOLVA_ELAB_INFO_CORE& context = new_context();
        context.initialize(entity, iname, sgate_comp, &m_locations, &m_groups, &m_ns, m_table.get(), &m_facade,
                           &m_default_values, &m_ns);
        return context;
    }

    // Design-data-model units, modules and contexts.
    HOLVA_ENTITY* gtn_entity(UNIT type, const std::string& name = "unit")
    {
        GTN_SOURCE_FILE* file =
            GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VERILOG, name + ".v", "work", "");
        return new HOLVA_GTN_ENTITY(GTN_ENTITY_MANAGER::get().create_entity(m_db, name, "work", type, file));
    }
    DDM_MODULE* module(HOLVA_ENTITY* entity, const std::vector<DDM_MODULE::PARAMETER>& parameters = {})
    {
        DDM_MODULE* made = m_db->create_module(entity->get_name(), entity->get_gtn_entity(), nullptr);
        for (const auto& parameter : parameters)
            made->add_parameter(parameter.name, parameter.value, parameter.type);
        return made;
    }
    HOLVA_ELAB_INFO_CORE& ddm_context(HOLVA_ENTITY* entity, DDM_MODULE* module)
    {
        HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
        HOLVA_ELAB_INFO_CORE& context = new_context();
        context.initialize_for_ddm(entity, module, &m_locations, &m_groups, m_table.get(), &m_default_values,
                                   &m_ns, nullptr);
        return context;
    }
    // A "set_parameter" statement applied to the design, as a project sets it.
    GTN_CONSTRAINT_STMT* project_parameter(const std::string& name, const std::string& value,
                                           const std::string& file, unsigned line, bool tool_generated = false)
    {
        GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(m_db, "set_parameter", file, line);
        stmt->add_string_arg("-name", name);
        stmt->add_string_arg("value", value);
        if (tool_generated)
            stmt->set_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED);
        GTN_CONSTRAINT_STMT* stmts[] = {stmt};
        gtn_apply_constraint_stmts_on_hierarchy_tree(m_db, stmts);
        return stmt;
    }

    HOLVA_ELAB_INFO_CORE& new_context()
    {
        m_contexts.push_back(std::make_unique<HOLVA_ELAB_INFO_CORE>());
        return *m_contexts.back();
    }

    const char* interned(const char* text) { return m_table->find_string(text, std::strlen(text)); }

    std::unique_ptr<HOLVA_STRING_TABLE> m_table = std::make_unique<HOLVA_STRING_TABLE>();
    // What an initialiser's caller supplies and keeps.
    HOLVA_OWNING_MSG_LOCATION_MAP m_locations;
    HOLVA_ELAB_INFO_CORE::GROUP_MAP m_groups;
    HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST m_default_values;
    std::vector<std::unique_ptr<CDB_SGATE_COMPONENT>> m_components;
    std::vector<std::unique_ptr<HOLVA_ELAB_INFO_CORE>> m_contexts;
};
