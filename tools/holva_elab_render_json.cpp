// The JSON report, written instance by instance: the document never exists
// whole in memory. Its shape is schema/holva-elab-report.schema.json
// ("format": "holva-elab-report", "version": 1); names and values are kept
// exactly as the design has them (invalid UTF-8 replaced).
#include "holva_elab_render.h"

#include <nlohmann/json.hpp>

namespace {

using JSON = nlohmann::ordered_json;

constexpr int REPORT_VERSION = 1;

std::string dump(const JSON& value)
{
    return value.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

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
    return {{"path", *instance.path},      {"name", instance.name},   {"module", instance.module},
            {"depth", instance.depth},     {"parameters", parameters}, {"assignments", assignments},
            {"ports", ports},              {"messages", instance.messages}};
}

JSON message_json(const HOLVA_ELAB_MESSAGE& message)
{
    const MSG_LOG_ENTRY& m = message.entry;
    JSON out = {{"number", m.number},         {"severity", msg_post_type_name(m.type)},
                {"identifier", m.identifier}, {"file", m.file},
                {"line", m.line},             {"column", m.column},
                {"text", m.text},             {"count", message.count}};
    if (!message.excerpt.empty())
        out["excerpt"] = message.excerpt;
    return out;
}

class JSON_REPORT : public HOLVA_ELAB_SINK
{
public:
    JSON_REPORT(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options) : m_out(out), m_options(options) {}

    void begin(const HOLVA_ELAB_RUN_INFO& run) override
    {
        JSON settings = JSON::array();
        for (const HOLVA_ELAB_SETTING_RESULT& setting : run.settings)
            settings.push_back({{"number", setting.number},
                                {"name", setting.name},
                                {"value", setting.value},
                                {"kind", holva_elab_setting_kind_name(setting.kind)},
                                {"type", setting.kind == HOLVA_ELAB_SETTING_ASSIGNMENT
                                             ? JSON(nullptr)
                                             : JSON(acf_get_variable_user_name(setting.type))}});
        m_out.write("{\n\"format\": \"holva-elab-report\",\n\"version\": " + std::to_string(REPORT_VERSION) +
                    ",\n\"top\": " + dump(JSON(run.top)) + ",\n\"flow\": " + dump(JSON(run.flow)) +
                    ",\n\"settings\": " + dump(settings) + ",\n\"instances\": [");
    }

    void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) override
    {
        m_out.write((m_first ? "\n" : ",\n") + dump(instance_json(instance)));
        m_first = false;
    }

    void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) override
    {
        m_out.write("\n],\n\"messages\": [");
        for (size_t i = 0; i < messages.size(); ++i)
            m_out.write((i == 0 ? "\n" : ",\n") + dump(message_json(messages[i])));
        JSON totals = {{"instances", summary.instances}, {"parameters", summary.parameters},
                       {"assignments", summary.assignments}, {"errors", summary.errors},
                       {"warnings", summary.warnings}};
        if (m_options.timing)
            totals["seconds"] = summary.seconds;
        m_out.write("\n],\n\"summary\": " + dump(totals) + "\n}\n");
    }

private:
    HOLVA_ELAB_WRITER& m_out;
    HOLVA_ELAB_REPORT_OPTIONS m_options;
    bool m_first = true;
};

}  // namespace

std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_json_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options)
{
    return std::make_unique<JSON_REPORT>(out, options);
}

std::string holva_elab_json_error(const std::string& reason)
{
    JSON document = {{"format", "holva-elab-report"}, {"version", REPORT_VERSION}, {"error", {{"message", reason}}}};
    return document.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
}
