// One view of a design unit (HOLVA_ENTITY) and of a source file
// (HOLVA_SRC_FILE) whichever database holds the design: one concrete class
// for the hierarchy database, one for the netlist-entity layer of the design
// data model. Concrete wrappers register themselves with the bridge's
// registry, which owns them.
#pragma once

#include "holva_ddm_wrapper_sys.h"

#include "holva_host/acf.h"
#include "holva_host/fio.h"
#include "holva_host/hdb.h"

#include <string>
#include <vector>

class GTN_ENTITY;
class GTN_SOURCE_FILE;
class HOLVA_ELABORATOR;
class MSG_LOCATION_SCHEMA;

using HOLVA_SRC_FILE_FLAGS = HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned int>;

// The database object a registered wrapper was entered under. The wrapper
// keeps it, so taking the wrapper out never depends on the flow switch of
// the day. Copies of a wrapper are not registered: copying or assigning a
// wrapper never carries its key over.
class HOLVA_WRAPPER_KEY
{
public:
    HOLVA_WRAPPER_KEY() = default;
    HOLVA_WRAPPER_KEY(const HOLVA_WRAPPER_KEY&) {}
    HOLVA_WRAPPER_KEY& operator=(const HOLVA_WRAPPER_KEY&) { return *this; }

    void* m_db_object = nullptr;
};

class HOLVA_ENTITY
{
public:
    HOLVA_ENTITY() = default;
    HOLVA_ENTITY(const HOLVA_ENTITY&) = default;
    HOLVA_ENTITY& operator=(const HOLVA_ENTITY&) = default;
    // A registered wrapper leaves the registry here, under the key it was
    // entered with.
    virtual ~HOLVA_ENTITY();

    virtual void set_source_file(HOLVA_SRC_FILE* file) = 0;
    virtual void set_location(MSG_LOCATION_SCHEMA* location) = 0;
    virtual std::string get_name() = 0;
    virtual std::string get_library() = 0;
    virtual HOLVA_SRC_FILE* get_file() = 0;
    virtual HDB_DESIGN_UNIT::TYPE get_type() = 0;
    virtual const char* get_type_string() = 0;
    virtual HOLVA_ELABORATOR* get_elaborator() = 0;
    virtual HDB_ENTITY* get_hdb_entity();
    virtual GTN_ENTITY* get_gtn_entity();
    virtual void set_elaborator(HOLVA_ELABORATOR* elaborator);

protected:
    friend class HOLVA_DDM_WRAPPER;
    // The unit's source-file wrapper once asked for; owned by the registry.
    HOLVA_SRC_FILE* m_src_file = nullptr;

private:
    HOLVA_WRAPPER_KEY m_registry_key;
};

class HOLVA_SRC_FILE
{
public:
    HOLVA_SRC_FILE() = default;
    // A copy starts with an empty text; assignment copies it.
    HOLVA_SRC_FILE(const HOLVA_SRC_FILE&) {}
    HOLVA_SRC_FILE& operator=(const HOLVA_SRC_FILE& other)
    {
        m_text = other.m_text;
        return *this;
    }
    // A registered wrapper leaves the registry here, under the key it was
    // entered with.
    virtual ~HOLVA_SRC_FILE();

    virtual bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out) = 0;
    virtual bool add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value) = 0;
    virtual bool get_fullpath(std::string* out) = 0;
    virtual std::string get_filename() const = 0;
    virtual std::string get_unmodified_filename() const = 0;
    virtual int get_type() const = 0;
    virtual std::string get_library() = 0;
    virtual FIO_FILE_TYPE get_fio_type() const;
    virtual FIO_FILE_TYPE get_fio_user_type() const;
    virtual HOLVA_SRC_FILE_FLAGS get_flag() const = 0;
    virtual int get_analyze_order() const;
    virtual void get_md5_digest(std::string* out) const = 0;
    virtual std::string get_include_files() const = 0;
    virtual bool test_flag(unsigned char flag) = 0;
    virtual void clear_flag(unsigned char flag) = 0;
    virtual void adopt_flags(const HOLVA_SRC_FILE* other) = 0;
    virtual void set_library(const char* library);
    virtual void set_flag(unsigned char flag) = 0;
    virtual void set_zmpp_core_id(const unsigned int& id) = 0;
    virtual void set_zmpp_source_core_ids(const std::vector<unsigned int>& ids) = 0;
    virtual void set_fio_user_type(FIO_FILE_TYPE type) = 0;
    virtual void set_analyze_order(int order) = 0;
    virtual bool is_compiler_file();
    virtual bool is_ip_generated_file();
    virtual bool is_encrypted_file();
    virtual void set_include_files(const std::string& files) = 0;
    virtual HDB_SOURCE_FILE* get_hdb_file();
    virtual GTN_SOURCE_FILE* get_gtn_file();

protected:
    friend class HOLVA_DDM_WRAPPER;
    // Kept for the front ends; the library neither reads nor writes it.
    std::string m_text;

private:
    HOLVA_WRAPPER_KEY m_registry_key;
};

