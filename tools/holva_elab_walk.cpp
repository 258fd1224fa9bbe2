// The walk, in outline:
//
// 1. Checks that need the whole netlist: every cell's type is a module of
//    the netlist or one of Yosys's own cells ("$add"), the hierarchy has no
//    cycle, there is one top, and it expands to a bounded number of
//    instances.
// 2. The host design of the chosen flow: entities, components, project
//    settings (a top parameter takes the value the elaborated top has).
// 3. From the top down, depth first, children in declaration order (their
//    position in the source, then their names with numbers compared as
//    numbers: lane[2] before lane[10]). For each instance: the parameters its
//    statement sets, with the value its elaborated module has and where each
//    was written; the instance in the host; a context; every declared
//    parameter resolved through the context; the module's and the cells'
//    attributes registered; the assignments exported; ports and pins.
//
// State kept: the stack of the instances being walked (each one's results
// stay alive while its children are handed to the sink), the merged messages,
// and per module what every instance of it shares (declaration order, sorted
// children, its port model).
#include "holva_elab_walk.h"

#include "holva_elab_design.h"
#include "holva_elab_messages.h"
#include "holva_elab_saved.h"
#include "holva_elab_sources.h"
#include "holva_elab_values.h"

#include "holva_system_export.h"

#include "holva_host/acf.h"
#include "holva_host/cdb.h"
#include "holva_host/cmp.h"
#include "holva_host/dev.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <map>
#include <set>
#include <tuple>

namespace {

// ---------------------------------------------------------------------------
// The hierarchy: checks that need the whole netlist

bool is_user_cell(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_CELL& cell)
{
    return netlist.find(cell.type) != nullptr;
}

// Cells of types the netlist does not define are Yosys's own cells ("$add",
// "$dff", ...); any other name is a module nobody defined.
bool check_cell_types(const HOLVA_ELAB_NETLIST& netlist, std::string* error)
{
    for (const HOLVA_ELAB_MODULE& module : netlist.modules)
        for (const HOLVA_ELAB_CELL& cell : module.cells)
            if (!is_user_cell(netlist, cell) && (cell.type.empty() || cell.type[0] != '$' ||
                                                 cell.type.compare(0, 7, "$array:") == 0)) {
                *error = "module \"" + module.name + "\": cell \"" + cell.name + "\" instantiates the unknown module \"" +
                         cell.type + "\"";
                return false;
            }
    return true;
}

// "lane[2].u" before "lane[10].u": runs of digits compare as numbers.
bool natural_less(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i_end = i, j_end = j;
            while (i_end < a.size() && std::isdigit(static_cast<unsigned char>(a[i_end])))
                ++i_end;
            while (j_end < b.size() && std::isdigit(static_cast<unsigned char>(b[j_end])))
                ++j_end;
            std::string x = a.substr(i, i_end - i), y = b.substr(j, j_end - j);
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            i = i_end;
            j = j_end;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

// Each module's instances of user modules, in declaration order.
std::vector<std::vector<size_t>> ordered_children(const HOLVA_ELAB_NETLIST& netlist)
{
    std::vector<std::vector<size_t>> children(netlist.modules.size());
    for (size_t m = 0; m < netlist.modules.size(); ++m) {
        const auto& cells = netlist.modules[m].cells;
        for (size_t c = 0; c < cells.size(); ++c)
            if (is_user_cell(netlist, cells[c]))
                children[m].push_back(c);
        std::stable_sort(children[m].begin(), children[m].end(), [&cells](size_t x, size_t y) {
            const HOLVA_ELAB_SOURCE& a = cells[x].source;
            const HOLVA_ELAB_SOURCE& b = cells[y].source;
            if (std::tie(a.file, a.line, a.column) != std::tie(b.file, b.line, b.column))
                return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
            return natural_less(cells[x].name, cells[y].name);
        });
    }
    return children;
}

size_t child_module(const HOLVA_ELAB_NETLIST& netlist, size_t module, size_t cell)
{
    return netlist.index.at(netlist.modules[module].cells[cell].type);
}

// A module that instantiates itself through its cells can never be
// elaborated; the message shows the loop.
bool check_cycles(const HOLVA_ELAB_NETLIST& netlist, const std::vector<std::vector<size_t>>& children,
                  std::string* error)
{
    enum COLOUR { WHITE, GREY, BLACK };
    std::vector<COLOUR> colour(netlist.modules.size(), WHITE);
    std::vector<size_t> parent(netlist.modules.size(), 0);
    for (size_t start = 0; start < netlist.modules.size(); ++start) {
        if (colour[start] != WHITE)
            continue;
        // Iterative depth-first walk: (module, next child to visit).
        std::vector<std::pair<size_t, size_t>> stack{{start, 0}};
        colour[start] = GREY;
        while (!stack.empty()) {
            auto& top = stack.back();
            if (top.second == children[top.first].size()) {
                colour[top.first] = BLACK;
                stack.pop_back();
                continue;
            }
            size_t child = child_module(netlist, top.first, children[top.first][top.second++]);
            if (colour[child] == GREY) {
                std::string loop = netlist.modules[child].name;
                for (size_t at = top.first; at != child; at = parent[at])
                    loop = netlist.modules[at].name + " -> " + loop;
                *error = "the hierarchy has a cycle: " + netlist.modules[child].name + " -> " + loop;
                return false;
            }
            if (colour[child] == WHITE) {
                colour[child] = GREY;
                parent[child] = top.first;
                stack.emplace_back(child, 0);
            }
        }
    }
    return true;
}

bool find_top(const HOLVA_ELAB_NETLIST& netlist, const std::vector<std::vector<size_t>>& children,
              const std::string& requested, size_t* top, std::string* error)
{
    const std::string& name = requested.empty() ? netlist.pass_top : requested;
    if (!name.empty()) {
        const HOLVA_ELAB_MODULE* module = netlist.find(name);
        if (module == nullptr) {
            *error = "the netlist has no module \"" + name + "\" to use as the top";
            return false;
        }
        *top = static_cast<size_t>(module - netlist.modules.data());
        return true;
    }
    std::vector<bool> instantiated(netlist.modules.size(), false);
    for (size_t m = 0; m < children.size(); ++m)
        for (size_t cell : children[m])
            instantiated[child_module(netlist, m, cell)] = true;
    // Modules nobody instantiates; blackboxes only when nothing else is one
    // (Yosys takes an empty module for a blackbox, and a design can be one).
    std::vector<size_t> candidates, blackboxes;
    for (size_t m = 0; m < netlist.modules.size(); ++m)
        if (!instantiated[m])
            (netlist.modules[m].is_blackbox ? blackboxes : candidates).push_back(m);
    if (candidates.empty() && blackboxes.size() == 1)
        candidates = blackboxes;
    if (candidates.size() == 1) {
        *top = candidates.front();
        return true;
    }
    if (candidates.empty()) {
        *error = "the netlist has no module that nobody instantiates to use as the top";
    } else {
        std::string names;
        for (size_t m : candidates)
            names += (names.empty() ? "" : ", ") + netlist.modules[m].name;
        *error = "several modules could be the top (" + names + "); choose one with --top";
    }
    return false;
}

// What the hierarchy under the top costs: its instances and their boundary
// pins, each counted up to just past its limit (a small netlist can describe
// an enormous hierarchy, so the count saturates instead of growing).
struct COST
{
    long instances = 0;
    long pins = 0;
};

// a + b for counts of up to limit + 1 (limits stay far below the largest
// long), without overflow.
long saturated(long a, long b, long limit)
{
    return a >= limit || b > limit - a ? limit + 1 : a + b;
}

COST expansion_cost(const HOLVA_ELAB_NETLIST& netlist, const std::vector<std::vector<size_t>>& children, size_t top,
                    const HOLVA_ELAB_OPTIONS& options)
{
    std::vector<COST> memo(children.size());
    std::vector<bool> known(children.size(), false);
    auto own = [&](size_t module) {
        COST cost;
        cost.instances = 1;
        for (const HOLVA_ELAB_PORT& port : netlist.modules[module].ports)
            cost.pins = saturated(cost.pins, port.width, options.max_pins);
        return cost;
    };
    auto add = [&](COST& to, const COST& from) {
        to.instances = saturated(to.instances, from.instances, options.max_instances);
        to.pins = saturated(to.pins, from.pins, options.max_pins);
    };
    std::vector<std::pair<size_t, size_t>> stack{{top, 0}};
    std::vector<COST> sums{own(top)};
    while (!stack.empty()) {
        auto& at = stack.back();
        if (at.second < children[at.first].size()) {
            size_t child = child_module(netlist, at.first, children[at.first][at.second++]);
            if (known[child]) {
                add(sums.back(), memo[child]);
            } else {
                stack.emplace_back(child, 0);
                sums.push_back(own(child));
            }
            continue;
        }
        COST total = sums.back();
        memo[at.first] = total;
        known[at.first] = true;
        stack.pop_back();
        sums.pop_back();
        if (!sums.empty())
            add(sums.back(), total);
    }
    return memo[top];
}

// ---------------------------------------------------------------------------
// Messages, merged as they are posted

bool is_pragma_word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$*.:[]_|~", c) != nullptr;
}

// Where token stands as a whole word in text, searching from from (then
// from the start); npos when it does not.
size_t find_word(const std::string& text, const std::string& token, size_t from)
{
    if (token.empty())
        return std::string::npos;
    for (size_t start : {from, size_t(0)}) {
        for (size_t at = text.find(token, start); at != std::string::npos; at = text.find(token, at + 1)) {
            bool before = at == 0 || !is_pragma_word_char(text[at - 1]);
            bool after = at + token.size() >= text.size() || !is_pragma_word_char(text[at + token.size()]);
            if (before && after)
                return at;
        }
    }
    return std::string::npos;
}

class MESSAGE_COLLECTOR : public MSG_LISTENER
{
public:
    void posted(MSG_LOG_ENTRY entry) override
    {
        if (m_span != nullptr)
            place_on_attribute(entry);
        // A message quotes what it is about, which can be a whole attribute
        // of any length: the report keeps a bounded part of it.
        cap(entry.text);
        cap(entry.context);
        auto key = std::make_tuple(entry.number, entry.file, entry.line, entry.column, entry.text);
        auto found = m_seen.find(key);
        size_t index = found != m_seen.end() ? found->second : m_messages.size();
        if (found != m_seen.end()) {
            ++m_messages[index].count;
        } else {
            m_seen.emplace(std::move(key), index);
            m_messages.push_back(HOLVA_ELAB_MESSAGE{std::move(entry), 1, std::string()});
        }
        if (m_about != nullptr && std::find(m_about->begin(), m_about->end(), index) == m_about->end())
            m_about->push_back(index);
        if (m_recording != nullptr)
            m_recording->push_back(index);
    }

