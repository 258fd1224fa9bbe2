/// \file
/// One view of a design unit (HOLVA_ENTITY) and of a source file
/// (HOLVA_SRC_FILE) whichever database holds the design: one concrete class
/// for the hierarchy database, one for the netlist-entity layer of the design
/// data model. Concrete wrappers register themselves with the bridge's
/// registry, which owns them.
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

/// The flag word of a source file, in the hierarchy database's flag numbers.
using HOLVA_SRC_FILE_FLAGS = HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned int>;

/// The database object a registered wrapper was entered under. The wrapper
/// keeps it, so taking the wrapper out never depends on the flow switch of
/// the day. Copies of a wrapper are not registered: copying or assigning a
/// wrapper never carries its key over.
class HOLVA_WRAPPER_KEY
{
public:
    /// An empty key.
    HOLVA_WRAPPER_KEY() = default;
    /// An empty key: the copied key is not carried over.
    HOLVA_WRAPPER_KEY(const HOLVA_WRAPPER_KEY&) {}
    /// Leaves this key as it is.
    HOLVA_WRAPPER_KEY& operator=(const HOLVA_WRAPPER_KEY&) { return *this; }

    /// The database object; null for a key that was never entered.
    ///
    /// A wrapper of the database the flow does not use is entered under null.
    void* m_db_object = nullptr;
};

/// One view of a design unit, whichever database holds it.
class HOLVA_ENTITY
{
public:
    /// A wrapper that is not registered.
    HOLVA_ENTITY() = default;
    /// Copies the cached source-file wrapper; the copy is not registered.
    HOLVA_ENTITY(const HOLVA_ENTITY&) = default;
    /// Copies the cached source-file wrapper; the registration stays as it is.
    HOLVA_ENTITY& operator=(const HOLVA_ENTITY&) = default;
    /// A registered wrapper leaves the registry here, under the key it was
    /// entered with.
    virtual ~HOLVA_ENTITY();

    /// Sets the unit's source file and caches its wrapper.
    ///
    /// The file must be of the unit's own database (an internal error
    /// otherwise).
    virtual void set_source_file(HOLVA_SRC_FILE* file) = 0;
    /// Records the unit's location for messages, where the database keeps one.
    virtual void set_location(MSG_LOCATION_SCHEMA* location) = 0;
    /// The unit's name; empty without a unit.
    virtual std::string get_name() = 0;
    /// The unit's library; empty when it has none.
    virtual std::string get_library() = 0;
    /// The wrapper of the unit's source file; null when the unit has none.
    ///
    /// Made on first use and then cached; the registry owns it.
    virtual HOLVA_SRC_FILE* get_file() = 0;
    /// The unit's design-unit type; HDB_DESIGN_UNIT::TYPE_UNKNOWN without a unit.
    virtual HDB_DESIGN_UNIT::TYPE get_type() = 0;
    /// The unit's type as text.
    virtual const char* get_type_string() = 0;
    /// The unit's elaborator; null when it has none.
    virtual HOLVA_ELABORATOR* get_elaborator() = 0;
    /// The unit in the hierarchy database; null when it is not there.
    virtual HDB_ENTITY* get_hdb_entity();
    /// The unit in the netlist-entity layer; null when it is not there.
    virtual GTN_ENTITY* get_gtn_entity();
    /// Sets the unit's elaborator where the wrapper keeps one; does nothing otherwise.
    virtual void set_elaborator(HOLVA_ELABORATOR* elaborator);

protected:
    friend class HOLVA_DDM_WRAPPER;
    /// The unit's source-file wrapper once asked for; owned by the registry.
    HOLVA_SRC_FILE* m_src_file = nullptr;

private:
    HOLVA_WRAPPER_KEY m_registry_key;
};

/// One view of a source file, whichever database holds it.
class HOLVA_SRC_FILE
{
public:
    /// A wrapper that is not registered, with an empty text.
    HOLVA_SRC_FILE() = default;
    /// A copy starts with an empty text; assignment copies it. The copy is not registered.
    HOLVA_SRC_FILE(const HOLVA_SRC_FILE&) {}
    /// Copies the text; the registration stays as it is.
    HOLVA_SRC_FILE& operator=(const HOLVA_SRC_FILE& other)
    {
        m_text = other.m_text;
        return *this;
    }
    /// A registered wrapper leaves the registry here, under the key it was
    /// entered with.
    virtual ~HOLVA_SRC_FILE();

