/*
 * Turns the holva-elab program's command line, or its Yosys pass's arguments, into one
 * HOLVA_ELAB_ARGUMENTS. A single table holds each option's name, value label, where it is accepted
 * and a parser that stores the value. holva_elab_parse_arguments looks up each argument in that
 * table through find_option and splices in arguments from -f list files or the pass's -args files
 * as it goes. It then checks the rules that join options and, through check_written, that no
 * written file is also an input or another output. holva_elab_usage prints from the same table, so
 * help and parsing agree.
 */
#include "holva_elab_options.h"

#include "holva_elab_netlist.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace {

// Where an option is accepted: BOTH in the program and the pass, PROGRAM_ONLY only on the
// program's command line, PASS_ONLY only in the Yosys pass; applies() decides from it, for lookup
// and for the usage text alike.
enum WHERE_ENUM
{
    BOTH,
    PROGRAM_ONLY,
    PASS_ONLY,
};

// One row of the option table. apply stores the value into the arguments and returns false with
// *error set when the value is bad; a null apply marks an option that the parse loop must handle
// itself.
struct OPTION
{
    const char* name;   // written --name (or -name); a one-letter name also -n
    const char* value;  // what the value is called; null for a switch
    WHERE_ENUM where;
    const char* help;
    // Called with an empty value for a switch; several parsers store the value before checking it,
    // which is harmless because the parse stops at the first false.
    bool (*apply)(HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error);
};

// True when the value equals one of allowed; otherwise the error names every choice joined with "
// or ", e.g. "--flow takes hdb or ddm, not x". The list is built during the same scan, so a match
// returns with it only partly built.
bool one_of(const std::string& option, const std::string& value, std::initializer_list<const char*> allowed,
            std::string* error)
{
    std::string list;
    for (const char* choice : allowed) {
        if (value == choice)
            return true;
        list += (list.empty() ? "" : " or ") + std::string(choice);
    }
    *error = option + " takes " + list + ", not " + value;
    return false;
}

// A value that must not be empty.
bool given(const char* option, const std::string& value, std::string* error)
{
    if (!value.empty())
        return true;
    *error = std::string("--") + option + " needs a value that is not empty";
    return false;
}

// A count from 1 to 10^15: far beyond any machine's memory, and far enough
// below the largest long that sums of counts never overflow.
bool count(const char* option, const std::string& value, long* out, std::string* error)
{
    // 10^15 still fits in long long with room to spare, so the range check below cannot itself
    // overflow.
    constexpr long long MAX_COUNT = 1000000000000000LL;
    char* end = nullptr;
    errno = 0;
    // An empty value or one starting with '-' is forced to 0 without calling strtoll, so it fails
    // the range check; end then stays null, which the check also rejects.
    long long number = value.empty() || value[0] == '-' ? 0 : std::strtoll(value.c_str(), &end, 10);
    // Rejects values out of range, strtoll overflow (errno ERANGE) and trailing text: *end must be
    // the terminator. Example: "2000000" gives 2000000, while "0" fails the range and "1e6" fails
    // because strtoll stops at 'e'.
    if (number < 1 || number > MAX_COUNT || errno != 0 || end == nullptr || *end != '\0') {
        *error = std::string("--") + option + " takes a count from 1 to 1000000000000000, not " + value;
        return false;
    }
    *out = static_cast<long>(number);
    return true;
}