    // Messages posted from now on are about the instance whose list this is.
    void set_instance(std::vector<size_t>* messages) { m_about = messages; }
    // Every message posted from now on is also noted in posted (one entry a
    // post), so that the posts can be told again.
    void record(std::vector<size_t>* posted) { m_recording = posted; }
    // The message at index posted once more: counted, and about the
    // instance at hand.
    void repeat(size_t index)
    {
        ++m_messages[index].count;
        if (m_about != nullptr && std::find(m_about->begin(), m_about->end(), index) == m_about->end())
            m_about->push_back(index);
    }

    static void cap(std::string& text)
    {
        constexpr size_t LIMIT = 2000;
        if (text.size() > LIMIT)
            text = text.substr(0, LIMIT) + "... (" + std::to_string(text.size() - LIMIT) + " more bytes)";
    }

    // Messages posted until end_attribute are about the attribute text,
    // given to the context at base and written where span says.
    void begin_attribute(const HOLVA_ELAB_ATTRIBUTE_SPAN* span, const HOLVA_ELAB_SOURCE& base, const std::string* text)
    {
        m_span = span;
        m_base = base;
        m_text = text;
        m_cursor = 0;
    }
    void end_attribute() { m_span = nullptr; }

    std::vector<HOLVA_ELAB_MESSAGE>& messages() { return m_messages; }

private:
    // The parser's messages come at the attribute's position, or at that
    // position plus its column counter (one past the token it read, the
    // token being the message's context). Both become the token's own
    // place in the file.
    void place_on_attribute(MSG_LOG_ENTRY& entry)
    {
        if (entry.location_kind != MSG_LOG_LOCATION_TEXT || entry.file != m_base.file || entry.line != m_base.line ||
            entry.column < m_base.column)
            return;
        const std::string& text = *m_text;
        const std::string& token = entry.context;
        size_t at = std::string::npos;
        if (entry.column > m_base.column) {
            size_t end = std::min(text.size(), static_cast<size_t>(entry.column - m_base.column - 1));
            at = end >= token.size() && text.compare(end - token.size(), token.size(), token) == 0
                     ? end - token.size()
                     : std::min(end, text.empty() ? 0 : text.size() - 1);
        } else if (!token.empty()) {
            at = find_word(text, token, m_cursor);
            if (at != std::string::npos)
                m_cursor = at + token.size();
        }
        if (at == std::string::npos)
            return;
        HOLVA_ELAB_SOURCE written = m_span->position(at);
        entry.line = written.line;
        entry.column = written.column;
    }

