// Holds the value tree and its traversal: an aggregate value owns a vector of child values, some
// possibly null, and deep-copies and deletes them, while sgate values are leaves. Visitors
// dispatch through accept to a typed visit, and the aggregate visit walks the children while
// tracking the current constraint and a dotted or indexed object name, which it puts back on exit.
// The op visitor applies a list of operations to each value before or after descending into it.
// Two operations clear flags, or lift the flags shared by all children onto their aggregate.
#define HOLVA_SOURCE_STEM "holva_value"
#include "holva_value.h"

#include "holva_internal_error.h"
#include "holva_port_info.h"
#include "holva_host/str.h"

#include <stdexcept>
#include <type_traits>

// ---------------------------------------------------------------------------
// Values

HOLVA_VALUE::~HOLVA_VALUE() = default;

// The aggregate takes the pointers over: its destructor deletes every child, so the caller must
// not delete them as well.
HOLVA_AGGREGATE_VALUE::HOLVA_AGGREGATE_VALUE(std::vector<HOLVA_VALUE*>& values) : m_values(values) {}

namespace {

// Deep copy of a child list in which null slots stay null. If a clone throws, the clones already
// made are deleted before the exception goes on, so nothing leaks.
std::vector<HOLVA_VALUE*> clone_children(const std::vector<HOLVA_VALUE*>& source)
{
    std::vector<HOLVA_VALUE*> copy;
    copy.reserve(source.size());
    try {
        for (const HOLVA_VALUE* child : source)
            copy.push_back(child != nullptr ? child->clone() : nullptr);
    } catch (...) {
        for (HOLVA_VALUE* child : copy)
            delete child;
        throw;
    }
    return copy;
}

} // namespace

// Deep-copies the children, so the copy owns its own clones rather than sharing pointers with
// other.
HOLVA_AGGREGATE_VALUE::HOLVA_AGGREGATE_VALUE(const HOLVA_AGGREGATE_VALUE& other)
    : HOLVA_VALUE(other), m_values(clone_children(other.m_values))
{
}

// Clones before deleting the old children, so a throwing clone leaves this value unchanged; the
// self check only skips a needless deep copy.
HOLVA_AGGREGATE_VALUE& HOLVA_AGGREGATE_VALUE::operator=(const HOLVA_AGGREGATE_VALUE& other)
{
    if (this != &other) {
        std::vector<HOLVA_VALUE*> copy = clone_children(other.m_values);
        delete_children();
        m_values = std::move(copy);
        HOLVA_VALUE::operator=(other);
    }
    return *this;
}

HOLVA_AGGREGATE_VALUE::~HOLVA_AGGREGATE_VALUE()
{
    delete_children();
}

// Clearing after the deletes leaves no freed pointers in the vector for a later assignment or a
// second call.
void HOLVA_AGGREGATE_VALUE::delete_children()
{
    for (HOLVA_VALUE* child : m_values)
        delete child;
    m_values.clear();
}

HOLVA_VALUE* HOLVA_AGGREGATE_VALUE::clone() const
{
    return new HOLVA_AGGREGATE_VALUE(*this);
}

// Sums the children's bits recursively, skipping null slots: children of 3 and 5 bits plus a null
// slot give 8, and an empty aggregate gives 0.
uint64_t HOLVA_AGGREGATE_VALUE::total_bits() const
{
    uint64_t bits = 0;
    for (const HOLVA_VALUE* child : m_values) {
        if (child != nullptr)
            bits += child->total_bits();
    }
    return bits;
}

// Double dispatch: overload resolution on this object's static type picks the visitor's aggregate
// overload, const or non-const.
void HOLVA_AGGREGATE_VALUE::accept(HOLVA_VALUE_VISITOR& visitor) const
{
    visitor.visit(*this);
}

void HOLVA_AGGREGATE_VALUE::accept(HOLVA_VALUE_VISITOR& visitor)
{
    visitor.visit(*this);
}

HOLVA_VALUE* HOLVA_SGATE_VALUE::clone() const
{
    return new HOLVA_SGATE_VALUE(*this);
}

void HOLVA_SGATE_VALUE::accept(HOLVA_VALUE_VISITOR& visitor) const
{
    visitor.visit(*this);
}

void HOLVA_SGATE_VALUE::accept(HOLVA_VALUE_VISITOR& visitor)
{
    visitor.visit(*this);
}

// ---------------------------------------------------------------------------
// HOLVA_VALUE_VISITOR

void HOLVA_VALUE_VISITOR::visit(const HOLVA_SGATE_VALUE&) {}

void HOLVA_VALUE_VISITOR::visit(HOLVA_SGATE_VALUE&) {}