// The order of the rows is the order of the usage text. find_option takes the first row that
// matches and applies, so a name must not repeat among the rows one mode accepts.
const OPTION OPTIONS[] = {
    {"top", "NAME", BOTH, "the top module (default: the one module nobody instantiates)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         out.options.top = value;
         return given("top", value, error);
     }},
    {"flow", "hdb|ddm", BOTH, "the design database to build in (default: hdb)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // Any value but "ddm" selects the hdb flow; one_of then refuses whatever is neither of
         // the two.
         out.options.ddm_flow = value == "ddm";
         return one_of("--flow", value, {"hdb", "ddm"}, error);
     }},
    {"family", "NAME", BOTH, "the device family of the project",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         out.options.family = value;
         return given("family", value, error);
     }},
    {"set", "NAME=VALUE", BOTH,
     "a project setting: a global assignment when NAME is an assignment name, else a parameter of the top,\n"
     "the design elaborated with it (repeatable; VALUE as Verilog writes a constant: 12, -2, 8'hFF, 1.5, \"text\")",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // Splits at the first '=', so the value may hold '=' itself ("N=a=b" gives N and a=b); an
         // empty name is refused, while an empty value is kept.
         size_t equal = value.find('=');
         if (equal == std::string::npos || equal == 0) {
             *error = "--set takes NAME=VALUE, not " + value;
             return false;
         }
         // Each --set adds a pair in the order given, so repeats are all kept.
         out.options.settings.emplace_back(value.substr(0, equal), value.substr(equal + 1));
         return true;
     }},
    {"report", "text|json|html", BOTH,
     "the report's form (default: text; json as schema/holva-elab-report.schema.json; html: one page)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // Anything unrecognised maps to text here and is then refused by one_of, so the form only
         // matters on success.
         out.report.form = value == "json" ? HOLVA_ELAB_REPORT_JSON
                           : value == "html" ? HOLVA_ELAB_REPORT_HTML
                                             : HOLVA_ELAB_REPORT_TEXT;
         return one_of("--report", value, {"text", "json", "html"}, error);
     }},
    {"o", "FILE", BOTH, "write the report to FILE (in place of the old one only once complete)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         out.output = value;
         return given("o", value, error);
     }},
    {"save", "FILE", BOTH, "save every instance's port model through the persistence service",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         out.save = value;
         return given("save", value, error);
     }},
    {"check-saved", nullptr, BOTH, "read the saved models back and compare them (needs --save)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.check_saved = true;
         return true;
     }},
    {"max-input", "BYTES", PROGRAM_ONLY, "refuse a netlist larger than BYTES (default: 1 GiB)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // count writes a long; the byte limit is widened to 64 bits only after the range check
         // has passed.
         long bytes = 0;
         if (!count("max-input", value, &bytes, error))
             return false;
         out.max_input = static_cast<std::uint64_t>(bytes);
         return true;
     }},
    {"max-instances", "N", BOTH, "refuse a hierarchy of more than N instances (default: 2,000,000)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         return count("max-instances", value, &out.options.max_instances, error);
     }},
    {"max-pins", "N", BOTH, "refuse a hierarchy of more than N boundary pins in all (default: 50,000,000)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         return count("max-pins", value, &out.options.max_pins, error);
     }},
    {"quiet", nullptr, BOTH, "print only the messages and the summary",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.report.quiet = true;
         return true;
     }},
    {"no-source", nullptr, BOTH, "print messages without the source line and caret under them",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.report.excerpts = false;
         return true;
     }},
    {"timing", nullptr, BOTH, "show the seconds the run took (left out so that two runs give the same report)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.report.timing = true;
         return true;
     }},
    {"I", "DIR", BOTH, "a folder where read_verilog looks for included files (repeatable)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // -I, -D and --read-option all append to read_options, so the three keep their relative
         // command-line order.
         out.read_options.emplace_back("-I", value);
         return given("I", value, error);
     }},
    {"D", "NAME[=VALUE]", BOTH, "a macro definition for read_verilog (repeatable)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         out.read_options.emplace_back("-D", value);
         return given("D", value, error);
     }},
    {"sv", nullptr, BOTH, "read every source as SystemVerilog (default: .sv files only)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.systemverilog = true;
         return true;
     }},
    {"read-option", "OPTION", BOTH, "an option of Yosys's read_verilog, such as -formal (repeatable)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // Needs at least a dash and one more character, e.g. "-formal"; it is stored with an
         // empty second element, as an option with no value.
         if (value.size() < 2 || value[0] != '-') {
             *error = "--read-option takes an option of read_verilog, such as -formal, not " + value;
             return false;
         }
         out.read_options.emplace_back(value, "");
         return true;
     }},
    {"source", "FILE", PASS_ONLY, "a Verilog source to read before elaborating (repeatable)",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string* error) {
         // The pass receives its sources only through -source; the program collects bare arguments
         // as inputs in the parse loop instead.
         out.inputs.push_back(value);
         return given("source", value, error);
     }},
    {"write", "FILE", PASS_ONLY, "write the elaborated netlist (typed values, overrides) to FILE instead of walking it",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string& value, std::string*) {
         out.write_netlist = value;
         return true;
     }},
    {"f", "FILE", PROGRAM_ONLY, "more sources and options from FILE, one a line (\"#\" starts a comment)",
     nullptr},  // read where the arguments are read: it adds arguments
    {"version", nullptr, PROGRAM_ONLY, "the program's version",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.version = true;
         return true;
     }},
    {"help", nullptr, PROGRAM_ONLY, "this text",
     [](HOLVA_ELAB_ARGUMENTS& out, const std::string&, std::string*) {
         out.help = true;
         return true;
     }},
};

// BOTH always applies; otherwise a PASS_ONLY row applies only when in_pass is true, and a
// PROGRAM_ONLY row only when it is false.
bool applies(const OPTION& option, bool in_pass)
{
    return option.where == BOTH || (option.where == PASS_ONLY) == in_pass;
}

