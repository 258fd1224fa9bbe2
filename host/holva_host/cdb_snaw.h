// Reference gate-netlist target variant: one hierarchy target that is an
// instance name of the hierarchy database or a module, instance or
// hierarchical instance of the design data model.
#pragma once

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <string>

class HDB_INSTANCE_NAME;
class DDM_INSTANCE;
class DDM_MODULE;
class DDM_HIER_INSTANCE;

class CDB_SNAW
{
public:
    using TARGET = boost::optional<boost::variant<HDB_INSTANCE_NAME*, DDM_INSTANCE*, DDM_MODULE*, DDM_HIER_INSTANCE*>>;

    // Whether the gate-netlist layer works on the design data model. The
    // layer keeps its own switch.
    static bool is_ddm();
    static void set_ddm(bool on);

    // The module a target names; null for other kinds.
    static DDM_MODULE* get_ddm_module(const TARGET& target);
    // The instance a target names (a hierarchical instance gives its
    // instance); null for other kinds.
    static DDM_INSTANCE* get_ddm_instance(const TARGET& target);
    // The hierarchy-database instance a target names; null for other kinds.
    static HDB_INSTANCE_NAME* get_hdb_name(const TARGET& target);
    // The short hierarchical path: an instance name's own path (in the
    // format asked, an HDB_INSTANCE_NAME::HPATH_FORMAT_ENUM), a module's name, an instance's parent module name and
    // its name joined by "|", a hierarchical instance's path. Empty for an
    // empty target or a null pointer.
    static std::string get_short_hpath(const TARGET& target, int format);
};
