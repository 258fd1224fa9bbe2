// The library's process record: what lives between HOLVA_INITIALIZER's
// initialize and uninitialize.
#pragma once

class HOLVA_STRING_TABLE;

class HOLVA_PROC_INFO
{
public:
    // The table stays the caller's; a null table is an internal error.
    explicit HOLVA_PROC_INFO(HOLVA_STRING_TABLE* extractor_str_tbl);
    HOLVA_PROC_INFO(const HOLVA_PROC_INFO&) = delete;
    HOLVA_PROC_INFO& operator=(const HOLVA_PROC_INFO&) = delete;

    // Where state-machine names are interned.
    HOLVA_STRING_TABLE* get_string_table() const { return m_extractor_str_tbl; }

private:
    HOLVA_STRING_TABLE* m_extractor_str_tbl;
};

// Null outside initialize/uninitialize.
extern HOLVA_PROC_INFO* holva_global_proc_info;