    std::vector<HOLVA_ELAB_MESSAGE> m_messages;
    std::map<std::tuple<int, std::string, int, int, std::string>, size_t> m_seen;
    std::vector<size_t>* m_about = nullptr;
    std::vector<size_t>* m_recording = nullptr;
    const HOLVA_ELAB_ATTRIBUTE_SPAN* m_span = nullptr;
    HOLVA_ELAB_SOURCE m_base;
    const std::string* m_text = nullptr;
    size_t m_cursor = 0;
};

// ---------------------------------------------------------------------------
// One instance

const char* direction_text(HOLVA_ELAB_DIRECTION_ENUM direction)
{
    switch (direction) {
    case HOLVA_ELAB_INPUT:
        return "input";
    case HOLVA_ELAB_OUTPUT:
        return "output";
    default:
        return "inout";
    }
}

HOLVA_PORT_ENUM port_mode(HOLVA_ELAB_DIRECTION_ENUM direction)
{
    switch (direction) {
    case HOLVA_ELAB_INPUT:
        return HOLVA_PORT_INPUT;
    case HOLVA_ELAB_OUTPUT:
        return HOLVA_PORT_OUTPUT;
    default:
        return HOLVA_PORT_BIDIR;
    }
}

// A single bit at index 0 is a scalar; anything else an array of logic bits
// over its declared range.
bool is_scalar(const HOLVA_ELAB_PORT& port)
{
    return port.width == 1 && port.offset == 0 && !port.upto;
}

HOLVA_ELAB_ORIGIN origin_at(HOLVA_ELAB_ORIGIN_KIND_ENUM kind, const HOLVA_ELAB_SOURCE& where)
{
    HOLVA_ELAB_ORIGIN origin;
    origin.kind = kind;
    origin.file = where.file;
    origin.line = where.line;
    origin.column = where.column;
    return origin;
}

// "--set:2" as the context gives a project parameter's origin.
HOLVA_ELAB_ORIGIN project_origin(const std::string& text)
{
    HOLVA_ELAB_ORIGIN origin;
    origin.kind = HOLVA_ELAB_ORIGIN_PROJECT;
    size_t colon = text.rfind(':');
    origin.file = text.substr(0, colon);
    if (colon != std::string::npos)
        origin.line = std::atoi(text.c_str() + colon + 1);
    return origin;
}

// A parameter an instance's statement sets.
struct OVERRIDE
{
    std::string name;        // as declared
    size_t position;         // in declaration order; npos when the module declares no such name
    HOLVA_ELAB_VALUE value;  // what the elaborated design has
    HOLVA_ELAB_SOURCE where;
};

// The position of the first entry of a name in a list: a scan while the
// list is short, a hash once it is long (a statement may set tens of
// thousands of parameters, and each is looked up in several lists).
template <typename LIST, typename NAME_OF>
class NAME_FINDER
{
public:
    NAME_FINDER(const LIST& list, NAME_OF name_of) : m_list(list), m_name_of(name_of)
    {
        if (list.size() > SCAN_LIMIT)
            for (size_t i = list.size(); i-- > 0;)
                m_index[m_name_of(list[i])] = i;  // the first one stays
    }
    size_t find(std::string_view name) const
    {
        if (m_list.size() <= SCAN_LIMIT) {
            for (size_t i = 0; i < m_list.size(); ++i)
                if (m_name_of(m_list[i]) == name)
                    return i;
            return std::string_view::npos;
        }
        auto found = m_index.find(name);
        return found == m_index.end() ? std::string_view::npos : found->second;
    }

private:
    static constexpr size_t SCAN_LIMIT = 8;
    const LIST& m_list;
    NAME_OF m_name_of;
    std::unordered_map<std::string_view, size_t> m_index;
};

// What an instance's statement sets, and whether that is known at all.
struct OVERRIDES
{
    std::vector<OVERRIDE> list;
    bool known = true;
};

// "$paramod\leaf\N=s32'...\K=..." names the parameters its instances
// set, as Yosys derives a module for them; a long set is hashed instead
// ("$paramod$<hash>\leaf") and names nothing.
bool derived_module_overrides(const std::string& module, std::vector<std::string>* names)
{
    static const std::string prefix = "$paramod\\";
    if (module.compare(0, prefix.size(), prefix) != 0)
        return false;
    size_t at = module.find('\\', prefix.size());
    while (at != std::string::npos) {
        size_t equal = module.find('=', at);
        if (equal == std::string::npos)
            return false;
        names->push_back(module.substr(at + 1, equal - at - 1));
        // The value runs to the next "\NAME=" (values hold no backslash but in strings).
        at = module.find('\\', equal);
    }
    return !names->empty();
}

// What the attribute of a cell made while its parent was elaborated: it
// belongs to the instance of the cell, which gets it when elaborated.
struct CELL_ATTRIBUTE_RESULTS
{
    std::vector<HOLVA_ELAB_ASSIGNMENT_RESULT> assignments;
    std::vector<ACF_VARIABLE_TYPE_ENUM> types;  // of the assignments, to export them onto the instance
    std::vector<size_t> messages;
};

// What every instance of one elaborated module has alike, made when the
// first of them is elaborated (as a front end elaborates a derived module
// once) and given to the others: its ports and boundary pins, and what its
// module's own attribute made.
struct MODULE_WORK
{
    bool done = false;
    std::shared_ptr<const std::vector<HOLVA_ELAB_PORT_RESULT>> ports;
    std::vector<HOLVA_ELAB_ASSIGNMENT_RESULT> assignments;  // of the module's attribute
    std::vector<ACF_VARIABLE_TYPE_ENUM> types;               // of those assignments
    std::vector<size_t> messages_posted;                     // by the attribute, one entry a post
};

// An instance on the walk's stack.
struct FRAME
{
    size_t module;
    const HOLVA_ELAB_CELL* cell;  // null for the top
    size_t cell_index;            // in the parent's module; unused for the top
    size_t parent;                // frame index; unused for the top
    HOLVA_ELAB_HOST_INSTANCE host;
    HOLVA_ELAB_INSTANCE_RESULT result;
    size_t next_child = 0;
    std::map<size_t, CELL_ATTRIBUTE_RESULTS> cell_attributes;  // by cell
};

class ELABORATION
{
public:
    ELABORATION(const HOLVA_ELAB_NETLIST& netlist, HOLVA_ELAB_HOST_DESIGN& design, MESSAGE_COLLECTOR& messages,
                HOLVA_ELAB_SINK& sink, HOLVA_ELAB_MODEL_STORE* models)
        : m_netlist(netlist), m_design(design), m_messages(messages), m_sink(sink),
          m_models(models), m_children(ordered_children(netlist)), m_orders(netlist.modules.size()),
          m_ordered(netlist.modules.size(), false), m_module_work(netlist.modules.size())
    {
    }