    /// The file's value of the argument, through out; false when it has none.
    virtual bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out) = 0;
    /// Stores or replaces the file's value of the argument; false when it cannot.
    virtual bool add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value) = 0;
    /// The file's full path, through out; false when there is none.
    virtual bool get_fullpath(std::string* out) = 0;
    /// The file's name as the database stores it; empty without a file.
    virtual std::string get_filename() const = 0;
    /// The file's name as the user wrote it.
    virtual std::string get_unmodified_filename() const = 0;
    /// The file's type, as an HDB_SOURCE_FILE::TYPE.
    virtual int get_type() const = 0;
    /// The file's library; empty when it has none.
    virtual std::string get_library() = 0;
    /// The file's type as the file-path service knows it; FIO_FILE_TYPE_UNKNOWN when not known.
    virtual FIO_FILE_TYPE get_fio_type() const;
    /// The file type the user set; FIO_FILE_TYPE_UNKNOWN when not known.
    virtual FIO_FILE_TYPE get_fio_user_type() const;
    /// The file's flag word; empty without a file.
    virtual HOLVA_SRC_FILE_FLAGS get_flag() const = 0;
    /// The file's place in the analysis order; 0 when not known.
    virtual int get_analyze_order() const;
    /// The MD5 digest of the contents as the driver recorded it, through out.
    virtual void get_md5_digest(std::string* out) const = 0;
    /// The include files recorded for the file.
    virtual std::string get_include_files() const = 0;
    /// True when the flag (an HDB_SOURCE_FILE::FLAG_ENUM number) is set.
    virtual bool test_flag(unsigned char flag) = 0;
    /// Clears the flag.
    virtual void clear_flag(unsigned char flag) = 0;
    /// Takes over the other file's whole flag word.
    virtual void adopt_flags(const HOLVA_SRC_FILE* other) = 0;
    /// Sets the file's library where the database lets it change; does nothing otherwise.
    virtual void set_library(const char* library);
    /// Sets the flag.
    virtual void set_flag(unsigned char flag) = 0;
    /// Records the file's core id.
    virtual void set_zmpp_core_id(const unsigned int& id) = 0;
    /// Records the core ids of the file's sources.
    virtual void set_zmpp_source_core_ids(const std::vector<unsigned int>& ids) = 0;
    /// Sets the file type the user chose.
    virtual void set_fio_user_type(FIO_FILE_TYPE type) = 0;
    /// Sets the file's place in the analysis order.
    virtual void set_analyze_order(int order) = 0;
    /// True for a file the compiler generated or the tool keeps for itself.
    virtual bool is_compiler_file();
    /// True for a file an IP generator wrote.
    virtual bool is_ip_generated_file();
    /// True for a file encrypted in whole or in part.
    virtual bool is_encrypted_file();
    /// Records the file's include files.
    virtual void set_include_files(const std::string& files) = 0;
    /// The file in the hierarchy database; null when it is not there.
    virtual HDB_SOURCE_FILE* get_hdb_file();
    /// The file in the netlist-entity layer; null when it is not there.
    virtual GTN_SOURCE_FILE* get_gtn_file();

protected:
    friend class HOLVA_DDM_WRAPPER;
    /// Kept for the front ends; the library neither reads nor writes it.
    std::string m_text;

private:
    HOLVA_WRAPPER_KEY m_registry_key;
};

