/// \file
/// Values of the HDL object model (aggregates and single gate-netlist bits),
/// visitors that walk a value together with its constraint, and operations
/// applied by the operation visitor.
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

/// The kind of a value.
enum HOLVA_VALUE_TYPE_ENUM
{
    HOLVA_VALUE_AGGREGATE = 0, ///< A HOLVA_AGGREGATE_VALUE.
    HOLVA_VALUE_SGATE = 1,     ///< A HOLVA_SGATE_VALUE.
};

/// A value of the HDL object model: the base of aggregates and single bits,
/// with a word of flags for its users.
class HOLVA_VALUE : public PDB_VIRTUAL_OBJECT
{
public:
    /// A value with no flags set.
    HOLVA_VALUE() : m_flags(0) {}
    /// Copies the flags.
    HOLVA_VALUE(const HOLVA_VALUE& other) : PDB_VIRTUAL_OBJECT(), m_flags(other.m_flags) {}
    /// Copies the flags.
    HOLVA_VALUE& operator=(const HOLVA_VALUE& other)
    {
        m_flags = other.m_flags;
        return *this;
    }
    /// Destroys the value; a derived value frees what it owns.
    ~HOLVA_VALUE() override;

    /// Saves or loads the value through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the value's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The value as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// A new deep copy of the value, which the caller owns.
    virtual HOLVA_VALUE* clone() const = 0;
    /// The kind of the value.
    virtual HOLVA_VALUE_TYPE_ENUM type() const = 0;
    /// The number of bits the value holds.
    virtual uint64_t total_bits() const = 0;
    /// Hands the value to the visitor's visit for its own class.
    virtual void accept(HOLVA_VALUE_VISITOR& visitor) const = 0;
    /// Hands the value to the visitor's visit for its own class.
    virtual void accept(HOLVA_VALUE_VISITOR& visitor) = 0;

    /// The flag word.
    uint32_t flags() const { return m_flags; }
    /// Replaces the flag word.
    void set_flags(uint32_t value) { m_flags = value; }
    /// Sets the bits of the mask.
    void set_flag(uint32_t mask) { m_flags |= mask; }
    /// Clears the bits of the mask.
    void clear_flag(uint32_t mask) { m_flags &= ~mask; }
    /// True when any bit of the mask is set.
    bool test_flag(uint32_t mask) const { return (m_flags & mask) != 0; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads this class's fields through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment);

private:
    uint32_t m_flags;
};

/// A composite value: one child per element or field of its type. The
/// aggregate owns its children; entries may be null.
class HOLVA_AGGREGATE_VALUE : public HOLVA_VALUE
{
public:
    /// An aggregate without children.
    HOLVA_AGGREGATE_VALUE() = default;
    /// Takes over the children.
    explicit HOLVA_AGGREGATE_VALUE(std::vector<HOLVA_VALUE*>& values);
    /// Deep copy: every non-null child is cloned.
    HOLVA_AGGREGATE_VALUE(const HOLVA_AGGREGATE_VALUE& other);
    /// Deep copy; the children held before are deleted.
    HOLVA_AGGREGATE_VALUE& operator=(const HOLVA_AGGREGATE_VALUE& other);
    /// Deletes the children.
    ~HOLVA_AGGREGATE_VALUE() override;

    /// Saves or loads the aggregate through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the aggregate's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The aggregate as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// A new deep copy (flags and cloned children), which the caller owns.
    HOLVA_VALUE* clone() const override;
    /// The kind: HOLVA_VALUE_AGGREGATE.
    HOLVA_VALUE_TYPE_ENUM type() const override { return HOLVA_VALUE_AGGREGATE; }
    /// The sum of the non-null children's bits.
    uint64_t total_bits() const override;
    /// Hands the aggregate to the visitor's visit for its class.
    void accept(HOLVA_VALUE_VISITOR& visitor) const override;
    /// Hands the aggregate to the visitor's visit for its class.
    void accept(HOLVA_VALUE_VISITOR& visitor) override;

    /// The children; the aggregate owns what the vector holds.
    std::vector<HOLVA_VALUE*>& container() { return m_values; }
    /// The children, read-only.
    const std::vector<HOLVA_VALUE*>& container() const { return m_values; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the base's part, then the children, through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment);

private:
    void delete_children();

    std::vector<HOLVA_VALUE*> m_values;
};

/// One bit bound to an input and an output terminal of the gate netlist, which
/// owns them.
class HOLVA_SGATE_VALUE : public HOLVA_VALUE
{
public:
    /// A bit bound to the two terminals; either may be null.
    HOLVA_SGATE_VALUE(CDB_SGATE_ITERM* iterm, CDB_SGATE_OTERM* oterm) : m_iterm(iterm), m_oterm(oterm) {}
    /// Copies the flags and the terminals.
    HOLVA_SGATE_VALUE(const HOLVA_SGATE_VALUE&) = default;
    /// Copies the flags and the terminals.
    HOLVA_SGATE_VALUE(HOLVA_SGATE_VALUE&&) = default;
    /// Copies the flags and the terminals.
    HOLVA_SGATE_VALUE& operator=(const HOLVA_SGATE_VALUE&) = default;
    /// Copies the flags and the terminals.
    HOLVA_SGATE_VALUE& operator=(HOLVA_SGATE_VALUE&&) = default;