    // The types of the project's parameters, as the run gave them to the
    // host: the design data model answers a top's parameter untyped.
    void set_project_types(std::map<std::string, ACF_VARIABLE_TYPE_ENUM> types) { m_project_types = std::move(types); }
    void run(size_t top, HOLVA_ELAB_SUMMARY& summary);
    // Each message's source line, where it points into one.
    void add_excerpts(std::vector<HOLVA_ELAB_MESSAGE>& messages)
    {
        for (HOLVA_ELAB_MESSAGE& message : messages)
            if (message.entry.line > 0)
                message.excerpt = m_sources.line(message.entry.file, message.entry.line);
    }
    // A parameter the module declares, with the value it has.
    struct DECLARED
    {
        std::string name;
        const HOLVA_ELAB_VALUE* value;
        bool is_real = false;  // declared real, as the source says
    };
    // The module's parameters in declaration order.
    const std::vector<DECLARED>& declaration_order(size_t module);

private:
    void elaborate(std::deque<FRAME>& stack, FRAME& frame);
    OVERRIDES overrides_of(const FRAME& parent, const HOLVA_ELAB_CELL& cell, size_t module);
    void exact_real(OVERRIDE& override, const HOLVA_ELAB_WRITTEN_OVERRIDE* written, const HOLVA_ELAB_MODULE& module);
    void resolve_parameters(HOLVA_ELAB_INFO_CORE& context, FRAME& frame, const OVERRIDES& overrides);
    void post_illegal(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_MODULE& module,
                      const HOLVA_ELAB_PARAMETER_RESULT& parameter, const HOLVA_ELAB_SOURCE& where);
    void register_attributes(HOLVA_ELAB_INFO_CORE& context, FRAME& frame);
    void register_attribute(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_SOURCE& object,
                            const HOLVA_ELAB_ATTRIBUTE& attribute, const std::string* instance);
    // The assignments the context holds from its list's position from on.
    void export_assignments(HOLVA_ELAB_INFO_CORE& context, size_t from, std::vector<HOLVA_ELAB_ASSIGNMENT_RESULT>* into,
                            std::vector<ACF_VARIABLE_TYPE_ENUM>* types);
    void take_cell_attribute(FRAME& parent, FRAME& frame);
    HOLVA_ELAB_TYPED_TEXT typed_text(const HOLVA_ELAB_VALUE& value);
    void model_ports(HOLVA_ELAB_INFO_CORE& context, FRAME& frame);

