// The JSON report, written instance by instance: the document never exists
// whole in memory.
#include "holva_elab_render.h"

#include <nlohmann/json.hpp>

namespace {

using JSON = nlohmann::ordered_json;

JSON position_json(const std::string& file, int line, int column)
{
    return {{"file", file}, {"line", line}, {"column", column}};
}

JSON origin_json(const HOLVA_ELAB_ORIGIN& origin)
{
    JSON out = {{"kind", holva_elab_origin_kind_name(origin.kind)}};
    out.update(position_json(origin.file, origin.line, origin.column));
    return out;
}

JSON instance_json(const HOLVA_ELAB_INSTANCE_RESULT& instance)
{
    JSON parameters = JSON::array();
    for (const auto& p : instance.parameters)
        parameters.push_back({{"name", p.name},
                              {"value", p.known ? JSON(p.value) : JSON(nullptr)},
                              {"type", acf_get_variable_user_name(p.type)},
                              {"origin", origin_json(p.origin)},
                              {"legal", p.legal}});
    JSON assignments = JSON::array();
    for (const auto& a : instance.assignments)
        assignments.push_back({{"name", a.name},
                               {"value", a.value},
                               {"target", a.target},
                               {"source", a.source},
                               {"section", a.section},
                               {"at", position_json(a.origin.file, a.origin.line, a.origin.column)}});
    JSON ports = JSON::array();
    for (const auto& p : instance.ports) {
        JSON port = {{"name", p.name}, {"direction", p.direction}, {"signed", p.is_signed}};
        if (p.has_range) {
            port["msb"] = p.msb;
            port["lsb"] = p.lsb;
        }
        port["pins"] = p.pins;
        port["first_pin"] = p.first_pin;
        port["last_pin"] = p.last_pin;
        ports.push_back(std::move(port));
    }
    return {{"path", *instance.path},   {"name", instance.name},         {"module", instance.module},
            {"depth", instance.depth},   {"parameters", parameters},      {"assignments", assignments},
            {"ports", ports}};
}

class JSON_REPORT : public HOLVA_ELAB_SINK
{
public:
    explicit JSON_REPORT(HOLVA_ELAB_WRITER& out) : m_out(out) {}

    void begin(const std::string& top, const std::string& flow) override
    {
        write("{\n\"top\": " + dump(JSON(top)) + ",\n\"flow\": " + dump(JSON(flow)) + ",\n\"instances\": [");
    }

    void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) override
    {
        write((m_first ? "\n" : ",\n") + dump(instance_json(instance)));
        m_first = false;
    }

    void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) override
    {
        JSON list = JSON::array();
        for (const HOLVA_ELAB_MESSAGE& m : messages)
            list.push_back({{"number", m.entry.number},
                            {"severity", msg_post_type_name(m.entry.type)},
                            {"file", m.entry.file},
                            {"line", m.entry.line},
                            {"column", m.entry.column},
                            {"text", m.entry.text},
                            {"count", m.count}});
        JSON totals = {{"instances", summary.instances}, {"parameters", summary.parameters},
                       {"assignments", summary.assignments}, {"errors", summary.errors},
                       {"warnings", summary.warnings}};
        write("\n],\n\"messages\": " + dump(list) + ",\n\"summary\": " + dump(totals) + "\n}\n");
    }

private:
    // Texts from the design may hold any bytes; invalid UTF-8 is replaced.
    static std::string dump(const JSON& value) { return value.dump(-1, ' ', false, JSON::error_handler_t::replace); }
    void write(const std::string& text) { m_out.write(text); }

    HOLVA_ELAB_WRITER& m_out;
    bool m_first = true;
};

}  // namespace

std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_json_report(HOLVA_ELAB_WRITER& out)
{
    return std::make_unique<JSON_REPORT>(out);
}
