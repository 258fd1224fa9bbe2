// The HTML report: one self-contained page (its style and script inside it,
// nothing fetched from anywhere) with the instance tree, each instance a
// collapsible element holding its parameters, assignments, ports and
// messages, then every message with its source line, and a search box.
//
// It is written as the walk goes: an instance's element opens when it comes
// and closes when the next instance is no deeper. Each instance names its
// messages by position; the page's script puts each message (with its source
// line) in place under every instance it is about.
#include "holva_elab_render.h"

#include <algorithm>

namespace {

// Text for HTML: markup characters as entities, control characters as \xHH.
std::string html(const std::string& text, bool keep_tabs = false)
{
    // Control characters are escaped first and markup after, so the backslash of \xHH passes
    // through unchanged; both quote marks are escaped so that the result can sit inside attribute
    // values.
    std::string out;
    for (char c : holva_elab_escaped(text, keep_tabs)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string lowercase(std::string text)
{
    // Lowers ASCII A-Z only and leaves other bytes, such as UTF-8 sequences, as they are; the
    // result fills data-search, which the script compares with the box's text after toLowerCase.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

// Inlined into the page head; hidden and match are the classes the search script toggles.
const char* const STYLE = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 0; color: #1d2330; background: #f6f7f9; }
header { position: sticky; top: 0; background: #24324a; color: #fff; padding: 10px 16px; display: flex; gap: 16px;
  align-items: center; z-index: 1; }
header h1 { font-size: 17px; margin: 0; font-weight: 600; }
header .flow { opacity: .7; font-weight: 400; }
header input { flex: 1; max-width: 420px; padding: 5px 8px; border-radius: 4px; border: 0; font-size: 14px; }
header button { background: #3b4d6d; color: #fff; border: 0; border-radius: 4px; padding: 5px 10px; cursor: pointer; }
main { padding: 12px 16px; }
details.instance { margin: 2px 0 2px 18px; border-left: 2px solid #d4d9e2; padding-left: 8px; }
#tree > details.instance { margin-left: 0; }
details.instance > summary { cursor: pointer; padding: 2px 0; }
summary .name { font-weight: 600; font-family: ui-monospace, monospace; }
summary .module { color: #5b6780; margin-left: 6px; }
.badge { font-size: 11px; border-radius: 8px; padding: 0 6px; margin-left: 6px; background: #e4e8ef; }
.badge.error { background: #fbe0e0; color: #a32020; }
.badge.warning { background: #fdf0d5; color: #8a5a00; }
.body { margin: 4px 0 6px 14px; }
table { border-collapse: collapse; margin: 4px 0; font-size: 13px; }
td, th { padding: 1px 10px 1px 0; text-align: left; vertical-align: top; }
th { color: #5b6780; font-weight: 500; }
td.value, td.range { font-family: ui-monospace, monospace; }
.illegal { color: #a32020; font-weight: 600; }
.origin { color: #5b6780; }
.message { border-left: 3px solid #c0392b; background: #fff; padding: 4px 8px; margin: 4px 0; }
.message.warning { border-color: #d68a00; }
.message .head { font-family: ui-monospace, monospace; font-size: 13px; white-space: pre-wrap; }
pre.excerpt { margin: 4px 0 0; background: #f0f2f5; padding: 4px 6px; font-size: 12px; overflow-x: auto; }
.hidden { display: none; }
.match > summary .name { background: #fff3a6; }
footer { margin-top: 16px; color: #5b6780; }
)";

// Runs at the end of the body, after every element it looks up exists. It copies each message,
// without its id, into every message-ref placeholder that names it, marks badges, wires the search
// box and the two buttons, applies the URL hash, and finally sets data-ready on the body.
const char* const SCRIPT = R"(
(function () {
  var instances = Array.prototype.slice.call(document.querySelectorAll('details.instance'));
  // Every message, with its source line, in place under the instances it is about.
  document.querySelectorAll('.message-ref').forEach(function (ref) {
    var message = document.getElementById(ref.getAttribute('data-message'));
    if (!message) return;
    ref.appendChild(message.cloneNode(true)).removeAttribute('id');
    // The instance's badge takes the gravest severity among its messages.
    var badge = ref.closest('details.instance').querySelector(':scope > summary .badge');
    var severity = message.classList.contains('error') ? 'error' : 'warning';
    if (badge && !badge.classList.contains('error')) badge.classList.add(severity);
  });
  function collapse(instance, open) { if (instance) instance.open = open; }
  function setAll(open) { instances.forEach(function (i) { collapse(i, open); }); }
  // Shows the instances whose name, module or parameters hold the text, with
  // the instances above them; hides the others.
  function search(text) {
    text = text.toLowerCase();
    instances.forEach(function (i) { i.classList.remove('match'); i.classList.toggle('hidden', text !== ''); });
    if (text === '') return;
    instances.forEach(function (i) {
      if (i.getAttribute('data-search').indexOf(text) < 0) return;
      i.classList.add('match');
      for (var up = i; up && up.classList; up = up.parentElement.closest('details.instance')) {
        up.classList.remove('hidden');
        up.open = true;
      }
    });
  }
  var box = document.getElementById('search');
  box.addEventListener('input', function () { search(box.value); });
  document.getElementById('expand').addEventListener('click', function () { setAll(true); });
  document.getElementById('collapse').addEventListener('click', function () { setAll(false); });
  // "#search=text" and "#collapse=i3" do on load what the box and a click do.
  var hash = decodeURIComponent(location.hash.slice(1));
  if (hash.indexOf('search=') === 0) { box.value = hash.slice(7); search(box.value); }
  if (hash.indexOf('collapse=') === 0) collapse(document.getElementById(hash.slice(9)), false);
  document.body.setAttribute('data-ready', 'yes');
})();
)";

// Expects begin, then instance for each instance in walk order with its depth, then end; m_open
// counts the details elements still open, so the nesting of the page follows the depths.
class HTML_REPORT : public HOLVA_ELAB_SINK
{
public:
    HTML_REPORT(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options) : m_out(out), m_options(options) {}

    // Writes the head, the header with its search box and buttons, and the settings table only
    // when the run has settings, then leaves the tree section open for instance() to fill.
    void begin(const HOLVA_ELAB_RUN_INFO& run) override
    {
        const std::string& top = run.top;
        const std::string& flow = run.flow;
        std::string settings;
        for (const HOLVA_ELAB_SETTING_RESULT& setting : run.settings)
            settings += "<tr><td>" + html(setting.name) + "</td><td class=\"value\">" + html(setting.value) +
                        "</td><td>" + holva_elab_setting_kind_name(setting.kind) + "</td><td class=\"origin\">--set #" +
                        std::to_string(setting.number) + "</td></tr>";
        m_out.write(std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">") +
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" +
                    "<title>holva-elab: " + html(top) + "</title><style>" + STYLE + "</style></head><body>\n" +
                    "<header><h1>design " + html(top) + " <span class=\"flow\">(" + flow + " flow)</span></h1>" +
                    "<input id=\"search\" type=\"search\" placeholder=\"Find an instance, a module, a parameter\">" +
                    "<button id=\"expand\">expand all</button><button id=\"collapse\">collapse all</button>" +
                    "</header>\n<main>" +
                    (settings.empty() ? "" : "<table class=\"settings\"><tr><th>setting</th><th>value</th><th>kind</th>"
                                             "<th>given as</th></tr>" + settings + "</table>") +
                    "<section id=\"tree\">\n");
    }

    void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) override
    {
        // Close the elements of the instances this one is not under.
        for (; m_open > instance.depth; --m_open)
            m_out.write("</details>\n");
        // Name, module and each name=value, lowercased and escaped for the data-search attribute
        // that the script searches.
        std::string search = instance.name + " " + instance.module;
        for (const HOLVA_ELAB_PARAMETER_RESULT& parameter : instance.parameters)
            search += " " + parameter.name + "=" + parameter.value;
        // Ids run i0, i1, ... in write order, which the "#collapse=i3" hash refers to; every
        // element starts open.
        std::string out = "<details class=\"instance\" open id=\"i" + std::to_string(m_count++) +
                          "\" data-search=\"" + html(lowercase(search)) +
                          "\"><summary><span class=\"name\">" + html(instance.name) +
                          "</span><span class=\"module\">" + html(instance.module) + "</span>";
        // Only the count is written here; the badge's severity class is added by the script once
        // the messages are in place.
        if (!instance.messages.empty())
            out += "<span class=\"badge\">" + std::to_string(instance.messages.size()) + " message" +
                   (instance.messages.size() == 1 ? "" : "s") + "</span>";
        out += "</summary><div class=\"body\">";
        out += parameters(instance) + assignments(instance) + ports(instance) + message_refs(instance);
        m_out.write(out + "</div>\n");
        // The element stays open for its children: a next instance at depth + 1 closes nothing,
        // while one at the same depth closes this one.
        m_open = instance.depth + 1;
    }

    void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) override
    {
        // Closes every element still open, so the tree section ends well nested whatever depth the
        // last instance had.
        for (; m_open > 0; --m_open)
            m_out.write("</details>\n");
        m_out.write("</section>\n<section id=\"messages\"><h2>Messages</h2>\n");
        // Message i gets id m<i>, the same index message_refs writes, so instance.messages must
        // hold indices into this vector.
        for (size_t i = 0; i < messages.size(); ++i)
            m_out.write(message(messages[i], i));
        m_out.write("</section>\n<footer>" + html(holva_elab_summary_line(summary, m_options.timing)) +
                    "</footer></main>\n<script>" + SCRIPT + "</script></body></html>\n");
    }

private:
    static std::string parameters(const HOLVA_ELAB_INSTANCE_RESULT& instance)
    {
        if (instance.parameters.empty())
            return "";
        std::string out = "<table class=\"parameters\"><tr><th>parameter</th><th>value</th><th>type</th>"
                          "<th>origin</th></tr>";
        for (const HOLVA_ELAB_PARAMETER_RESULT& p : instance.parameters) {
            std::string origin = holva_elab_origin_kind_name(p.origin.kind);
            std::string at = holva_elab_position_text(p.origin.file, p.origin.line, p.origin.column);
            // A project origin is shown as "file #N" from its file and line fields, not as a
            // file:line:col position.
            if (p.origin.kind == HOLVA_ELAB_ORIGIN_PROJECT)
                at = p.origin.file + " #" + std::to_string(p.origin.line);
            // A value that is not known shows "no value" and no type; an illegal one gets the
            // illegal class and the "(illegal)" mark.
            out += "<tr><td>" + html(p.name) + "</td><td class=\"value" + (p.legal ? "" : " illegal") + "\">" +
                   (p.known ? html(p.value) : "<i>no value</i>") + (p.legal ? "" : " (illegal)") + "</td><td>" +
                   (p.known ? acf_get_variable_user_name(p.type) : "") + "</td><td class=\"origin\">" + origin +
                   (at.empty() ? "" : " " + html(at)) + "</td></tr>";
        }
        return out + "</table>";
    }

    static std::string assignments(const HOLVA_ELAB_INSTANCE_RESULT& instance)
    {
        if (instance.assignments.empty())
            return "";
        std::string out = "<table class=\"assignments\"><tr><th>assignment</th><th>value</th><th>target</th>"
                          "<th>written at</th></tr>";
        for (const HOLVA_ELAB_ASSIGNMENT_RESULT& a : instance.assignments)
            out += "<tr><td>" + html(a.name) + "</td><td class=\"value\">" + html(a.value) + "</td><td>" +
                   (a.target.empty() ? "the entity" : html(a.target)) +
                   (a.source.empty() ? "" : " from " + html(a.source)) + "</td><td class=\"origin\">" +
                   html(holva_elab_position_text(a.origin.file, a.origin.line, a.origin.column)) + "</td></tr>";
        return out + "</table>";
    }

    static std::string ports(const HOLVA_ELAB_INSTANCE_RESULT& instance)
    {
        if (instance.ports->empty())
            return "";
        std::string out = "<table class=\"ports\"><tr><th>port</th><th>direction</th><th>range</th><th>pins</th></tr>";
        for (const HOLVA_ELAB_PORT_RESULT& p : *instance.ports)
            out += "<tr><td>" + html(p.name) + "</td><td>" + p.direction + (p.is_signed ? " signed" : "") +
                   "</td><td class=\"range\">" +
                   (p.has_range ? "[" + std::to_string(p.msb) + ":" + std::to_string(p.lsb) + "]" : "") + "</td><td>" +
                   std::to_string(p.pins) + "</td></tr>";
        return out + "</table>";
    }

    static std::string message_refs(const HOLVA_ELAB_INSTANCE_RESULT& instance)
    {
        std::string out;
        // Empty placeholders naming a message by id; the script fills each with a copy of that
        // message.
        for (size_t index : instance.messages)
            out += "<div class=\"message-ref\" data-message=\"m" + std::to_string(index) + "\"></div>";
        return out;
    }

    static std::string message(const HOLVA_ELAB_MESSAGE& message, size_t index)
    {
        const MSG_LOG_ENTRY& entry = message.entry;
        std::string severity = msg_post_type_name(entry.type);
        // A copy without its excerpt yields the head line alone, so the excerpt can be laid out
        // apart in a pre element.
        HOLVA_ELAB_MESSAGE head_only = message;
        head_only.excerpt.clear();
        std::string head = holva_elab_message_lines(head_only, false);
        head.pop_back();  // its line end
        std::string out = "<div class=\"message " + severity + "\" id=\"m" + std::to_string(index) +
                          "\"><div class=\"head\">" + html(head) + "</div>";
        if (!message.excerpt.empty()) {
            // The source line and the caret, each line escaped on its own.
            std::string lines = holva_elab_message_lines(message, true);
            out += "<pre class=\"excerpt\">";
            // end is npos on a last line without a newline; substr then takes the rest and at
            // jumps to the end, which stops the loop.
            for (size_t at = lines.find('\n') + 1; at < lines.size();) {
                size_t end = lines.find('\n', at);
                out += html(lines.substr(at, end - at), true) + "\n";
                at = end == std::string::npos ? lines.size() : end + 1;
            }
            out += "</pre>";
        }
        return out + "</div>\n";
    }

    HOLVA_ELAB_WRITER& m_out;
    HOLVA_ELAB_REPORT_OPTIONS m_options;
    int m_open = 0;       // instance elements open
    long m_count = 0;     // instances written
};

}  // namespace

std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_html_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options)
{
    // The report keeps a reference to out, so the writer must outlive the returned sink.
    return std::make_unique<HTML_REPORT>(out, options);
}