    const HOLVA_ELAB_NETLIST& m_netlist;
    HOLVA_ELAB_HOST_DESIGN& m_design;
    MESSAGE_COLLECTOR& m_messages;
    HOLVA_ELAB_SINK& m_sink;
    HOLVA_ELAB_MODEL_STORE* m_models;
    HOLVA_ELAB_SOURCES m_sources;
    std::vector<std::vector<size_t>> m_children;
    std::vector<std::vector<DECLARED>> m_orders;
    std::deque<HOLVA_ELAB_VALUE> m_signed_values;  // values whose signedness the source gave back
    std::vector<bool> m_ordered;
    std::set<std::pair<size_t, size_t>> m_unknown_reported;  // (module, parameter) warned about
    std::set<size_t> m_blackbox_ports_reported;              // modules warned about
    std::set<std::tuple<std::string, int, int>> m_rounded_reported;  // overrides warned about
    std::map<const HOLVA_ELAB_WRITTEN_OVERRIDE*, HOLVA_ELAB_VALUE> m_written_values;  // real overrides as read
    std::unordered_map<std::string, HOLVA_ELAB_TYPED_TEXT> m_long_values;  // typed_text's, by signedness and bits
    std::map<std::string, ACF_VARIABLE_TYPE_ENUM> m_project_types;
    std::vector<MODULE_WORK> m_module_work;  // by module
    size_t m_instances_handed = 0;
};

const std::vector<ELABORATION::DECLARED>& ELABORATION::declaration_order(size_t module)
{
    static const HOLVA_ELAB_VALUE no_value{HOLVA_ELAB_VALUE_UNKNOWN, "", false};
    std::vector<DECLARED>& order = m_orders[module];
    if (m_ordered[module])
        return order;
    m_ordered[module] = true;
    const HOLVA_ELAB_MODULE& declared = m_netlist.modules[module];
    std::vector<bool> placed(declared.parameters.size(), false);
    // A netlist from Yosys's own writer lists them by name and leaves reals
    // out: the source tells the order they were declared in, and which
    // ones have no value here.
    if (!declared.parameters_ordered) {
        std::set<std::string> listed;
        const NAME_FINDER in_netlist(declared.parameters,
                                     [](const auto& parameter) { return std::string_view(parameter.first); });
        for (const HOLVA_ELAB_DECLARED_PARAMETER& parameter : m_sources.parameter_order(declared.source)) {
            // A declaration can stand in both branches of an `ifdef: the
            // first one counts.
            if (!listed.insert(parameter.name).second)
                continue;
            const HOLVA_ELAB_VALUE* value = &no_value;
            const size_t p = in_netlist.find(parameter.name);
            if (p != std::string::npos) {
                value = &declared.parameters[p].second;
                placed[p] = true;
            }
            // The writer leaves out reals and nothing else; any other name
            // the netlist lacks was declared in a branch not taken.
            if (value == &no_value && !parameter.is_real)
                continue;
            // The writer drops signedness; a declaration that states it
            // gives it back.
            if (value->kind == HOLVA_ELAB_VALUE_BITS &&
                parameter.signedness == HOLVA_ELAB_DECLARED_PARAMETER::SIGNED) {
                m_signed_values.push_back(*value);
                m_signed_values.back().is_signed = true;
                value = &m_signed_values.back();
            }
            order.push_back(DECLARED{parameter.name, value, parameter.is_real});
        }
    }
    for (size_t p = 0; p < declared.parameters.size(); ++p)
        if (!placed[p])
            order.push_back(DECLARED{declared.parameters[p].first, &declared.parameters[p].second});
    return order;
}

void ELABORATION::run(size_t top, HOLVA_ELAB_SUMMARY& summary)
{
    // A deque keeps every frame where it is while others come and go, so a
    // child's result can point at its parent's.
    std::deque<FRAME> stack;
    stack.push_back(FRAME{top, nullptr, 0, 0, {}, {}, 0, {}});
    elaborate(stack, stack.back());
    while (!stack.empty()) {
        FRAME& frame = stack.back();
        const std::vector<size_t>& cells = m_children[frame.module];
        if (frame.next_child == cells.size()) {
            summary.parameters += static_cast<long>(frame.result.parameters.size());
            summary.assignments += static_cast<long>(frame.result.assignments.size());
            ++summary.instances;
            stack.pop_back();
            continue;
        }
        const size_t cell_index = cells[frame.next_child++];
        const HOLVA_ELAB_CELL& cell = m_netlist.modules[frame.module].cells[cell_index];
        size_t parent = stack.size() - 1;
        stack.push_back(FRAME{m_netlist.index.at(cell.type), &cell, cell_index, parent, {}, {}, 0, {}});
        elaborate(stack, stack.back());
    }
}

void ELABORATION::elaborate(std::deque<FRAME>& stack, FRAME& frame)
{
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[frame.module];
    const bool is_top = frame.cell == nullptr;
    HOLVA_ELAB_INSTANCE_RESULT& out = frame.result;
    out.index = m_instances_handed++;
    out.parent = is_top ? HOLVA_ELAB_INSTANCE_RESULT::NO_PARENT : stack[frame.parent].result.index;
    out.name = is_top ? module.name : frame.cell->name;
    out.module = module.display_name;
    out.depth = is_top ? 0 : stack[frame.parent].result.depth + 1;

    OVERRIDES overrides;
    std::vector<HOLVA_ELAB_HOST_OVERRIDE> host_overrides;
    if (!is_top) {
        overrides = overrides_of(stack[frame.parent], *frame.cell, frame.module);
        for (const OVERRIDE& override : overrides.list)
            if (override.value.kind != HOLVA_ELAB_VALUE_UNKNOWN)
                host_overrides.push_back(HOLVA_ELAB_HOST_OVERRIDE{override.name, typed_text(override.value)});
    }
    frame.host = m_design.add_instance(is_top ? nullptr : &stack[frame.parent].host, out.name, frame.module,
                                       host_overrides);
    m_messages.set_instance(&out.messages);
    if (!is_top)
        take_cell_attribute(stack[frame.parent], frame);
    if (!is_top && !m_netlist.from_pass && module.is_blackbox && module.dynamic_ports &&
        !frame.cell->parameters.empty() && m_blackbox_ports_reported.insert(frame.module).second)
        holva_elab_post(WHOLVA_ELAB_BLACKBOX_PORTS, {module.display_name, out.name}, frame.cell->source);
    HOLVA_ELAB_INFO_CORE context;
    m_design.clear_default_values();
    m_design.initialize(context, frame.host, frame.module, is_top);
    resolve_parameters(context, frame, overrides);
    register_attributes(context, frame);
    m_messages.set_instance(&out.messages);
    model_ports(context, frame);
    m_messages.set_instance(nullptr);
    m_sink.instance(out);
}

OVERRIDES ELABORATION::overrides_of(const FRAME& parent, const HOLVA_ELAB_CELL& cell, size_t module)
{
    static const std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> none;
    const HOLVA_ELAB_MODULE& child = m_netlist.modules[module];
    const std::vector<DECLARED>& order = declaration_order(module);
    const auto* in_source = m_sources.overrides(cell.source, cell.name, child.display_name,
                                                m_netlist.modules[parent.module].source);
    const auto& written = in_source != nullptr ? *in_source : none;
    // The names the statement sets: from our pass, from the cell's own
    // values (an unelaborated netlist, a blackbox), from the source, from
    // the name Yosys gave the derived module; a derived module of which
    // none of them tells leaves its origins unknown.
    OVERRIDES found;
    std::vector<std::string> names;
    if (cell.overrides_known) {
        names = cell.overrides;
    } else if (!cell.parameters.empty()) {
        for (const auto& parameter : cell.parameters)
            names.push_back(parameter.first);
    } else if (in_source != nullptr) {
        for (const HOLVA_ELAB_WRITTEN_OVERRIDE& override : written)
            names.push_back(override.name.empty() ? "$" + std::to_string(override.position + 1) : override.name);
    } else if (child.display_name != child.name && !derived_module_overrides(child.name, &names)) {
        found.known = false;
    }
    const NAME_FINDER declared_at(order, [](const DECLARED& parameter) { return std::string_view(parameter.name); });
    const NAME_FINDER given_at(cell.parameters, [](const auto& parameter) { return std::string_view(parameter.first); });
    const NAME_FINDER written_at(written, [](const HOLVA_ELAB_WRITTEN_OVERRIDE& at) { return std::string_view(at.name); });
    // Positional overrides in the source, by the position they set.
    std::vector<size_t> written_positional;
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i].name.empty() && static_cast<size_t>(written[i].position) < order.size()) {
            written_positional.resize(order.size(), std::string_view::npos);
            size_t& first = written_positional[static_cast<size_t>(written[i].position)];
            first = std::min(first, i);
        }
    for (const std::string& name : names) {
        OVERRIDE override;
        size_t positional = holva_elab_positional_parameter(name);
        if (positional != std::string::npos && positional >= order.size())
            continue;
        override.position = positional != std::string::npos ? positional : declared_at.find(name);
        override.name = positional != std::string::npos ? order[positional].name : name;
        override.value.kind = HOLVA_ELAB_VALUE_UNKNOWN;
        if (override.position != std::string::npos)
            override.value = *order[override.position].value;
        // A value the cell gives is the one the module cannot hold. Yosys
        // turns a real it hands to a module it does not derive into text.
        size_t given = given_at.find(name);
        if (given != std::string::npos) {
            override.value = cell.parameters[given].second;
            if (override.value.kind == HOLVA_ELAB_VALUE_STRING && override.position != std::string::npos &&
                order[override.position].is_real) {
                HOLVA_ELAB_VALUE real = holva_elab_parse_setting(override.value.text);
                if (real.kind == HOLVA_ELAB_VALUE_REAL)
                    override.value = real;
            }
        }
        // Where the statement writes it: by name, or by its position.
        size_t text_at = written_at.find(override.name);
        if (override.position != std::string::npos && override.position < written_positional.size())
            text_at = std::min(text_at, written_positional[override.position]);
        const HOLVA_ELAB_WRITTEN_OVERRIDE* text = text_at != std::string::npos ? &written[text_at] : nullptr;
        override.where = text != nullptr ? text->where : cell.source;
        if (override.value.kind == HOLVA_ELAB_VALUE_REAL || override.value.kind == HOLVA_ELAB_VALUE_UNKNOWN)
            exact_real(override, text, child);
        found.list.push_back(std::move(override));
    }
    return found;
}

// Yosys hands a real override to the module it derives as text with six
// decimals (1e-9 becomes 0). A number written as the override is taken as
// written; any other expression keeps Yosys's value, with a warning.
// A value as the host takes it. A long constant is converted once a run: a
// module instantiated many times hands the same ones over each time, and a
// conversion to decimal costs the square of the width.
HOLVA_ELAB_TYPED_TEXT ELABORATION::typed_text(const HOLVA_ELAB_VALUE& value)
{
    constexpr size_t LONG_BITS = 256;
    if (value.kind != HOLVA_ELAB_VALUE_BITS || value.text.size() < LONG_BITS)
        return holva_elab_typed_text(value);
    std::string key = (value.is_signed ? "s" : "u") + value.text;
    auto found = m_long_values.find(key);
    if (found == m_long_values.end())
        found = m_long_values.emplace(std::move(key), holva_elab_typed_text(value)).first;
    return found->second;
}