    /// Saves or loads the bit through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the bit's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The bit as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// A new copy bound to the same terminals, which the caller owns.
    HOLVA_VALUE* clone() const override;
    /// The kind: HOLVA_VALUE_SGATE.
    HOLVA_VALUE_TYPE_ENUM type() const override { return HOLVA_VALUE_SGATE; }
    /// One bit.
    uint64_t total_bits() const override { return 1; }
    /// Hands the bit to the visitor's visit for its class.
    void accept(HOLVA_VALUE_VISITOR& visitor) const override;
    /// Hands the bit to the visitor's visit for its class.
    void accept(HOLVA_VALUE_VISITOR& visitor) override;

    /// The input terminal of the bit; null for a loaded value.
    CDB_SGATE_ITERM* iterm() const { return m_iterm; }
    /// The output terminal of the bit; null for a loaded value.
    CDB_SGATE_OTERM* oterm() const { return m_oterm; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the base's part through the segment view; the terminals are not stored.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_SGATE_VALUE() : m_iterm(nullptr), m_oterm(nullptr) {}

    CDB_SGATE_ITERM* m_iterm;
    CDB_SGATE_OTERM* m_oterm;
};

// ---------------------------------------------------------------------------
// Visitors

/// Walks a value tree with its constraint, keeping the hierarchical name
/// (bus[3], rec.field) and the constraint of the node being visited.
///
/// An aggregate's children are named after the fields of a record constraint
/// (rec.field) or the indices of an array or integer constraint (bus[3]);
/// with more children than the constraint has elements, the leading ones are
/// skipped, and null children are skipped.
class HOLVA_VALUE_VISITOR
{
public:
    /// Destroys the visitor.
    virtual ~HOLVA_VALUE_VISITOR() = default;

    /// Visits a bit; does nothing unless overridden.
    virtual void visit(const HOLVA_SGATE_VALUE& value);
    /// Visits a bit; does nothing unless overridden.
    virtual void visit(HOLVA_SGATE_VALUE& value);
    /// Walks the aggregate's children with their names and constraints; stop() is not honoured.
    virtual void visit(const HOLVA_AGGREGATE_VALUE& value);
    /// Walks the aggregate's children with their names and constraints, unless stopped.
    virtual void visit(HOLVA_AGGREGATE_VALUE& value);
    /// Visits the value as its own class (through its accept).
    virtual void visit(const HOLVA_VALUE& value);
    /// Visits the value as its own class (through its accept).
    virtual void visit(HOLVA_VALUE& value);

    /// The hierarchical name of the node being visited.
    const std::string& object_name() const { return m_object_name; }
    /// The constraint of the node being visited; may be null.
    const HOLVA_CONSTRAINT* constraint() const { return m_constraint; }
    /// Clears a stop: the non-const walk goes into aggregates again.
    void start() { m_stopped = false; }
    /// Stops the non-const walk: an aggregate reached while stopped is not walked into.
    void stop() { m_stopped = true; }

protected:
    /// A visitor for the object of that name, whose type is constraint.
    HOLVA_VALUE_VISITOR(const std::string& object_name, const HOLVA_CONSTRAINT* constraint)
        : m_object_name(object_name), m_constraint(constraint), m_stopped(false)
    {
    }
    /// Copies the name, the constraint and the stop.
    HOLVA_VALUE_VISITOR(const HOLVA_VALUE_VISITOR&) = default;
    /// Copies the name, the constraint and the stop.
    HOLVA_VALUE_VISITOR& operator=(const HOLVA_VALUE_VISITOR&) = default;

private:
    template <class AGGREGATE>
    void walk(AGGREGATE& value, bool honour_stop);

    std::string m_object_name;
    const HOLVA_CONSTRAINT* m_constraint;
    bool m_stopped;
};

/// Operations the operation visitor applies at each node. The visitor does not
/// own them.
class HOLVA_VALUE_OP
{
public:
    /// An operation that does nothing.
    HOLVA_VALUE_OP() = default;
    /// Applies the operation to a bit; does nothing unless overridden.
    virtual void operator()(HOLVA_SGATE_VALUE& value);
    /// Applies the operation to an aggregate (not to its children); does nothing unless overridden.
    virtual void operator()(HOLVA_AGGREGATE_VALUE& value);
    /// Applies the operation to a value of another class; does nothing unless overridden.
    virtual void operator()(HOLVA_VALUE& value);
};

/// A visitor that applies its operations, in order, at every node of the walk.
///
/// Null entries in the operation list are skipped.
class HOLVA_VALUE_OP_VISITOR : public HOLVA_VALUE_VISITOR
{
public:
    /// A visitor without operations, for the object of that name, whose type is constraint.
    HOLVA_VALUE_OP_VISITOR(const std::string& object_name, const HOLVA_CONSTRAINT* constraint)
        : HOLVA_VALUE_VISITOR(object_name, constraint), m_recurse_before_apply(false)
    {
    }
    /// Copies the walk's state and the operation list (the operations are shared).
    HOLVA_VALUE_OP_VISITOR(const HOLVA_VALUE_OP_VISITOR&) = default;
    /// Copies the walk's state and the operation list (the operations are shared).
    HOLVA_VALUE_OP_VISITOR& operator=(const HOLVA_VALUE_OP_VISITOR&) = default;
    /// Takes over the operation list; the source is left without operations.
    HOLVA_VALUE_OP_VISITOR(HOLVA_VALUE_OP_VISITOR&& other) noexcept;
    /// Takes over the operation list; the source is left without operations.
    HOLVA_VALUE_OP_VISITOR& operator=(HOLVA_VALUE_OP_VISITOR&& other) noexcept;
    /// Destroys the visitor; the operations stay their owner's.
    ~HOLVA_VALUE_OP_VISITOR() override;