/// The unit operations both databases answer alike, said once over the
/// database's entity type. SELF is the concrete wrapper; its entity() gives
/// the database object. A wrapper over no object answers with empty results
/// rather than touching memory it does not have. Defined for the two
/// wrappers below only.
template <typename SELF, typename DB_ENTITY>
class HOLVA_DB_ENTITY : public HOLVA_ENTITY
{
public:
    /// Sets the unit's source file in its database and caches the wrapper.
    ///
    /// A unit takes only a file of its own database (an internal error otherwise).
    void set_source_file(HOLVA_SRC_FILE* file) override;
    /// Records the location in a unit of the hierarchy database.
    ///
    /// A DDM unit has no place to keep a location: nothing changes.
    void set_location(MSG_LOCATION_SCHEMA* location) override;
    /// The unit's name; empty without a unit.
    std::string get_name() override;
    /// The unit's library; empty when it has none.
    std::string get_library() override;
    /// The wrapper of the unit's source file; null when it has none.
    ///
    /// The first call wraps the unit's file without asking the registry; a unit
    /// without a file caches nothing, so the next call asks the database again.
    HOLVA_SRC_FILE* get_file() override;
    /// The unit's design-unit type; the netlist layer keeps it in a byte of the same numbering.
    HDB_DESIGN_UNIT::TYPE get_type() override;
    /// The unit's type as its database names it.
    const char* get_type_string() override;
    /// The wrapped object on its own database's side, null on the other.
    HDB_ENTITY* get_hdb_entity() override;
    /// The wrapped object on its own database's side, null on the other.
    GTN_ENTITY* get_gtn_entity() override;

protected:
    /// For the concrete wrappers.
    HOLVA_DB_ENTITY() = default;

private:
    DB_ENTITY* db_entity() const;
};

/// The source-file operations both databases answer alike, said once over the
/// database's file type, as for the units above; SELF's file() gives the
/// database object.
template <typename SELF, typename DB_FILE>
class HOLVA_DB_SRC_FILE : public HOLVA_SRC_FILE
{
public:
    /// The file's value of the argument, through out; false when it has none.
    bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out) override;
    /// Stores or replaces the file's value of the argument; false when refused.
    ///
    /// The hierarchy database may refuse it. Setting a DDM file's argument
    /// cannot fail.
    bool add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value) override;
    /// The file's full path, through out; false when there is none.
    ///
    /// The DDM keeps full names only: a file has a full path when it has a name.
    bool get_fullpath(std::string* out) override;
    /// The file's name: the stored name in the hierarchy database, the full name in the DDM.
    std::string get_filename() const override;
    /// The file's name as the user wrote it.
    ///
    /// The DDM keeps full names only: the unmodified name is the full one
    /// relative to the project.
    std::string get_unmodified_filename() const override;
    /// The file's type, as an HDB_SOURCE_FILE::TYPE; the DDM types its files by file-path type.
    int get_type() const override;
    /// The file's library; empty when it has none.
    std::string get_library() override;
    /// The file's type as the file-path service knows it.
    FIO_FILE_TYPE get_fio_type() const override;
    /// The file type the user set.
    FIO_FILE_TYPE get_fio_user_type() const override;
    /// The file's flag word.
    HOLVA_SRC_FILE_FLAGS get_flag() const override;
    /// The file's place in the analysis order.
    int get_analyze_order() const override;
    /// The MD5 digest of the contents as the driver recorded it, through out.
    ///
    /// The DDM's checksum is the digest the driver recorded.
    void get_md5_digest(std::string* out) const override;
    /// The include files recorded for the file.
    std::string get_include_files() const override;
    /// True when the flag is set.
    bool test_flag(unsigned char flag) override;
    /// Clears the flag.
    void clear_flag(unsigned char flag) override;
    /// Takes over the other file's whole flag word. The other wrapper must be
    /// of the same database and hold a file.
    void adopt_flags(const HOLVA_SRC_FILE* other) override;
    /// Sets the flag.
    void set_flag(unsigned char flag) override;
    /// Records the file's core id.
    void set_zmpp_core_id(const unsigned int& id) override;
    /// Records the core ids of the file's sources.
    void set_zmpp_source_core_ids(const std::vector<unsigned int>& ids) override;
    /// Sets the file type the user chose.
    void set_fio_user_type(FIO_FILE_TYPE type) override;
    /// Sets the file's place in the analysis order.
    void set_analyze_order(int order) override;
    /// True for a file the compiler generated or the tool keeps for itself.
    /// Both databases use the same flag numbers.
    bool is_compiler_file() override;
    /// True for a file an IP generator wrote.
    bool is_ip_generated_file() override;
    /// True for a file encrypted in whole or in part.
    bool is_encrypted_file() override;
    /// Records the file's include files.
    void set_include_files(const std::string& files) override;