void HOLVA_VALUE_VISITOR::visit(const HOLVA_AGGREGATE_VALUE& value)
{
    walk(value, false);
}

void HOLVA_VALUE_VISITOR::visit(HOLVA_AGGREGATE_VALUE& value)
{
    walk(value, true);
}

// A value of unknown kind is sent back through its accept, which calls the matching typed
// overload.
void HOLVA_VALUE_VISITOR::visit(const HOLVA_VALUE& value)
{
    value.accept(*this);
}

void HOLVA_VALUE_VISITOR::visit(HOLVA_VALUE& value)
{
    value.accept(*this);
}

// The walk shared by the const and the non-const aggregate visit. Only the
// non-const walk honours stop(); both reach the children through their
// non-const accept.
template <class AGGREGATE>
void HOLVA_VALUE_VISITOR::walk(AGGREGATE& value, bool honour_stop)
{
    // The constraint in force when the walk starts describes the aggregate itself; per-child
    // constraints are set below.
    const HOLVA_CONSTRAINT* type = m_constraint;
    const std::vector<HOLVA_VALUE*>& children = value.container();
    size_t count = children.size();

    // More children than the type has elements: the leading ones are
    // skipped, so the last child pairs with the last element.
    size_t first = 0;
    if (type != nullptr) {
        int elements = type->num_elements();
        // A negative element count counts as zero, so every child is skipped. Example: 5 children
        // and 3 elements give first = 2, so children 2, 3 and 4 meet elements 0, 1 and 2.
        size_t limit = elements < 0 ? 0 : static_cast<size_t>(elements);
        if (count > limit)
            first = count - limit;
    }
    // Checked before any visitor state is saved or changed, so a stopped walk leaves the name and
    // constraint as they were.
    if (honour_stop && m_stopped)
        return;

    // A copy, not a reference, because m_object_name is overwritten for each child and RESTORE
    // must put the original back.
    const std::string base = m_object_name;
    // The name and constraint come back also when a field name is missing
    // and the walk ends with an exception.
    struct RESTORE
    {
        HOLVA_VALUE_VISITOR& visitor;
        const HOLVA_CONSTRAINT* type;
        const std::string& base;
        ~RESTORE()
        {
            visitor.m_constraint = type;
            visitor.m_object_name = base;
        }
    } restore{*this, type, base};

    // With no constraint, every non-null child is visited under the aggregate's own name and a
    // null constraint.
    if (type == nullptr) {
        for (size_t i = first; i < count; ++i) {
            if (children[i] != nullptr)
                children[i]->accept(*this);
        }
        return;
    }

    // A record: children pair with fields by position, counted from the first visited child, and a
    // null child still uses up its field.
    if (const std::vector<HOLVA_CONSTRAINT*>* fields = type->elements()) {
        const std::vector<std::string>* names = type->names();
        size_t field = 0;
        for (size_t i = first; i < count; ++i, ++field) {
            // The stop flag is cleared before each field, so a stop raised inside one field does
            // not keep later fields of this record from being walked.
            if (honour_stop)
                m_stopped = false;
            HOLVA_VALUE* child = children[i];
            if (child == nullptr)
                continue;
            // Fewer names or field constraints than visited children end the walk with
            // std::out_of_range.
            if (names == nullptr || field >= names->size() || field >= fields->size())
                throw std::out_of_range("invalid vector subscript");
            m_constraint = (*fields)[field];
            // Example: base "p" and field name "data" give "p.data".
            m_object_name = str_printf("%s.%s", base.c_str(), (*names)[field].c_str());
            child->accept(*this);
        }
        return;
    }

    // Arrays and integers: each visited child gets an index that also advances past null children.
    // An integer counts down from num_elements - 1, so 8 elements name p[7] down to p[0];
    // otherwise the index runs from left toward right, so left 0, right 3 gives p[0] to p[3] and
    // left 7, right 0 gives p[7] to p[0].
    int64_t direction;
    int64_t index;
    if (type->type() == HOLVA_CONSTRAINT_INTEGER) {
        direction = -1;
        index = static_cast<int64_t>(type->num_elements()) - 1;
    } else {
        direction = type->left() < type->right() ? 1 : -1;
        index = type->left();
    }
    // Every element shares the array's one element constraint, set once before the loop.
    m_constraint = type->element();
    for (size_t i = first; i < count; ++i, index += direction) {
        HOLVA_VALUE* child = children[i];
        if (child == nullptr)
            continue;
        m_object_name = str_printf("%s[%lld]", base.c_str(), static_cast<long long>(index));
        child->accept(*this);
    }
}

// ---------------------------------------------------------------------------
// Operations

void HOLVA_VALUE_OP::operator()(HOLVA_SGATE_VALUE&) {}