// The option an argument names ("--top", "-top", "--top=x", "-o"), with the
// value written after "=" when there is one.
const OPTION* find_option(const std::string& argument, bool in_pass, std::string* inline_value, bool* has_inline)
{
    // The caller has already checked that the argument starts with '-' and is at least two
    // characters long, so at least one character remains after the dashes.
    size_t dashes = argument.compare(0, 2, "--") == 0 ? 2 : 1;
    std::string name = argument.substr(dashes);
    // "-Iinclude" and "-DWIDTH=8", as compilers take them.
    if (dashes == 1 && name.size() > 1 && (name[0] == 'I' || name[0] == 'D')) {
        *has_inline = true;
        *inline_value = name.substr(1);
        name = name.substr(0, 1);
    } else {
        // Otherwise "--top=x" gives name top and inline value x; *has_inline tells the caller not
        // to take the next argument as the value.
        size_t equal = name.find('=');
        *has_inline = equal != std::string::npos;
        if (*has_inline) {
            *inline_value = name.substr(equal + 1);
            name = name.substr(0, equal);
        }
    }
    // Both -h and --h stand for help.
    if (name == "h")
        name = "help";
    for (const OPTION& option : OPTIONS)
        if (applies(option, in_pass) && name == option.name)
            return &option;
    return nullptr;
}

// "-args FILE": arguments stored one per NUL-terminated entry, so that no
// text of the user's ever passes through Yosys's script reader.
bool read_argument_file(const std::string& path, std::vector<std::string>* out, std::string* error)
{
    // Passes 1 << 20 (1 MiB) as the size bound for the argument file.
    std::string text;
    if (!holva_elab_read_file(path, 1 << 20, &text, error))
        return false;
    size_t start = 0;
    // Each entry must end in NUL: bytes after the last NUL are dropped, and two NULs in a row give
    // an empty argument, which is kept.
    for (size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        out->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// "-f FILE": a source, or an option and its value, on each line; blank
// lines and "#" comments left out.
bool read_list_file(const std::string& path, std::vector<std::string>* out, std::string* error)
{
    std::string text;
    // Passes 1 << 24 (16 MiB) as the size bound for a list file.
    if (!holva_elab_read_file(path, 1 << 24, &text, error))
        return false;
    size_t start = 0;
    // start may reach size() + 1 so that a last line without a newline is still read; an empty
    // file gives one empty line, which is skipped below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        // Everything from the first '#' on is dropped, including a '#' that would be part of a
        // value or a file name.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // Lines of only spaces, tabs or CR are skipped, and CR is also trimmed, so CRLF files read
        // like LF ones.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        size_t blank = line.find_first_of(" \t");
        // An option line splits at its first blank: "-top   my_top" gives "-top" and "my_top",
        // with blanks inside the value kept. A line not starting with '-' is one argument, so a
        // listed file name may hold spaces.
        if (line[0] == '-' && blank != std::string::npos) {
            out->push_back(line.substr(0, blank));
            out->push_back(line.substr(line.find_first_not_of(" \t", blank)));
        } else {
            out->push_back(line);
        }
    }
    return true;
}

}  // namespace

// What a run writes never replaces what it reads (sources, netlist, file
// lists), nor another thing it writes: each file is renamed into place at the
// end, and the last would win.
bool check_written(const HOLVA_ELAB_ARGUMENTS& arguments, bool in_pass, std::string* error)
{
    // Each output field is paired with the spelling shown in its error messages; --save is spelled
    // with one dash in the pass.
    const std::pair<const std::string*, const char*> written[] = {
        {&arguments.output, "-o"},
        {&arguments.save, in_pass ? "-save" : "--save"},
        {&arguments.write_netlist, "-write"},
    };
    // Each output is compared with every input and list file, then only with the outputs after it,
    // so each pair of outputs is tested once.
    for (size_t w = 0; w < std::size(written); ++w) {
        const std::string& file = *written[w].first;
        if (file.empty())
            continue;
        for (const std::vector<std::string>* read : {&arguments.inputs, &arguments.lists})
            for (const std::string& input : *read)
                if (holva_elab_same_file(file, input)) {
                    *error = file + ": is one of the inputs; choose another file to write";
                    return false;
                }
        for (size_t other = w + 1; other < std::size(written); ++other)
            if (!written[other].first->empty() && holva_elab_same_file(file, *written[other].first)) {
                *error = file + ": given to both " + written[w].second + " and " + written[other].second +
                         "; choose two files";
                return false;
            }
    }
    return true;
}