protected:
    /// For the concrete wrappers.
    HOLVA_DB_SRC_FILE() = default;

private:
    DB_FILE* db_file() const;
    FIO_FILE_TYPE fio_type(bool user) const;
};

/// The view of a unit of the hierarchy database.
class HOLVA_HDB_ENTITY : public HOLVA_DB_ENTITY<HOLVA_HDB_ENTITY, HDB_ENTITY>
{
public:
    /// Registers the new wrapper; its copies are not registered. The unit
    /// stays the database's.
    explicit HOLVA_HDB_ENTITY(HDB_ENTITY* entity);

    /// The wrapped unit; may be null.
    HDB_ENTITY* entity() const { return m_hdb_entity; }

    /// The elaborator recorded in the unit itself; set_elaborator is not the
    /// way to change it.
    HOLVA_ELABORATOR* get_elaborator() override;

protected:
    /// The wrapped unit; the database's.
    HDB_ENTITY* m_hdb_entity;
};

/// The view of a unit of the netlist-entity layer of the design data model.
class HOLVA_GTN_ENTITY : public HOLVA_DB_ENTITY<HOLVA_GTN_ENTITY, GTN_ENTITY>
{
public:
    /// Registers the new wrapper; its copies are not registered. The unit
    /// stays the database's.
    explicit HOLVA_GTN_ENTITY(GTN_ENTITY* entity);

    /// The elaborator is the wrapper's own: the DDM unit does not record one.
    HOLVA_ELABORATOR* get_elaborator() override;
    /// Sets the wrapper's own elaborator.
    void set_elaborator(HOLVA_ELABORATOR* elaborator) override;

    /// The wrapped unit; may be null.
    GTN_ENTITY* entity() const { return m_gtn_entity; }

protected:
    /// The wrapped unit; the database's.
    GTN_ENTITY* m_gtn_entity;
    /// The wrapper's own elaborator; null until set.
    HOLVA_ELABORATOR* m_elaborator = nullptr;
};

/// The view of a source file of the hierarchy database.
class HOLVA_HDB_SRC_FILE : public HOLVA_DB_SRC_FILE<HOLVA_HDB_SRC_FILE, HDB_SOURCE_FILE>
{
public:
    /// Registers the new wrapper; its copies are not registered. The file
    /// stays the database's.
    explicit HOLVA_HDB_SRC_FILE(HDB_SOURCE_FILE* file);

    /// The wrapped file; may be null.
    HDB_SOURCE_FILE* file() const { return m_hdb_file; }
    /// The wrapped file; may be null.
    HDB_SOURCE_FILE* get_hdb_file() override;
    /// The wrapped file; may be null.
    HDB_SOURCE_FILE* get_hdb_file() const { return m_hdb_file; }

    /// Sets the file's library in the hierarchy database.
    void set_library(const char* library) override;

protected:
    /// The wrapped file; the database's.
    HDB_SOURCE_FILE* m_hdb_file;
};

/// The view of a source file of the DDM's netlist-entity layer.
///
/// set_library is not overridden: a DDM file's library is fixed.
class HOLVA_GTN_SRC_FILE : public HOLVA_DB_SRC_FILE<HOLVA_GTN_SRC_FILE, GTN_SOURCE_FILE>
{
public:
    /// Registers the new wrapper; its copies are not registered. The file
    /// stays the database's.
    explicit HOLVA_GTN_SRC_FILE(GTN_SOURCE_FILE* file);

    /// The wrapped file; may be null.
    GTN_SOURCE_FILE* file() const { return m_gtn_file; }
    /// The wrapped file; may be null.
    GTN_SOURCE_FILE* get_gtn_file() const { return m_gtn_file; }
    /// The wrapped file; may be null.
    GTN_SOURCE_FILE* get_gtn_file() override;

protected:
    /// The wrapped file; the database's.
    GTN_SOURCE_FILE* m_gtn_file;
};
