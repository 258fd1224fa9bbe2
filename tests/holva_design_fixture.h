// A design on the reference host that the bridge reads: a hierarchy namespace
// behind the compiler facade and a design with a DDM database, handed to the
// bridge in the HDB flow with an empty registry. Undone after each test.
#pragma once

#include "holva_system_export.h"

#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include <gtest/gtest.h>

class HOLVA_DESIGN_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        msg_set_echo(false);
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        m_facade.set_namespace(&m_ns);
        KCU_FACADE_UTIL::get_instance().set_facade(&m_facade);
        m_design = DMS_MANAGER::get().create_design("design");
        m_db = DMS_MANAGER::get().create_ddm_db(m_design);
        HOLVA_DDM_WRAPPER::set_dms_design(m_design);
    }

    void TearDown() override
    {
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
        KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    }

    HDB_NAMESPACE m_ns;
    CMP_FACADE m_facade;
    DMS_DESIGN_HANDLE m_design;
    DDM_DB* m_db = nullptr;
};