bool holva_elab_parse_arguments(const std::vector<std::string>& given, bool in_pass, HOLVA_ELAB_ARGUMENTS* out,
                                std::string* error)
{
    // A working copy, because -f and -args insert into it while i walks it.
    std::vector<std::string> args = given;
    bool only_inputs = false;
    int lists_read = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string argument = args[i];
        // Bare words, a lone "-", and everything after "--" are the program's inputs; the pass
        // accepts none.
        if (only_inputs || argument.size() < 2 || argument[0] != '-') {
            if (in_pass) {
                *error = "unexpected argument " + argument;
                return false;
            }
            out->inputs.push_back(argument);
            continue;
        }
        // Ends the options only in the program; in the pass "--" falls through, is looked up with
        // an empty name and is reported as unknown.
        if (argument == "--" && !in_pass) {
            only_inputs = true;
            continue;
        }
        if (!in_pass && argument == "-f") {
            std::vector<std::string> more;
            if (i + 1 >= args.size()) {
                *error = "-f needs a value";
                return false;
            }
            // A list that names itself, or lists that name each other, stop.
            if (++lists_read > 64) {
                *error = "-f " + args[i + 1] + ": more than 64 file lists";
                return false;
            }
            if (!read_list_file(args[i + 1], &more, error))
                return false;
            out->lists.push_back(args[i + 1]);
            // The listed arguments go right after the file name, so they are parsed next, before
            // the rest of the command line; ++i then steps over the file name.
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(i + 2), more.begin(), more.end());
            ++i;
            continue;
        }
        // Same splice as -f, but the file holds NUL-terminated entries, and only the pass accepts
        // it.
        if (in_pass && (argument == "-args" || argument == "--args")) {
            std::vector<std::string> more;
            if (i + 1 >= args.size()) {
                *error = argument + " needs a value";
                return false;
            }
            if (!read_argument_file(args[i + 1], &more, error))
                return false;
            out->lists.push_back(args[i + 1]);
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(i + 2), more.begin(), more.end());
            ++i;
            continue;
        }
        std::string value;
        bool has_inline = false;
        const OPTION* option = find_option(argument, in_pass, &value, &has_inline);
        if (option == nullptr) {
            *error = "unknown option " + argument + (in_pass ? " (see help holva_elab)" : " (see --help)");
            return false;
        }
        // Reached by the row with a null apply when it is spelled other than exactly "-f", such as
        // "--f" or "-f=list".
        if (option->apply == nullptr) {
            *error = argument + " takes its file as the next argument";
            return false;
        }
        // An option with a value takes the next argument unless its value was written inline; a
        // switch refuses an inline value, so "--quiet=1" is an error.
        if (option->value != nullptr && !has_inline) {
            if (i + 1 >= args.size()) {
                *error = argument + " needs a value";
                return false;
            }
            value = args[++i];
        } else if (option->value == nullptr && has_inline) {
            *error = std::string("--") + option->name + " takes no value";
            return false;
        }
        if (!option->apply(*out, value, error))
            return false;
    }
    // With --help or --version the run succeeds whatever inputs are missing or whatever outputs
    // collide.
    if (out->help || out->version)
        return true;
    if (out->check_saved && out->save.empty()) {
        *error = "--check-saved needs --save FILE";
        return false;
    }
    // The program needs at least one input; the pass may run without any.
    if (!in_pass && out->inputs.empty()) {
        *error = "no input (see --help)";
        return false;
    }
    return check_written(*out, in_pass, error);
}

std::string holva_elab_usage(bool in_pass)
{
    std::string text =
        in_pass ? "    holva_elab [options]\n\n"
                  "Elaborates the design's hierarchy (as \"hierarchy -top\" does, after noting which parameters every\n"
                  "instance sets and where), then walks every instance through synth_holva's elaboration context and\n"
                  "reports parameters, assignments from ZELMAR_ATTRIBUTE attributes, ports and messages.\n\n"
                : "usage: holva-elab [options] design.json\n"
                  "       holva-elab [options] source.v [source.sv ...]\n\n"
                  "Elaborates every instance from the top down through the library's elaboration context and reports\n"
                  "parameters, assignments from ZELMAR_ATTRIBUTE attributes, ports and messages. Verilog sources are\n"
                  "elaborated by Yosys with the holva plugin; a JSON netlist should be written after \"hierarchy\".\n\n";
    text += "options:\n";
    for (const OPTION& option : OPTIONS) {
        if (!applies(option, in_pass))
            continue;
        // Single-letter options, and every option in the pass, print with one dash, matching how
        // they are written there; the others print with two.
        std::string head = std::string(in_pass || std::string(option.name).size() == 1 ? "  -" : "  --") +
                           option.name + (option.value ? std::string(" ") + option.value : "");
        std::string help = option.help;
        std::string indent(22, ' ');
        // Continuation lines of a multi-line help are indented to column 22; at is advanced past
        // the inserted spaces so that the next find starts after them.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, indent), at += indent.size();
        // A head of 22 or more characters moves its help to the next line, indented by the same 22
        // spaces.
        text += head + (head.size() < 22 ? std::string(22 - head.size(), ' ') : "\n" + indent) + help + "\n";
    }
    if (!in_pass)
        text += "\nexit status: 0 no errors, 1 errors in the design, 2 bad input\n";
    return text;
}
