// The synthesis-as-a-service singleton, declared with the bridge's other
// process-wide state in holva_ddm_wrapper_sys.h.
#define HOLVA_SOURCE_STEM "holva_ddm_wrapper_sys"
#include "holva_internal_error.h"

#include "holva_ddm_wrapper_sys.h"

#include <vector>

HOLVA_SYNTH_AS_SERVICE* HOLVA_SYNTH_AS_SERVICE::m_instance = nullptr;

void HOLVA_SYNTH_AS_SERVICE::create()
{
    // Every instance ever made stays reachable until the process ends: the
    // host calls create once, and a second call must not leave a caller of
    // the first holding a freed object.
    static std::vector<HOLVA_SYNTH_AS_SERVICE*>* instances = new std::vector<HOLVA_SYNTH_AS_SERVICE*>;
    m_instance = new HOLVA_SYNTH_AS_SERVICE();
    instances->push_back(m_instance);
    HOLVA_DDM_WRAPPER::m_sas_flow = true;
}

HOLVA_SYNTH_AS_SERVICE* HOLVA_SYNTH_AS_SERVICE::get()
{
    HOLVA_ASSERT(m_instance);
    return m_instance;
}