// A value the netlist does not know is taken from a real literal written as
// the override. Each written override is read once, however many instances
// its statement makes.
void ELABORATION::exact_real(OVERRIDE& override, const HOLVA_ELAB_WRITTEN_OVERRIDE* written,
                             const HOLVA_ELAB_MODULE& module)
{
    auto read = m_written_values.find(written);
    if (read == m_written_values.end())
        read = m_written_values.emplace(written, holva_elab_parse_setting(written != nullptr ? written->value : ""))
                   .first;
    const HOLVA_ELAB_VALUE& literal = read->second;
    if (override.value.kind == HOLVA_ELAB_VALUE_UNKNOWN) {
        if (literal.kind == HOLVA_ELAB_VALUE_REAL)
            override.value = literal;
        return;
    }
    std::string decimal;
    if (literal.kind == HOLVA_ELAB_VALUE_REAL) {
        override.value = literal;
    } else if (literal.kind == HOLVA_ELAB_VALUE_BITS && holva_elab_bits_to_decimal(literal.text, true, &decimal)) {
        override.value.text = holva_elab_real_text(std::strtod(decimal.c_str(), nullptr));
    } else if (m_rounded_reported.emplace(override.where.file, override.where.line, override.where.column).second) {
        holva_elab_post(WHOLVA_ELAB_ROUNDED_REAL, {override.name, module.display_name}, override.where);
    }
}

void ELABORATION::resolve_parameters(HOLVA_ELAB_INFO_CORE& context, FRAME& frame, const OVERRIDES& overrides)
{
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[frame.module];
    const bool is_top = frame.cell == nullptr;
    const std::vector<DECLARED>& order = declaration_order(frame.module);
    // The statement's override of each declared parameter (the last one
    // written wins).
    std::vector<const OVERRIDE*> override_of(overrides.list.empty() ? 0 : order.size(), nullptr);
    for (const OVERRIDE& override : overrides.list)
        if (override.position < override_of.size())
            override_of[override.position] = &override;
    for (size_t p = 0; p < order.size(); ++p) {
        const std::string& name = order[p].name;
        const OVERRIDE* override = p < override_of.size() ? override_of[p] : nullptr;
        const HOLVA_ELAB_VALUE& declared = *order[p].value;
        HOLVA_ELAB_PARAMETER_RESULT parameter;
        parameter.name = name;
        ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
        const char* found = context.get_parameter_value(name.c_str(), -1, &type, nullptr);
        // An illegal value is reported where it was set: at the override, or
        // at the module's declaration for a default.
        HOLVA_ELAB_SOURCE where = module.source;
        if (found != nullptr) {
            parameter.value = found;
            parameter.type = type;
            if (is_top) {
                parameter.origin = project_origin(context.get_parameter_origin(name.c_str()));
                auto given = m_project_types.find(name);
                if (type == ACF_VARIABLE_PARAMETER_UNTYPED && given != m_project_types.end())
                    parameter.type = given->second;
            } else {
                where = override != nullptr ? override->where : frame.cell->source;
                parameter.origin = origin_at(HOLVA_ELAB_ORIGIN_OVERRIDE, where);
            }
        } else {
            const HOLVA_ELAB_VALUE& value = override != nullptr ? override->value : declared;
            const HOLVA_ELAB_TYPED_TEXT typed = typed_text(value);
            parameter.value = typed.text;
            parameter.type = typed.type;
            parameter.known = value.kind != HOLVA_ELAB_VALUE_UNKNOWN;
            parameter.origin = HOLVA_ELAB_ORIGIN();
            if (override != nullptr) {
                where = override->where;
                parameter.origin = origin_at(HOLVA_ELAB_ORIGIN_OVERRIDE, where);
            } else if (!overrides.known) {
                parameter.origin.kind = HOLVA_ELAB_ORIGIN_UNKNOWN;
            }
        }
        if (!parameter.known) {
            if (m_unknown_reported.emplace(frame.module, p).second)
                holva_elab_post(WHOLVA_ELAB_UNKNOWN_VALUE, {name, module.display_name}, module.source);
        } else {
            parameter.legal = context.check_parameter_values_legality(parameter.value.c_str(), parameter.type);
            if (!parameter.legal)
                post_illegal(context, module, parameter, where);
            context.register_relevant_parameter(name.c_str(), parameter.value.c_str(), parameter.type,
                                                found == nullptr, true);
        }
        frame.result.parameters.push_back(std::move(parameter));
    }
}

void ELABORATION::post_illegal(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_MODULE& module,
                               const HOLVA_ELAB_PARAMETER_RESULT& parameter, const HOLVA_ELAB_SOURCE& where)
{
    MSG_POST* message =
        holva_elab_message(EHOLVA_ELAB_ILLEGAL_PARAMETER,
                           {parameter.name, module.display_name, parameter.value, acf_get_variable_user_name(parameter.type)},
                           where);
    context.post_msg(&message);
}

size_t assignment_count(HOLVA_ELAB_INFO_CORE& context)
{
    const HOLVA_ELAB_INFO_CORE::ASGN_LIST* records = context.export_assignment();
    return records == nullptr ? 0 : records->size();
}

void ELABORATION::register_attributes(HOLVA_ELAB_INFO_CORE& context, FRAME& frame)
{
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[frame.module];
    // The module's own attribute holds for every instance of it: its
    // assignments go onto this instance.
    MODULE_WORK& work = m_module_work[frame.module];
    if (module.attribute.present) {
        if (!work.done) {
            m_messages.record(&work.messages_posted);
            register_attribute(context, module.source, module.attribute, nullptr);
            m_messages.record(nullptr);
            export_assignments(context, 0, &work.assignments, &work.types);
        } else {
            for (size_t index : work.messages_posted)
                m_messages.repeat(index);
        }
        for (size_t i = 0; i < work.types.size(); ++i) {
            HOLVA_DDM_WRAPPER::create_new_assignment(m_design.target(frame.host), ACF_SECTION_GLOBAL, work.types[i],
                                                     work.assignments[i].value, true);
            frame.result.assignments.push_back(work.assignments[i]);
        }
    }
    // Each cell's attribute is registered in this (its parent's) context, as
    // a front end registers it; what it makes belongs to the cell's
    // instance, which takes it when it is elaborated.
    for (size_t c : m_children[frame.module]) {
        const HOLVA_ELAB_CELL& cell = module.cells[c];
        if (!cell.attribute.present)
            continue;
        CELL_ATTRIBUTE_RESULTS& results = frame.cell_attributes[c];
        size_t before = assignment_count(context);
        m_messages.set_instance(&results.messages);
        register_attribute(context, cell.source, cell.attribute, &cell.name);
        export_assignments(context, before, &results.assignments, &results.types);
    }
}

void ELABORATION::take_cell_attribute(FRAME& parent, FRAME& frame)
{
    auto found = parent.cell_attributes.find(frame.cell_index);
    if (found == parent.cell_attributes.end())
        return;
    CELL_ATTRIBUTE_RESULTS& results = found->second;
    for (size_t i = 0; i < results.assignments.size(); ++i)
        HOLVA_DDM_WRAPPER::create_new_assignment(m_design.target(frame.host), ACF_SECTION_GLOBAL, results.types[i],
                                                 results.assignments[i].value, true);
    frame.result.assignments = std::move(results.assignments);
    frame.result.messages = std::move(results.messages);
    parent.cell_attributes.erase(found);
}

