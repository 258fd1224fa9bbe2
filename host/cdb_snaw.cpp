/*
 * Reads a design target that may hold one of several object kinds and answers for it: the database
 * object it is, or a short hierarchical path. A process-wide switch, off until set_ddm turns it
 * on, sits behind is_ddm and set_ddm.
 */
#include "holva_host/cdb_snaw.h"

#include "holva_host/ddm.h"
#include "holva_host/hdb.h"

namespace {

bool& ddm_switch()
{
    static bool on = false;
    return on;
}

// Gives the held pointer when the target is set and holds a T*, and null when it is empty or holds
// another kind.
template <typename T>
T* alternative(const CDB_SNAW::TARGET& target)
{
    if (!target)
        return nullptr;
    T* const* held = boost::get<T*>(&*target);
    return held ? *held : nullptr;
}

}  // namespace

bool CDB_SNAW::is_ddm()
{
    return ddm_switch();
}

void CDB_SNAW::set_ddm(bool on)
{
    ddm_switch() = on;
}

DDM_MODULE* CDB_SNAW::get_ddm_module(const TARGET& target)
{
    return alternative<DDM_MODULE>(target);
}

DDM_INSTANCE* CDB_SNAW::get_ddm_instance(const TARGET& target)
{
    if (DDM_INSTANCE* instance = alternative<DDM_INSTANCE>(target))
        return instance;
    // A hierarchical instance answers with the instance it wraps.
    if (DDM_HIER_INSTANCE* hier = alternative<DDM_HIER_INSTANCE>(target))
        return hier->get_instance();
    return nullptr;
}

HDB_INSTANCE_NAME* CDB_SNAW::get_hdb_name(const TARGET& target)
{
    return alternative<HDB_INSTANCE_NAME>(target);
}

std::string CDB_SNAW::get_short_hpath(const TARGET& target, int format)
{
    // Kinds are tried in this order; an empty target, or one of another kind, gives an empty
    // string.
    if (HDB_INSTANCE_NAME* iname = alternative<HDB_INSTANCE_NAME>(target))
        return iname->get_short_hpath(format);
    if (DDM_MODULE* module = alternative<DDM_MODULE>(target))
        return module->get_name();
    if (DDM_INSTANCE* instance = alternative<DDM_INSTANCE>(target)) {
        if (instance->get_parent() == nullptr)
            return instance->get_name();
        // Example: instance u1 whose parent is named top gives "top|u1".
        return instance->get_parent()->get_name() + "|" + instance->get_name();
    }
    if (DDM_HIER_INSTANCE* hier = alternative<DDM_HIER_INSTANCE>(target))
        return hier->get_path();
    return std::string();
}