    using HOLVA_VALUE_VISITOR::visit;
    /// Applies the operations to the bit.
    void visit(HOLVA_SGATE_VALUE& value) override;
    /// Applies the operations to the aggregate and walks its children.
    ///
    /// Which comes first is what recurse_before_apply() set.
    void visit(HOLVA_AGGREGATE_VALUE& value) override;
    /// Visits the value as its own class (through its accept).
    void visit(HOLVA_VALUE& value) override;

    /// The operations, applied in this order; the visitor does not own them.
    std::vector<HOLVA_VALUE_OP*>& ops() { return m_ops; }
    /// True: children first, then the operations (post-order). False (the
    /// default): operations first (pre-order).
    void recurse_before_apply(bool value) { m_recurse_before_apply = value; }

private:
    bool m_recurse_before_apply;
    std::vector<HOLVA_VALUE_OP*> m_ops;
};

/// Clears the given flags of every value it is applied to.
class HOLVA_CLEAR_VALUE_FLAGS : public HOLVA_VALUE_OP
{
public:
    /// An operation that clears the bits of flags_to_clear.
    explicit HOLVA_CLEAR_VALUE_FLAGS(uint32_t flags_to_clear) : m_flags_to_clear(flags_to_clear) {}
    /// Copies the flags to clear.
    HOLVA_CLEAR_VALUE_FLAGS(const HOLVA_CLEAR_VALUE_FLAGS&) = default;
    /// Copies the flags to clear.
    HOLVA_CLEAR_VALUE_FLAGS(HOLVA_CLEAR_VALUE_FLAGS&&) = default;
    /// Copies the flags to clear.
    HOLVA_CLEAR_VALUE_FLAGS& operator=(const HOLVA_CLEAR_VALUE_FLAGS&) = default;
    /// Copies the flags to clear.
    HOLVA_CLEAR_VALUE_FLAGS& operator=(HOLVA_CLEAR_VALUE_FLAGS&&) = default;

    /// Clears the flags of the bit.
    void operator()(HOLVA_SGATE_VALUE& value) override;
    /// Clears the flags of the aggregate itself.
    void operator()(HOLVA_AGGREGATE_VALUE& value) override;
    /// Clears the flags of the value.
    void operator()(HOLVA_VALUE& value) override;
    /// Clears the flags of the value. Ignores null.
    void operator()(HOLVA_VALUE* value);

private:
    uint32_t m_flags_to_clear;
};

/// Moves flags that every non-null child carries up into the aggregate.
class HOLVA_MOVE_COMMON_VALUE_FLAGS : public HOLVA_VALUE_OP
{
public:
    /// The operation; it has no state.
    HOLVA_MOVE_COMMON_VALUE_FLAGS() = default;
    /// The operation has no state to copy.
    HOLVA_MOVE_COMMON_VALUE_FLAGS(const HOLVA_MOVE_COMMON_VALUE_FLAGS&) = default;
    /// The operation has no state to move.
    HOLVA_MOVE_COMMON_VALUE_FLAGS(HOLVA_MOVE_COMMON_VALUE_FLAGS&&) = default;
    /// The operation has no state to copy.
    HOLVA_MOVE_COMMON_VALUE_FLAGS& operator=(const HOLVA_MOVE_COMMON_VALUE_FLAGS&) = default;
    /// The operation has no state to move.
    HOLVA_MOVE_COMMON_VALUE_FLAGS& operator=(HOLVA_MOVE_COMMON_VALUE_FLAGS&&) = default;

    /// A bit has no children: nothing changes.
    void operator()(HOLVA_SGATE_VALUE& value) override;
    /// Moves the flags every non-null child carries into the aggregate.
    ///
    /// The aggregate's flags become those flags, and the children lose them;
    /// an aggregate without non-null children gets no flags.
    void operator()(HOLVA_AGGREGATE_VALUE& value) override;
    /// Nothing changes for a value of another class.
    void operator()(HOLVA_VALUE& value) override;
};
