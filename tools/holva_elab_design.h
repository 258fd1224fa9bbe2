// The design in the reference host's databases, as a front end builds it
// before elaborating: an entity per HDL module, a component per elaborated
// module, instances with the parameters their statements override, project
// settings. One class per flow: the hierarchy database (HDB) or the design
// data model (DDM).
#pragma once

#include "holva_elab_netlist.h"
#include "holva_elab_values.h"

#include "holva_system_export.h"

#include "holva_host/cdb.h"
#include "holva_host/cdb_snaw.h"
#include "holva_host/cmp.h"
#include "holva_host/dms.h"
#include "holva_host/msg.h"

#include <memory>
#include <string>
#include <vector>

// The process-wide switches a flow needs (the bridge's flow and design
// handle, the gate netlist's flow, the compiler facade, where messages go),
// set for the life of one object and restored when it goes.
class HOLVA_ELAB_FLOW_SWITCHES
{
public:
    HOLVA_ELAB_FLOW_SWITCHES(bool ddm_flow, DMS_DESIGN_HANDLE design, CMP_FACADE* facade, MSG_LISTENER* listener);
    ~HOLVA_ELAB_FLOW_SWITCHES();
    HOLVA_ELAB_FLOW_SWITCHES(const HOLVA_ELAB_FLOW_SWITCHES&) = delete;
    HOLVA_ELAB_FLOW_SWITCHES& operator=(const HOLVA_ELAB_FLOW_SWITCHES&) = delete;

private:
    bool m_ddm_flow;
    MSG_LISTENER* m_previous_listener;
};

// What one instance is in the host.
struct HOLVA_ELAB_HOST_INSTANCE
{
    HDB_INSTANCE_NAME* iname = nullptr;
    CDB_SGATE_COMPONENT* gate = nullptr;  // the design owns it
    DDM_MODULE* module = nullptr;
    DDM_INSTANCE* ddm_instance = nullptr;
};

// A parameter an instance's statement sets, with the value the elaborated
// design has for it.
struct HOLVA_ELAB_HOST_OVERRIDE
{
    std::string name;
    HOLVA_ELAB_TYPED_TEXT value;
};

class HOLVA_ELAB_HOST_DESIGN
{
public:
    // The design of one flow, with its switches set; facade is the run's.
    static std::unique_ptr<HOLVA_ELAB_HOST_DESIGN> create(bool ddm_flow, CMP_FACADE& facade, MSG_LISTENER* listener);
    virtual ~HOLVA_ELAB_HOST_DESIGN();

    // Entities (one per HDL module) and what each flow keeps per module.
    virtual void add_modules(const HOLVA_ELAB_NETLIST& netlist) = 0;
    // A project-level parameter of the top; number counts the settings
    // from 1, and the parameter's origin reads "--set:<number>".
    virtual void add_project_parameter(const std::string& name, const HOLVA_ELAB_TYPED_TEXT& value, int number) = 0;
    virtual void add_global_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, int number) = 0;
    // The top (parent null) or the instance of a cell below parent; name is
    // the top module's or the cell's.
    virtual HOLVA_ELAB_HOST_INSTANCE add_instance(const HOLVA_ELAB_HOST_INSTANCE* parent, const std::string& name,
                                                  size_t module,
                                                  const std::vector<HOLVA_ELAB_HOST_OVERRIDE>& overrides) = 0;
    virtual void initialize(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_HOST_INSTANCE& instance, size_t module,
                            bool is_top) = 0;
    virtual CDB_SNAW::TARGET target(const HOLVA_ELAB_HOST_INSTANCE& instance) = 0;

    HOLVA_STRING_TABLE& table() { return *m_table; }
    // Cleared before each instance: the context fills it.
    void clear_default_values() { m_default_values.clear(); }

protected:
    HOLVA_ELAB_HOST_DESIGN() = default;
    void set_switches(bool ddm_flow, DMS_DESIGN_HANDLE design, CMP_FACADE* facade, MSG_LISTENER* listener);

    // What every context of the run shares: the caller's side of the context.
    std::unique_ptr<HOLVA_STRING_TABLE> m_table = std::make_unique<HOLVA_STRING_TABLE>();
    HOLVA_OWNING_MSG_LOCATION_MAP m_locations;
    HOLVA_ELAB_INFO_CORE::GROUP_MAP m_groups;
    HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST m_default_values;

private:
    std::unique_ptr<HOLVA_ELAB_FLOW_SWITCHES> m_switches;
};