// The default operations do nothing, so a derived op need override only the kinds it acts on.
void HOLVA_VALUE_OP::operator()(HOLVA_AGGREGATE_VALUE&) {}

void HOLVA_VALUE_OP::operator()(HOLVA_VALUE&) {}

// The base part is copied from other; the op list is moved and then cleared, so the source holds
// no ops whatever state a moved-from vector is left in.
HOLVA_VALUE_OP_VISITOR::HOLVA_VALUE_OP_VISITOR(HOLVA_VALUE_OP_VISITOR&& other) noexcept
    : HOLVA_VALUE_VISITOR(other), m_recurse_before_apply(other.m_recurse_before_apply),
      m_ops(std::move(other.m_ops))
{
    other.m_ops.clear();
}

HOLVA_VALUE_OP_VISITOR& HOLVA_VALUE_OP_VISITOR::operator=(HOLVA_VALUE_OP_VISITOR&& other) noexcept
{
    if (this != &other) {
        HOLVA_VALUE_VISITOR::operator=(other);
        m_recurse_before_apply = other.m_recurse_before_apply;
        m_ops = std::move(other.m_ops);
        other.m_ops.clear();
    }
    return *this;
}

HOLVA_VALUE_OP_VISITOR::~HOLVA_VALUE_OP_VISITOR() = default;

// Applies every non-null op to the leaf, in list order.
void HOLVA_VALUE_OP_VISITOR::visit(HOLVA_SGATE_VALUE& value)
{
    for (HOLVA_VALUE_OP* op : m_ops) {
        if (op != nullptr)
            (*op)(value);
    }
}

// With m_recurse_before_apply the children are processed first, so the ops see already-updated
// children; otherwise the ops run on the aggregate before its children are walked.
void HOLVA_VALUE_OP_VISITOR::visit(HOLVA_AGGREGATE_VALUE& value)
{
    if (m_recurse_before_apply)
        HOLVA_VALUE_VISITOR::visit(value);
    for (HOLVA_VALUE_OP* op : m_ops) {
        if (op != nullptr)
            (*op)(value);
    }
    if (!m_recurse_before_apply)
        HOLVA_VALUE_VISITOR::visit(value);
}

// Sends a value of unknown kind back through accept so that one of the typed overloads above
// handles it.
void HOLVA_VALUE_OP_VISITOR::visit(HOLVA_VALUE& value)
{
    value.accept(*this);
}

// Clears the bits of m_flags_to_clear on this value only; children are reached only when the op
// runs inside a visitor.
void HOLVA_CLEAR_VALUE_FLAGS::operator()(HOLVA_SGATE_VALUE& value)
{
    value.clear_flag(m_flags_to_clear);
}

void HOLVA_CLEAR_VALUE_FLAGS::operator()(HOLVA_AGGREGATE_VALUE& value)
{
    value.clear_flag(m_flags_to_clear);
}

void HOLVA_CLEAR_VALUE_FLAGS::operator()(HOLVA_VALUE& value)
{
    value.clear_flag(m_flags_to_clear);
}

// A null pointer is ignored.
void HOLVA_CLEAR_VALUE_FLAGS::operator()(HOLVA_VALUE* value)
{
    if (value != nullptr)
        value->clear_flag(m_flags_to_clear);
}

// Leaves and values of unknown kind have no children here, so there is nothing to lift.
void HOLVA_MOVE_COMMON_VALUE_FLAGS::operator()(HOLVA_SGATE_VALUE&) {}

void HOLVA_MOVE_COMMON_VALUE_FLAGS::operator()(HOLVA_VALUE&) {}

// Intersects the flags of the non-null children, stores the result on the aggregate, then removes
// those bits from every child. Example: children with 0b0110 and 0b0011 share 0b0010; the
// aggregate receives 0b0010 and the children keep 0b0100 and 0b0001. Under a visitor that recurses
// before applying, nested aggregates are reduced first, so shared bits rise level by level.
void HOLVA_MOVE_COMMON_VALUE_FLAGS::operator()(HOLVA_AGGREGATE_VALUE& value)
{
    uint32_t common = 0;
    bool seen = false;
    for (const HOLVA_VALUE* child : value.container()) {
        if (child == nullptr)
            continue;
        common = seen ? (common & child->flags()) : child->flags();
        seen = true;
        // Once no bit is shared, no later child can add one back, so the scan stops.
        if (common == 0)
            break;
    }
    // Called even when common is 0, which includes an aggregate with no non-null children.
    value.set_flags(common);
    if (common != 0) {
        for (HOLVA_VALUE* child : value.container()) {
            if (child != nullptr)
                child->clear_flag(common);
        }
    }
}