// The unit operations both databases answer alike, said once over the
// database's entity type. SELF is the concrete wrapper; its entity() gives
// the database object. A wrapper over no object answers with empty results
// rather than touching memory it does not have. Defined for the two
// wrappers below only.
template <typename SELF, typename DB_ENTITY>
class HOLVA_DB_ENTITY : public HOLVA_ENTITY
{
public:
    void set_source_file(HOLVA_SRC_FILE* file) override;
    void set_location(MSG_LOCATION_SCHEMA* location) override;
    std::string get_name() override;
    std::string get_library() override;
    HOLVA_SRC_FILE* get_file() override;
    HDB_DESIGN_UNIT::TYPE get_type() override;
    const char* get_type_string() override;
    // The wrapped object on its own database's side, null on the other.
    HDB_ENTITY* get_hdb_entity() override;
    GTN_ENTITY* get_gtn_entity() override;

protected:
    HOLVA_DB_ENTITY() = default;

private:
    DB_ENTITY* db_entity() const;
};

// The source-file operations both databases answer alike, said once over the
// database's file type, as for the units above; SELF's file() gives the
// database object.
template <typename SELF, typename DB_FILE>
class HOLVA_DB_SRC_FILE : public HOLVA_SRC_FILE
{
public:
    bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out) override;
    bool add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value) override;
    bool get_fullpath(std::string* out) override;
    std::string get_filename() const override;
    std::string get_unmodified_filename() const override;
    int get_type() const override;
    std::string get_library() override;
    FIO_FILE_TYPE get_fio_type() const override;
    FIO_FILE_TYPE get_fio_user_type() const override;
    HOLVA_SRC_FILE_FLAGS get_flag() const override;
    int get_analyze_order() const override;
    void get_md5_digest(std::string* out) const override;
    std::string get_include_files() const override;
    bool test_flag(unsigned char flag) override;
    void clear_flag(unsigned char flag) override;
    // The other wrapper must be of the same database and hold a file.
    void adopt_flags(const HOLVA_SRC_FILE* other) override;
    void set_flag(unsigned char flag) override;
    void set_zmpp_core_id(const unsigned int& id) override;
    void set_zmpp_source_core_ids(const std::vector<unsigned int>& ids) override;
    void set_fio_user_type(FIO_FILE_TYPE type) override;
    void set_analyze_order(int order) override;
    // Both databases use the same flag numbers.
    bool is_compiler_file() override;
    bool is_ip_generated_file() override;
    bool is_encrypted_file() override;
    void set_include_files(const std::string& files) override;

protected:
    HOLVA_DB_SRC_FILE() = default;

private:
    DB_FILE* db_file() const;
    FIO_FILE_TYPE fio_type(bool user) const;
};

class HOLVA_HDB_ENTITY : public HOLVA_DB_ENTITY<HOLVA_HDB_ENTITY, HDB_ENTITY>
{
public:
    // Registers the new wrapper; its copies are not registered. The unit
    // stays the database's.
    explicit HOLVA_HDB_ENTITY(HDB_ENTITY* entity);

    HDB_ENTITY* entity() const { return m_hdb_entity; }

    // The elaborator recorded in the unit itself; set_elaborator is not the
    // way to change it.
    HOLVA_ELABORATOR* get_elaborator() override;

protected:
    HDB_ENTITY* m_hdb_entity;
};

class HOLVA_GTN_ENTITY : public HOLVA_DB_ENTITY<HOLVA_GTN_ENTITY, GTN_ENTITY>
{
public:
    explicit HOLVA_GTN_ENTITY(GTN_ENTITY* entity);

    // The elaborator is the wrapper's own: the DDM unit does not record one.
    HOLVA_ELABORATOR* get_elaborator() override;
    void set_elaborator(HOLVA_ELABORATOR* elaborator) override;

    GTN_ENTITY* entity() const { return m_gtn_entity; }

protected:
    GTN_ENTITY* m_gtn_entity;
    HOLVA_ELABORATOR* m_elaborator = nullptr;
};

class HOLVA_HDB_SRC_FILE : public HOLVA_DB_SRC_FILE<HOLVA_HDB_SRC_FILE, HDB_SOURCE_FILE>
{
public:
    explicit HOLVA_HDB_SRC_FILE(HDB_SOURCE_FILE* file);

    HDB_SOURCE_FILE* file() const { return m_hdb_file; }
    HDB_SOURCE_FILE* get_hdb_file() override;
    HDB_SOURCE_FILE* get_hdb_file() const { return m_hdb_file; }

    void set_library(const char* library) override;

protected:
    HDB_SOURCE_FILE* m_hdb_file;
};

class HOLVA_GTN_SRC_FILE : public HOLVA_DB_SRC_FILE<HOLVA_GTN_SRC_FILE, GTN_SOURCE_FILE>
{
public:
    explicit HOLVA_GTN_SRC_FILE(GTN_SOURCE_FILE* file);

    GTN_SOURCE_FILE* file() const { return m_gtn_file; }
    GTN_SOURCE_FILE* get_gtn_file() const { return m_gtn_file; }
    GTN_SOURCE_FILE* get_gtn_file() override;

    // set_library is not overridden: a DDM file's library is fixed.

protected:
    GTN_SOURCE_FILE* m_gtn_file;
};
