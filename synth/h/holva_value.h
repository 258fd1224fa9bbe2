// Values of the HDL object model (aggregates and single gate-netlist bits),
// visitors that walk a value together with its constraint, and operations
// applied by the operation visitor.
#pragma once

#include "holva_host/pdb.h"

#include <cstdint>
#include <string>
#include <vector>

class CDB_SGATE_ITERM;
class CDB_SGATE_OTERM;
class HOLVA_CONSTRAINT;
class HOLVA_VALUE_VISITOR;
struct HOLVA_PDB_ACCESS;

enum HOLVA_VALUE_TYPE_ENUM
{
    HOLVA_VALUE_AGGREGATE = 0,
    HOLVA_VALUE_SGATE = 1,
};

class HOLVA_VALUE : public PDB_VIRTUAL_OBJECT
{
public:
    HOLVA_VALUE() : m_flags(0) {}
    HOLVA_VALUE(const HOLVA_VALUE& other) : PDB_VIRTUAL_OBJECT(), m_flags(other.m_flags) {}
    HOLVA_VALUE& operator=(const HOLVA_VALUE& other)
    {
        m_flags = other.m_flags;
        return *this;
    }
    ~HOLVA_VALUE() override;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    virtual HOLVA_VALUE* clone() const = 0;
    virtual HOLVA_VALUE_TYPE_ENUM type() const = 0;
    virtual uint64_t total_bits() const = 0;
    virtual void accept(HOLVA_VALUE_VISITOR& visitor) const = 0;
    virtual void accept(HOLVA_VALUE_VISITOR& visitor) = 0;

    uint32_t flags() const { return m_flags; }
    void set_flags(uint32_t value) { m_flags = value; }
    void set_flag(uint32_t mask) { m_flags |= mask; }
    void clear_flag(uint32_t mask) { m_flags &= ~mask; }
    // True when any bit of the mask is set.
    bool test_flag(uint32_t mask) const { return (m_flags & mask) != 0; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment);

private:
    uint32_t m_flags;
};

// A composite value: one child per element or field of its type. The
// aggregate owns its children; entries may be null.
class HOLVA_AGGREGATE_VALUE : public HOLVA_VALUE
{
public:
    HOLVA_AGGREGATE_VALUE() = default;
    // Takes over the children.
    explicit HOLVA_AGGREGATE_VALUE(std::vector<HOLVA_VALUE*>& values);
    // Deep copy: every non-null child is cloned.
    HOLVA_AGGREGATE_VALUE(const HOLVA_AGGREGATE_VALUE& other);
    // Deep copy; the children held before are deleted.
    HOLVA_AGGREGATE_VALUE& operator=(const HOLVA_AGGREGATE_VALUE& other);
    ~HOLVA_AGGREGATE_VALUE() override;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_VALUE* clone() const override;
    HOLVA_VALUE_TYPE_ENUM type() const override { return HOLVA_VALUE_AGGREGATE; }
    uint64_t total_bits() const override;
    void accept(HOLVA_VALUE_VISITOR& visitor) const override;
    void accept(HOLVA_VALUE_VISITOR& visitor) override;

    // The children; the aggregate owns what the vector holds.
    std::vector<HOLVA_VALUE*>& container() { return m_values; }
    const std::vector<HOLVA_VALUE*>& container() const { return m_values; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment);

private:
    void delete_children();

    std::vector<HOLVA_VALUE*> m_values;
};

// One bit bound to an input and an output terminal of the gate netlist, which
// owns them.
class HOLVA_SGATE_VALUE : public HOLVA_VALUE
{
public:
    HOLVA_SGATE_VALUE(CDB_SGATE_ITERM* iterm, CDB_SGATE_OTERM* oterm) : m_iterm(iterm), m_oterm(oterm) {}
    HOLVA_SGATE_VALUE(const HOLVA_SGATE_VALUE&) = default;
    HOLVA_SGATE_VALUE(HOLVA_SGATE_VALUE&&) = default;
    HOLVA_SGATE_VALUE& operator=(const HOLVA_SGATE_VALUE&) = default;
    HOLVA_SGATE_VALUE& operator=(HOLVA_SGATE_VALUE&&) = default;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_VALUE* clone() const override;
    HOLVA_VALUE_TYPE_ENUM type() const override { return HOLVA_VALUE_SGATE; }
    uint64_t total_bits() const override { return 1; }
    void accept(HOLVA_VALUE_VISITOR& visitor) const override;
    void accept(HOLVA_VALUE_VISITOR& visitor) override;

    CDB_SGATE_ITERM* iterm() const { return m_iterm; }
    CDB_SGATE_OTERM* oterm() const { return m_oterm; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_SGATE_VALUE() : m_iterm(nullptr), m_oterm(nullptr) {}

    CDB_SGATE_ITERM* m_iterm;
    CDB_SGATE_OTERM* m_oterm;
};

// ---------------------------------------------------------------------------
// Visitors

// Walks a value tree with its constraint, keeping the hierarchical name
// (bus[3], rec.field) and the constraint of the node being visited.
class HOLVA_VALUE_VISITOR
{
public:
    virtual ~HOLVA_VALUE_VISITOR() = default;