void ELABORATION::register_attribute(HOLVA_ELAB_INFO_CORE& context, const HOLVA_ELAB_SOURCE& object,
                                     const HOLVA_ELAB_ATTRIBUTE& attribute, const std::string* instance)
{
    // Messages land on the attribute's own text when the source shows it,
    // else on the object it belongs to.
    const HOLVA_ELAB_ATTRIBUTE_SPAN* span = m_sources.attribute(object, attribute.text);
    HOLVA_ELAB_SOURCE at = span != nullptr ? span->start() : object;
    m_messages.begin_attribute(span, at, &attribute.text);
    auto* location = new MSG_TEXT_LOCATION_SCHEMA(at.file, at.line, at.column);  // the context takes it over
    if (instance != nullptr)
        context.register_instance_internal_option(instance->c_str(), attribute.text.c_str(), location, nullptr);
    else
        context.register_entity_internal_option(attribute.text.c_str(), location, nullptr);
    m_messages.end_attribute();
}

void ELABORATION::export_assignments(HOLVA_ELAB_INFO_CORE& context, size_t from,
                                     std::vector<HOLVA_ELAB_ASSIGNMENT_RESULT>* into,
                                     std::vector<ACF_VARIABLE_TYPE_ENUM>* types)
{
    const HOLVA_ELAB_INFO_CORE::ASGN_LIST* records = context.export_assignment();
    if (records == nullptr)
        return;
    // Stepped back from the end: the records past "from" are the few the
    // last attribute added, while "from" itself grows with every cell of a
    // module, so walking up to it from the front would cost the square of
    // the cell count.
    auto record = records->end();
    std::advance(record, -static_cast<std::ptrdiff_t>(records->size() - std::min(from, records->size())));
    for (; record != records->end(); ++record) {
        HOLVA_ELAB_ASSIGNMENT_RESULT assignment;
        assignment.name = acf_get_variable_user_name(record->type);
        assignment.value = record->value ? record->value : "";
        assignment.target = record->target ? record->target : "";
        assignment.source = record->source ? record->source : "";
        assignment.section = record->section ? record->section : "";
        if (const MSG_TEXT_LOCATION_SCHEMA* where = record->location ? record->location->cast_to_text() : nullptr) {
            assignment.origin.file = where->get_file();
            assignment.origin.line = where->get_line();
            assignment.origin.column = where->get_column();
        }
        into->push_back(std::move(assignment));
        types->push_back(record->type);
    }
}

void ELABORATION::model_ports(HOLVA_ELAB_INFO_CORE& context, FRAME& frame)
{
    MODULE_WORK& work = m_module_work[frame.module];
    if (work.done) {
        frame.result.ports = work.ports;  // shared
        if (m_models != nullptr)
            m_models->add_instance(frame.result, frame.module);
        return;
    }
    work.done = true;
    const HOLVA_ELAB_MODULE& module = m_netlist.modules[frame.module];
    // Every instance of an elaborated module has the same ports: one model.
    const bool make_model = m_models != nullptr && !m_models->has_model(frame.module);
    auto ports = make_model ? std::make_unique<HOLVA_PORT_LIST>(true, true) : nullptr;
    CDB_SGATE_NETLIST netlist;
    std::vector<HOLVA_ELAB_PORT_RESULT> results;
    for (const HOLVA_ELAB_PORT& port : module.ports) {
        HOLVA_ELAB_PORT_RESULT result;
        result.name = port.name;
        result.direction = direction_text(port.direction);
        result.is_signed = port.is_signed;
        // The reader keeps offset + width - 1 within an int; a width of 0
        // has no bits and no range beyond its offset.
        int low = port.offset;
        int high = static_cast<int>(static_cast<std::int64_t>(port.offset) + std::max(port.width, 1) - 1);
        result.has_range = !is_scalar(port);
        result.msb = port.upto ? low : high;
        result.lsb = port.upto ? high : low;
        if (ports) {
            HOLVA_CONSTRAINT* constraint =
                is_scalar(port) ? static_cast<HOLVA_CONSTRAINT*>(new HOLVA_LOGIC_CONSTRAINT(4))
                                : new HOLVA_ARRAY_CONSTRAINT(result.msb, result.lsb, port.upto,
                                                             new HOLVA_LOGIC_CONSTRAINT(4), true);
            if (port.is_signed)
                constraint->set_signed();
            ports->add_port(new HOLVA_PORT(port.name, port_mode(port.direction), constraint, true, nullptr));
        }
        // Boundary pins from the least significant bit up.
        for (int bit = 0; bit < port.width; ++bit) {
            int index = port.upto ? high - bit : low + bit;
            const char* name = is_scalar(port)
                                   ? context.generate_string_name(port.name.c_str(), nullptr, nullptr, 0, 0, 0)
                                   : context.generate_string_name(port.name.c_str(), nullptr, nullptr, index, 0, 1);
            context.insert_boundary_pin_from_lsb(&netlist, netlist.create_pin(name),
                                                 HOLVA_ELABORATE_INFO::DEFAULT_VALUE_NONE, false);
            if (bit == 0)
                result.first_pin = name;
            result.last_pin = name;
            ++result.pins;
        }
        results.push_back(std::move(result));
    }
    work.ports = std::make_shared<const std::vector<HOLVA_ELAB_PORT_RESULT>>(std::move(results));
    frame.result.ports = work.ports;
    if (m_models != nullptr) {
        if (ports)
            m_models->set_model(frame.module, std::move(ports));
        m_models->add_instance(frame.result, frame.module);
    }
}

// ---------------------------------------------------------------------------
// The run

// How many letters to change, add or take away (any letter case) to make
// one name the other.
size_t edit_distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean \"WIDTH\"?)" for the top's parameter nearest to name, when
// one is near enough to be a slip of the keyboard.
std::string closest_name(const std::string& name, const HOLVA_ELAB_MODULE& top)
{
    std::string best;
    size_t best_distance = std::max<size_t>(2, name.size() / 3) + 1;
    for (const auto& parameter : top.parameters) {
        size_t distance = edit_distance(name.substr(0, 200), parameter.first.substr(0, 200));
        if (distance < best_distance) {
            best_distance = distance;
            best = parameter.first;
        }
    }
    return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
}

// Project settings: an assignment name makes a global assignment; a
// parameter of the top takes the value the elaborated top has for it (the
// value it was elaborated with); any other name a value read from its text.
bool apply_settings(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_MODULE& top, const HOLVA_ELAB_OPTIONS& options,
                    HOLVA_ELAB_HOST_DESIGN& design, std::map<std::string, ACF_VARIABLE_TYPE_ENUM>* types,
                    std::vector<HOLVA_ELAB_SETTING_RESULT>* results, std::string* error)
{
    int number = 0;
    for (const auto& setting : options.settings) {
        ++number;
        HOLVA_ELAB_SETTING_RESULT result;
        result.number = number;
        result.name = setting.first;
        ACF_VARIABLE_TYPE_ENUM variable = acf_user_name_to_variable_type(setting.first);
        if (variable != ACF_VARIABLE_NONE) {
            if (!acf_value_is_legal(variable, setting.second)) {
                *error = "--set " + setting.first + "=" + setting.second + ": not a legal value of " + setting.first;
                return false;
            }
            design.add_global_assignment(variable, setting.second, number);
            result.value = setting.second;
            result.type = variable;
            result.kind = HOLVA_ELAB_SETTING_ASSIGNMENT;
            results->push_back(std::move(result));
            continue;
        }
        const HOLVA_ELAB_VALUE* elaborated = nullptr;
        for (const auto& parameter : top.parameters)
            if (parameter.first == setting.first)
                elaborated = &parameter.second;
        if (elaborated != nullptr && !netlist.from_pass) {
            *error = "--set " + setting.first + "=" + setting.second + ": the netlist was elaborated already, with " +
                     setting.first + " = " + holva_elab_typed_text(*elaborated).text +
                     "; give the Verilog sources to elaborate the design with another value";
            return false;
        }
        if (elaborated == nullptr)
            holva_elab_post(WHOLVA_ELAB_UNKNOWN_SETTING, {setting.first, top.display_name, closest_name(setting.first, top)});
        HOLVA_ELAB_VALUE value = elaborated != nullptr && elaborated->kind != HOLVA_ELAB_VALUE_UNKNOWN
                                     ? *elaborated
                                     : holva_elab_parse_setting(setting.second);
        HOLVA_ELAB_TYPED_TEXT typed = holva_elab_typed_text(value);
        design.add_project_parameter(setting.first, typed, number);
        (*types)[setting.first] = typed.type;
        result.value = typed.text;
        result.type = typed.type;
        result.kind = elaborated != nullptr ? HOLVA_ELAB_SETTING_PARAMETER : HOLVA_ELAB_SETTING_PROJECT_PARAMETER;
        results->push_back(std::move(result));
    }
    return true;
}

}  // namespace

const char* holva_elab_origin_kind_name(HOLVA_ELAB_ORIGIN_KIND_ENUM kind)
{
    switch (kind) {
    case HOLVA_ELAB_ORIGIN_OVERRIDE:
        return "override";
    case HOLVA_ELAB_ORIGIN_PROJECT:
        return "project";
    case HOLVA_ELAB_ORIGIN_UNKNOWN:
        return "unknown";
    case HOLVA_ELAB_ORIGIN_DEFAULT:
        break;
    }
    return "default";
}

const char* holva_elab_setting_kind_name(HOLVA_ELAB_SETTING_KIND_ENUM kind)
{
    switch (kind) {
    case HOLVA_ELAB_SETTING_PROJECT_PARAMETER:
        return "project parameter";
    case HOLVA_ELAB_SETTING_ASSIGNMENT:
        return "global assignment";
    case HOLVA_ELAB_SETTING_PARAMETER:
        break;
    }
    return "top parameter";
}

bool holva_elab_needs_hierarchy(const HOLVA_ELAB_NETLIST& netlist)
{
    if (netlist.from_pass)
        return false;
    for (const HOLVA_ELAB_MODULE& module : netlist.modules)
        for (const HOLVA_ELAB_CELL& cell : module.cells) {
            const HOLVA_ELAB_MODULE* type = netlist.find(cell.type);
            if (type != nullptr && !type->is_blackbox && !cell.parameters.empty())
                return true;
        }
    return false;
}

HOLVA_ELAB_STATUS_ENUM holva_elaborate(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_OPTIONS& options,
                                       HOLVA_ELAB_SINK& sink, HOLVA_ELAB_MODEL_STORE* models, std::string* error)
{
    auto started = std::chrono::steady_clock::now();
    if (!check_cell_types(netlist, error))
        return HOLVA_ELAB_BAD_INPUT;
    std::vector<std::vector<size_t>> children = ordered_children(netlist);
    size_t top = 0;
    if (!check_cycles(netlist, children, error) || !find_top(netlist, children, options.top, &top, error))
        return HOLVA_ELAB_BAD_INPUT;
    const COST cost = expansion_cost(netlist, children, top, options);
    if (cost.instances > options.max_instances) {
        *error = "the hierarchy under \"" + netlist.modules[top].name + "\" expands to more than " +
                 std::to_string(options.max_instances) + " instances (see --max-instances)";
        return HOLVA_ELAB_BAD_INPUT;
    }
    if (cost.pins > options.max_pins) {
        *error = "the hierarchy under \"" + netlist.modules[top].name + "\" has more than " +
                 std::to_string(options.max_pins) + " boundary pins in all (see --max-pins)";
        return HOLVA_ELAB_BAD_INPUT;
    }
    CMP_FACADE facade;
    if (!options.family.empty()) {
        DEV_FAMILY_ENUM family = DEV_FAMILY_MANAGER().get_family_enum_by_string(options.family);
        if (family == DEV_FAMILY_NONE) {
            *error = "--family " + options.family + ": no such device family";
            return HOLVA_ELAB_BAD_INPUT;
        }
        facade.set_family(family);
    }

    HOLVA_ELAB_SUMMARY summary;
    summary.top = netlist.modules[top].name;
    summary.flow = options.ddm_flow ? "ddm" : "hdb";
    MESSAGE_COLLECTOR messages;
    {
        std::unique_ptr<HOLVA_ELAB_HOST_DESIGN> design =
            HOLVA_ELAB_HOST_DESIGN::create(options.ddm_flow, facade, &messages);
        design->add_modules(netlist);
        std::map<std::string, ACF_VARIABLE_TYPE_ENUM> project_types;
        HOLVA_ELAB_RUN_INFO run;
        run.top = summary.top;
        run.flow = summary.flow;
        if (!apply_settings(netlist, netlist.modules[top], options, *design, &project_types, &run.settings, error))
            return HOLVA_ELAB_BAD_INPUT;
        sink.begin(run);
        if (holva_elab_needs_hierarchy(netlist))
            holva_elab_post(WHOLVA_ELAB_UNELABORATED_NETLIST, {options.netlist_name, summary.top});
        for (const HOLVA_ELAB_YOSYS_WARNING& warning : netlist.yosys_warnings)
            holva_elab_post(WHOLVA_ELAB_YOSYS_WARNING, {warning.text}, warning.where);
        ELABORATION elaboration(netlist, *design, messages, sink, models);
        elaboration.set_project_types(std::move(project_types));
        elaboration.run(top, summary);
        elaboration.add_excerpts(messages.messages());
    }
    for (const HOLVA_ELAB_MESSAGE& message : messages.messages()) {
        if (message.entry.type == MSG_POST_TYPE_ERROR)
            summary.errors += message.count;
        else if (message.entry.type == MSG_POST_TYPE_WARNING)
            summary.warnings += message.count;
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    sink.end(summary, messages.messages());
    return summary.errors > 0 ? HOLVA_ELAB_DESIGN_ERRORS : HOLVA_ELAB_OK;
}