    virtual void visit(const HOLVA_SGATE_VALUE& value);
    virtual void visit(HOLVA_SGATE_VALUE& value);
    virtual void visit(const HOLVA_AGGREGATE_VALUE& value);
    virtual void visit(HOLVA_AGGREGATE_VALUE& value);
    virtual void visit(const HOLVA_VALUE& value);
    virtual void visit(HOLVA_VALUE& value);

    const std::string& object_name() const { return m_object_name; }
    const HOLVA_CONSTRAINT* constraint() const { return m_constraint; }
    void start() { m_stopped = false; }
    void stop() { m_stopped = true; }

protected:
    HOLVA_VALUE_VISITOR(const std::string& object_name, const HOLVA_CONSTRAINT* constraint)
        : m_object_name(object_name), m_constraint(constraint), m_stopped(false)
    {
    }
    HOLVA_VALUE_VISITOR(const HOLVA_VALUE_VISITOR&) = default;
    HOLVA_VALUE_VISITOR& operator=(const HOLVA_VALUE_VISITOR&) = default;

private:
    template <class AGGREGATE>
    void walk(AGGREGATE& value, bool honour_stop);

    std::string m_object_name;
    const HOLVA_CONSTRAINT* m_constraint;
    bool m_stopped;
};

// Operations the operation visitor applies at each node. The visitor does not
// own them.
class HOLVA_VALUE_OP
{
public:
    HOLVA_VALUE_OP() = default;
    virtual void operator()(HOLVA_SGATE_VALUE& value);
    virtual void operator()(HOLVA_AGGREGATE_VALUE& value);
    virtual void operator()(HOLVA_VALUE& value);
};

class HOLVA_VALUE_OP_VISITOR : public HOLVA_VALUE_VISITOR
{
public:
    HOLVA_VALUE_OP_VISITOR(const std::string& object_name, const HOLVA_CONSTRAINT* constraint)
        : HOLVA_VALUE_VISITOR(object_name, constraint), m_recurse_before_apply(false)
    {
    }
    HOLVA_VALUE_OP_VISITOR(const HOLVA_VALUE_OP_VISITOR&) = default;
    HOLVA_VALUE_OP_VISITOR& operator=(const HOLVA_VALUE_OP_VISITOR&) = default;
    HOLVA_VALUE_OP_VISITOR(HOLVA_VALUE_OP_VISITOR&& other) noexcept;
    HOLVA_VALUE_OP_VISITOR& operator=(HOLVA_VALUE_OP_VISITOR&& other) noexcept;
    ~HOLVA_VALUE_OP_VISITOR() override;

    using HOLVA_VALUE_VISITOR::visit;
    void visit(HOLVA_SGATE_VALUE& value) override;
    void visit(HOLVA_AGGREGATE_VALUE& value) override;
    void visit(HOLVA_VALUE& value) override;

    std::vector<HOLVA_VALUE_OP*>& ops() { return m_ops; }
    // True: children first, then the operations (post-order). False (the
    // default): operations first (pre-order).
    void recurse_before_apply(bool value) { m_recurse_before_apply = value; }

private:
    bool m_recurse_before_apply;
    std::vector<HOLVA_VALUE_OP*> m_ops;
};

class HOLVA_CLEAR_VALUE_FLAGS : public HOLVA_VALUE_OP
{
public:
    explicit HOLVA_CLEAR_VALUE_FLAGS(uint32_t flags_to_clear) : m_flags_to_clear(flags_to_clear) {}
    HOLVA_CLEAR_VALUE_FLAGS(const HOLVA_CLEAR_VALUE_FLAGS&) = default;
    HOLVA_CLEAR_VALUE_FLAGS(HOLVA_CLEAR_VALUE_FLAGS&&) = default;
    HOLVA_CLEAR_VALUE_FLAGS& operator=(const HOLVA_CLEAR_VALUE_FLAGS&) = default;
    HOLVA_CLEAR_VALUE_FLAGS& operator=(HOLVA_CLEAR_VALUE_FLAGS&&) = default;

    void operator()(HOLVA_SGATE_VALUE& value) override;
    void operator()(HOLVA_AGGREGATE_VALUE& value) override;
    void operator()(HOLVA_VALUE& value) override;
    // Ignores null.
    void operator()(HOLVA_VALUE* value);

private:
    uint32_t m_flags_to_clear;
};

// Moves flags that every non-null child carries up into the aggregate.
class HOLVA_MOVE_COMMON_VALUE_FLAGS : public HOLVA_VALUE_OP
{
public:
    HOLVA_MOVE_COMMON_VALUE_FLAGS() = default;
    HOLVA_MOVE_COMMON_VALUE_FLAGS(const HOLVA_MOVE_COMMON_VALUE_FLAGS&) = default;
    HOLVA_MOVE_COMMON_VALUE_FLAGS(HOLVA_MOVE_COMMON_VALUE_FLAGS&&) = default;
    HOLVA_MOVE_COMMON_VALUE_FLAGS& operator=(const HOLVA_MOVE_COMMON_VALUE_FLAGS&) = default;
    HOLVA_MOVE_COMMON_VALUE_FLAGS& operator=(HOLVA_MOVE_COMMON_VALUE_FLAGS&&) = default;

    void operator()(HOLVA_SGATE_VALUE& value) override;
    void operator()(HOLVA_AGGREGATE_VALUE& value) override;
    void operator()(HOLVA_VALUE& value) override;
};
